// The pause menus' machinery, panel, main and options pages and confirm box.
#include "player/pausemenu.h"

#include "host/hosttime.h"
#include "net/netgame.h"
#include "net/session.h"
#include "platform/debuglog.h"
#include "platform/gameclock.h"
#include "player/alliesmenu.h"
#include "player/input.h"
#include "player/loadsavemenu.h"
#include "player/optionsmenu.h"
#include "render/flash.h"
#include "shell/shell.h"
#include "shell/shellkeys.h"
#include "ui/boxes.h"
#include "ui/button.h"
#include "ui/display.h"
#include "ui/draw2d.h"
#include "ui/imagewidget.h"
#include "ui/textlabel.h"
#include "ui/uidispatch.h"
#include "ui/widget.h"
#include "world/sides/player.h"

#include <iterator>

// Drives the pause menus through one table of page handlers, each taking a command to build, show,
// hide, draw, close or refresh its page. A row's click callback hides the page it leaves, then
// builds and shows the next, and gPauseMenuPage records which one DrawPauseMenu should draw.
// Buttons of the main and options pages share one array of slots, so positions and captions come
// from a single row table. Leaving a page for a sub-page hides it and keeps its widgets, which is
// why the way back needs a show and no build. The confirm box lies over the current page and
// reports through callbacks.
const PauseMenuHandler kPauseMenuHandlers[kPauseMenuPages + 1] = {
    nullptr,           MainPauseMenu,      LoadGameMenu,         SaveGameMenu,      OptionsPauseMenu, AlliesPauseMenu,
    MessagesPauseMenu, MissionTextPauseMenu, GraphicsPauseMenu, AudioPauseMenu,    ControlsPauseMenu,
};

PauseMenuLayout gPauseMenuLayouts[kPauseMenuLayoutModes];
// Index into kPauseMenuHandlers. Zero means that no page is open; PopPauseMenus tests for exactly
// that, and the table holds a null handler there.
int32_t gPauseMenuPage = 0;
// Indexed by the kRow constants, as kRows is. A null slot is a row that is not built, so code that
// touches a button directly tests the slot first.
TextButton* gPauseMenuButtons[kPauseMenuButtonSlots] = {};
// Set by OpenConfirmBox and cleared by CloseConfirmBox. The main page's refresh reads it so as not
// to activate rows underneath an open question.
int32_t gConfirmBoxOpen = 0;
// The input mode in force when the main page was built, restored when that page closes.
int32_t gSavedInputMode = kInputWraith;
int32_t gMenuCursorX = 0;
int32_t gMenuCursorY = 0;
GridBox* gPausePanelGrid = nullptr;
RectBox* gConfirmBox = nullptr;
GridBox* gConfirmGrid = nullptr;
TextLabel* gConfirmText = nullptr;
TextButton* gConfirmYes = nullptr;
TextButton* gConfirmNo = nullptr;
ImageWidget* gPauseEmitterLeft = nullptr;
ImageWidget* gPauseEmitterRight = nullptr;

namespace {

// The panel of each display mode: 192 x 176 centred at 320 x 240, 220 x 230 in the others.
constexpr UiRect kPanels[kPauseMenuLayoutModes] = {
    {64, 9, 256, 185}, {409, 19, 629, 249}, {409, 19, 629, 249}, {512, 24, 732, 254}, {655, 30, 875, 260},
};

constexpr uint8_t kRowFrameColour = 245;
constexpr uint8_t kMenuTextColour = 246;
constexpr uint8_t kGridColour = 100;
constexpr uint8_t kConfirmFill = 253;
constexpr int32_t kRowClickSound = 73;

int32_t OnSubPageRow(UiObject* sender, int32_t message, uint32_t page);
int32_t OnExitRow(UiObject* sender, int32_t message, uint32_t yesData);
int32_t OnGraphicsRow(UiObject* sender, int32_t message, uint32_t parameter);
int32_t OnAudioRow(UiObject* sender, int32_t message, uint32_t parameter);
int32_t OnControlsRow(UiObject* sender, int32_t message, uint32_t parameter);
int32_t OnBackRow(UiObject* sender, int32_t message, uint32_t parameter);

// The thirteen rows: text, offset below the panel's top at 320 x 240 and in the other modes,
// and what a click does.
struct PauseRow {
    const char* text;
    int32_t y320, y640;
    ControlCallback action;
    // Read according to the action: a page number for OnSubPageRow, the data handed to the YES
    // answer for OnExitRow (1 also ends the program's run after the mission), and ignored by the
    // others.
    uint32_t parameter;
};
// The order must match the kRow constants, since they index this table. Several rows share a
// position, for instance LOAD with ALLIES and EXIT GAME with BACK, so two rows with equal offsets
// must not be drawn on the same page.
const PauseRow kRows[kPauseMenuButtonSlots] = {
    {"LOAD", 5, 20, OnSubPageRow, kPageLoad},
    {"SAVE", 30, 50, OnSubPageRow, kPageSave},
    {"OPTIONS", 55, 80, OnSubPageRow, kPageOptions},
    {"RESUME", 105, 140, OnResumeButton, 0},
    {"EXIT MISSION", 130, 170, OnExitRow, 0},
    {"EXIT GAME", 155, 200, OnExitRow, 1},
    {"BRIEFING", 80, 110, OnSubPageRow, kPageMissionText},
    {"ALLIES", 5, 20, OnSubPageRow, kPageAllies},
    {"MESSAGES", 30, 50, OnSubPageRow, kPageMessages},
    {"GRAPHICS", 30, 50, OnGraphicsRow, 0},
    {"AUDIO", 55, 80, OnAudioRow, 0},
    {"CONTROLS", 80, 110, OnControlsRow, 0},
    {"BACK", 155, 200, OnBackRow, 0},
};

// The main page's rows in the order they are activated (the keyboard focus ring's order).
constexpr int kSinglePlayerRows[] = {kRowLoad, kRowSave, kRowOptions, kRowBriefing, kRowResume, kRowExitMission,
                                     kRowExitGame};
constexpr int kMultiplayerRows[] = {kRowAllies,  kRowMessages,    kRowOptions, kRowBriefing,
                                    kRowResume,  kRowExitMission, kRowExitGame};
constexpr int kOptionsRows[] = {kRowGraphics, kRowAudio, kRowControls, kRowBack};

// Whether the main page's widgets exist.
bool sMainBuilt = false;

// The count is taken from the single-player list whichever list is returned, so both must keep the
// same length, now seven. The choice follows gIsMultiplayer at the moment of the call, not at the
// time the page was built.
const int* MainRows(size_t* count)
{
    *count = std::size(kSinglePlayerRows);
    return gIsMultiplayer ? kMultiplayerRows : kSinglePlayerRows;
}

void MakeRow(int row)
{
    // Freeing the old button first lets a page be built again over itself without leaking the
    // previous one.
    FreeWidget(gPauseMenuButtons[row]);
    TextButton* button = MakePauseButton(-1, kRows[row].text, kRows[row].action, kRows[row].parameter);
    // One unit in from the left edge; as the button is two units narrower than the panel, the same
    // margin remains on the right.
    PlacePauseWidget(button, PauseLayout().left + PauseLayout().unit, PauseRowY(row), 1);
    gPauseMenuButtons[row] = button;
}

void MakeMainRows()
{
    // The range spans the rows of both kinds of game, so when a network game turns into a
    // single-player one ALLIES and MESSAGES go away before LOAD and SAVE are made.
    for (int row = kRowLoad; row <= kRowMessages; ++row)
        FreeWidget(gPauseMenuButtons[row]);
    size_t count;
    const int* rows = MainRows(&count);
    for (size_t i = 0; i < count; ++i)
        MakeRow(rows[i]);
}

void ActivateRows(const int* rows, size_t count, bool on)
{
    // Walks the list in its given order, because the order of activation becomes the order of
    // keyboard focus. Rows not built are skipped.
    for (size_t i = 0; i < count; ++i)
        if (TextButton* button = gPauseMenuButtons[rows[i]]) {
            if (on)
                button->Activate();
            else
                button->Deactivate();
        }
}

void DrawRows(int first, int last)
{
    for (int row = first; row <= last; ++row)
        DrawPauseWidget(gPauseMenuButtons[row]);
}

ImageWidget* MakeEmitter(const char* name, int32_t x)
{
    auto* image = new ImageWidget(name, kImageSurface, 1);
    image->SetDrawMode(kDrawKeyed);
    image->MoveTo(x, 0, 0);
    return image;
}

void BuildPanel()
{
    // A reference into the static layout table, so the address of its unit given to the grid stays
    // valid after this method returns.
    const PauseMenuLayout& l = PauseLayout();
    const bool small = gCurrentDisplayMode == 0;
    FreeWidget(gPauseEmitterLeft);
    FreeWidget(gPauseEmitterRight);
    gPauseEmitterLeft = MakeEmitter(small ? "media\\dibs\\ingame\\emitterLeft320.bmp"
                                          : "media\\dibs\\ingame\\emitterLeft640.bmp",
                                    l.leftEmitterX);
    gPauseEmitterRight = MakeEmitter(small ? "media\\dibs\\ingame\\emitterRight320.bmp"
                                           : "media\\dibs\\ingame\\emitterRight640.bmp",
                                     l.rightEmitterX);
    FreeWidget(gPausePanelGrid);
    gPausePanelGrid = new GridBox(&kGridColour, &l.unit);
    SetPanelGrid(UiRect{l.left, l.top, l.right, l.bottom});
}

void DeleteMainPage()
{
    FreeWidget(gPauseEmitterLeft);
    FreeWidget(gPauseEmitterRight);
    FreeWidget(gPausePanelGrid);
    // Covers every slot, the options page's four included, so closing the main page also disposes
    // of a hidden options page.
    for (TextButton*& button : gPauseMenuButtons)
        FreeWidget(button);
    CloseConfirmBox();
}

// The page built, shown and made the current one.
void OpenPage(int32_t page)
{
    // Page must be a real page number: slot zero of the table is null and nothing is checked here.
    // The current page is changed last, after the build and show commands have run.
    kPauseMenuHandlers[page](kPauseMenuBuild);
    kPauseMenuHandlers[page](kPauseMenuShow);
    gPauseMenuPage = page;
}

// LOAD, SAVE, OPTIONS, BRIEFING, ALLIES and MESSAGES: the main page hidden, the page built and
// shown (LOAD and SAVE inside the panel).
int32_t OnSubPageRow(UiObject* sender, int32_t, uint32_t page)
{
    // Hidden and not closed, so the rows survive for ReturnToMainPage, which merely shows them
    // again.
    MainPauseMenu(kPauseMenuHide);
    OpenPage(int32_t(page));
    if (sender)
        static_cast<Control*>(sender)->SetState(kControlNormal);
    return 1;
}

int32_t OnExitRow(UiObject*, int32_t, uint32_t yesData)
{
    const uint32_t noData = 0;
    // Passing addresses of a parameter and a local is fine here: OpenConfirmBox reads both values
    // before it returns and keeps no pointer to them.
    OpenConfirmBox("ARE YOU SURE?", OnExitYes, OnExitNo, &yesData, &noData);
    return 1;
}

int32_t OnGraphicsRow(UiObject*, int32_t, uint32_t)
{
    MainPauseMenu(kPauseMenuHide);
    OptionsPauseMenu(kPauseMenuHide);
    OpenPage(kPageGraphics);
    return 1;
}

int32_t OnAudioRow(UiObject*, int32_t, uint32_t)
{
    OptionsPauseMenu(kPauseMenuHide);
    OpenPage(kPageAudio);
    return 1;
}

int32_t OnControlsRow(UiObject*, int32_t, uint32_t)
{
    OptionsPauseMenu(kPauseMenuHide);
    OpenPage(kPageControls);
    return 1;
}

int32_t OnBackRow(UiObject*, int32_t message, uint32_t) { return ToggleOptionsMenu(0, message, 0); }

void AbortLocalMission()
{
    if (gLocalPlayer)
        gLocalPlayer->AbortMission();
}

// Every page closed with command 4, in page order.
void CloseEveryPage()
{
    // Runs over pages that were never opened as well, so each handler has to accept a close
    // command without a build before it. The main page goes first and takes all the shared row
    // buttons with it.
    for (int page = kPageMain; page <= kPageControls; ++page)
        kPauseMenuHandlers[page](kPauseMenuClose);
}

}  // namespace

// ---- layout

void InitPauseMenuLayout()
{
    for (int mode = 0; mode < kPauseMenuLayoutModes; ++mode) {
        const UiRect& r = kPanels[mode];
        const bool small = mode == 0;
        PauseMenuLayout& l = gPauseMenuLayouts[mode];
        l.left = r.left;
        l.top = r.top;
        l.right = r.right;
        l.bottom = r.bottom;
        l.unit = small ? 5 : 10;
        // Leaves one unit free on either side of a row.
        l.buttonWidth = l.Width() - 2 * l.unit;
        l.buttonHeight = small ? 17 : 20;
        l.fontIndex = small ? 0 : 1;
        // The emitters are placed relative to the panel's edges: at 320 x 240 they start at 64 - 6
        // = 58 and 256 - 20 = 236, in the second mode at 409 - 10 = 399 and 629 - 42 = 587.
        l.leftEmitterX = r.left - (small ? 6 : 10);
        l.rightEmitterX = r.right - (small ? 20 : 42);
    }
}

namespace {
// Fills the layout table during static initialisation; the comma expression exists to give the
// call a value to initialise with. The panels are constexpr and therefore ready by then.
[[maybe_unused]] const bool sLayoutFilled = (InitPauseMenuLayout(), true);
}

const PauseMenuLayout& PauseLayout()
{
    // A mode outside the table falls back to layout 1. PauseRowY agrees with this, as it uses the
    // 320 x 240 offsets for mode 0 alone.
    int mode = gCurrentDisplayMode;
    if (mode < 0 || mode >= kPauseMenuLayoutModes)
        mode = 1;
    return gPauseMenuLayouts[mode];
}

int32_t PauseRowY(int row)
{
    // RESUME, for example, lands at 9 + 105 = 114 at 320 x 240 and at 19 + 140 = 159 in the second
    // mode.
    const int32_t offset = gCurrentDisplayMode == 0 ? kRows[row].y320 : kRows[row].y640;
    return PauseLayout().top + offset;
}

TextButton* MakePauseButton(int32_t id, const char* text, ControlCallback release, uint32_t parameter)
{
    const PauseMenuLayout& l = PauseLayout();
    auto* button = new TextButton(id, l.fontIndex, text, 2, l.buttonWidth, l.buttonHeight, -1, -1, release, parameter,
                                  nullptr, 0, nullptr);
    button->SetFrame(&kRowFrameColour);
    button->SetSounds(-1, kRowClickSound, 0);
    button->m_depth = 1;
    return button;
}

void PlacePauseWidget(Widget* widget, int32_t x, int32_t y, int32_t depth)
{
    if (widget)
        widget->MoveTo(x, y, depth);
}

void SetPanelGrid(const UiRect& rect)
{
    if (!gPausePanelGrid)
        return;
    // All four rectangles get the same value, so the grid's start and target do not differ and its
    // drawn area is right from the first frame.
    gPausePanelGrid->m_rect = rect;
    gPausePanelGrid->m_drawn = rect;
    gPausePanelGrid->m_startRect = rect;
    gPausePanelGrid->m_targetRect = rect;
    gPausePanelGrid->MoveTo(rect.left, rect.top, 0);
}

// ---- drawing

void DrawPauseWidget(Widget* widget)
{
    const UiRect screen{0, 0, gScreenWidth, gScreenHeight};
    UiRect clip;
    // Null widgets and those wholly off the screen are skipped, so callers can pass slots that may
    // be empty.
    if (widget && IntersectUiRect(&clip, widget->m_rect, screen))
        widget->Draw(nullptr, 0, 0, &clip);
}

void DrawPausePanel()
{
    DrawPauseWidget(gPausePanelGrid);
    DrawPauseWidget(gPauseEmitterLeft);
    DrawPauseWidget(gPauseEmitterRight);
    // Pages other than the main one get their BACK button drawn along with the panel, if it is
    // built.
    if (gPauseMenuPage != kPageMain)
        DrawPauseWidget(gPauseMenuButtons[kRowBack]);
}

void BeginPauseDraw()
{
    SetClipRect(0, 0, gScreenWidth - 1, gScreenHeight - 1);
    DrawPausePanel();
}

void DrawPauseMenu()
{
    // The front end's clock stands still during a mission; the menus' timers (the CD track
    // label, a text entry's caret) run on it.
    gShellTime = HostTimeMs();
    if (gUiDispatcher)
        gUiDispatcher->RunTicks();
    // Checked after the ticks have run, so a tick that closes the menus is respected; without the
    // range test, no open page would mean a call through the null slot.
    if (gPauseMenuPage >= kPageMain && gPauseMenuPage <= kPageControls)
        kPauseMenuHandlers[gPauseMenuPage](kPauseMenuDraw);
}

// ---- the main page

int MainPauseMenu(int command)
{
    size_t count;
    const int* rows = MainRows(&count);
    switch (command) {
    case kPauseMenuBuild: {
        PumpShellMessages();
        gPauseMenuPage = kPageMain;
        if (gIsMultiplayer)
            ReleaseWraithControls();
        gSavedInputMode = gInputMode;
        StopPaletteFlash();
        if (gUiDispatcher)
            gUiDispatcher->SetScreenHandler(ShellKeyHandler, 0);
        BuildPanel();
        for (TextButton*& button : gPauseMenuButtons)
            FreeWidget(button);
        MakeMainRows();
        const PauseMenuLayout& l = PauseLayout();
        gMenuCursorX = l.left + l.Width() / 2;
        gMenuCursorY = l.top + l.Height() / 2;
        sMainBuilt = true;
        break;
    }
    case kPauseMenuShow:
        ActivateRows(rows, count, true);
        break;
    case kPauseMenuHide:
        // Goes through both kinds of rows instead of the current list, so buttons built before
        // gIsMultiplayer changed are deactivated too.
        for (int row = kRowLoad; row <= kRowMessages; ++row)
            if (gPauseMenuButtons[row])
                gPauseMenuButtons[row]->Deactivate();
        break;
    case kPauseMenuDraw:
        BeginPauseDraw();
        DrawRows(kRowLoad, kRowMessages);
        DrawConfirmBox();
        break;
    case kPauseMenuClose:
        // Close commands also arrive when the main page was never built, from CloseEveryPage and
        // OnResumeButton. Without this test they would clear the screen handler and put back a
        // stale input mode.
        if (!sMainBuilt)
            break;
        sMainBuilt = false;
        DeleteMainPage();
        gPauseMenuPage = kPageNone;
        if (gUiDispatcher)
            gUiDispatcher->ClearScreenHandler(0);
        SetInputMode(gSavedInputMode);
        break;
    case kPauseMenuRefresh: {
        // After a network game fell to one player: the rows of a single-player game.
        if (!sMainBuilt)
            break;
        // With another page or the confirm box in front, the new rows stay inactive; they are
        // activated when that page returns here or the question is answered NO.
        const bool shown = gPauseMenuPage == kPageMain && !gConfirmBoxOpen;
        MakeMainRows();
        if (shown)
            MainPauseMenu(kPauseMenuShow);
        break;
    }
    default:
        break;
    }
    return 1;
}

// ---- the options page

int OptionsPauseMenu(int command)
{
    switch (command) {
    case kPauseMenuBuild:
        for (int row : kOptionsRows)
            MakeRow(row);
        break;
    case kPauseMenuShow:
        ActivateRows(kOptionsRows, std::size(kOptionsRows), true);
        break;
    case kPauseMenuHide:
        ActivateRows(kOptionsRows, std::size(kOptionsRows), false);
        break;
    case kPauseMenuDraw:
        BeginPauseDraw();
        DrawRows(kRowGraphics, kRowBack);
        break;
    case kPauseMenuClose:
        for (int row : kOptionsRows)
            FreeWidget(gPauseMenuButtons[row]);
        break;
    default:
        break;
    }
    return 1;
}

int32_t ToggleOptionsMenu(int32_t, int32_t, int32_t)
{
    // Only the options page and the pages behind it have a way back.
    if (!gPauseMenuButtons[kRowBack])
        return 1;
    // Steps back one level at a time: from GRAPHICS the first call closes that page and shows the
    // options rows again, the second frees those rows and shows the main page.
    if (gPauseMenuPage == kPageOptions) {
        OptionsPauseMenu(kPauseMenuClose);
        MainPauseMenu(kPauseMenuShow);
        gPauseMenuPage = kPageMain;
    } else if (gPauseMenuPage >= kPageMain && gPauseMenuPage <= kPageControls) {
        kPauseMenuHandlers[gPauseMenuPage](kPauseMenuClose);
        OptionsPauseMenu(kPauseMenuShow);
        gPauseMenuPage = kPageOptions;
    }
    return 1;
}

void ReturnToMainPage(int page)
{
    // The page number is used unchecked, so callers must pass a page that has a handler.
    kPauseMenuHandlers[page](kPauseMenuClose);
    MainPauseMenu(kPauseMenuShow);
    gPauseMenuPage = kPageMain;
}

void CloseAllPauseMenus()
{
    CloseEveryPage();
    // Needed even though the main page's close resets the number, because that close does nothing
    // when the main page is not built.
    gPauseMenuPage = kPageNone;
}

void PopPauseMenus()
{
    if (!gPauseMenuPage)
        return;
    DebugLog("PopPauseMenus: closing page %d\n", int(gPauseMenuPage));
    CloseEveryPage();
    gPauseMenuPage = kPageNone;
    DebugLog("PopPauseMenus: closed\n");
}

// ---- the main page's answers

int32_t OnResumeButton(UiObject*, int32_t, uint32_t)
{
    // A paused single-player game has to be set running again, and ResumeGame does the closing. In
    // the other cases the pages are closed here.
    if (!gIsMultiplayer && gGamePaused) {
        ResumeGame(0);   // which closes every page
        return 1;
    }
    // A network game (paused or not) goes on: every page that may be built is closed.
    MainPauseMenu(kPauseMenuClose);
    LoadGameMenu(kPauseMenuClose);
    SaveGameMenu(kPauseMenuClose);
    GraphicsPauseMenu(kPauseMenuClose);
    AlliesPauseMenu(kPauseMenuClose);
    MessagesPauseMenu(kPauseMenuClose);
    CloseAudioPage();
    return 1;
}

int32_t OnExitYes(UiObject*, int32_t, uint32_t data)
{
    // Data is the value the clicked exit row gave to the box: 1 for EXIT GAME, 0 for EXIT MISSION,
    // which leaves the flag as it was.
    if (data == 1)
        gExitAfterMission = 1;
    CloseConfirmBox();
    if (!gGamePaused) {
        CloseEveryPage();
        gPauseMenuPage = kPageNone;
        AbortLocalMission();
    } else if (gIsMultiplayer) {
        // The network game resumes for everybody, then only the local mission ends.
        CloseEveryPage();
        gPauseMenuPage = kPageNone;
        if (gNetGame)
            gNetGame->RequestResume(1);
    } else {
        // Resuming comes before the abort, so the pages are already closed and the pause lifted
        // when the mission ends.
        ResumeGame(0);
        AbortLocalMission();
    }
    return 1;
}

int32_t OnExitNo(UiObject*, int32_t, uint32_t)
{
    MainPauseMenu(kPauseMenuShow);
    CloseConfirmBox();
    return 1;
}

// ---- the confirm box

void OpenConfirmBox(const char* text, ControlCallback yes, ControlCallback no, const uint32_t* yesData,
                    const uint32_t* noData)
{
    for (int row : {kRowExitMission, kRowExitGame})
        if (gPauseMenuButtons[row])
            gPauseMenuButtons[row]->SetState(kControlNormal);
    // Deactivates the page's rows while leaving them built, so they are still drawn around the box
    // but YES and NO take the input.
    if (gPauseMenuPage >= kPageMain && gPauseMenuPage <= kPageControls)
        kPauseMenuHandlers[gPauseMenuPage](kPauseMenuHide);
    gConfirmBoxOpen = 1;
    // The HUD's view setting is left as it is: it is the player's, kept in the profile.

    const PauseMenuLayout& l = PauseLayout();
    // Falls back to mode 1 like PauseLayout, so the box's size and the layout's unit come from the
    // same mode.
    const DisplayMode& mode = gDisplayModes[gCurrentDisplayMode >= 0 && gCurrentDisplayMode < kDisplayModeCount
                                                ? gCurrentDisplayMode
                                                : 1];
    // Width follows the layout's unit and height the display: at 320 x 240 that is 24 * 5 = 120 by
    // 240 / 6 = 40.
    const int32_t width = 24 * l.unit, height = mode.m_height / 6;
    if (!gConfirmBox) {
        const uint32_t filled = 1;
        gConfirmBox = new RectBox(&width, &height, &kConfirmFill, &filled);
    }
    const int32_t viewWidth = mode.m_viewRight - mode.m_viewLeft, viewHeight = mode.m_viewBottom - mode.m_viewTop;
    // Centred in the mode's view area, which need not be the whole screen. A box 240 wide in a
    // view 640 wide starts 200 from the view's left.
    const int32_t left = mode.m_viewLeft + (viewWidth - width) / 2, top = mode.m_viewTop + (viewHeight - height) / 2;
    gConfirmBox->MoveTo(left, top, 10);
    const UiRect box = gConfirmBox->m_rect;

    FreeWidget(gConfirmYes);
    FreeWidget(gConfirmNo);
    auto answer = [&](const char* label, ControlCallback callback, uint32_t data, int32_t x) {
        auto* button = new TextButton(-1, l.fontIndex, label, 2, 6 * l.unit, l.buttonHeight, -1, -1, callback, data,
                                      nullptr, 0, nullptr);
        button->SetFrame(&kMenuTextColour);
        button->MoveTo(x, box.bottom - l.buttonHeight - l.unit, 10);
        button->Activate();
        return button;
    };
    gConfirmYes = answer("YES", yes, yesData ? *yesData : 0, box.left + 2 * l.unit);
    // NO ends as far from the right edge as YES starts from the left: with a unit of 5, it begins
    // 10 + 30 = 40 before the right edge.
    gConfirmNo = answer("NO", no, noData ? *noData : 0, box.right - 2 * l.unit - 6 * l.unit);

    FreeWidget(gConfirmGrid);
    gConfirmGrid = new GridBox(&kGridColour, &l.unit);
    gConfirmGrid->m_rect = gConfirmGrid->m_drawn = gConfirmGrid->m_startRect = gConfirmGrid->m_targetRect = box;

    FreeWidget(gConfirmText);
    const int32_t at = -1;
    // Created at a provisional position, since centring needs the width of the finished label. A
    // text 80 wide in a box spanning 120 pixels then starts (120 - 80) / 2 = 20 from the left.
    gConfirmText = new TextLabel(text, &kMenuTextColour, l.fontIndex, -1, -1, &at, &at, &kNoFill);
    const int32_t textWidth = gConfirmText->GetWidth();
    gConfirmText->MoveTo(box.left + (box.right - box.left + 1 - textWidth) / 2, box.top + l.unit, 13);
}

void CloseConfirmBox()
{
    gConfirmBoxOpen = 0;
    FreeWidget(gConfirmBox);
    FreeWidget(gConfirmGrid);
    FreeWidget(gConfirmText);
    FreeWidget(gConfirmYes);
    FreeWidget(gConfirmNo);
}

void DrawConfirmBox()
{
    if (!gConfirmBoxOpen)
        return;
    // Drawn from back to front: the fill would cover the grid, text and buttons if it came later.
    DrawPauseWidget(gConfirmBox);
    DrawPauseWidget(gConfirmGrid);
    if (gConfirmGrid)
        DrawRectOutline(gConfirmGrid->m_drawn, &kMenuTextColour);
    DrawPauseWidget(gConfirmText);
    DrawPauseWidget(gConfirmNo);
    DrawPauseWidget(gConfirmYes);
}

int IsConfirmBoxOpen() { return gConfirmBoxOpen; }
