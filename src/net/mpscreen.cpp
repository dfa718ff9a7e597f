/*
 * Builds, shows, hides and frees the widgets of the multiplayer pages, above all the set-up page
 * with its player slots, game settings and mission. EnterSetup builds that page, or just reshows
 * it on the way back from the customize page. RefreshSlotRows copies the session's player records
 * into the rows, while ParseSetting carries the host's typed values into gCarriedLevelSettings.
 * Changes are marked in gOwnRecordChanged and gSettingsChanged rather than sent from here.
 * EndSetup and DeleteWidgets take the page down and judge by the shell's target screen whether the
 * session lives on.
 */
#include "net/mpscreen.h"

#include "mission/carry.h"
#include "mission/level.h"
#include "mission/missiondesc.h"
#include "net/connect.h"
#include "net/nameserver.h"
#include "net/session.h"
#include "net/setupmsg.h"
#include "net/setuptimer.h"
#include "platform/debuglog.h"
#include "platform/stringtable.h"
#include "platform/textutil.h"
#include "shell/callbacks.h"
#include "shell/customize.h"
#include "shell/layout.h"
#include "shell/levellists.h"
#include "shell/screenstack.h"
#include "shell/screentable.h"
#include "shell/shellmenus.h"
#include "ui/boxes.h"
#include "ui/button.h"
#include "ui/control.h"
#include "ui/display.h"
#include "ui/flipbook.h"
#include "ui/image.h"
#include "ui/imagewidget.h"
#include "ui/scrolllist.h"
#include "ui/text.h"
#include "ui/textentry.h"
#include "ui/textlabel.h"
#include "ui/uidispatch.h"
#include "ui/widget.h"
#include "world/sides/humanplayer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

// May be null; ForceUnready, a free function, tests it before use.
MultiplayerScreen* gMultiplayerScreen = nullptr;

// One line per setting, from top to bottom of the page: label, index into gCarriedLevelSettings,
// longest input in characters, lower bound and upper bound, null where none is given. The line
// number also serves as the entry's callback data and as ParseSetting's row, so reordering moves
// all of these together.
const SettingRow kSettingRowTable[kSettingRows] = {
    {"Frag Limit (0-999)", 12, 3, "0", nullptr},
    {"# of Laps (1-99)", 13, 2, "1", nullptr},
    {"# of Lives (1-99)", 11, 2, "1", nullptr},
    {"Time Limit", 14, 5, "1", nullptr},
    {"Tech Points", 16, 5, "1", nullptr},
    {"Tech Level Limit", 15, 1, "1", "4"},
};

// Red, green and blue for each slot, used for both the name and the set-up line of its row.
const uint8_t kSlotColours[kSetupSlots][3] = {
    {0, 203, 14}, {240, 183, 1}, {153, 153, 153}, {109, 128, 42}, {255, 0, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255},
};

// Setting 14 is stored as 60 times what the page shows: 600 appears as 10. The division drops a
// remainder, so 90 appears as 1. ParseSetting does the reverse, and the two must stay in step.
int32_t SettingShownValue(int row)
{
    const int k = kSettingRowTable[row].value;
    const int32_t v = gCarriedLevelSettings[k];
    return k == 14 ? v / 60 : v;
}

namespace {

constexpr uint8_t kFrameColour = 246;
constexpr uint8_t kGridColour = 240;
constexpr uint8_t kNoBackground = 254;
constexpr int32_t kGridSpacing = 11;
constexpr int32_t kHoverSound = 77, kClickSound = 78, kCancelSound = 79;
// The six setting entries take ids 550 to 555, just below the first set-up line at 556.
constexpr int32_t kSettingEntryId = 550;
constexpr int32_t kReadyBoxId = 245;
constexpr int32_t kSetupLineId = 556;
constexpr int32_t kGameTypeGroup = 30;
constexpr int32_t kSetupLineLength = 33;
constexpr uint32_t kPaletteString = 3;
constexpr const char* kBackgroundPicture = "media\\dibs\\mp\\mpBkg.bmp";
constexpr const char* kPuntBox = "media\\dibs\\mp\\setup\\puntbox.bmp";
constexpr const char* kPuntButton = "media\\dibs\\mp\\setup\\puntbutton.bmp";
constexpr const char* kReadyImages[3] = {"media\\dibs\\mp\\setup\\readyOff.bmp", "media\\dibs\\mp\\setup\\readyRoll.bmp",
                                         "media\\dibs\\mp\\setup\\readyOn.bmp"};
constexpr uint8_t kEnterKey = 13, kTabKey = 9;

struct Place {
    int32_t x, y;
};
// Each list of pictures goes by index with the list of places after it; BuildFrame walks them
// together.
const char* const kHardware[3] = {"media\\dibs\\mp\\setup\\lefthardware.bmp", "media\\dibs\\mp\\setup\\righthardware.bmp",
                                  "media\\dibs\\mp\\setup\\bottomhardware.bmp"};
const Place kHardwareAt[3] = {{32, 1}, {452, 1}, {515, 465}};
const char* const kLeftArms[3] = {"media\\dibs\\mp\\singlearm\\leftS\\leftS_0029.bmp",
                                  "media\\dibs\\singlearm\\leftS\\leftS_0029.bmp",
                                  "media\\dibs\\mp\\singlearm\\leftS\\leftS_0029.bmp"};
const Place kLeftArmsAt[3] = {{18, 43}, {467, 460}, {415, 43}};
const char* const kRightArms[3] = {"media\\dibs\\mp\\singlearm\\rightS\\rightS_0029.bmp",
                                   "media\\dibs\\singlearm\\rightS\\rightS_0029.bmp",
                                   "media\\dibs\\mp\\singlearm\\rightS\\rightS_0029.bmp"};
const Place kRightArmsAt[3] = {{338, 43}, {564, 460}, {569, 43}};
struct Pulse {
    const char* sequence;
    Place at;
};
const Pulse kPulses[kFramePulses] = {
    {"mpLeftPulse", {72, 3}},     {"mpLeftPulse", {72, 36}},     {"mpRightPulse", {534, 3}},
    {"mpRightPulse", {534, 36}},  {"campLowerPulse", {464, 435}}, {"campLowerPulse", {607, 435}},
    {"campUpperPulse", {17, 50}}, {"campUpperPulse", {380, 50}},  {"campUpperPulse", {414, 48}},
    {"campUpperPulse", {612, 48}},
};
// Title bar, left panel, upper right and lower right. The bottom of the left one is replaced by
// BuildGridPanels' argument.
const UiRect kSetupPanels[kGridPanels] = {{74, 8, 569, 41}, {23, 65, 386, 461}, {419, 65, 617, 241}, {469, 372, 612, 460}};

void ShowIf(Widget* w)
{
    if (w)
        w->Show();
}

void HideIf(Widget* w)
{
    if (w)
        w->Hide();
}

// Without a local player this is -1, which matches no row in the loops below; code that indexes
// with it has to test it first.
int LocalSlot() { return gLocalPlayer ? gLocalPlayer->m_slot : -1; }

// Reads one of the shell root's screen members, or -1 when there is no root, so the tests for a
// particular screen fail instead of reading through null.
int32_t Screen(int32_t ShellRoot::*which) { return gShellRoot ? gShellRoot->*which : -1; }
int32_t PreviousScreen() { return Screen(&ShellRoot::m_previous); }
int32_t TargetScreen() { return Screen(&ShellRoot::m_target); }
int32_t ShownScreen() { return Screen(&ShellRoot::m_current); }

TextScrollList* DescriptionList() { return gShellMenus ? gShellMenus->m_pDescriptionList : nullptr; }

}  // namespace

// A text button of the network pages at (x, y): sized to the text when width is -1.
TextButton* MakeNetButton(int32_t id, int font, const char* text, int32_t style, int32_t width, int32_t height,
                          int32_t x, int32_t y, ControlCallback release, uint8_t frame, int32_t clickSound)
{
    auto* b = new TextButton(id, font, text, style, width, height, -1, -1, release, 0, nullptr, 0, nullptr);
    if (!b)
        return nullptr;
    b->MoveTo(x, y, 10);
    // A frame of 0 means no frame is set. A clickSound of 0 leaves out the hover sound as well, as
    // both are set in one call.
    if (frame)
        b->SetFrame(&frame);
    if (clickSound)
        b->SetSounds(kHoverSound, clickSound, 0);
    return b;
}

TextButton* MakeNetLabel(const char* text, int font, int32_t x, int32_t y)
{
    // A label is a text button without a callback, sized to its text. Callers show it but do not
    // activate it.
    return MakeNetButton(-1, font, text, 5, -1, -1, x, y, nullptr, 0, 0);
}

// A page's click on a button of its own: a press and release at its middle.
void ClickControl(Control* c)
{
    if (!c)
        return;
    const UiRect& r = c->m_rect;
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    c->OnLButtonDown(x, y, 0, 0);
    c->OnLButtonUp(x, y, 0, 0);
}

// DeleteWidgets includes EndSetup, so deleting the screen can also end the session, depending on
// the target screen.
MultiplayerScreen::~MultiplayerScreen() { DeleteWidgets(); }

// ---- the shared frame

void MultiplayerScreen::BuildBackground()
{
    // Clears the shell's own menus away before the multiplayer picture and frame appear. It can
    // run on entry to page after page: the background and the frame pieces are made only when
    // missing and otherwise reused.
    if (ShellMenus* menus = gShellMenus) {
        menus->HideMenuColumn(1, 1);
        menus->HideScreenWidgets();
        menus->HideSoloEntries();
        HideInactive(menus->m_pDescriptionList);
        HideIf(menus->m_pBackground);
    }
    gIsMultiplayer = 1;
    ClearDisplay();
    if (gStringTable)
        SetPaletteFromBitmap(gStringTable->GetString(kPaletteString));
    RebuildTextBlendTable(256, kTextBlendTarget, 0, 0);
    if (!m_pBackground) {
        m_pBackground = new ImageWidget(kBackgroundPicture, 1, 0);
        if (m_pBackground)
            m_pBackground->MoveTo(0, 0, 0);
    }
    ShowIf(m_pBackground);
    // Entering a page this way also puts the level folder back to grids, so EnterSetup must do it
    // before choosing the folder button's text.
    CopyString(gLevelFolder, "grids", sizeof gLevelFolder);
    BuildFrame();
}

void MultiplayerScreen::BuildFrame()
{
    // Places one frame picture with pixels of colour 254 left undrawn. The null test sits here
    // because the callers pass the result of new straight in.
    auto keyed = [](ImageWidget* w, int32_t x, int32_t y, int32_t depth) {
        if (!w)
            return;
        w->m_keyColour = kNoBackground;
        w->SetDrawMode(kDrawKeyed);
        w->MoveTo(x, y, depth);
        w->Show();
    };
    for (int i = 0; i < 3; ++i) {
        if (!m_pHardware[i])
            keyed(m_pHardware[i] = new ImageWidget(kHardware[i], 1, 0), kHardwareAt[i].x, kHardwareAt[i].y, 7);
        if (!m_pLeftArms[i])
            keyed(m_pLeftArms[i] = new ImageWidget(kLeftArms[i], 1, 0), kLeftArmsAt[i].x, kLeftArmsAt[i].y, 8);
        if (!m_pRightArms[i])
            keyed(m_pRightArms[i] = new ImageWidget(kRightArms[i], 1, 0), kRightArmsAt[i].x, kRightArmsAt[i].y, 8);
    }
    // Pulses lie at depth 13, in front of the hardware at 7 and the arms at 8. Those already made
    // are kept, and StartPulses sets the whole group playing again.
    for (int i = 0; i < kFramePulses; ++i)
        if (!m_pPulses[i])
            m_pPulses[i] = MakeFlipbook(kPulses[i].sequence, 30, kPulses[i].at.x, kPulses[i].at.y, 13, true);
    StartPulses();
}

void MultiplayerScreen::StartPulses()
{
    for (FlipbookWidget* book : m_pPulses)
        PlayFlipbook(book, 30, 1500, 1);
}

void MultiplayerScreen::FreeFrame()
{
    // BuildFrame makes a piece only where its pointer is null, so clearing these is what allows
    // the frame to be rebuilt later.
    FreeWidgets(m_pHardware);
    FreeWidgets(m_pLeftArms);
    FreeWidgets(m_pRightArms);
    FreeWidgets(m_pPulses);
}

void MultiplayerScreen::PlaceDescriptionList(int small)
{
    // The list belongs to the shell's menus and is only borrowed, so size and place are set at
    // each use; EndSetup calls SetDescriptionListSize when the pages are left. The small form is
    // 33 high at y 142. The large one is 143 high at 461 - 154 = 307 and ends at 450, 11 above the
    // left panel's lower edge.
    TextScrollList* list = DescriptionList();
    if (!list)
        return;
    list->SetWidth(341);
    if (small) {
        list->SetHeight(33);
        list->MoveTo(34, 142, 10);
    } else {
        list->SetHeight(143);
        list->MoveTo(34, 461 - (143 + 11), 10);
    }
    list->SetFrameColour(&kFrameColour);
    ShowActive(list);
}

void MultiplayerScreen::BuildGridPanels(int32_t leftBottom)
{
    // Old panels go first, so a page can call this with another bottom. The left panel runs from
    // 65 to 417 on the create and join pages and to 461 on the set-up page.
    FreeWidgets(m_pGridPanels);
    for (int i = 0; i < kGridPanels; ++i) {
        auto* grid = new GridBox(&kGridColour, &kGridSpacing);
        if (!grid)
            continue;
        UiRect r = kSetupPanels[i];
        if (i == 1)
            r.bottom = leftBottom;
        grid->m_rect = r;
        grid->m_drawn = r;
        grid->m_startRect = r;
        grid->m_targetRect = r;
        grid->MoveTo(r.left, r.top, 6);
        // Written once more after MoveTo, so the panel ends with exactly this rectangle whatever
        // the move did to it.
        grid->m_rect = r;
        grid->Show();
        m_pGridPanels[i] = grid;
    }
}

// ---- the set-up page

int32_t MultiplayerScreen::EnterSetup()
{
    // Two ways in. Coming back from the customize page the widgets still exist and are reshown;
    // from elsewhere the page is built, with parts that depend on gIsHost. Both end in a full
    // refresh of the rows.
    m_slotCount = gSlotCount;
    const int32_t previous = PreviousScreen();
    if (previous == kScreenNetCustomize) {
        ReshowSetup();
        if (m_pCustomizeButton)
            m_pCustomizeButton->SetState(0);
    } else {
        // The create and join pages leave background and frame standing, so these are built only
        // when arriving from the menus or the connection page.
        switch (previous) {
        case kScreenMainMenu: case kScreenSoloMenu: case kScreenOptions: case kScreenDifficulty:
        case kScreenGraphics: case kScreenAudio: case kScreenNetConnection: BuildBackground(); break;
        default: break;
        }
        gLoadoutConfirmed = 0;
        if (gIsHost) {
            m_pStartButton = MakeNetButton(240, 2, "START", 5, 132, 22, 474, 377, LaunchGame, kFrameColour, 0);
            ShowActive(m_pStartButton);
            // String 7 stands for the grids folder and 8 for another one, the same pair
            // RefreshLevelList uses.
            m_pLevelFolderButton = MakeNetButton(-1, 1, ShellString(strcmp(gLevelFolder, "grids") == 0 ? 7 : 8), 5,
                                                 176, 22, 430, 208, ChooseLevelFolder, kFrameColour, kClickSound);
            ShowActive(m_pLevelFolderButton);
        }
        m_pCancelButton = MakeNetButton(241, 2, "CANCEL", 5, 132, 22, 474, 435, BackToMainMenu, kFrameColour, kCancelSound);
        ShowActive(m_pCancelButton);
        m_pCustomizeButton =
            MakeNetButton(242, 2, "CUSTOMIZE", 5, 132, 22, 474, 405, OnCustomizeChosen, kFrameColour, kClickSound);
        ShowActive(m_pCustomizeButton);
        PlaceDescriptionList(1);
        // A client cannot choose a level, so it gets a line of text where the host has the list.
        // RefreshSlotRows writes the final wording.
        if (!gIsHost) {
            m_pMissionLine = new GdiTextWidget(gLevelName, 0, 255, 0, 3, 363, 18, 2, 2, kNoBackground);
            if (m_pMissionLine) {
                m_pMissionLine->MoveTo(34, 87, 12);
                m_pMissionLine->Show();
            }
        }
        if (gIsHost) {
            BuildLevelList();
            // The first level is clicked as well as selected, so that the item's own callback
            // runs. This comes before BuildSettings, which reads gCarriedLevelSettings for its
            // starting texts.
            if (Control* first = m_pLevelList ? m_pLevelList->GetItem(0) : nullptr) {
                ClickControl(first);
                m_pLevelList->Select(first);
            } else {
                MultiMessage("No levels found");
            }
            gLoadoutConfirmed = 1;
            m_pSlotMenuPicture = new ImageWidget(kPuntBox, 1, 0);
            if (m_pSlotMenuPicture) {
                m_pSlotMenuPicture->m_keyColour = kNoBackground;
                m_pSlotMenuPicture->SetDrawMode(kDrawKeyed);
            }
            // The three slot menu buttons are made at one common place and stay hidden until a
            // slot's menu needs them.
            m_pPuntButton = MakeNetButton(-1, 1, "PUNT", 5, 60, 20, 42, 192, OnPuntPlayer, 0, kClickSound);
            m_pCloseButton = MakeNetButton(-1, 1, "CLOSE", 5, 70, 20, 42, 192, OnCloseSlot, 0, kClickSound);
            m_pOpenButton = MakeNetButton(-1, 1, "OPEN", 5, 60, 20, 42, 192, OnOpenSlot, 0, kClickSound);
            for (TextButton* b : {m_pPuntButton, m_pCloseButton, m_pOpenButton})
                HideInactive(b);
            // This spot covers the whole 640 by 480 screen, so it starts disabled; active, it
            // would lie over the entire page.
            m_pSlotMenuCancel = new HotSpot(-1, OnSlotMenuCancel);
            if (m_pSlotMenuCancel) {
                m_pSlotMenuCancel->SetRect(0, 0, 640, 480);
                m_pSlotMenuCancel->Disable();
            }
        }
        BuildSettings();
        BuildGridPanels(461);
        const int local = LocalSlot();
        // Rows are 33 apart: slot 0 has its name at y 197 and its line at 208, slot 7 at 428 and
        // 439. The second test keeps the index inside the arrays, whatever gSlotCount held.
        for (int i = 0; i < m_slotCount && i < kSetupSlots; ++i) {
            const uint8_t* c = kSlotColours[i];
            m_pSlotNames[i] = new GdiTextWidget("NOTSET", c[0], c[1], c[2], 2, 363, 18, 0, 0, kNoBackground);
            if (m_pSlotNames[i]) {
                m_pSlotNames[i]->MoveTo(90, 197 + 33 * i, 10);
                m_pSlotNames[i]->Show();
            }
            // The host gets a button on every row but its own, and the slot number travels as
            // callback data.
            if (gIsHost && i != local) {
                m_pPuntButtons[i] = new Button(-1, kPuntButton, nullptr, nullptr, nullptr, OnSlotButton, uint32_t(i),
                                               nullptr, 0, nullptr);
                if (m_pPuntButtons[i]) {
                    m_pPuntButtons[i]->SetImagesKeyColour(kNoBackground);
                    m_pPuntButtons[i]->SetImagesDrawMode(kDrawKeyed);
                    m_pPuntButtons[i]->MoveTo(34, 208 + 33 * i, 10);
                    ShowActive(m_pPuntButtons[i]);
                }
            }
            m_pReadyBoxes[i] = new CheckBox(kReadyBoxId + 3 * i, kReadyImages[0], kReadyImages[1], kReadyImages[2],
                                            nullptr, OnReadyToggled, 0, nullptr, 0, nullptr);
            if (CheckBox* box = m_pReadyBoxes[i]) {
                box->SetImagesKeyColour(kNoBackground);
                box->SetImagesDrawMode(kDrawKeyed);
                box->SetSounds(kHoverSound, kClickSound, 0);
                box->MoveTo(353, 197 + 33 * i, 10);
                box->Show();
                // Boxes are shown on every row, but only the player's own can be clicked.
                if (i == local)
                    box->Activate();
            }
            const int font = 0;
            const int32_t zero = 0, width = 286, height = 11;
            m_pSetupLines[i] = new TextEntry(kSetupLineId + 3 * i, &font, "", &zero, &zero, &width, &height);
            if (TextEntry* line = m_pSetupLines[i]) {
                line->m_red = c[0], line->m_green = c[1], line->m_blue = c[2];
                line->SetMaxLength(kSetupLineLength);
                line->SetShiftWhenFull();
                line->MoveTo(45, 208 + 33 * i, 10);
                line->Show();
                // Only the local line gets callbacks and goes into editing; the others just
                // display the text from their player's record.
                if (i == local) {
                    line->AddKeyCommand(kEnterKey, OnSetupLineCleared);
                    line->m_changeCallback = OnSetupLineEntered;
                    line->Activate();
                    line->BeginEdit();
                }
            }
        }
        m_pTitle = MakeNetLabel("Multiplayer - SETUP GAME", 2, 159, 14);
        ShowIf(m_pTitle);
        // Added only when the page is built. EndSetup leaves both running for the customize page,
        // so the way back must not add them again.
        if (gUiDispatcher) {
            gUiDispatcher->AddTimer(ConfigTimer, 0);
            gUiDispatcher->AddTimer(SendSlotCheck, 0);
        }
        if (gIsHost) {
            static const char* const kTypes[3] = {"RACING", "DEATHMATCH", "NORMAL"};
            static const ControlCallback kSelects[3] = {SelectRaceLevels, SelectDeathmatchLevels, SelectNetworkLevels};
            static const int32_t kTypeY[3] = {120, 98, 76};
            for (int i = 0; i < 3; ++i) {
                auto* b = new RadioButton(610 + i, kGameTypeGroup, 0, kTypes[i], 5, 143, 16, -1, -1, kSelects[i], 0,
                                          nullptr, 0, nullptr);
                if (!b)
                    continue;
                b->MoveTo(232, kTypeY[i], 20);
                b->SetFrame(&kFrameColour);
                ShowActive(b);
                m_pGameTypeButtons[i] = b;
            }
            if (m_pGameTypeButtons[2])
                m_pGameTypeButtons[2]->SetState(2);
        }
    }
    gSetupScreenUp = 1;
    // The full refresh includes the local row, which would otherwise keep its NOTSET text.
    RefreshSlotRows(1);
    return 1;
}

void MultiplayerScreen::BuildLevelList()
{
    FreeWidget(m_pLevelList);
    m_pLevelList = new ScrollList(-1, kListHoverTracking | kListClickable | kListScrollBar | kListStick, FillLevelList,
                                  kQuickSlider);
    if (!m_pLevelList)
        return;
    m_pLevelList->SetWidth(180);
    m_pLevelList->SetHeight(55);
    m_pLevelList->SetFrameColour(&kFrameColour);
    m_pLevelList->MoveTo(34, 76, 10);
    // Filled directly, before the list is shown, so that EnterSetup can pick the first level as
    // soon as this returns.
    FillLevelList(m_pLevelList, 0, gLevelTypeFilter);
    ShowActive(m_pLevelList);
    ShowActive(DescriptionList());
}

void MultiplayerScreen::BuildSettings()
{
    static const uint8_t kLabelColour = 246;
    // Runs one step past the settings: the extra label is the Ready heading above the boxes, so
    // the label array needs kSettingRows + 1 places. Setting r sits at y 76 + 22 * r, from 76 to
    // 186.
    for (int r = 0; r <= kSettingRows; ++r) {
        const bool ready = r == kSettingRows;
        m_pSettingLabels[r] = MakeNetLabel(ready ? "Ready" : kSettingRowTable[r].label, 0, ready ? 336 : 430,
                                           ready ? 186 : 76 + 22 * r);
        ShowIf(m_pSettingLabels[r]);
    }
    char text[16];
    for (int r = 0; r < kSettingRows; ++r) {
        snprintf(text, sizeof text, "%d", int(SettingShownValue(r)));
        // Clients see the values as plain labels, the host as entries. The member array of the
        // other kind stays null, which the later loops allow for.
        if (!gIsHost) {
            const int32_t left = 0;
            m_pSettingValues[r] = new TextLabel(text, &kLabelColour, 0, 44, 12, &left, &left, &kNoBackground);
            if (m_pSettingValues[r]) {
                m_pSettingValues[r]->MoveTo(562, 76 + 22 * r, 10);
                m_pSettingValues[r]->Show();
            }
            continue;
        }
        const int font = 0;
        const int32_t zero = 0, width = 44, height = 12;
        auto* entry = new TextEntry(kSettingEntryId + r, &font, text, &zero, &zero, &width, &height);
        if (!entry)
            continue;
        entry->SetMaxLength(5);
        entry->m_inputKind = kEntryNoLetters;
        entry->SetBounds(kSettingRowTable[r].lower, kSettingRowTable[r].upper);
        entry->SetMaxLength(kSettingRowTable[r].length);
        entry->AddKeyCommand(kEnterKey, nullptr);
        entry->AddKeyCommand(kTabKey, nullptr);
        entry->m_changeCallback = OnGameSettingEntered;
        // Carries the row number, so one callback can serve all the settings.
        entry->m_callbackData = uint32_t(r);
        entry->MoveTo(562, 76 + 22 * r, 10);
        ShowActive(entry);
        m_pSettingEntries[r] = entry;
    }
    // With no level to play, the entries show 1 in place of the stored values.
    // gCarriedLevelSettings itself is not touched here.
    if (gIsHost && m_pLevelList && !m_pLevelList->GetItem(0))
        for (TextEntry* e : m_pSettingEntries)
            if (e)
                e->SetText("1");
}

void MultiplayerScreen::ShowSettings()
{
    // Host and client hold different widgets here, and null ones are skipped. Labels, values and
    // entries are only shown, not activated; the folder button gets both.
    for (TextButton* l : m_pSettingLabels)
        ShowIf(l);
    for (TextLabel* v : m_pSettingValues)
        ShowIf(v);
    for (TextEntry* e : m_pSettingEntries)
        ShowIf(e);
    ShowActive(m_pLevelFolderButton);
}

void MultiplayerScreen::HideSettings()
{
    for (TextButton* l : m_pSettingLabels)
        HideIf(l);
    for (TextLabel* v : m_pSettingValues)
        HideIf(v);
    for (TextEntry* e : m_pSettingEntries)
        HideIf(e);
    HideInactive(m_pLevelFolderButton);
}

void MultiplayerScreen::RefreshSlotRows(int32_t full)
{
    // Brings the page up to date with the session. A client first rereads mission and settings,
    // then clears gSettingsChanged; the host skips that part because its own entries are the
    // source. After that the rows follow the player records. With full at 0 the local row is left
    // out.
    if (!gIsHost && m_pMissionLine) {
        char level[sizeof gLevelName];
        CopyString(level, gLevelName, sizeof level);
        // Cuts the extension from a copy, leaving gLevelName whole. With no type name, level2.lfl
        // is shown as MISSION: level2.
        if (char* ext = strstr(level, ".lfl"))
            *ext = '\0';
        char text[sizeof level + 64];
        if (gLevelTypeName[0])
            snprintf(text, sizeof text, "MISSION: %s - %s", level, gLevelTypeName);
        else
            snprintf(text, sizeof text, "MISSION: %s", level);
        m_pMissionLine->SetText(text, 0);
        if (gShellMenus) {
            gShellMenus->ShowObjectiveText(gMissionDescription);
            gShellMenus->ShowTechCredits();
        }
        char value[16];
        for (int r = 0; r < kSettingRows; ++r) {
            if (!m_pSettingValues[r])
                continue;
            snprintf(value, sizeof value, "%d", int(SettingShownValue(r)));
            m_pSettingValues[r]->SetText(value);
        }
        // Command 1001 makes the tech list refill itself; it is kept for full refreshes.
        if (full && gUiDispatcher)
            gUiDispatcher->SendCommand(kTechListId, 1001, 0);
        if (gShellMenus)
            gShellMenus->ShowTechCredits();
        gSettingsChanged = 0;
    }
    const int local = LocalSlot();
    for (int i = 0; i < m_slotCount && i < kSetupSlots; ++i) {
        // Rewriting the local row would replace the line while the player is typing in it, so a
        // partial refresh passes it by.
        if (!m_pSlotNames[i] || (i == local && !full))
            continue;
        HumanPlayer* p = SessionSlotPlayer(i);
        if (!p)
            continue;
        CheckBox* box = m_pReadyBoxes[i];
        TextEntry* line = m_pSetupLines[i];
        // No player in this slot: text and check mark of an earlier one are wiped, and the name
        // tells whether the slot can still be taken.
        if (!p->m_inGame) {
            if (line)
                line->SetText("");
            if (box)
                box->Uncheck();
            m_pSlotNames[i]->SetText(p->m_open ? "-EMPTY-" : "-CLOSED-", 0);
            continue;
        }
        // For the local player the box decides. A record that says ready while the box is
        // unchecked is corrected and flagged as changed; without this the code below would check
        // the box from the outdated record.
        if (p == gLocalPlayer && box && !box->m_checked && p->m_ready) {
            p->m_ready = 0;
            gOwnRecordChanged = 1;
        }
        m_pSlotNames[i]->SetText(p->m_name, 0);
        if (box) {
            if (p->m_ready)
                box->Check();
            else
                box->Uncheck();
        }
        if (line)
            line->SetText(p->m_description);
    }
}

void MultiplayerScreen::SyncLocalReady()
{
    // Applies the local rule of RefreshSlotRows without touching any text, so it does not disturb
    // typing. It works one way only: a checked box with a record that is not ready is left alone.
    if (!gDirectPlay || m_slotCount <= 0)
        return;
    const int local = LocalSlot();
    if (local < 0 || local >= kSetupSlots || !m_pReadyBoxes[local])
        return;
    HumanPlayer* p = SessionSlotPlayer(local);
    if (p && !m_pReadyBoxes[local]->m_checked && p->m_ready) {
        p->m_ready = 0;
        gOwnRecordChanged = 1;
    }
}

void MultiplayerScreen::ParseSetting(int row)
{
    // Turns the text of one entry into the stored setting. An empty or missing entry counts as 0,
    // which for setting 11 is raised to 1. On the host, a value that differs from the old one also
    // resets the loadout side and withdraws the ready mark.
    if (row < 0 || row >= kSettingRows)
        return;
    char text[kTextEntrySize] = "";
    if (m_pSettingEntries[row])
        m_pSettingEntries[row]->GetText(text, sizeof text);
    // The text is cut at the first underscore, so 12_ is read as 12.
    if (char* caret = strchr(text, '_'))
        *caret = '\0';
    int32_t v = int32_t(strtol(text, nullptr, 10));
    const int k = kSettingRowTable[row].value;
    // Back to the stored scale: 5 typed for the time limit becomes 300.
    if (k == 14)
        v *= 60;
    if (k == 11 && v < 1)
        v = 1;
    // Compared before the store below overwrites the old value.
    const bool changed = gCarriedLevelSettings[k] != v;
    gCarriedLevelSettings[k] = v;
    if (k == 16)
        SetGameTechCredits(v);
    if (changed && gIsHost) {
        DebugLog("Setting %d changed to %d\n", k, int(v));
        // The local player's record is reset and the credits left are filled up to gTechCredits
        // again, so earlier purchases do not carry over to the new settings. Without a local
        // player, slot 0 is used.
        ResetCampaignPlayerRecord(LocalSlot() < 0 ? 0 : LocalSlot());
        gTechCreditsLeft = gTechCredits;
        RefreshSlotRows(1);
        if (gShellMenus)
            gShellMenus->ShowTechCredits();
        ForceUnready();
    }
    // Set even when the value stayed the same. It comes after RefreshSlotRows, whose reset of this
    // flag applies to clients only.
    gSettingsChanged = 1;
}

void MultiplayerScreen::RefreshLevelList(int32_t custom)
{
    // A hidden list is left as it is, so nothing is refilled or clicked while the customize page
    // covers the set-up.
    if (!gIsHost || !m_pLevelList || !m_pLevelList->m_visible)
        return;
    FillLevelList(m_pLevelList, 0, gLevelTypeFilter);
    // START follows the list: state 0 with at least one level, state 3 with none. ReshowSetup
    // applies the same state 3 to an empty list.
    if (Control* first = m_pLevelList->GetItem(0)) {
        if (m_pStartButton)
            m_pStartButton->SetState(0);
        ClickControl(first);
        m_pLevelList->Select(first);
    } else {
        if (m_pStartButton)
            m_pStartButton->SetState(3);
        if (TextScrollList* list = DescriptionList()) {
            list->Clear();
            // A single blank takes the place of the last level's description.
            list->AddText(" ", nullptr, nullptr);
        }
    }
    if (m_pLevelFolderButton && m_pLevelFolderButton->m_visible)
        m_pLevelFolderButton->SetLabel(ShellString(custom ? 8 : 7));
}

void MultiplayerScreen::RefreshHostSettings()
{
    DebugLog("Refreshing host settings\n");
    char text[16];
    // The opposite direction to ParseSetting: stored values go back into the entries, with 300 for
    // the time limit shown as 5. On a client the entries are null and nothing happens.
    for (int r = 0; r < kSettingRows; ++r) {
        if (!m_pSettingEntries[r])
            continue;
        snprintf(text, sizeof text, "%d", int(SettingShownValue(r)));
        m_pSettingEntries[r]->SetText(text);
    }
    DebugLog("Host settings refreshed\n");
}

int32_t MultiplayerScreen::HideSetup()
{
    const int local = LocalSlot();
    // Nothing is freed here. ReshowSetup relies on the widgets still being there and brings them
    // back in the same state.
    for (int i = 0; i < kSetupSlots; ++i) {
        HideIf(m_pSlotNames[i]);
        HideInactive(m_pReadyBoxes[i]);
        HideInactive(m_pSetupLines[i]);
        (void)local;
    }
    HideInactive(m_pLevelList);
    for (RadioButton* b : m_pGameTypeButtons)
        HideInactive(b);
    HideIf(m_pMissionLine);
    PlaceDescriptionList(0);
    HideInactive(m_pCustomizeButton);
    return 1;
}

void MultiplayerScreen::ReshowSetup()
{
    const int local = LocalSlot();
    // Each row is shown again, but only the local one becomes active, as when the page was built.
    for (int i = 0; i < kSetupSlots; ++i) {
        ShowIf(m_pSlotNames[i]);
        ShowIf(m_pReadyBoxes[i]);
        ShowIf(m_pSetupLines[i]);
        if (i == local) {
            if (m_pReadyBoxes[i])
                m_pReadyBoxes[i]->Activate();
            if (m_pSetupLines[i])
                m_pSetupLines[i]->Activate();
        }
    }
    if (m_pLevelList) {
        m_pLevelList->Show();
        if (!m_pLevelList->GetItem(0) && m_pStartButton)
            m_pStartButton->SetState(3);
        m_pLevelList->Activate();
    }
    PlaceDescriptionList(1);
    // The list is shared with other pages, so the mission text is put back in place of whatever it
    // holds.
    if (TextScrollList* list = DescriptionList()) {
        list->Clear();
        list->AddText(gMissionDescription, nullptr, nullptr);
    }
    ShowIf(m_pMissionLine);
    for (RadioButton* b : m_pGameTypeButtons)
        ShowActive(b);
    ShowActive(m_pCustomizeButton);
}

int32_t MultiplayerScreen::EnterCustomize()
{
    // The set-up widgets are hidden rather than freed, and session and timers keep going, so the
    // player stays in the game while customizing.
    if (m_pLevelList)
        m_pLevelList->Deactivate();
    HideInactive(m_pStartButton);
    HideInactive(m_pCancelButton);
    for (int i = 0; i < kSetupSlots; ++i) {
        HideIf(m_pSlotNames[i]);
        HideInactive(m_pPuntButtons[i]);
        HideInactive(m_pReadyBoxes[i]);
        HideInactive(m_pSetupLines[i]);
    }
    ShowActive(DescriptionList());
    for (RadioButton* b : m_pGameTypeButtons)
        HideInactive(b);
    HideSettings();
    if (CustomizePanel* panel = gShellMenus ? gShellMenus->m_pCustomizePanel : nullptr) {
        panel->Show();
        panel->SelectFirstTab();
    }
    return 1;
}

int32_t MultiplayerScreen::LeaveCustomize()
{
    // Three ways out. For the game start the hidden set-up page is left alone. For the set-up page
    // its widgets come back. For anything else the page is deleted and the session ended.
    const int32_t target = TargetScreen();
    if (target == kScreenMainMenu)
        ClearDisplay();
    if (gUiDispatcher)
        gUiDispatcher->SendCommand(kTechListId, 1001, 0);
    if (CustomizePanel* panel = gShellMenus ? gShellMenus->m_pCustomizePanel : nullptr)
        panel->Hide();
    HideInactive(DescriptionList());
    if (target == kScreenStartNetGame)
        return 1;
    if (target == kScreenNetSetup) {
        ShowSettings();
        if (m_pLevelList)
            m_pLevelList->Activate();
        ShowActive(m_pCancelButton);
        ShowActive(m_pStartButton);
        const int local = LocalSlot();
        for (int i = 0; i < kSetupSlots; ++i) {
            if (i == local) {
                if (m_pReadyBoxes[i])
                    m_pReadyBoxes[i]->Activate();
                if (m_pSetupLines[i]) {
                    m_pSetupLines[i]->Activate();
                    // Puts the player's line back into editing, so typing can go on where
                    // EnterSetup first allowed it.
                    m_pSetupLines[i]->BeginEdit();
                }
            }
            ShowIf(m_pReadyBoxes[i]);
            ShowIf(m_pSetupLines[i]);
            ShowIf(m_pSlotNames[i]);
            ShowActive(m_pPuntButtons[i]);
        }
        return 1;
    }
    DeleteWidgets();
    // EndSetup, run by DeleteWidgets, spares the session when the target is the join page; here it
    // ends in that case too.
    if (gDirectPlay)
        DestroySession();
    return 1;
}

int MultiplayerScreen::Back()
{
    // Answers 0 on other pages, leaving the request to the caller. On these it clicks whichever
    // cancel button is visible, so going back takes the same path as the mouse, and returns 1 even
    // when neither is.
    const int32_t shown = ShownScreen();
    if (shown != kScreenStartNetGame && shown != kScreenNetJoin && shown != kScreenNetSetup && shown != kScreenNetCreate)
        return 0;
    if (m_pCancelButton && m_pCancelButton->m_visible)
        ClickControl(m_pCancelButton);
    else if (m_pPageCancelButton && m_pPageCancelButton->m_visible)
        ClickControl(m_pPageCancelButton);
    return 1;
}

void MultiplayerScreen::EndSetup()
{
    // The registration ends for every target; the rest depends on where the shell is going. The
    // customize page keeps timers, session and background. The game start and the join page keep
    // the session but lose timers and background. Other targets lose the session too, and the
    // display and level folder are reset.
    UnregisterGame();
    const int32_t target = TargetScreen();
    if (target != kScreenNetCustomize) {
        // Timers go before the session they work with.
        if (gUiDispatcher) {
            gUiDispatcher->RemoveTimer(SendSlotCheck);
            gUiDispatcher->RemoveTimer(ConfigTimer);
        }
        if (target != kScreenStartNetGame && target != kScreenNetJoin) {
            if (gDirectPlay)
                DestroySession();
            ClearDisplay();
            if (gShellMenus) {
                HideInactive(gShellMenus->m_pDescriptionList);
                gShellMenus->SetDescriptionListSize();
            }
            gLevelTypeFilter = 4;
            CopyString(gLevelFolder, "grids", sizeof gLevelFolder);
            return;
        }
        FreeWidget(m_pBackground);
    }
    gLevelTypeFilter = 4;
}

void MultiplayerScreen::DeleteWidgets()
{
    // The slot menu is dealt with first, while its picture and buttons still exist. EndSetup
    // follows, so timers are stopped, where the target calls for it, before the widgets are freed.
    // Calling this twice is expected, as the destructor may follow a leave method, so the pointers
    // must be null after each free.
    if (gSlotMenuSlot >= 0)
        ShowSlotMenu(2);
    EndSetup();
    gSetupScreenUp = 0;
    FreeFrame();
    FreeWidget(m_pBackground);
    FreeWidget(m_pSlotMenuPicture);
    FreeWidget(m_pSlotMenuCancel);
    for (TextButton** b : {&m_pOpenButton, &m_pCloseButton, &m_pPuntButton, &m_pLevelFolderButton, &m_pCancelButton,
                           &m_pCustomizeButton, &m_pStartButton, &m_pTitle, &m_pConnectionCreateButton,
                           &m_pConnectionJoinButton, &m_pConnectionLabel, &m_pCreateButton, &m_pJoinButton,
                           &m_pPageCancelButton, &m_pSecondTitle, &m_pNameLabel, &m_pGameNameLabel, &m_pSlotCountLabel,
                           &m_pPasswordLabel})
        FreeWidget(*b);
    FreeWidget(m_pMissionLine);
    FreeWidgets(m_pSlotNames);
    FreeWidgets(m_pSetupLines);
    FreeWidgets(m_pReadyBoxes);
    FreeWidgets(m_pPuntButtons);
    FreeWidgets(m_pGridPanels);
    FreeWidgets(m_pSettingLabels);
    FreeWidgets(m_pSettingValues);
    FreeWidgets(m_pSettingEntries);
    FreeWidgets(m_pGameTypeButtons);
    FreeWidget(m_pLevelList);
    FreeWidget(m_pConnectionList);
    for (TextEntry** e : {&m_pPlayerNameEntry, &m_pGameNameEntry, &m_pSlotCountEntry, &m_pPasswordEntry})
        FreeWidget(*e);
    FreeWidget(m_pSessionList);
}

void MultiplayerScreen::ShowConnectionButtons()
{
    // The buttons exist only between EnterConnection and LeaveConnection. The session wait page
    // has a connection list without them, and there both calls get null.
    ShowActive(m_pConnectionCreateButton);
    ShowActive(m_pConnectionJoinButton);
}

// Withdraws the local player's ready mark, for instance after the host changed a setting. Record
// and box are cleared together, so the next refresh finds them in agreement. The change is flagged
// only if the player was ready, and without a screen, a box or a player in the game nothing
// happens.
void ForceUnready()
{
    DebugLog("Forceunready\n");
    MultiplayerScreen* screen = gMultiplayerScreen;
    const int local = LocalSlot();
    DebugLog("Forceunready 1\n");
    if (!screen || local < 0 || local >= kSetupSlots || !screen->m_pReadyBoxes[local])
        return;
    DebugLog("Forceunready 2\n");
    HumanPlayer* p = SessionSlotPlayer(local);
    if (!p || !p->m_inGame)
        return;
    if (p->m_ready)
        gOwnRecordChanged = 1;
    p->m_ready = 0;
    screen->m_pReadyBoxes[local]->Uncheck();
    DebugLog("Forceunready 3\n");
}
