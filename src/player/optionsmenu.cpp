// The graphics, audio and controls pages of the pause menus.
#include "player/optionsmenu.h"

#include "player/input.h"
#include "player/keymap.h"
#include "player/pausemenu.h"
#include "render/graphicsoptions.h"
#include "shell/callbacks.h"
#include "shell/optionslist.h"
#include "sound/cdaudio.h"
#include "ui/button.h"
#include "ui/display.h"
#include "ui/imagewidget.h"
#include "ui/keybindlist.h"
#include "ui/scrolllist.h"
#include "ui/slider.h"
#include "ui/spinbox.h"
#include "ui/uidispatch.h"
#include "ui/widget.h"

#include <string>

// The widgets of the three pages, kept here between the commands of the pause menu. Each page's
// function builds its own set, switches it on and off, draws it and frees it at close; the helpers
// skip null ones. BACK is not among them: it belongs to the pause menu, and the pages only
// activate, show or move it.
SmoothScrollList* gGraphicsCarousel = nullptr;
Button* gGraphicsArrows[2] = {};
TextButton* gPauseCdTrackLabel = nullptr;
// The index is the mode CurrentCdMode returns: 0 loop CD, 1 loop track, 2 random. The build and
// the check on showing both rely on that order.
RadioButton* gCdModeButtons[3] = {};
TextButton* gAudioLabels[4] = {};
Slider* gCdVolumeSlider = nullptr;
Slider* gFxVolumeSlider = nullptr;
ImageWidget* gCdVolumeCaption = nullptr;
ImageWidget* gFxVolumeCaption = nullptr;
Button* gCdTrackArrows[2] = {};
KeyBindingList* gControlsList = nullptr;
TextButton* gControlsModeButton = nullptr;

namespace {

// The frame colours are handed over by address, so they have static lifetime and the address holds
// for as long as any widget lives.
constexpr uint8_t kFrameColour = 246;
constexpr uint8_t kSliderFrameColour = 252;
constexpr int32_t kArrowId = 5000;
constexpr int32_t kCarouselWidth = 90, kCarouselHeight = 105;
constexpr int32_t kLabelDepth = 50, kCaptionDepth = 12;
constexpr int32_t kBindingListId = 200;
constexpr uint32_t kBindingListFlags = 5;   // hover and scroll bar
constexpr int32_t kBindingListWidth = 300, kBindingListHeight = 100;
constexpr int32_t kCdModeGroup = 30;

bool SmallScreen() { return gCurrentDisplayMode == 0; }

TextButton* BackButton() { return gPauseMenuButtons[kRowBack]; }

// Null is accepted because a page can be told to show or hide while some of its widgets, or BACK,
// do not exist.
void Activate(Control* control, bool on)
{
    if (!control)
        return;
    if (on)
        control->Activate();
    else
        control->Deactivate();
}

void ShowActive(Control* control, bool on)
{
    if (!control)
        return;
    Activate(control, on);
    if (on)
        control->Show();
    else
        control->Hide();
}

// ---- graphics

Button* MakeCarouselArrow(const char* normal, const char* lit, int32_t direction)
{
    // The arrow has no callback of its own: it sends kCmdScrollAcross to the control with the
    // carousel's id, the direction as its parameter. That parameter is unsigned, so -1 travels as
    // 0xFFFFFFFF. The lit picture is given twice, for two of the button's states.
    auto* arrow = new Button(kArrowId, normal, lit, lit, nullptr, kGraphicsCarouselId, kCmdScrollAcross,
                             uint32_t(direction), -1, 0);
    arrow->SetImagesDrawMode(kDrawKeyed);
    return arrow;
}

void BuildGraphicsPage()
{
    const PauseMenuLayout& l = PauseLayout();
    CreateScrollArrows();
    // An earlier carousel is freed first, as the arrows are below, so building again without a
    // close does not leak them.
    FreeWidget(gGraphicsCarousel);
    gGraphicsCarousel = new SmoothScrollList(kGraphicsCarouselId, 0, nullptr);
    gGraphicsCarousel->SetWidth(kCarouselWidth);
    gGraphicsCarousel->SetHeight(kCarouselHeight);
    // Centred across the panel: in a panel 200 wide the list starts (200 - 90) / 2 = 55 from its
    // left edge.
    const int32_t left = l.left + (l.Width() - kCarouselWidth) / 2, top = l.top + 30;
    gGraphicsCarousel->MoveTo(left, top, 0);
    BuildOptionsList(gGraphicsCarousel);

    FreeWidgets(gGraphicsArrows);
    gGraphicsArrows[0] = MakeCarouselArrow("media\\dibs\\pause\\graphics\\bmp640\\leftoff.bmp",
                                           "media\\dibs\\pause\\graphics\\bmp640\\lefton.bmp", 1);
    gGraphicsArrows[1] = MakeCarouselArrow("media\\dibs\\pause\\graphics\\bmp640\\rightoff.bmp",
                                           "media\\dibs\\pause\\graphics\\bmp640\\righton.bmp", -1);
    // The arrows are placed from the carousel's rectangle, so this must follow its sizing and
    // MoveTo. The left one also needs its own width, to end 5 pixels short of the list.
    const UiRect& c = gGraphicsCarousel->m_rect;
    gGraphicsArrows[0]->MoveTo(c.left - 5 - gGraphicsArrows[0]->GetWidth(), c.top + 18, 1);
    gGraphicsArrows[1]->MoveTo(c.right + 5, c.top + 18, 1);
}

void ActivateGraphicsPage(bool on)
{
    Activate(gGraphicsCarousel, on);
    for (Button* arrow : gGraphicsArrows)
        Activate(arrow, on);
    Activate(BackButton(), on);
}

void CloseGraphicsPage()
{
    // With nothing built the function leaves early, so FreeScrollArrows is not reached for a page
    // that never called CreateScrollArrows.
    if (!gGraphicsCarousel && !gGraphicsArrows[0] && !gGraphicsArrows[1])
        return;
    FreeWidget(gGraphicsCarousel);
    FreeWidgets(gGraphicsArrows);
    FreeScrollArrows();
}

// ---- audio

std::string SoundPicture(const char* name) { return std::string("media\\dibs\\opts\\sound\\") + name + ".bmp"; }

// The x of the labels beside the buttons: 65 (66) at 320 x 240, 70 (71), and 110 (126) at 1024 x 768.
int32_t LabelX(int32_t small, int32_t normal, int32_t widest)
{
    return SmallScreen() ? small : gCurrentDisplayMode == 4 ? widest : normal;
}

TextButton* MakeLabel(const char* text, int32_t x, int32_t y)
{
    auto* label = new TextButton(-1, 0, text, 2, -1, -1, -1, -1, nullptr, 0, nullptr, 0, nullptr);
    label->MoveTo(x, y, kLabelDepth);
    return label;
}

// The mode button the CD player is in: random, else loop CD, else loop track.
int CurrentCdMode()
{
    // Random wins when both flags are set. With no CD player, or with neither flag set, the answer
    // is 1, loop track.
    const CdAudio* cd = gCdAudio;
    if (cd && cd->m_random)
        return 2;
    if (cd && cd->m_loop)
        return 0;
    return 1;
}

// The caller must check AudioPageBuilt first: nothing is freed here, so a second run would drop
// the old widgets and add the timer and start the wait thread again.
void BuildAudioPage()
{
    const PauseMenuLayout& l = PauseLayout();
    const bool small = SmallScreen();
    const int32_t x0 = l.left + (small ? 11 : 10);

    gPauseCdTrackLabel = new TextButton(-1, 1, "--", 2, 31, 20, -1, -1, nullptr, 0, nullptr, 0, nullptr);
    gPauseCdTrackLabel->SetFrame(&kFrameColour);
    gPauseCdTrackLabel->MoveTo(x0, l.top + 20, kLabelDepth);

    const char* modes[3] = {"loop", "loop1", "random"};
    const ControlCallback modeActions[3] = {SetCdLoopAll, SetCdLoopTrack, SetCdRandom};
    // Offsets in the order of modes, not from top to bottom: on the small screen loop track (43)
    // stands above loop CD (66), while larger screens have loop CD first, at 50, 80 and 110. The
    // labels reuse these values to stay level with their buttons.
    const int32_t modeY[3] = {small ? 66 : 50, small ? 43 : 80, small ? 88 : 110};
    for (int i = 0; i < 3; ++i) {
        // "loop" gives media\dibs\opts\sound\loopOff.bmp, loopRoll.bmp and loopOn.bmp. The paths
        // are held in named strings so that the c_str pointers last through the constructor call.
        const std::string off = SoundPicture((std::string(modes[i]) + "Off").c_str());
        const std::string roll = SoundPicture((std::string(modes[i]) + "Roll").c_str());
        const std::string on = SoundPicture((std::string(modes[i]) + "On").c_str());
        // The three buttons share one group number, which makes them alternatives to each other,
        // and take the ids 240 to 242.
        auto* button = new RadioButton(240 + i, kCdModeGroup, off.c_str(), roll.c_str(), on.c_str(), nullptr,
                                       modeActions[i], nullptr, nullptr);
        button->SetImagesKeyColour(kNoFill);
        button->SetImagesDrawMode(kDrawKeyed);
        button->SetSounds(-1, 73, 0);
        button->MoveTo(x0, l.top + modeY[i], kLabelDepth);
        gCdModeButtons[i] = button;
    }
    gAudioLabels[0] = MakeLabel("Loop CD", l.left + LabelX(66, 71, 126), l.top + modeY[0]);
    gAudioLabels[1] = MakeLabel("Loop Track", l.left + LabelX(65, 70, 110), l.top + modeY[1]);
    gAudioLabels[2] = MakeLabel("Random Track", l.left + LabelX(65, 70, 110), l.top + modeY[2]);
    gAudioLabels[3] = MakeLabel("Current Track", l.left + LabelX(65, 70, 110), l.top + 20);

    const char* thumb = small ? "media\\dibs\\opts\\sound\\slider320.bmp" : "media\\dibs\\opts\\sound\\musicSlider.bmp";
    const int32_t track = small ? 70 : 110, thickness = small ? 10 : 16;
    const int32_t sliderX = l.left + (small ? 66 : 70);
    // The stored volume runs from 0 to 65535 and the slider position from 0 to 1, so 32768 starts
    // the thumb at about the middle.
    gCdVolumeSlider = new Slider(-1, thumb, track, thickness, CdSliderInGame, 0, kSliderHorizontal,
                                 float(GetCdVolume()) / 65535.0f, nullptr, OnCdVolumeSlider);
    gFxVolumeSlider = new Slider(-1, thumb, track, thickness, FxSliderDrag, 0, kSliderHorizontal,
                                 float(GetWaveVolume()) / 65535.0f, FxSliderPress, OnFxVolumeSlider);
    for (Slider* s : {gCdVolumeSlider, gFxVolumeSlider})
        s->SetFrameColour(&kSliderFrameColour);
    gCdVolumeSlider->MoveTo(sliderX, l.top + (small ? 120 : 140), kLabelDepth);
    gFxVolumeSlider->MoveTo(sliderX, l.top + (small ? 140 : 170), kLabelDepth);

    auto caption = [&](const char* name, int32_t y) {
        auto* image = new ImageWidget(SoundPicture(name).c_str(), kImageSurface, 1);
        image->SetDrawMode(kDrawKeyed);
        image->MoveTo(x0, y, kCaptionDepth);
        return image;
    };
    gCdVolumeCaption = caption(small ? "cdlabel320" : "cdlabel", small ? 130 : 160);
    gFxVolumeCaption = caption(small ? "fxlabel320" : "fxlabel", small ? 150 : 190);

    const char* arrows[2] = {"uparrow", "downarrow"};
    // In display modes 0 and 1 the up arrow sits 5 pixels lower, 15 apart from the down arrow
    // instead of 20.
    const int32_t arrowY[2] = {gCurrentDisplayMode <= 1 ? 15 : 10, 30};
    for (int i = 0; i < 2; ++i) {
        const std::string off = SoundPicture((std::string(arrows[i]) + "Off").c_str());
        const std::string roll = SoundPicture((std::string(arrows[i]) + "Roll").c_str());
        const std::string on = SoundPicture((std::string(arrows[i]) + "On").c_str());
        // Both arrows share one callback and differ only in its parameter: 1 for up, and -1
        // carried as unsigned for down.
        auto* arrow = new Button(-1, off.c_str(), roll.c_str(), on.c_str(), nullptr, CdTrackArrow,
                                 i == 0 ? 1u : uint32_t(-1), nullptr, 0, nullptr);
        arrow->SetImagesDrawMode(kDrawKeyed);
        arrow->MoveTo(l.left + (small ? 46 : 50), l.top + arrowY[i], kLabelDepth);
        gCdTrackArrows[i] = arrow;
    }

    // The thread and the timer start after all widgets are in place, since the timer's callback
    // works on the track label; CloseAudioPage ends both.
    StartCdWaitThread();
    if (gUiDispatcher)
        gUiDispatcher->AddTimer(UpdateCdTrackLabel, 0);
    // Called once directly, with the command a timer would send, so the label is brought up to
    // date without waiting for the first timer call.
    UpdateCdTrackLabel(0, kCmdTimer, 0);
}

void ActivateAudioPage(bool on)
{
    for (RadioButton* b : gCdModeButtons)
        Activate(b, on);
    // The checked button is taken from the CD player each time the page is activated, so it agrees
    // even if the mode changed since the build. Deactivating leaves the check alone.
    if (on && gCdModeButtons[CurrentCdMode()])
        gCdModeButtons[CurrentCdMode()]->Check();
    Activate(gCdVolumeSlider, on);
    Activate(gFxVolumeSlider, on);
    for (Button* b : gCdTrackArrows)
        Activate(b, on);
    Activate(BackButton(), on);
}

// Any one of three widgets stands for the whole page. The test keeps a second build from doubling
// the timer and thread, and a close without a build from stopping them.
bool AudioPageBuilt() { return gPauseCdTrackLabel || gCdModeButtons[0] || gCdVolumeSlider; }

// ---- controls

const char* ModeButtonText() { return gKeyConfigMode == 1 ? "Joy Config" : "Key Config"; }

int32_t RefillBindingList(ScrollList* list, int32_t, int32_t)
{
    // The cast holds only because BuildControlsPage installs this callback on a KeyBindingList; it
    // must not be given to another kind of list.
    static_cast<KeyBindingList*>(list)->Fill();
    return 1;
}

// The panel's right edge for the controls page: 310 at 320 x 240, where the list is wider
// than the panel.
int32_t WidePanelRight() { return SmallScreen() ? 310 : PauseLayout().right; }

// BACK goes with the page's own widgets, hidden as well as deactivated, unlike on the graphics and
// audio pages, where it is only switched on or off.
void ShowControls(bool on)
{
    ShowActive(BackButton(), on);
    ShowActive(gControlsModeButton, on);
    ShowActive(gControlsList, on);
}

// Takes the panel edges as arguments because the controls page uses a wider panel:
// BuildControlsPage passes the widened edges and CloseControlsPage the normal ones.
void PlaceEmitters(int32_t panelLeft, int32_t panelRight)
{
    const bool small = SmallScreen();
    if (gPauseEmitterLeft)
        gPauseEmitterLeft->MoveTo(panelLeft - (small ? 6 : 10), 0, 0);
    if (gPauseEmitterRight)
        gPauseEmitterRight->MoveTo(panelRight - (small ? 20 : 42), 0, 0);
}

}  // namespace

// ---- graphics

int GraphicsPauseMenu(int command)
{
    // The pause menu drives a page by these commands: build makes the widgets, show and hide only
    // switch them, draw runs once per repaint, close frees them. An unknown command does nothing,
    // and the result is 1 in every case.
    switch (command) {
    case kPauseMenuBuild:
        BuildGraphicsPage();
        break;
    case kPauseMenuShow:
        ActivateGraphicsPage(true);
        break;
    case kPauseMenuHide:
        ActivateGraphicsPage(false);
        break;
    case kPauseMenuDraw:
        BeginPauseDraw();
        DrawPauseWidget(gGraphicsCarousel);
        for (Button* arrow : gGraphicsArrows)
            DrawPauseWidget(arrow);
        break;
    case kPauseMenuClose:
        CloseGraphicsPage();
        break;
    default:
        break;
    }
    return 1;
}

// The spin box has already stored its new value through m_pValue; this passes it on to the running
// graphics options. A box without a value is ignored.
int32_t OnGraphicsOptionChanged(SpinBox* box, int32_t, int32_t)
{
    if (!box || !box->m_pValue)
        return 1;
    const int32_t value = *box->m_pValue;
    // The box numbers are not the option numbers. Box 4 sets option 6, box 5 option 9, box 9
    // option 8 and box 11 option 12; only 10 is the same in both, so a new case needs both numbers
    // looked up.
    switch (box->m_id - kOptionBoxIdBase) {
    case 7:   // SCREEN SIZE, a percentage of the view
        SetGraphicsOption(kGraphicsOptionViewSize, value);
        break;
    case 4:   // DYNAMIC LIGHTING
        SetGraphicsOption(6, value);
        break;
    case 9:   // SKY
        // The sky is the one option here set in two places: the stored option and the drawing
        // switch must change together.
        SetGraphicsOption(8, value);
        SetDrawSky(value);
        break;
    case 5:   // LASER GLOW
        SetGraphicsOption(9, value);
        break;
    case 10:   // SHADOWS
        SetGraphicsOption(10, value);
        break;
    case 11:   // DEBRIS
        SetGraphicsOption(12, value);
        break;
    default:   // TEXTURES HIGH RES and Z-BUFFER EXPLOSIONS: the profile's value only
        break;
    }
    return 1;
}

// ---- audio

int AudioPauseMenu(int command)
{
    switch (command) {
    case kPauseMenuBuild:
        // A repeated build keeps the existing page, where the graphics and controls pages free
        // their widgets and make new ones.
        if (!AudioPageBuilt())
            BuildAudioPage();
        break;
    case kPauseMenuShow:
        ActivateAudioPage(true);
        break;
    case kPauseMenuHide:
        ActivateAudioPage(false);
        break;
    case kPauseMenuDraw:
        BeginPauseDraw();
        DrawPauseWidget(gPauseCdTrackLabel);
        for (RadioButton* b : gCdModeButtons)
            DrawPauseWidget(b);
        for (TextButton* label : gAudioLabels)
            DrawPauseWidget(label);
        DrawPauseWidget(gCdVolumeSlider);
        DrawPauseWidget(gFxVolumeSlider);
        for (Button* b : gCdTrackArrows)
            DrawPauseWidget(b);
        DrawPauseWidget(gCdVolumeCaption);
        DrawPauseWidget(gFxVolumeCaption);
        break;
    case kPauseMenuClose:
        CloseAudioPage();
        break;
    default:
        break;
    }
    return 1;
}

void CloseAudioPage()
{
    if (!AudioPageBuilt())
        return;
    FreeWidgets(gCdModeButtons);
    FreeWidget(gCdVolumeSlider);
    FreeWidget(gFxVolumeSlider);
    FreeWidgets(gAudioLabels);
    // The timer is removed and the thread stopped before the track label is freed, so the label's
    // update cannot be called by the timer once the label is gone.
    if (gUiDispatcher)
        gUiDispatcher->RemoveTimer(UpdateCdTrackLabel);
    StopCdWaitThread();
    FreeWidget(gPauseCdTrackLabel);
    FreeWidgets(gCdTrackArrows);
    FreeWidget(gCdVolumeCaption);
    FreeWidget(gFxVolumeCaption);
}

// ---- controls

void BuildControlsPage()
{
    const PauseMenuLayout& l = PauseLayout();
    const bool small = SmallScreen();
    const int32_t right = WidePanelRight();

    FreeWidget(gControlsList);
    gControlsList = new KeyBindingList(kBindingListId, kBindingListFlags, RefillBindingList);
    gControlsList->SetWidth(kBindingListWidth);
    gControlsList->SetHeight(kBindingListHeight);
    // The list is placed from the right edge: on the small screen 310 - 301 = 9, so it reaches
    // left beyond where the panel would otherwise begin.
    const int32_t listLeft = right - (kBindingListWidth + 1);
    gControlsList->MoveTo(listLeft, l.top + (small ? 3 : 4) * l.unit, 10);
    gControlsList->SetFrameColour(&kFrameColour);
    gControlsList->Fill();

    FreeWidget(gControlsModeButton);
    const int32_t modeWidth = (small ? 16 : 12) * l.unit;
    gControlsModeButton = new TextButton(-1, l.fontIndex, ModeButtonText(), 2, modeWidth, l.buttonHeight, -1, -1,
                                         OnControlsModeButton, 0, nullptr, 0, nullptr);
    gControlsModeButton->SetFrame(&kFrameColour);

    // The panel widened to the list.
    const UiRect wide{listLeft, l.top, right, l.bottom};
    SetPanelGrid(wide);
    // The emitters follow the widened panel. On the small screen they go to 9 - 6 = 3 and 310 - 20
    // = 290; on larger ones the right edge is the panel's own and only the left one moves out.
    PlaceEmitters(wide.left, small ? right : l.right);
    const int32_t wideWidth = wide.right - wide.left;
    // BACK is shared with the other pages, so centring it under the list is temporary;
    // CloseControlsPage puts it back at its usual place.
    if (TextButton* back = BackButton())
        back->MoveTo(wide.left + (wideWidth - back->GetWidth()) / 2, PauseRowY(kRowBack), 1);
    gControlsModeButton->MoveTo(wide.left + (wideWidth - gControlsModeButton->GetWidth()) / 2,
                                gControlsList->m_rect.bottom + l.unit, 10);

    // The build already switches to key capture and shows the page, so it is usable without a show
    // command; a later show after a hide repeats both steps.
    SetInputMode(kInputKeyCapture);
    ShowControls(true);
}

int ControlsPauseMenu(int command)
{
    switch (command) {
    case kPauseMenuBuild:
        BuildControlsPage();
        break;
    case kPauseMenuShow:
        SetInputMode(kInputKeyCapture);
        ShowControls(true);
        break;
    case kPauseMenuHide:
        ShowControls(false);
        // Key capture must not outlast the visible page, so hiding gives back the input mode saved
        // in gSavedInputMode, as closing does.
        SetInputMode(gSavedInputMode);
        break;
    case kPauseMenuDraw:
        BeginPauseDraw();
        DrawPauseWidget(gControlsList);
        DrawPauseWidget(gControlsModeButton);
        break;
    case kPauseMenuClose:
        CloseControlsPage();
        break;
    default:
        break;
    }
    return 1;
}

// Leaving the page is what saves the key map. The rest undoes the build: panel grid, emitters and
// BACK return to the normal layout before the widgets go, then the options page becomes current
// and the saved input mode returns. There is no test for a built page, so every call does all of
// this.
void CloseControlsPage()
{
    SaveKeyMap();
    const PauseMenuLayout& l = PauseLayout();
    SetPanelGrid(UiRect{l.left, l.top, l.right, l.bottom});
    PlaceEmitters(l.left, l.right);
    if (TextButton* back = BackButton())
        back->MoveTo(l.left + l.unit, PauseRowY(kRowBack), 1);
    FreeWidget(gControlsModeButton);
    FreeWidget(gControlsList);
    gPauseMenuPage = kPageOptions;
    SetInputMode(gSavedInputMode);
}

// The text is read from gKeyConfigMode, so this has to run after that changes. With the page
// closed there is no button to update, and the next build picks the right text itself.
void UpdateControlsModeLabel()
{
    if (!gControlsModeButton)
        return;
    const int32_t centre = -1;
    gControlsModeButton->SetTextCentred(ModeButtonText(), &centre, &centre);
}

// Lets a button press reach the list as a command, so that it can be bound like a key; with the
// controls page closed the press is dropped.
void PassButtonToKeyBindingList(int32_t button)
{
    if (gControlsList)
        gControlsList->OnCommand(button);
}
