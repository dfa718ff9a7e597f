// The controls screen (row 5): the key-binding list, Ok, Restore Defaults and the mode
// button, and the view of the key configuration mode: the mouse sliders and Flip Mouse for
// the keyboard, the three input layouts for the joystick. The key map changes live while
// the screen is open; Ok writes it, BACK reads the file back.
#include "shell/shellmenus.h"

#include "player/input.h"
#include "shell/callbacks.h"
#include "shell/layout.h"
#include "shell/profile.h"
#include "shell/screentable.h"
#include "sound/soundman.h"
#include "ui/boxes.h"
#include "ui/button.h"
#include "ui/keybindlist.h"
#include "ui/slider.h"
#include "ui/textlabel.h"
#include "ui/uidispatch.h"

namespace {

// Builds and runs the controls screen as a set of ShellMenus members. EnterControls makes the
// widgets hidden and starts the menu frames moving; SetControlsTitle widens the large frame, with
// ShowKeyConfigCallback as its finish; ShowKeyConfig then puts input into key capture and shows
// the widgets. ShowControlsMode chooses which half is visible from GetKeyConfigMode, and
// LeaveControls ends the capture and frees the widgets. All of them work on the same member
// pointers, which may be null, so the show and hide steps test them or go through helpers.
constexpr int32_t kBindingListId = 200;
constexpr uint32_t kBindingListFlags = kListHoverTracking | kListScrollBar;
constexpr int32_t kInputLayoutGroup = 55;
constexpr int32_t kInputLayoutIds = 885;
constexpr uint8_t kFrameColour = 245;
constexpr uint8_t kListFrameColour = 243;
constexpr uint32_t kPanelMs = 500;
constexpr int kWidePanel = 7, kSubPanel = 5;
constexpr const char* kKnobImage = "media\\dibs\\opts\\kbd\\knob.bmp";
constexpr int32_t kMouseTrackLength = 120, kMouseTrackHeight = 12;

// The cast holds because EnterControls hands this callback only to a KeyBindingList; a plain
// ScrollList must not be given it.
int32_t RefillBindingList(ScrollList* list, int32_t, int32_t)
{
    static_cast<KeyBindingList*>(list)->Fill();
    return 1;
}

// The index i picks the button's place in the kControlsButtonX and kControlsButtonY tables: 0 to 2
// are the buttons made here, and place 3 is taken by the Flip Mouse box. The button starts hidden
// and is shown by ShowKeyConfig.
TextButton* MakeControlsButton(const char* text, int32_t width, ControlCallback action, int i)
{
    auto* b = new TextButton(-1, 1, text, 6, width, 20, -1, -1, action, 0, nullptr, 0, nullptr);
    b->SetFrame(&kFrameColour);
    b->SetSounds(77, 78, 0);
    b->MoveTo(kControlsButtonX[i], kControlsButtonY[i], 15);
    b->Hide();
    return b;
}

// Pan 0.5 is the middle between the speakers. Without a sound manager nothing is played, so
// callers need no test of their own.
void PlayCentred(int16_t sound)
{
    if (gSoundMan) {
        float centre = 0.5f;
        gSoundMan->PlayPannedSound(sound, &centre);
    }
}

}  // namespace

int32_t ShellMenus::EnterControls(ShellMenus* menus)
{
    if (!menus)
        return 1;
    // Frees what an earlier visit may have left, since the pointers are overwritten below and the
    // old widgets would otherwise leak.
    menus->FreeControls();
    const LayoutRect& panel = kControlsFrame;
    auto* list = new KeyBindingList(kBindingListId, kBindingListFlags, RefillBindingList);
    // Taking 40 off the width and starting 20 in from the left leaves a margin of 20 on each side
    // of the panel.
    list->SetWidth(panel.right - panel.left - 40);
    list->SetHeight(160);
    list->MoveTo(panel.left + 20, panel.top + 100, 10);
    list->SetFrameColour(&kListFrameColour);
    list->Fill();
    list->Hide();
    menus->m_pBindingList = list;

    menus->m_pControlsButtons[0] = MakeControlsButton("Ok", 160, AcceptControls, 0);
    menus->m_pControlsButtons[1] = MakeControlsButton("Restore Defaults", 180, RestoreDefaultControls, 1);
    menus->m_pControlsButtons[2] = MakeControlsButton("Joy Config", 130, OnControlsModeButton, 2);
    for (int i = 0; i < 2; ++i) {
        const LayoutRect& r = kControlsBoxes[i];
        const int32_t width = r.right - r.left, height = r.bottom - r.top;
        const uint32_t outline = 0;
        auto* box = new RectBox(&width, &height, &kFrameColour, &outline);
        box->MoveTo(r.left, r.top, 10);
        box->Hide();
        menus->m_pControlsBoxes[i] = box;
    }
    auto* flip = new CheckBox(-1, 1, "Flip Mouse", 6, 120, 20, -1, -1, nullptr, 0, nullptr, 0, nullptr);
    flip->SetFrame(&kFrameColour);
    flip->MoveTo(kControlsButtonX[3], kControlsButtonY[3], 15);
    flip->Hide();
    menus->m_pFlipMouseBox = flip;

    const char* labels[2] = {"Mouse Sensitivity", "Mouse Acceleration"};
    // The sliders start from the profile; without one they start at the middle and at a quarter of
    // the track.
    const float positions[2] = {gProfile ? gProfile->mouseSensitivity : 0.5f,
                                gProfile ? gProfile->mouseAcceleration : 0.25f};
    SliderCallback releases[2] = {SetMouseSensitivity, SetMouseAcceleration};
    const uint8_t text = 246, none = kNoFill;
    const int32_t at = 0;
    for (int i = 0; i < 2; ++i) {
        auto* label = new TextLabel(labels[i], &text, 1, -1, -1, &at, &at, &none);
        label->MoveTo(kMouseSliderLabelX[i], kMouseSliderLabelY[i], 10);
        label->Hide();
        menus->m_pMouseLabels[i] = label;
        // The callback goes in the last place and the one before it is null, so the setting is
        // stored by the release callback rather than during the drag.
        auto* slider = new Slider(-1, kKnobImage, kMouseTrackLength, kMouseTrackHeight, nullptr, 0, kSliderHorizontal,
                                  positions[i], nullptr, releases[i]);
        slider->SetFrameColour(&kListFrameColour);
        slider->MoveTo(kMouseSliderKnobX[i], kMouseSliderKnobY[i], 10);
        slider->Hide();
        menus->m_pMouseSliders[i] = slider;
    }
    const char* layouts[3] = {"JOYSTICK", "GAMEPAD", "DEFAULT INPUT SETTINGS"};
    for (int i = 0; i < 3; ++i) {
        // The index travels as the callback's argument, so SelectInputLayout gets 0, 1 or 2.
        // ShowControlsMode uses the same numbers to check the button that matches the profile's
        // inputLayout.
        auto* b = new RadioButton(kInputLayoutIds + i, kInputLayoutGroup, 1, layouts[i], 6, -1, -1, -1, -1,
                                  SelectInputLayout, uint32_t(i), nullptr, 0, nullptr);
        b->SetSounds(90, 90, 0);
        b->MoveTo(kInputLayoutRadioX[i], kInputLayoutRadioY[i], 15);
        b->Hide();
        menus->m_pInputLayoutButtons[i] = b;
    }

    menus->HideMenuColumn(0, 1);
    menus->OpenSubMenuFrames(0, 0);
    menus->CreateBackButton();
    return 1;
}

// Animates frame 7 to the given rectangle over 500 ms, with done as the finish callback. If the
// frame is missing it returns without calling done, so steps that hang on the callback do not
// follow.
void ShellMenus::ResizeLargeFrame(const LayoutRect& to, AnimFinishFn done)
{
    GridBox* frame = m_pFrames[kWidePanel];
    if (!frame)
        return;
    const int32_t timed = -1, forwards = 1;
    frame->Show();
    frame->StartResize(UiRect{to.left, to.top, to.right, to.bottom}, &timed, &kPanelMs, &forwards, done);
}

void ShellMenus::SetControlsTitle()
{
    SetTitleText("CONTROLS");
    ResizeLargeFrame(kMenuRects[kWidePanel], ShowKeyConfigCallback);
    PlayCentred(100);
}

void ShellMenus::CloseControlsFrames()
{
    ResizeLargeFrame(kMainMenuFrames[kWidePanel], AnimateMenuFramesCallback);
    PlayCentred(100);
}

// Key capture starts here and lasts until LeaveControls sets the mode back to none. The mode's own
// widgets are settled by ShowControlsMode, then the shared buttons, boxes and list are shown.
void ShellMenus::ShowKeyConfig()
{
    SetInputMode(kInputKeyCapture);
    ShowControlsMode();
    for (TextButton* b : m_pControlsButtons)
        ShowActive(b);
    for (RectBox* box : m_pControlsBoxes)
        if (box)
            box->Show();
    // Without a joystick the joystick view is out of reach.
    if (!gJoystickPresent && m_pControlsButtons[2])
        m_pControlsButtons[2]->SetState(kControlDisabled);
    ShowActive(m_pBindingList);
}

// Mode 1 is the keyboard view and every other value the joystick view. Each branch shows its own
// widgets and hides the other's, so it can be called again after the mode changes. The button is
// labelled with the mode it leads to, not the present one.
void ShellMenus::ShowControlsMode()
{
    const bool keyboard = GetKeyConfigMode() == 1;
    if (m_pControlsButtons[2])
        m_pControlsButtons[2]->SetLabel(keyboard ? "Joy Config" : "Key Config");
    if (keyboard) {
        for (TextLabel* label : m_pMouseLabels)
            if (label)
                label->Show();
        for (Slider* slider : m_pMouseSliders)
            ShowActive(slider);
        ShowActive(m_pFlipMouseBox);
        if (m_pFlipMouseBox && gProfile && gProfile->flipMouse == 1)
            m_pFlipMouseBox->Check();
        for (RadioButton* b : m_pInputLayoutButtons)
            HideInactive(b);
        return;
    }
    for (TextLabel* label : m_pMouseLabels)
        if (label)
            label->Hide();
    for (Slider* slider : m_pMouseSliders)
        HideInactive(slider);
    HideInactive(m_pFlipMouseBox);
    for (RadioButton* b : m_pInputLayoutButtons)
        ShowActive(b);
    // Must follow the loop above, which shows all three buttons through ShowActive; this one is to
    // stay visible but inactive.
    if (m_pInputLayoutButtons[2])
        m_pInputLayoutButtons[2]->Deactivate();
    // Without a profile the GAMEPAD button, index 1, is checked. A stored layout outside 0 to 2
    // checks none, which keeps the index within the array.
    const int32_t layout = gProfile ? gProfile->inputLayout : 1;
    if (layout >= 0 && layout < 3 && m_pInputLayoutButtons[layout])
        m_pInputLayoutButtons[layout]->Check();
}

// The input mode is reset before the null test, so key capture ends even when there are no menus.
int32_t ShellMenus::LeaveControls(ShellMenus* menus)
{
    SetInputMode(kInputNone);
    if (!menus)
        return 1;
    menus->FreeControls();
    menus->SetTitleText(kMainMenuTitle);
    menus->ResizeLargeFrame(kMenuRects[kSubPanel], nullptr);
    menus->CreateExitButton();
    menus->AnimateMenuFrames(0);
    return 1;
}

// Deleting null does nothing, so this can run before the first build, as EnterControls does. The
// pointers are nulled because the show functions and the next call test or delete them again.
void ShellMenus::FreeControls()
{
    delete m_pBindingList;
    m_pBindingList = nullptr;
    FreeWidgets(m_pControlsButtons);
    FreeWidgets(m_pControlsBoxes);
    delete m_pFlipMouseBox;
    m_pFlipMouseBox = nullptr;
    FreeWidgets(m_pMouseLabels);
    FreeWidgets(m_pMouseSliders);
    FreeWidgets(m_pInputLayoutButtons);
}
