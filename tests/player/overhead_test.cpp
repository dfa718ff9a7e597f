// The overhead map: map and world points, the fogged picture and its reveal, the pictures
// that cannot be a map, waypoint markers, the citadel outlines and their seen flags, the
// markers of the other Wraiths, the citadel click, the panels' commands and refusals, the
// upgrade buttons' states, and the saved block of what was revealed.
#include "world/command_fixture.h"

#include "content/palette.h"
#include "content/savewriter.h"
#include "content/tgawriter.h"
#include "net/session.h"
#include "host/hostdisplay.h"
#include "mission/level.h"
#include "platform/savestream.h"
#include "player/hudbutton.h"
#include "player/overhead.h"
#include "render/graphicsoptions.h"
#include "support/overheadtexts.h"
#include "ui/display.h"
#include "ui/draw2d.h"
#include "world/objects/typecodes.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPictureWidth = 64, kPictureHeight = 48;
constexpr uint8_t kBackground = 3;

// Every pixel of the fixture picture is its own non-zero value.
uint8_t PictureValue(int x, int y) { return uint8_t(1 + (x + y * 7) % 250); }

bool WritePicture(const std::string& path, int w, int h)
{
    kit::Picture p(w, h, 0);
    p.colours = kit::DemoPalette();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.At(x, y) = PictureValue(x, y);
    return kit::WriteTga(path, p);
}

std::vector<uint8_t> SurfacePixels(HostSurface* surface)
{
    std::vector<uint8_t> out;
    HostSurfaceDesc d;
    if (!surface || HostLockSurface(surface, &d) != HOST_S_OK)
        return out;
    for (int y = 0; y < d.height; ++y)
        out.insert(out.end(), d.pixels + size_t(y) * size_t(d.pitch), d.pixels + size_t(y) * size_t(d.pitch) + d.width);
    HostUnlockSurface(surface);
    return out;
}

void FillSurface(HostSurface* surface, uint8_t colour) { ASSERT_EQ(HostColourFill(surface, nullptr, colour), HOST_S_OK); }

class OverheadTest : public CommandWorld {
protected:
    void SetUp() override
    {
        CommandWorld::SetUp();
        // Sounds up to 99, so that the refusal (74) is heard too.
        sound.Stop();
        sound.StartNumbered(100);
        texts = std::make_unique<OverheadTexts>();
        ASSERT_EQ(mkdir("grids", 0755), 0);
        ASSERT_EQ(mkdir("grids/gohs", 0755), 0);
        ASSERT_TRUE(WritePicture("grids/gohs/fix.tga", kPictureWidth, kPictureHeight));
        for (int slot = 0; slot < 2; ++slot)
            Human(slot)->SetColourScheme(slot + 1);
        gFogOfWar = 1;
        ASSERT_EQ(HostCreateSurface(nullptr, 640, 480, HOST_CAPS_OFFSCREENPLAIN, &target), HOST_S_OK);
    }
    void TearDown() override
    {
        FreeOverheadMap();
        HostReleaseSurface(target);
        gFogOfWar = 0;
        gRacetrackLevel = 0;
        gOverheadRes = -1;
        ClearWaypointMarkers();
        texts.reset();
        CommandWorld::TearDown();
    }

    // The fixture picture as the map of display mode 1 (the templates are not there: the
    // records and buttons are made as the load would make them).
    void LoadMap(const char* level = "fix.slk")
    {
        LoadOverheadMap(level, 1);
        ASSERT_EQ(gOverheadRes, 1);
        MakeCitadelMapRecords();
        BuildOverheadButtons();
    }

    // The map's marks into the target surface, cleared first.
    std::vector<uint8_t> DrawMarks()
    {
        FillSurface(target, kBackground);
        LockSurface(target);
        DrawOverheadMapMarks();
        UnlockSurface(target);
        return SurfacePixels(target);
    }
    static uint8_t At(const std::vector<uint8_t>& frame, int x, int y) { return frame[size_t(y) * 640 + size_t(x)]; }

    // The local player's queued commands, taken off its queue.
    std::vector<const TickMessage*> Sent()
    {
        std::vector<const TickMessage*> out;
        for (const TickMessage* m = human->m_pTickHead; m; m = m->Next())
            out.push_back(m);
        return out;
    }
    void ForgetSent()
    {
        FreeTickMessageChain(human->m_pTickHead);
        human->m_pTickHead = human->m_pTickTail = nullptr;
    }

    std::unique_ptr<OverheadTexts> texts;
    HostSurface* target = nullptr;
};

TEST_F(OverheadTest, MapPointsAndWorldPointsRoundTripWithinAPixelAtEveryModeMirrored)
{
    for (int mode = 0; mode < kHudLayoutModes; ++mode) {
        gOverheadRes = mode;
        HudLayoutRect a = OverheadRect(0);
        for (int32_t py = a.top + 1; py < a.bottom; py += 7)
            for (int32_t px = a.left + 1; px < a.right; px += 5) {
                float x = -1, z = -1;
                ASSERT_EQ(OverheadMapToWorld(px, py, &x, &z), 1) << mode << " " << px << "," << py;
                int32_t bx = 0, by = 0;
                ASSERT_EQ(WorldToOverheadMap(x, z, &bx, &by), 1);
                EXPECT_LE(std::abs(bx - px), 1) << mode << " " << px;
                EXPECT_LE(std::abs(by - py), 1) << mode << " " << py;
            }
        // Mirrored: world x 0 at the right edge, z 0 at the bottom.
        int32_t px = 0, py = 0;
        ASSERT_EQ(WorldToOverheadMap(0.0f, 0.0f, &px, &py), 1);
        EXPECT_EQ(px, a.right) << mode;
        EXPECT_EQ(py, a.bottom) << mode;
        float x, z;
        ASSERT_EQ(OverheadMapToWorld(a.right - 1, a.top + 1, &x, &z), 1);
        EXPECT_LT(x, 1000.0f);
        EXPECT_GT(z, 127000.0f);
        // The area's edges and the world's far edge are no points.
        struct Edge {
            int32_t px, py;
        };
        for (Edge e : {Edge{a.left, a.top + 5}, Edge{a.right, a.top + 5}, Edge{a.left + 5, a.top},
                       Edge{a.left + 5, a.bottom}, Edge{a.left - 1, a.top + 5}})
            EXPECT_EQ(OverheadMapToWorld(e.px, e.py, &x, &z), 0) << mode << " " << e.px << "," << e.py;
        for (float v : {131072.0f, -1.0f, NAN})
            EXPECT_EQ(WorldToOverheadMap(v, 5000.0f, &px, &py), 0) << mode << " " << v;
    }
}

TEST_F(OverheadTest, UnderFogTheMapIsBlackAndARevealAtTheWorldsEdgeCopiesOnlyInsideThePicture)
{
    LoadMap();
    ASSERT_NE(gOverheadMapSurface, nullptr);
    // Row 0 of the picture is the top of the map.
    ASSERT_EQ(gOverheadLevelPicture.width, kPictureWidth);
    ASSERT_EQ(gOverheadLevelPicture.height, kPictureHeight);
    EXPECT_EQ(gOverheadLevelPicture.pixels[0], PictureValue(0, 0));
    EXPECT_EQ(gOverheadLevelPicture.pixels[kPictureWidth * 5 + 3], PictureValue(3, 5));
    for (uint8_t p : SurfacePixels(gOverheadMapSurface))
        ASSERT_EQ(p, 0);
    // World (0, 0) is the picture's bottom-right corner; 16384 units are 8 pixels across and
    // 6 down (the picture's own width and height).
    RevealOverheadMapCircle(Vec3{0.0f, 0.0f, 0.0f}, 16384.0f);
    std::vector<uint8_t> shown = SurfacePixels(gOverheadMapSurface);
    int revealed = 0;
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x) {
            uint8_t p = shown[size_t(y) * kPictureWidth + size_t(x)];
            if (p != 0) {
                ++revealed;
                EXPECT_EQ(p, PictureValue(x, y)) << x << "," << y;
                EXPECT_GE(x, kPictureWidth - 8) << y;
                EXPECT_GE(y, kPictureHeight - 6) << x;
            }
        }
    EXPECT_GT(revealed, 20);
    EXPECT_NE(shown[size_t(kPictureHeight - 1) * kPictureWidth + kPictureWidth - 1], 0);
    // A circle far larger than the world reveals the whole picture and nothing more.
    RevealOverheadMapCircle(Vec3{65536.0f, 0.0f, 65536.0f}, 1.0e6f);
    shown = SurfacePixels(gOverheadMapSurface);
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x)
            ASSERT_EQ(shown[size_t(y) * kPictureWidth + size_t(x)], PictureValue(x, y));
}

TEST_F(OverheadTest, WithoutFogTheWholePictureShowsTheRevealDoesNothingAndTheSaveHoldsNothing)
{
    gFogOfWar = 0;
    LoadMap();
    std::vector<uint8_t> shown = SurfacePixels(gOverheadMapSurface);
    ASSERT_EQ(shown.size(), size_t(kPictureWidth * kPictureHeight));
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x)
            ASSERT_EQ(shown[size_t(y) * kPictureWidth + size_t(x)], PictureValue(x, y));
    FillSurface(gOverheadMapSurface, 0);
    RevealOverheadMapCircle(Vec3{65536.0f, 0.0f, 65536.0f}, 1.0e6f);
    for (uint8_t p : SurfacePixels(gOverheadMapSurface))
        ASSERT_EQ(p, 0);
    FILE* f = tmpfile();
    ASSERT_NE(f, nullptr);
    SaveStream out(f);
    SaveOverheadMap(out);
    EXPECT_EQ(ftell(f), 0);
    rewind(f);
    SaveStream in(f);
    EXPECT_EQ(LoadOverheadMapState(in), 1);
    fclose(f);
}

TEST_F(OverheadTest, APictureThatCannotBeAMapMakesNoSurface)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> file;   // empty: no file at all
    };
    // An uncompressed colour-mapped header of w x h with a two-entry colour map.
    auto header = [](int w, int h) {
        std::vector<uint8_t> b = {0, 1, 1, 0, 0, 2, 0, 24, 0, 0, 0, 0, uint8_t(w), uint8_t(w >> 8), uint8_t(h),
                                  uint8_t(h >> 8), 8, 0};
        b.resize(b.size() + 6, 0);
        b.resize(b.size() + size_t(w) * size_t(h), 5);
        return b;
    };
    const std::vector<uint8_t> whole = header(16, 16);
    kit::Picture wide(4097, 1, 7);
    wide.colours = kit::DemoPalette();
    const Case cases[] = {
        {"no file", {}},
        {"no TGA", {1, 2, 3, 4, 5}},
        {"cut short", std::vector<uint8_t>(whole.begin(), whole.begin() + 40)},
        {"no width", header(0, 16)},
        {"no height", header(16, 0)},
        {"wider than 4096", kit::BuildTga(wide).Data()},
    };
    for (const Case& c : cases) {
        remove("grids/gohs/bad.tga");
        if (!c.file.empty()) {
            ASSERT_TRUE(kit::WriteFile("grids/gohs/bad.tga", c.file)) << c.what;
        }
        EXPECT_EQ(LoadOverheadMap("bad.slk", 1), 0) << c.what;
        EXPECT_EQ(gOverheadMapSurface, nullptr) << c.what;
        EXPECT_EQ(gOverheadLevelPicture.pixels, nullptr) << c.what;
    }
}

TEST_F(OverheadTest, WaypointMarkersTakeFifteenPointsInsideTheWorldAndAToggleNearOneRemovesIt)
{
    for (int i = 0; i < kWaypointMarkers; ++i)
        EXPECT_EQ(SetWaypointMarker(1000.0f + 10000.0f * float(i % 10), 5000.0f * float(i / 10 + 1), -1), i);
    EXPECT_EQ(SetWaypointMarker(60000.0f, 60000.0f, -1), -1);   // the sixteenth
    EXPECT_EQ(SetWaypointMarker(60000.0f, 60000.0f, 99), -1);   // an index outside 0..14 is "any free"
    EXPECT_EQ(SetWaypointMarker(60000.0f, 60000.0f, 4), 4);     // by index it replaces
    // Near an existing marker the toggle removes it instead of adding one.
    EXPECT_EQ(ToggleWaypointMarker(60100.0f, 60100.0f), 1);
    EXPECT_EQ(gWaypointMarkers[4].x, -1.0f);
    EXPECT_EQ(ToggleWaypointMarker(90000.0f, 90000.0f), 1);   // now into the freed slot
    EXPECT_EQ(gWaypointMarkers[4].x, 90000.0f);
    // Points from scripts or peers that are not in the world are refused.
    ClearWaypointMarkers();
    for (float bad : {NAN, INFINITY, -1.0f, 131073.0f}) {
        EXPECT_EQ(SetWaypointMarker(bad, 100.0f, 2), -1) << bad;
        EXPECT_EQ(SetWaypointMarker(100.0f, bad, -1), -1) << bad;
    }
    EXPECT_EQ(gWaypointMarkers[2].x, -1.0f);
    ClearWaypointMarker(-1);
    ClearWaypointMarker(15);
    EXPECT_EQ(SetWaypointMarker(0.0f, 131072.0f, 14), 14);   // the world's own edges are in it
    ClearWaypointMarker(14);
    EXPECT_EQ(gWaypointMarkers[14].x, -1.0f);
}

TEST_F(OverheadTest, ACitadelDrawnOnlyOverBlackStaysUnseenAndAClickOnItSelectsNothing)
{
    Claim(human, 0, true);
    LoadMap();
    ASSERT_EQ(gCitadelMapRecordCount, kSites);
    const CitadelMapRecord& r = gCitadelMapRecords[0];
    std::vector<uint8_t> frame = DrawMarks();
    EXPECT_EQ(r.seen, 0);
    EXPECT_EQ(At(frame, r.left, r.top), kBackground);
    EXPECT_EQ(ClickOverheadMap(r.centreX, r.centreY), 0);
    EXPECT_EQ(gSelectedCitadel, nullptr);
    // Revealed round it, its outline shows in the owner's map colour and it is seen.
    RevealOverheadMapCircle(sites[0].GetCentre(), 10000.0f);
    gCitadelMapRecords[0].seen = 0;
    frame = DrawMarks();
    EXPECT_EQ(At(frame, r.left, r.top), human->m_colours[0]);
    EXPECT_EQ(r.seen, 1);
    EXPECT_EQ(ClickOverheadMap(r.centreX, r.centreY), 1);
    EXPECT_EQ(gSelectedCitadel, &sites[0]);
    EXPECT_EQ(gSelectedPad, 0);
}

TEST_F(OverheadTest, AnOwnCitadelWithoutATowerOrAWeakOneBlinksTwelveTicksOnFourOff)
{
    Claim(human, 0, false);
    Claim(Human(1), 1, false);
    LoadMap();
    RevealOverheadMapCircle(Vec3{65536.0f, 0.0f, 65536.0f}, 1.0e6f);
    const CitadelMapRecord& own = gCitadelMapRecords[0];
    const CitadelMapRecord& other = gCitadelMapRecords[1];
    struct Case {
        int towerHitPoints;   // -1: no tower
        int32_t tick;
        bool shown;
    };
    const Case cases[] = {{-1, 11, true},  {-1, 12, false}, {-1, 15, false}, {-1, 16, true},
                          {639, 13, false}, {639, 3, true},  {640, 13, true}};
    TestUpgrade* tower = nullptr;
    for (const Case& c : cases) {
        if (c.towerHitPoints >= 0 && !tower)
            tower = PutOnPad(&sites[0], 0, 30, kKindCitadelTurret);
        if (tower)
            tower->GetStructure()->m_hitPoints = c.towerHitPoints;
        gGameTick = c.tick;
        std::vector<uint8_t> frame = DrawMarks();
        EXPECT_EQ(At(frame, own.left, own.top) == human->m_colours[0], c.shown) << c.towerHitPoints << " " << c.tick;
        // Another player's citadel never blinks.
        EXPECT_EQ(At(frame, other.left, other.top), Human(1)->m_colours[0]) << c.tick;
    }
}

TEST_F(OverheadTest, InARacingGameEveryWraithShowsElseTheAlliesOtherThanThePlayer)
{
    LoadMap();
    RevealOverheadMapCircle(Vec3{65536.0f, 0.0f, 65536.0f}, 1.0e6f);
    HumanPlayer* other = Human(1);
    WraithUnit* otherWraith = GiveWraith(other, 100);
    other->m_inGame = 1;
    wraith->m_position = wraith->m_renderPosition = Vec3{30000.0f, 0.0f, 30000.0f};
    otherWraith->m_position = otherWraith->m_renderPosition = Vec3{90000.0f, 0.0f, 90000.0f};
    gIsMultiplayer = 1;
    struct Case {
        int racing, allied;
        bool ownShown, otherShown;
    };
    const Case cases[] = {{1, 0, true, true}, {0, 0, false, false}, {0, 1, false, true}};
    for (const Case& c : cases) {
        gRacetrackLevel = c.racing;
        gAlliances[1 * 10 + 0] = c.allied;
        std::vector<uint8_t> frame = DrawMarks();
        for (const WraithUnit* w : {static_cast<const WraithUnit*>(wraith), static_cast<const WraithUnit*>(otherWraith)}) {
            int32_t px, py;
            ASSERT_EQ(WorldToOverheadMap(w->m_renderPosition.x, w->m_renderPosition.z, &px, &py), 1);
            // The diamond's left corner, radius 11 above mode 0 (its colour or the blink's 0).
            bool shown = At(frame, px - 11, py) != kBackground;
            EXPECT_EQ(shown, w == wraith ? c.ownShown : c.otherShown) << c.racing << c.allied;
        }
    }
    delete otherWraith;
    other->m_pWraith = nullptr;
}

TEST_F(OverheadTest, AClickSelectsTheNearerOfTwoSeenOwnCitadelsAndTwoClicksEightTicksApartJump)
{
    // Site 1 moved beside site 0: their centres some 9 pixels apart; site 2 is another's.
    sites[1].m_claimLowerX = 12500.0f;
    sites[1].m_claimUpperX = 14500.0f;
    Claim(human, 0, true);
    Claim(human, 1, true);
    Claim(Human(1), 2, true);
    LoadMap();
    for (int i = 0; i < kSites; ++i)
        gCitadelMapRecords[i].seen = 1;
    const CitadelMapRecord& a = gCitadelMapRecords[0];
    const CitadelMapRecord& b = gCitadelMapRecords[1];
    ASSERT_LT(std::abs(a.centreX - b.centreX), 16);
    ASSERT_GT(std::abs(a.centreX - b.centreX), 4);
    int32_t towards = a.centreX < b.centreX ? 1 : -1;
    EXPECT_EQ(ClickOverheadMap(a.centreX + towards, a.centreY), 1);
    EXPECT_EQ(gSelectedCitadel, &sites[0]);
    EXPECT_EQ(ClickOverheadMap(b.centreX - towards, b.centreY), 1);
    EXPECT_EQ(gSelectedCitadel, &sites[1]);
    // Another player's citadel is never selected, even right on it.
    const CitadelMapRecord& c = gCitadelMapRecords[2];
    EXPECT_EQ(ClickOverheadMap(c.centreX, c.centreY), 0);
    EXPECT_EQ(gSelectedCitadel, nullptr);

    struct Case {
        int32_t apart;
        bool jumps;
    };
    for (Case k : {Case{8, true}, Case{9, false}}) {
        ForgetSent();
        gSelectedCitadel = nullptr;
        gLastCitadelClickTick = -1;
        gGameTick = 100;
        EXPECT_EQ(ClickOverheadMap(a.centreX, a.centreY), 1);
        gGameTick = 100 + k.apart;
        EXPECT_EQ(ClickOverheadMap(a.centreX, a.centreY), 1);
        int leaves = 0, eyes = 0;
        for (const TickMessage* m : Sent()) {
            if (m->m_kind == PLAYER_LEAVE_OVERHEAD) {
                ++leaves;
                EXPECT_EQ(m->GetByte(0), 2);
                EXPECT_EQ(m->GetByte(1), 0);   // the site's own index
            }
            eyes += m->m_kind == PLAYER_SHIFT_EYES;
        }
        EXPECT_EQ(leaves, k.jumps ? 1 : 0) << k.apart;
        EXPECT_EQ(eyes, k.jumps ? 1 : 2) << k.apart;   // each selecting click looks from the tower
        EXPECT_EQ(gSelectedCitadel, &sites[0]);
    }
    ForgetSent();
}

TEST_F(OverheadTest, ThePlatformButtonsRefuseWhatTheSelectionDoesNotAllowAndSendTheRest)
{
    Claim(human, 0, true);
    PutOnPad(&sites[0], 2, 37, 2);
    Claim(Human(1), 1, true);
    human->m_money = 1000;
    LoadMap();
    struct Case {
        const char* what;
        CitadelSite* site;
        int32_t pad;
        void (*button)(int32_t);
        uint32_t refusal;   // 0: accepted
        int kind;           // what is sent, or 0
        int sends;
    };
    const Case cases[] = {
        {"sell, nothing selected", nullptr, -1, SellPadUpgrade, 0x70029, 0, 0},
        {"sell, another's", &sites[1], 2, SellPadUpgrade, 0x7002a, 0, 0},
        {"sell the tower", &sites[0], 0, SellPadUpgrade, 0x7002b, 0, 0},
        {"sell, no pad", &sites[0], -1, SellPadUpgrade, 0x7002c, 0, 0},
        {"sell pad 2", &sites[0], 2, SellPadUpgrade, 0, PLAYER_SELL_UPGRADE, 1},
        {"fxall, another's", &sites[1], 0, RepairAllUpgrades, 0x7002a, 0, 0},
        {"fxall, own", &sites[0], -1, RepairAllUpgrades, 0, PLAYER_REPAIR_UPGRADE, 2},
        {"fx1 pad 2", &sites[0], 2, RepairPadUpgrade, 0, PLAYER_REPAIR_UPGRADE, 1},
    };
    for (const Case& c : cases) {
        ForgetSent();
        ForgetTold();
        sound.ClearLog();
        gSelectedCitadel = c.site;
        gSelectedPad = c.pad;
        c.button(0);
        std::vector<const TickMessage*> sent = Sent();
        EXPECT_EQ(int(sent.size()), c.sends) << c.what;
        for (const TickMessage* m : sent) {
            EXPECT_EQ(m->m_kind, c.kind) << c.what;
            EXPECT_EQ(m->GetByte(0), 0) << c.what;   // the site's index
        }
        if (c.refusal) {
            EXPECT_EQ(sound.PlayedIds(), std::vector<int>{74}) << c.what;
            EXPECT_EQ(Told(), std::vector<std::string>{OverheadTexts::Of(c.refusal)}) << c.what;
        } else {
            EXPECT_EQ(sound.PlayedIds(), std::vector<int>{73}) << c.what;
        }
    }
    // The sale takes the pad off the selection; the repair of everything covers pads 0 and 2.
    ForgetSent();
    gSelectedPad = 2;
    SellPadUpgrade(0);
    EXPECT_EQ(Sent()[0]->GetByte(1), 2);
    EXPECT_EQ(gSelectedPad, -1);
    ForgetSent();
}

TEST_F(OverheadTest, AnUnavailableUpgradeStaysDisabledWithoutATooltipAndAnUnaffordableOneSaysItsPrice)
{
    Claim(human, 0, true);
    SetHumanStat(37, kUnitStatPrice, 800);   // the heavy-tank upgrade's building
    human->m_techLevels[gObjectTypes[kTypeEnergyBuilding].techLevelSlot] = -1;   // no energy converters for this side
    ASSERT_EQ(human->GetTechLevel(kTypeEnergyBuilding), -1);
    ASSERT_GE(human->GetTechLevel(kTypeHeavyTank), 0);
    LoadMap();
    gSelectedCitadel = &sites[0];
    UpdateUpgradeButtons();
    HudButton* energy = gUpgradeButtons->m_buttons[0];        // "ERG_L1"
    HudButton* heavyTanks = gUpgradeButtons->m_buttons[3];    // "HTK_L1"
    EXPECT_EQ(energy->GetPressValue(), -1);
    EXPECT_EQ(energy->m_enabled, 0);
    EXPECT_EQ(energy->m_tooltipWidth, 0);
    EXPECT_EQ(heavyTanks->GetPressValue(), 2);
    EXPECT_EQ(heavyTanks->m_enabled, 1);
    EXPECT_STREQ(heavyTanks->m_tooltip, OverheadTexts::Of(0x70014).c_str());
    // Without a free pad nothing can be called.
    for (int pad = 1; pad < 4; ++pad)
        PutOnPad(&sites[0], pad, 37, 2);
    UpdateUpgradeButtons();
    EXPECT_EQ(heavyTanks->m_enabled, 0);
    sites[0].m_pPadUpgrades[3] = nullptr;
    --sites[0].m_occupiedCount;

    // Too little money: the refusal, then the price.
    human->m_money = 100;
    ForgetSent();
    sound.ClearLog();
    CallUpgradeButton(2);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(sound.PlayedIds(), (std::vector<int>{74, 49}));
    ASSERT_EQ(Told().size(), 1u);
    EXPECT_EQ(Told()[0].rfind(OverheadTexts::Of(0x7003f) + ": $800", 0), 0u) << Told()[0];
    // With the money it is sent with its two reserved GUIDs.
    human->m_money = 1000;
    ForgetTold();
    sound.ClearLog();
    CallUpgradeButton(2);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0]->m_kind, PLAYER_CALL_UPGRADE);
    EXPECT_EQ(Sent()[0]->GetByte(0), 2);
    EXPECT_EQ(Sent()[0]->GetByte(1), 0);
    EXPECT_EQ(sound.PlayedIds(), std::vector<int>{73});
    ForgetSent();
}

TEST_F(OverheadTest, ThePadButtonsShowWhatStandsOnThePadsAndAnEmptySelectedPadIsLetGo)
{
    Claim(human, 0, true);
    PutOnPad(&sites[0], 2, 37, 2);
    LoadMap();
    gSelectedCitadel = &sites[0];
    gSelectedPad = 1;   // empty
    UpdatePadButtons();
    UpdatePlatformButtons();
    EXPECT_EQ(gSelectedPad, -1);
    EXPECT_EQ(gPadButtons->m_buttons[0]->m_enabled, 1);
    EXPECT_EQ(gPadButtons->m_buttons[1]->m_enabled, 0);
    EXPECT_EQ(gPadButtons->m_buttons[2]->m_enabled, 1);
    EXPECT_EQ(gPlatformButtons->m_buttons[1]->m_enabled, 0);
    SelectPad(2);
    UpdatePadButtons();
    UpdatePlatformButtons();
    EXPECT_EQ(gPadButtons->m_buttons[2]->m_pressed, 1);
    EXPECT_EQ(gPlatformButtons->m_buttons[0]->m_enabled, 1);   // sell: a pad above 0
    SelectPad(0);
    UpdatePlatformButtons();
    EXPECT_EQ(gPlatformButtons->m_buttons[0]->m_enabled, 0);
    EXPECT_EQ(gPlatformButtons->m_buttons[2]->m_enabled, 1);
    // Leaving names the selected citadel's index; without one, the destination.
    ForgetSent();
    RequestLeaveOverhead(3);
    gSelectedCitadel = nullptr;
    RequestLeaveOverhead(3);
    std::vector<const TickMessage*> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]->GetByte(1), 0);
    EXPECT_EQ(sent[1]->GetByte(1), 3);
    ForgetSent();
}

TEST_F(OverheadTest, TheSavedFogAndSeenFlagsRoundTripAndAnotherSizeLeavesTheMapFoggedInStep)
{
    LoadMap();
    RevealOverheadMapCircle(Vec3{30000.0f, 0.0f, 30000.0f}, 20000.0f);
    gCitadelMapRecords[2].seen = 1;
    const std::vector<uint8_t> revealed = SurfacePixels(gOverheadMapSurface);
    std::vector<int32_t> seen;
    for (int i = 0; i < gCitadelMapRecordCount; ++i)
        seen.push_back(gCitadelMapRecords[i].seen);
    FILE* f = tmpfile();
    ASSERT_NE(f, nullptr);
    SaveStream out(f);
    SaveOverheadMap(out);
    out.WriteInt(1234);   // what the saved game writes next
    ASSERT_FALSE(out.Failed());
    const long size = ftell(f);

    // The same map back, fogged: the block restores it.
    LoadMap();
    for (uint8_t p : SurfacePixels(gOverheadMapSurface))
        ASSERT_EQ(p, 0);
    rewind(f);
    SaveStream in(f);
    ASSERT_EQ(LoadOverheadMapState(in), 1);
    int32_t next = 0;
    in.ReadInt(&next);
    EXPECT_EQ(next, 1234);
    EXPECT_EQ(SurfacePixels(gOverheadMapSurface), revealed);
    for (int i = 0; i < gCitadelMapRecordCount; ++i)
        EXPECT_EQ(gCitadelMapRecords[i].seen, seen[size_t(i)]) << i;

    // A picture of another size (the relief picture, say): fogged, the stream in step.
    ASSERT_TRUE(WritePicture("grids/gohs/small.tga", 32, 48));
    LoadMap("small.slk");
    ASSERT_EQ(gOverheadLevelPicture.width, 32);
    rewind(f);
    SaveStream other(f);
    ASSERT_EQ(LoadOverheadMapState(other), 1);
    next = 0;
    other.ReadInt(&next);
    EXPECT_EQ(next, 1234);
    for (uint8_t p : SurfacePixels(gOverheadMapSurface))
        ASSERT_EQ(p, 0);

    // The content kit's block, written from the format: the pixels land where it says.
    LoadMap();
    std::vector<uint8_t> pixels(static_cast<size_t>(kPictureWidth * kPictureHeight), 0);
    pixels[size_t(5 * kPictureWidth + 9)] = 77;
    std::vector<kit::SavedCitadelMapRecord> records(static_cast<size_t>(gCitadelMapRecordCount));
    records[1].seen = 1;
    const std::vector<uint8_t> block = kit::BuildOverheadMapBlock(kPictureWidth, kPictureHeight, pixels, records);
    FILE* k = tmpfile();
    ASSERT_EQ(fwrite(block.data(), 1, block.size(), k), block.size());
    rewind(k);
    SaveStream kitIn(k);
    ASSERT_EQ(LoadOverheadMapState(kitIn), 1);
    EXPECT_EQ(SurfacePixels(gOverheadMapSurface), pixels);
    EXPECT_EQ(gCitadelMapRecords[1].seen, 1);
    EXPECT_EQ(gCitadelMapRecords[0].seen, 0);
    fclose(k);

    // Cut anywhere inside the block or the records, the saved game is refused.
    LoadMap();
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    rewind(f);
    ASSERT_EQ(fread(bytes.data(), 1, bytes.size(), f), bytes.size());
    fclose(f);
    for (size_t cut : {size_t(4), size_t(20), size_t(kPictureWidth * 10), bytes.size() - 12}) {
        FILE* g = tmpfile();
        ASSERT_EQ(fwrite(bytes.data(), 1, cut, g), cut);
        rewind(g);
        SaveStream cutIn(g);
        EXPECT_EQ(LoadOverheadMapState(cutIn), 0) << cut;
        fclose(g);
    }
}

}  // namespace
