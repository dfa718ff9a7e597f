// The in-game pause menus: ten numbered pages drawn in one panel over the 3D view, each run
// by a handler that takes a page command. In single player opening the menu pauses the game;
// in a network game the game runs on under it. This file holds the page machinery, the panel
// and its layout per display mode, the main page, the options page, the modal confirm box and
// the software cursor the menus are worked with. The other pages are in loadsavemenu,
// optionsmenu and alliesmenu.
#pragma once
#include <cstdint>

#include "platform/hooks.h"
#include "ui/control.h"

class GridBox;
class ImageWidget;
class RectBox;
class TextButton;
class TextLabel;

// The page commands; kPauseMenuBuild (0) and kPauseMenuShow (1), which the game clock sends
// too, are in platform/hooks.h. Build makes a page's widgets (not yet active), show activates
// them, hide deactivates them, draw paints the panel and the page into the back buffer, close
// deletes them. Refresh rebuilds the main page's rows after a network game fell to one player.
constexpr int kPauseMenuHide = 2;
constexpr int kPauseMenuDraw = 3;
constexpr int kPauseMenuClose = 4;
constexpr int kPauseMenuRefresh = 5;

// The pages, by number (what gPauseMenuPage holds).
enum : int32_t {
    kPageNone = 0,
    kPageMain = 1,
    kPageLoad = 2,
    kPageSave = 3,
    kPageOptions = 4,
    kPageAllies = 5,
    kPageMessages = 6,
    kPageMissionText = 7,
    kPageGraphics = 8,
    kPageAudio = 9,
    kPageControls = 10,
};
constexpr int kPauseMenuPages = 10;

using PauseMenuHandler = int (*)(int command);
// Each page's handler by page number (entry 0 is none); closing everything walks 1 to 10.
extern const PauseMenuHandler kPauseMenuHandlers[kPauseMenuPages + 1];

// The panel and its buttons in one display mode: the panel rectangle (left, top, right,
// bottom: the panel is right - left wide and bottom - top high), the layout unit, the row
// buttons' size, the shell CharSet of the menu texts and the emitter images' x.
struct PauseMenuLayout {
    int32_t left, top, right, bottom;
    int32_t unit;
    int32_t buttonWidth, buttonHeight;
    int32_t fontIndex;
    int32_t leftEmitterX, rightEmitterX;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
};
constexpr int kPauseMenuLayoutModes = 5;
extern PauseMenuLayout gPauseMenuLayouts[kPauseMenuLayoutModes];
// Fills the table from the panels' rectangles; run once as the program starts.
void InitPauseMenuLayout();
// The row of the current display mode.
const PauseMenuLayout& PauseLayout();

extern int32_t gPauseMenuPage;   // the page shown, 0 when no menu is open
// The button slots: rows 0-8 of the main page, rows 9-12 of the options page; null when not built.
constexpr int kPauseMenuButtonSlots = 13;
enum : int {
    kRowLoad = 0,
    kRowSave = 1,
    kRowOptions = 2,
    kRowResume = 3,
    kRowExitMission = 4,
    kRowExitGame = 5,
    kRowBriefing = 6,
    kRowAllies = 7,
    kRowMessages = 8,
    kRowGraphics = 9,
    kRowAudio = 10,
    kRowControls = 11,
    kRowBack = 12,
};
extern TextButton* gPauseMenuButtons[kPauseMenuButtonSlots];
extern int32_t gConfirmBoxOpen;
// The input mode when the main page was built, put back when the menus close; 1 at first.
extern int32_t gSavedInputMode;
// The software cursor drawn over the menus, moved by the mouse while a page is open.
extern int32_t gMenuCursorX;
extern int32_t gMenuCursorY;
// The panel: the grid filling it and the two emitter images above it, alive with the main page.
extern GridBox* gPausePanelGrid;
extern ImageWidget* gPauseEmitterLeft;
extern ImageWidget* gPauseEmitterRight;

// The handlers of pages 1 and 4.
int MainPauseMenu(int command);
int OptionsPauseMenu(int command);
// Once a frame while the mission draws: the UI dispatcher's ticks, then the current page's
// draw; nothing is drawn while no page is open.
void DrawPauseMenu();
// The grid, the emitters and, on every page but the main page, the options page's BACK.
void DrawPausePanel();
// A page's draw begins here: the clip the whole screen, then the panel.
void BeginPauseDraw();
// Draws the widget when it meets the screen.
void DrawPauseWidget(Widget* widget);
// From the options page back to the main page; from any other page to the options page. 1.
// The options page's BACK, the graphics, audio and controls pages' BACK and the key-binding
// list's Escape (0, -1, -1).
int32_t ToggleOptionsMenu(int32_t zero, int32_t a, int32_t b);
// Every page closed (1 to 10), no page open.
void CloseAllPauseMenus();
// As CloseAllPauseMenus when a page is open; nothing otherwise.
void PopPauseMenus();

// The confirm box's widgets: the filled box, its grid, the question, YES and NO; null while closed.
extern RectBox* gConfirmBox;
extern GridBox* gConfirmGrid;
extern TextLabel* gConfirmText;
extern TextButton* gConfirmYes;
extern TextButton* gConfirmNo;
// The modal box with a question and YES and NO: the current page hidden while it is open.
// Each button calls its callback as callback(button, 514, data), the data being the value
// the pointer pointed to when the box opened.
void OpenConfirmBox(const char* text, ControlCallback yes, ControlCallback no, const uint32_t* yesData,
                    const uint32_t* noData);
// The box's widgets deleted, gConfirmBoxOpen 0.
void CloseConfirmBox();
void DrawConfirmBox();
// 1 while the confirm box is open; the HUD leaves out the selected object's panel then.
int IsConfirmBoxOpen();

// The main page's buttons.
int32_t OnResumeButton(UiObject* sender, int32_t message, uint32_t parameter);
// EXIT MISSION and EXIT GAME's answers; YES with data 1 leaves the program after the mission.
int32_t OnExitYes(UiObject* sender, int32_t message, uint32_t data);
int32_t OnExitNo(UiObject* sender, int32_t message, uint32_t data);
// The OK of a page the main page opened: that page closed, the main page shown again.
void ReturnToMainPage(int page);
// A row button of the panel: the menu CharSet, style 2, the row size of the mode, the text
// centred, frame colour 245, click sound 73, at depth 1; placed by the caller.
TextButton* MakePauseButton(int32_t id, const char* text, ControlCallback release, uint32_t parameter);
// The panel's grid over the rectangle, its resize animation's ends the same.
void SetPanelGrid(const UiRect& rect);
// Moves the widget to (x, y) and sets its depth.
void PlacePauseWidget(Widget* widget, int32_t x, int32_t y, int32_t depth);
// Where a row button stands: x = panel left + unit, y = panel top + the row's offset.
int32_t PauseRowY(int row);
