// The HUD's buttons, the popup menu, the weapon cycle and the call-in panel, over kit pictures.
#include "hudlines.h"
#include "hudscreen.h"
#include "wraithworld.h"
#include "content/hudbuttons.h"
#include "content/palette.h"
#include "host/hostdisplay.h"
#include "host/hosttime.h"
#include "player/camera.h"
#include "player/headsup.h"
#include "player/hudbutton.h"
#include "player/hudmenu.h"
#include "player/hudmessages.h"
#include "player/input.h"
#include "player/msglog.h"
#include "player/overhead.h"
#include "player/radar.h"
#include "player/target.h"
#include "ui/surfimage.h"
#include "render/view.h"
#include "units/citadel.h"
#include "units/upgrade.h"
#include "weapons/weapon.h"
#include "world/objects/tickmessage.h"
#include "../ui/uifixture.h"
#include "world/objects/typecodes.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kBackground = 7;
constexpr const char* kCommon640 = "data\\chud\\640x480";

// The colour of a button's up picture: its table index.
uint8_t CallInColour(int i) { return uint8_t(16 + i); }
uint8_t WeaponColour(int row) { return uint8_t(32 + row); }

class HudMenuTest : public WraithWorld {
protected:
    void AddContent(kit::ArchiveWriter& game) override
    {
        auto add = [&](const std::string& base, int style, int w, int h, uint8_t colour, bool withDisabled = true) {
            for (auto& [path, picture] : kit::BuildHudButtonPictures(base, style, w, h, colour)) {
                if (!withDisabled && path.find(kit::kHudButtonSuffixes[style][2]) != std::string::npos)
                    continue;
                picture.colours = kit::DemoPalette();
                ASSERT_TRUE(game.AddStored(path, kit::BuildBmp(picture).Data()));
            }
        };
        for (int i = 0; i < kCallInRows; ++i)
            add(std::string(kCommon640) + "\\" + gCallInButtonTable[i].picture, 2, 48, 28, CallInColour(i));
        for (int row = 0; row < kWeaponButtonRows; ++row)
            add(std::string(kCommon640) + "\\wepbuttons\\" + gWeaponButtonTable[row].picture, 2, 48, 28,
                WeaponColour(row));
        // Buttons of each naming style, and one without its disabled picture.
        for (int style = 0; style < 3; ++style)
            add("data\\styled\\b" + std::to_string(style), style, 30, 20, uint8_t(60 + style));
        add("data\\styled\\nodis", 2, 30, 20, 70, false);
    }

    void SetUp() override
    {
        WraithWorld::SetUp();
        OpenTestDisplay();
        StartHudDrawing();
        CreateCameras();
        SetGameResolution(1);
        LoadHud(1);
        SelectModeFont(1);
        gCursorX = gCursorY = 0;
        gInputMode = kInputWraith;
        ResetHudMenu();
    }

    void TearDown() override
    {
        FreeHud();
        StopHudDrawing();
        gTarget = nullptr;
        gTargetGuid = 0;
        gAimPoint.x = -1.0f;
        gWeaponCycleCount = 11;
        gPendingTooltip = nullptr;
        m_human->m_claimedCitadels.m_pNext = nullptr;
        ResetHudMenu();
        WraithWorld::TearDown();
    }

    // The Wraith carries a weapon of the type with that ammunition.
    void Carry(int type, int32_t ammunition)
    {
        Weapon*& w = m_wraith->m_pWeapons[type];
        if (!w)
            w = new Gun(m_wraith, m_human->m_pWraithRecords[0], kNoFireSound, Vec3{}, Vec3{}, 0, 0, 1, 0, nullptr);
        w->m_ammunition = ammunition;
    }
    void DropAllWeapons()
    {
        for (Weapon*& w : m_wraith->m_pWeapons) {
            if (w == m_wraith->m_pSelectedWeapons[0] || w == m_wraith->m_pSelectedWeapons[1])
                continue;
            delete w;
            w = nullptr;
        }
    }

    std::vector<uint8_t> Panel()
    {
        HostColourFill(gBackBuffer, nullptr, kBackground);
        DrawCallInPanel();
        return BackBufferPixels();
    }

    // A unit building on a pad of a claimed citadel of the local player.
    // A unit building's controller: the type it serves and its charge time left.
    class TestBuilding : public BuildingUpgrade {
    public:
        TestBuilding(CitadelSite* site, int16_t pad, int type, int32_t percentLeft)
            : BuildingUpgrade(site, pad, nullptr, 3), m_type(type), m_percentLeft(percentLeft)
        {
        }
        int GetUnitType() override { return m_type; }
        int32_t ChargePercentLeft() override { return m_percentLeft; }
        int m_type;
        int32_t m_percentLeft;
    };

    // The site owns it.
    Upgrade* Building(int type, int32_t percentLeft)
    {
        if (m_site.m_padCount >= kCitadelPads)
            return nullptr;
        auto* u = new TestBuilding(&m_site, int16_t(m_site.m_padCount == 0 ? 1 : m_site.m_padCount), type,
                                   percentLeft);
        if (m_site.m_padCount == 0)
            m_site.m_padCount = 1;   // pad 0, the tower's, is passed over
        m_site.m_pPadUpgrades[m_site.m_padCount++] = u;
        m_human->m_claimedCitadels.m_pNext = &m_site;
        return u;
    }

    CitadelSite m_site;
    std::vector<int32_t> m_pressed;
};

std::vector<int32_t>* sPressed = nullptr;
void NotePress(int32_t v) { sPressed->push_back(v); }
void NoteRelease(int32_t v) { sPressed->push_back(1000 + v); }

TEST_F(HudMenuTest, EachNamingStyleLoadsItsThreePicturesAndAMissingOneIsDropped)
{
    for (int style = 0; style < 3; ++style) {
        HudButton b(("data\\styled\\b" + std::to_string(style)).c_str(), nullptr, nullptr, style);
        ASSERT_NE(b.m_pUp, nullptr) << style;
        ASSERT_NE(b.m_pDown, nullptr) << style;
        ASSERT_NE(b.m_pDisabled, nullptr) << style;
        EXPECT_EQ(b.m_pUp->m_width, 30) << style;
        EXPECT_EQ(b.m_ownsPictures, 1);
    }
    // The wrong style finds nothing.
    HudButton wrong("data\\styled\\b0", nullptr, nullptr, 2);
    EXPECT_EQ(wrong.m_pUp, nullptr);
    // Without its disabled picture a disabled button shows its up picture, all 30 columns.
    HudButton b("data\\styled\\nodis", nullptr, nullptr, 2);
    EXPECT_EQ(b.m_pDisabled, nullptr);
    b.SetRect(100, 100, 129, 119);
    HostColourFill(gBackBuffer, nullptr, kBackground);
    b.Draw();
    std::vector<uint8_t> f = BackBufferPixels();
    EXPECT_EQ(PixelAt(f, 115, 110), 70);
    EXPECT_EQ(PixelAt(f, 128, 110), 70);
    EXPECT_EQ(PixelAt(f, 129, 110), 246);   // the frame's right column
    EXPECT_EQ(PixelAt(f, 130, 110), kBackground);
}

TEST_F(HudMenuTest, ButtonsAnswerTheMouseOnlyWhenEnabledAndReleaseOutsideCallsNothing)
{
    std::vector<int32_t> pressed;
    sPressed = &pressed;
    HudButton b(10, 10, 40, 30, NotePress, NoteRelease, "", nullptr, nullptr);
    b.SetPressValue(5);
    b.SetReleaseValue(6);
    // Disabled: a press clears pressed and calls nothing.
    b.m_pressed = 1;
    EXPECT_EQ(b.OnMouseDown(20, 20), 0);
    EXPECT_EQ(b.m_pressed, 0);
    b.SetEnabled(1);
    EXPECT_EQ(b.OnMouseDown(10, 30), 1);   // both edges inside
    EXPECT_EQ(b.OnMouseUp(41, 20), 1);     // released outside: answered, no callback
    EXPECT_EQ(b.m_pressed, 0);
    EXPECT_EQ(b.OnMouseDown(40, 10), 1);
    EXPECT_EQ(b.OnMouseUp(40, 10), 1);
    EXPECT_EQ(pressed, (std::vector<int32_t>{5, 5, 1006}));
    EXPECT_EQ(b.OnMouseUp(40, 10), 0);     // not pressed any more

    // A toggle keeps its lit state through the mouse.
    ToggleHudButton t(0, 0, 9, 9, NotePress, nullptr, "", nullptr, nullptr, 1);
    t.SetEnabled(1);
    pressed.clear();
    EXPECT_EQ(t.OnMouseDown(5, 5), 1);
    EXPECT_EQ(t.m_pressed, 1);
    EXPECT_EQ(t.OnMouseUp(5, 5), 1);
    EXPECT_EQ(t.m_pressed, 1);
    EXPECT_EQ(pressed, (std::vector<int32_t>{0}));
    sPressed = nullptr;

    // A list holds 256; the 257th is ignored.
    HudButtonList list;
    for (int i = 0; i < kHudButtonsPerList; ++i)
        list.Add(new HudButton(i, 0, i, 0, nullptr, nullptr, "", nullptr, nullptr));
    HudButton extra(0, 0, 1, 1, nullptr, nullptr, "", nullptr, nullptr);
    list.Add(&extra);
    EXPECT_EQ(list.m_count, kHudButtonsPerList);
    EXPECT_NE(list.m_buttons[kHudButtonsPerList - 1], &extra);
    list.DeleteAll();
    EXPECT_EQ(list.m_count, 0);
}

TEST_F(HudMenuTest, TheTooltipWaitsAHundredMillisecondsOnAnEnabledButtonAndGoesWithIt)
{
    auto* b = new HudButton(10, 10, 40, 30, nullptr, nullptr, "", nullptr, nullptr);
    b->SetTooltip("cannon");
    EXPECT_EQ(b->OnMouseMove(20, 20), 0);   // disabled: no hover
    b->SetEnabled(1);
    HostSleep(2 * kTooltipDelayMs);   // a clock past the delay, so a start can lie before it
    EXPECT_EQ(b->OnMouseMove(20, 20), 1);
    EXPECT_NE(b->m_hoverStart, 0u);
    b->m_hoverStart = HostTimeMs();   // just came onto it
    b->Draw();
    EXPECT_EQ(gPendingTooltip, nullptr);
    b->m_hoverStart = HostTimeMs() - kTooltipDelayMs;
    b->Draw();
    ASSERT_NE(gPendingTooltip, nullptr);
    EXPECT_STREQ(gPendingTooltip, "cannon");
    // Off the button: the hover ends.
    EXPECT_EQ(b->OnMouseMove(50, 50), 0);
    EXPECT_EQ(b->m_hoverStart, 0u);
    // A button deleted while its tooltip waits takes the tooltip with it.
    HudButtonList list;
    list.Add(b);
    list.DeleteAll();
    EXPECT_EQ(gPendingTooltip, nullptr);
}

TEST_F(HudMenuTest, TheWeaponCyclePassesMissingAndEmptyWeaponsAndWrapsToTheLaser)
{
    DropAllWeapons();
    // Rows 1 robo, 3 health (empty), 5 marauder, 7 ds (unlimited); row 12 mortar past the count.
    Carry(1, 4);
    Carry(12, 0);
    Carry(4, 2);
    Carry(5, -1);
    Carry(2, 9);
    struct Case {
        int32_t from, next, prev;
    };
    const Case cases[] = {
        {1, 4, 0},    // robo: past recon and the empty health to the marauder; back to the laser
        {4, 5, 1},    // marauder: to ds; back past health (empty) and recon (missing) to robo
        {5, 0, 4},    // ds, the last usable row below 11: wraps to the laser
        {0, 1, 5},    // the laser: back from row 10 down past the missing rows to ds
        {99, 1, 5},   // a type outside the table reads row 0
    };
    for (const Case& c : cases) {
        m_wraith->m_selectedTypes[1] = c.from;
        EXPECT_EQ(NextWeaponSlot(m_wraith), c.next) << c.from;
        EXPECT_EQ(PrevWeaponSlot(m_wraith), c.prev) << c.from;
    }
    // All 21 rows: the mortar (row 12) follows ds, and the laser goes back to it.
    gWeaponCycleCount = 21;
    m_wraith->m_selectedTypes[1] = 5;
    EXPECT_EQ(NextWeaponSlot(m_wraith), 2);
    m_wraith->m_selectedTypes[1] = 0;
    EXPECT_EQ(PrevWeaponSlot(m_wraith), 2);
    EXPECT_EQ(NextWeaponSlot(nullptr), 0);
}

TEST_F(HudMenuTest, TheCallInBarShowsTheNearestProductionAndTheFreeUnits)
{
    const CallInRow& heavy = gCallInButtonTable[2];
    const CallInRow& light = gCallInButtonTable[1];
    ASSERT_EQ(heavy.barRight - heavy.barLeft + 1, 11);   // the 640 x 480 bar
    // Two heavy-tank buildings, 30 % and 60 % of their charge time left: 70 % filled.
    Building(kTypeHeavyTank, 60);
    Building(kTypeHeavyTank, 30);
    std::vector<uint8_t> f = Panel();
    int32_t w = 7;   // trunc(70 x 11 x 0.01)
    for (int32_t x = heavy.barLeft; x <= heavy.barRight; ++x) {
        uint8_t v = PixelAt(f, x, heavy.barTop);
        if (x <= heavy.barLeft + w)
            EXPECT_LE(v, 15) << x;   // the shaded part, colours 0 to 15
        else
            EXPECT_EQ(v, 148) << x;
    }
    EXPECT_EQ(heavy.button->m_enabled, 1);
    EXPECT_EQ(PixelAt(f, heavy.button->m_left + 5, heavy.button->m_top + 5), CallInColour(2));
    // A third one ready empties the bar; the button stays enabled.
    Building(kTypeHeavyTank, 0);
    f = Panel();
    for (int32_t x = heavy.barLeft; x <= heavy.barRight; ++x)
        EXPECT_EQ(PixelAt(f, x, heavy.barTop), 0) << x;
    EXPECT_EQ(heavy.button->m_enabled, 1);
    // No light-tank building but two free light tanks: enabled, the count shown, the bar black.
    m_human->m_readyUnits[gObjectTypes[kTypeLightTank].freeUnitSlot] = 2;
    f = Panel();
    EXPECT_EQ(light.button->m_enabled, 1);
    EXPECT_EQ(PixelAt(f, light.barLeft, light.barTop), 0);
    EXPECT_GT(std::count_if(f.begin(), f.end(), [](uint8_t v) { return v == 246 || v == 245; }), 0);
    // Neither: the AAV button is disabled, its "-dis" picture framed in its colour, the bar black.
    const CallInRow& aav = gCallInButtonTable[3];
    EXPECT_EQ(aav.button->m_enabled, 0);
    EXPECT_EQ(PixelAt(f, aav.button->m_left + 5, aav.button->m_top + 5), 0);
    EXPECT_EQ(PixelAt(f, aav.button->m_left, aav.button->m_top + 5), CallInColour(3));
    EXPECT_EQ(PixelAt(f, aav.barLeft, aav.barTop), 0);
}

TEST_F(HudMenuTest, TheCallInRowMovesWithTheViewSetAndTheWeaponGridStepsAfterItsFirstRow)
{
    struct Case {
        int32_t view, x, y;
    };
    for (Case c : {Case{0, 97, 9}, {1, 11, 419}, {2, 11, 419}, {0, 97, 9}}) {
        SetHudView(c.view);
        for (int i = 0; i < kCallInRows; ++i) {
            const HudButton* b = gCallInButtonTable[i].button;
            EXPECT_EQ(b->m_left, c.x + 49 * i) << c.view;
            EXPECT_EQ(b->m_top, c.y) << c.view;
            EXPECT_EQ(b->m_right - b->m_left + 1, 48);
            EXPECT_EQ(gCallInButtonTable[i].barLeft, c.x + 49 * i + 32);
            EXPECT_EQ(gCallInButtonTable[i].barTop, c.y + 22);
        }
    }
    // Row 0 from the origin; the rows after the first start a column to the right.
    const struct {
        int row, x, y;
    } grid[] = {{0, 97, 47}, {5, 97 + 5 * 49, 47}, {6, 97 + 49, 77}, {11, 97 + 6 * 49, 77}, {12, 97 + 49, 107}};
    for (auto g : grid) {
        EXPECT_EQ(gWeaponButtonTable[g.row].button->m_left, g.x) << g.row;
        EXPECT_EQ(gWeaponButtonTable[g.row].button->m_top, g.y) << g.row;
    }
}

TEST_F(HudMenuTest, AWeaponButtonShowsItsAmmunitionUnlessUnlimitedAndIsDisabledWhenEmpty)
{
    DropAllWeapons();
    Carry(1, 0);
    Carry(5, -1);
    Carry(4, 42);
    struct Case {
        int32_t type;
        int32_t enabled;
        bool text;
    };
    for (Case c : {Case{1, 0, true}, {5, 1, false}, {4, 1, true}, {13, 0, false}}) {
        HudButton* b = WeaponButtonOfType(c.type);
        ASSERT_NE(b, nullptr);
        HostColourFill(gBackBuffer, nullptr, kBackground);
        DrawWeaponButton(b, c.type, 200, 300);
        std::vector<uint8_t> f = BackBufferPixels();
        EXPECT_EQ(b->m_enabled, c.enabled) << c.type;
        EXPECT_NE(b->m_left, 200) << "moved back";
        // The button alone at the same place: the number is what differs.
        int32_t left = b->m_left, top = b->m_top;
        HostColourFill(gBackBuffer, nullptr, kBackground);
        b->MoveTo(200, 300);
        b->Draw();
        b->MoveTo(left, top);
        std::vector<uint8_t> plain = BackBufferPixels();
        EXPECT_EQ(f != plain, c.text) << c.type;
    }
}

TEST_F(HudMenuTest, TheMenuTakesTheCursorStopsFiringAndShowsBrieflyForSixtyTicks)
{
    // Opening: both fire commands end, the buttons are enabled, the cursor held in row 12.
    gCursorX = 600;
    gCursorY = 300;
    OpenHudMenu();
    EXPECT_EQ(IsHudMenuOpen(), 1);
    EXPECT_EQ(gHudMenuCloseTick, 0);
    EXPECT_EQ(gCursorX, 407);
    EXPECT_EQ(gCursorY, 169);
    ASSERT_NE(m_wraith->m_commandHead, nullptr);
    EXPECT_EQ(m_wraith->m_commandHead->m_kind, TANK_END_BOTH_FIRE);
    for (int i = 0; i < gWeaponButtons.m_count; ++i)
        EXPECT_EQ(gWeaponButtons.m_buttons[i]->m_enabled, 1);
    // Drawn with the cursor: the current weapon's row lit, the rows past the count disabled.
    m_wraith->m_selectedTypes[1] = 1;
    gCursorX = 150;
    gCursorY = 60;
    HostColourFill(gBackBuffer, nullptr, kBackground);
    DrawHudMenu();
    std::vector<uint8_t> f = BackBufferPixels();
    EXPECT_EQ(gWeaponButtonTable[1].button->m_pressed, 1);
    EXPECT_EQ(gWeaponButtonTable[0].button->m_pressed, 0);
    EXPECT_EQ(gWeaponButtonTable[11].button->m_enabled, 0);
    EXPECT_EQ(PixelAt(f, 149, 52), 246);   // the cursor's tip, centred on it, over the robo button
    // Closing clears every state.
    CloseHudMenu();
    EXPECT_EQ(IsHudMenuOpen(), 0);
    EXPECT_EQ(gWeaponButtonTable[1].button->m_enabled, 0);

    // Briefly: still shown 60 ticks on, gone at the 61st, with no input.
    SetTick(500);
    ShowHudMenuBriefly();
    for (int32_t t : {500, 530, 560}) {
        SetTick(t);
        DrawHudMenu();
        EXPECT_EQ(IsHudMenuShown(), 1) << t;
    }
    SetTick(561);
    DrawHudMenu();
    EXPECT_EQ(IsHudMenuShown(), 0);
}

TEST_F(HudMenuTest, PressesCallInAtTheTargetPointOrSayThereIsNone)
{
    m_human->m_pTickHead = nullptr;
    CallInButtonPressed(4);   // the bomber: no target, no aim point
    EXPECT_EQ(QueuedHudTexts(1), (std::vector<std::string>{"no target found"}));
    EXPECT_EQ(m_human->m_pTickHead, nullptr);
    gAimPoint = Vec3{1000.0f, 0.0f, 2000.0f};
    CallInButtonPressed(5);
    ASSERT_NE(m_human->m_pTickHead, nullptr);
    EXPECT_EQ(m_human->m_pTickHead->m_kind, PLAYER_CALL_KILLER_SAT);
    EXPECT_EQ(m_human->m_pTickHead->GetFloat(0), 1000.0f);
    EXPECT_EQ(m_human->m_pTickHead->GetFloat(4), 2000.0f);
    // A weapon button selects its type on the Wraith.
    WeaponButtonPressed(13);
    TickMessage* last = m_wraith->m_commandHead;
    while (last && last->Next())
        last = last->Next();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->m_kind, TANK_R_NTH_SPECIAL_WEAPON);
    EXPECT_EQ(last->GetByte(0), 13);
}

}  // namespace

namespace {

// The message log, the banner and the score list, drawn over the same HUD.
using MessageLogTest = HudMenuTest;

TEST_F(MessageLogTest, LinesAreBoundedTheOldestGoesAndTheSentLinesScrollOutEvery64Ticks)
{
    InitMessageLog();
    AddMessageLogLine("%s", std::string(60, 'x').c_str());
    EXPECT_EQ(strlen(gMessageLogLines[0]), size_t(kMessageLogLineSize - 1));
    AddMessageLogLine("%s", "50%n of it");   // an outside text stays as it is
    EXPECT_STREQ(gMessageLogLines[1], "50%n of it");
    for (const char* t : {"c", "d", "e"})
        AddMessageLogLine("%s", t);
    ASSERT_EQ(gMessageLogCount, kMessageLogLines);
    EXPECT_STREQ(gMessageLogLines[0], "50%n of it");
    EXPECT_EQ(gMessageLogTimer, -1);   // the last one is being typed
    SetMessageLogLastLine("Hacker: %s", "hi");
    EXPECT_STREQ(gMessageLogLines[3], "Hacker: hi");
    // Sent: the scrolling starts; a line goes every 64 ticks.
    SetTick(1000);
    RestartMessageLogTimer();
    for (int32_t t : {1000, 1063}) {
        SetTick(t);
        DrawMessageLog();
        EXPECT_EQ(gMessageLogCount, 4) << t;
    }
    SetTick(1064);
    DrawMessageLog();
    EXPECT_EQ(gMessageLogCount, 3);
    EXPECT_STREQ(gMessageLogLines[0], "c");
    SetTick(1127);
    DrawMessageLog();
    EXPECT_EQ(gMessageLogCount, 3);
    SetTick(1128);
    DrawMessageLog();
    EXPECT_EQ(gMessageLogCount, 2);
    FreeMessageLog();
    AddMessageLogLine("%s", "after the mission");   // no buffers: nothing
    EXPECT_EQ(gMessageLogCount, 0);
}

TEST_F(MessageLogTest, TheBannerShowsForItsSecondsOrUntilHiddenAndKeepsItsText)
{
    struct Case {
        float seconds;
        bool untilHidden;
    };
    const Case cases[] = {{2.0f, false}, {0.0f, false}, {-1.0f, true}, {std::nanf(""), true},
                          {INFINITY, true}, {1e30f, true}};
    for (const Case& c : cases) {
        ClearBanner();
        ShowBanner(c.seconds, "%s", "revive");
        EXPECT_EQ(gBannerShown, 1);
        if (c.untilHidden)
            EXPECT_EQ(gBannerEndTick, -1) << c.seconds;
        else
            EXPECT_EQ(gBannerEndTick - gBannerStartTick, int32_t(c.seconds * 1000.0f / 32.0f)) << c.seconds;
    }
    HideBanner();
    EXPECT_EQ(gBannerShown, 0);
    EXPECT_STREQ(GetBannerText(), "revive");
    // A text from outside is bounded and taken literally.
    std::string longText(3000, 'b');
    ShowBanner(1.0f, "%s", longText.c_str());
    EXPECT_EQ(strlen(gBannerText), size_t(kBannerTextSize - 1));
    // Drawn in its box of colour 253 framed in 246; gone once its time has passed.
    ShowBanner(1.0f, "%s", "a");
    HostColourFill(gBackBuffer, nullptr, kBackground);
    SetTick(gBannerStartTick);
    DrawBannerIfShown();
    std::vector<uint8_t> f = BackBufferPixels();
    HudLayoutRect box = HudRect(28);
    EXPECT_EQ(PixelAt(f, box.left - 2, box.top - 2), 246);
    EXPECT_EQ(PixelAt(f, box.right, box.bottom), 253);
    SetTick(gBannerEndTick + 1);
    DrawBannerIfShown();
    EXPECT_EQ(gBannerShown, 0);
    ClearBanner();
    EXPECT_STREQ(GetBannerText(), "");
}

TEST_F(MessageLogTest, ScoreRowsAreClearedByTheFirstUpdateBoundedAndKeptToEightRowsAndSlots)
{
    ScoreList list;
    for (int row = 0; row < kScoreListRows; ++row)
        EXPECT_EQ(list.GetRowSlot(row), row);
    gScoreListUsed = 0;
    list.SetRow(2, 5, std::string(80, 's').c_str());
    EXPECT_EQ(gScoreListUsed, 1);
    EXPECT_EQ(list.GetRowSlot(0), -1);   // the first update empties every row
    EXPECT_EQ(list.GetRowSlot(2), 5);
    EXPECT_EQ(strlen(list.m_texts[2]), size_t(kScoreTextSize - 1));
    for (auto [row, slot] : {std::pair{-1, 0}, {8, 0}, {0, -1}, {0, 8}, {0, 10}}) {
        list.SetRow(row, slot, "no");
        EXPECT_EQ(list.GetRowSlot(0), -1) << row << " " << slot;
    }
    EXPECT_EQ(list.GetRowSlot(8), -1);
    gScoreListUsed = 0;
}

}  // namespace

namespace {

using RadarTest = HudMenuTest;

// Where the pixels of the colour lie round the radar's centre: their mean offset, or none.
bool BlipOffset(const std::vector<uint8_t>& f, uint8_t colour, float* dx, float* dy)
{
    HudLayoutRect centre = HudRect(0);
    int32_t r = gRadarDiameter / 2;
    float sx = 0.0f, sy = 0.0f;
    int n = 0;
    for (int32_t y = centre.top - r; y <= centre.top + r; ++y)
        for (int32_t x = centre.left - r; x <= centre.left + r; ++x)
            if (PixelAt(f, x, y) == colour) {
                sx += float(x - centre.left);
                sy += float(y - centre.top);
                ++n;
            }
    if (n == 0)
        return false;
    *dx = sx / float(n);
    *dy = sy / float(n);
    return true;
}

TEST_F(RadarTest, ABlipSitsMirroredAndTurnedWithTheViewAndNoneComesFromASlotWithoutAPlayer)
{
    constexpr uint8_t kImperium = 201, kOwn = 202;
    gPlayers[8]->m_colours[2] = kImperium;
    m_human->m_colours[2] = kOwn;
    Camera* camera = gCockpitCamera;
    SetCurrentCamera(camera);
    const Vec3 at = m_wraith->m_renderPosition;
    WorldObject tank;
    tank.m_type = kTypeHeavyTank;
    tank.m_guid = (77u << 6) | 8u;
    struct Case {
        float dx, dz;
        uint16_t heading;
        int sx, sy;   // the blip's side of the centre: -1, 0 or 1 in screen x and y
    };
    const Case cases[] = {
        {8000.0f, 0.0f, 0, -1, 0},      // east of the Wraith: left, the picture being mirrored
        {0.0f, 8000.0f, 0, 0, -1},      // north: up
        {8000.0f, 0.0f, 1024, 1, 0},    // turned half round: the other side
        {0.0f, 8000.0f, 1024, 0, 1},
    };
    for (const Case& c : cases) {
        tank.m_position = Vec3{at.x + c.dx, at.y, at.z + c.dz};
        gWorldGrid.Register(&tank);
        camera->heading = c.heading;
        HostColourFill(gBackBuffer, nullptr, kBackground);
        LockBackBuffer();
        DrawRadarBlips();
        UnlockBackBuffer();
        gWorldGrid.Unregister(&tank);
        std::vector<uint8_t> f = BackBufferPixels();
        float dx = 0.0f, dy = 0.0f;
        ASSERT_TRUE(BlipOffset(f, kImperium, &dx, &dy)) << c.dx << " " << c.dz << " " << c.heading;
        auto side = [](float v) { return v > 3.0f ? 1 : (v < -3.0f ? -1 : 0); };
        EXPECT_EQ(side(dx), c.sx) << c.dx << " " << c.dz << " " << c.heading;
        EXPECT_EQ(side(dy), c.sy) << c.dx << " " << c.dz << " " << c.heading;
        // The Wraith's own wedge at the centre; the terrain black without a level picture.
        EXPECT_TRUE(BlipOffset(f, kOwn, &dx, &dy));
        EXPECT_EQ(side(dx), 0);
        EXPECT_EQ(side(dy), 0);
        HudLayoutRect centre = HudRect(0);
        EXPECT_EQ(PixelAt(f, centre.left + 20, centre.top + 30), 0);
    }
    // Out of range, or owned by a slot without a player: no blip.
    for (auto [dx, guid] : {std::pair{30000.0f, (77u << 6) | 8u}, {8000.0f, (78u << 6) | 9u}}) {
        Player* saved = gPlayers[9];
        gPlayers[9] = nullptr;
        tank.m_guid = guid;
        tank.m_position = Vec3{at.x + dx, at.y, at.z};
        gWorldGrid.Register(&tank);
        HostColourFill(gBackBuffer, nullptr, kBackground);
        LockBackBuffer();
        DrawRadarBlips();
        UnlockBackBuffer();
        gWorldGrid.Unregister(&tank);
        gPlayers[9] = saved;
        float x, y;
        std::vector<uint8_t> f = BackBufferPixels();
        EXPECT_FALSE(BlipOffset(f, kImperium, &x, &y)) << dx;
    }
}

}  // namespace

namespace {

using MarkerTest = HudMenuTest;

TEST_F(MarkerTest, TheMarkerIsDrawnInTheSidesColourButNotInTheRemoteViewSetNorBehindTheCamera)
{
    float w = float(gScreenWidth), h = float(gScreenHeight);
    SetViewParams(&gViewParams, w / 2.0f, h / 2.0f, w, h, 0.0f, h, 0.0f, w);
    SetCurrentCamera(gCockpitCamera);
    gCockpitCamera->Update();
    // Ahead of the Wraith along its cockpit's line of sight.
    const Matrix34& m = gCockpitCamera->matrix;
    Vec3 eye{gCockpitCamera->x, gCockpitCamera->y, gCockpitCamera->z};
    Vec3 forward{m.m[0][2], m.m[1][2], m.m[2][2]};
    WorldObject target;
    target.m_type = kTypeHeavyTank;
    target.m_halfSize = Vec3{80.0f, 50.0f, 120.0f};
    target.m_hitPoints = 10;
    auto count = [](const std::vector<uint8_t>& f, const std::vector<uint8_t>& colours) {
        int n = 0;
        for (uint8_t v : f)
            for (uint8_t c : colours)
                n += v == c;
        return n;
    };
    struct Case {
        uint32_t slot;
        float along;
        int32_t view;
        std::vector<uint8_t> colours;
        bool drawn;
    };
    const Case cases[] = {
        {8, 3000.0f, 0, {148, 153}, true},    // the Imperium's: blinking between 148 and 153
        {0, 3000.0f, 0, {246}, true},         // the player's own side
        {8, 3000.0f, 2, {148, 153}, false},   // the remote camera's view set shows none
        {8, -3000.0f, 0, {148, 153}, false},  // behind the camera
    };
    for (const Case& c : cases) {
        target.m_guid = (uint32_t(90) << 6) | c.slot;
        target.m_position = Vec3{eye.x + forward.x * c.along, eye.y + forward.y * c.along, eye.z + forward.z * c.along};
        gTarget = &target;
        gTargetGuid = target.m_guid;
        gHudView = c.view;
        HostColourFill(gBackBuffer, nullptr, kBackground);
        LockBackBuffer();
        DrawTargetMarker();
        UnlockBackBuffer();
        std::vector<uint8_t> f = BackBufferPixels();
        EXPECT_EQ(count(f, c.colours) > 10, c.drawn) << c.slot << " " << c.along << " " << c.view;
    }
    gHudView = 0;
}

}  // namespace

namespace {

TEST_F(RadarTest, TheTerrainComesFromTheMirroredLevelPictureAndIsBlackBeyondIt)
{
    // A level picture whose left half is 50 and right half 60.
    FreeOverheadMap();
    const int side = 128;
    auto* pixels = static_cast<uint8_t*>(PoolAlloc(size_t(side) * side));
    ASSERT_NE(pixels, nullptr);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            pixels[y * side + x] = x < side / 2 ? 50 : 60;
    gOverheadLevelPicture = {uint16_t(side), uint16_t(side), pixels};
    SetCurrentCamera(gCockpitCamera);
    gCockpitCamera->heading = 0;
    struct Case {
        float x;             // the Wraith's world x
        uint8_t seen, unseen;
    };
    // Near world x 0 the radar shows the picture's right half, and black past its edge.
    for (Case c : {Case{16384.0f, 60, 50}, {114688.0f, 50, 60}}) {
        m_wraith->m_renderPosition = Vec3{c.x, m_wraith->m_renderPosition.y, 65536.0f};
        HostColourFill(gBackBuffer, nullptr, kBackground);
        LockBackBuffer();
        DrawRadarBlips();
        UnlockBackBuffer();
        std::vector<uint8_t> f = BackBufferPixels();
        float dx, dy;
        EXPECT_TRUE(BlipOffset(f, c.seen, &dx, &dy)) << c.x;
        EXPECT_FALSE(BlipOffset(f, c.unseen, &dx, &dy)) << c.x;
        EXPECT_TRUE(BlipOffset(f, 0, &dx, &dy)) << c.x;   // beyond the picture
    }
    FreeOverheadMap();
}

}  // namespace
