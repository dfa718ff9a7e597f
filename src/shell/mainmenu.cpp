// The main menu and its sub-menus: the title, the column of SOLO, MULTI, CODEX and OPTIONS,
// the side button (EXIT or BACK), the SOLO and OPTIONS entries, the difficulty choice and
// the training missions, and the sliding frames that open and close a sub-screen.
#include "shell/shellmenus.h"

#include "mission/carry.h"
#include "mission/level.h"
#include "net/session.h"
#include "platform/textutil.h"
#include "shell/callbacks.h"
#include "shell/layout.h"
#include "shell/levellists.h"
#include "shell/msgbox.h"
#include "shell/screens.h"
#include "shell/screentable.h"
#include "shell/shell.h"
#include "sound/cdaudio.h"
#include "sound/soundman.h"
#include "ui/boxes.h"
#include "ui/button.h"
#include "ui/display.h"
#include "ui/image.h"
#include "ui/imagewidget.h"
#include "ui/text.h"
#include "ui/uidispatch.h"

namespace {

constexpr int32_t kMenuGroup = 80;
// The difficulty choices have a group apart from the menu's, so checking one of them leaves the
// checked menu button alone.
constexpr int32_t kDifficultyGroup = 1;
constexpr uint8_t kFrameColour = 245;
constexpr uint8_t kCampaignSelectFrameColour = 246;
constexpr uint32_t kFrameMs = 500;
constexpr uint32_t kMenuMusicFadeMs = 2500;
constexpr int kPanel = 5, kWidePanel = 7;

// A sub-menu entry of menu row k: inside the sub-screen panel, on the row's line.
struct EntryPlace {
    int32_t x, y, width, height;
};
EntryPlace SubMenuEntry(int k)
{
    const LayoutRect& panel = kMenuRects[kPanel];
    const LayoutRect& row = kMenuRects[1 + k];
    // Rect 0 is the title's, so row k is rect 1 + k, for k from 0 to 3. The panel gives the
    // horizontal extent and the row the vertical one, each with a 5-pixel margin on both sides: a
    // panel from 200 to 400 gives x 205 and width 190.
    return EntryPlace{panel.left + 5, row.top + 5, panel.right - panel.left - 10, row.bottom - row.top - 10};
}

void Decorate(Button* b, const uint8_t& frame = kFrameColour)
{
    // SetFrame takes an address. As frame is a reference, this is the address of the constant at
    // the top of the file, which outlives the button; a parameter by value would be gone on
    // return.
    b->SetFrame(&frame);
    b->SetSounds(77, 78, 0);
}

TextButton* MakeEntry(int k, const char* text, ControlCallback action, uint32_t parameter, int32_t id = -1)
{
    const EntryPlace at = SubMenuEntry(k);
    auto* entry = new TextButton(id, 2, text, 6, at.width, at.height, -1, -1, action, parameter, nullptr, 0, nullptr);
    // Created without a place and then moved to its row. The entry is not shown here: the callers
    // do that with ShowActive.
    entry->MoveTo(at.x, at.y, 10);
    Decorate(entry);
    return entry;
}

void PlayCentred(int16_t sound)
{
    if (gSoundMan) {
        float centre = 0.5f;
        gSoundMan->PlayPannedSound(sound, &centre);
    }
}

int32_t CurrentScreen() { return gShellRoot ? gShellRoot->m_current : -1; }
int32_t PreviousScreen() { return gShellRoot ? gShellRoot->m_previous : -1; }
// The screen function running now, and the one that ran before it.
int32_t RunningFunction() { return gScreenStack.Top().id; }
// The stack is a ring, and adding its size before taking 1 away keeps the index from going
// negative: with 8 entries, top 0 gives 7 and top 3 gives 2. In the ids compared below, a screen's
// enter function is the screen's number minus 1 and its leave function the number plus 1.
int32_t FunctionRunBefore() { return gScreenStack.m_entries[(gScreenStack.m_top + kScreenRing - 1) % kScreenRing].id; }

// The end hook of the title's frame: the sub-screen's title shows.
int32_t ShowSubScreenTitle(AnimWidget*, int32_t, int32_t)
{
    // OpenSubMenuFrames hides the title before the frame moves; this brings it back when the frame
    // has come to rest.
    if (gShellMenus && gShellMenus->m_pTitleButton)
        gShellMenus->m_pTitleButton->Show();
    return 1;
}

// What opens once the menu's frames are folded, by the enter function that runs.
AnimFinishFn SubScreenOpening(int32_t enter)
{
    switch (enter) {
    case kScreenControls - 1: return SetControlsTitleCallback;
    case kScreenLevelChoice - 1: return ShowLevelChoiceCallback;
    // Other screens need no hook here, and their frames simply stop.
    default: return nullptr;
    }
}

}  // namespace

void ShellMenus::SetTitleText(const char* text)
{
    if (m_pTitleButton) {
        const int32_t centre = -1;
        m_pTitleButton->SetTextCentred(text, &centre, &centre);
    }
}

// ---- the main menu's buttons

void ShellMenus::CreateMainMenu(int32_t)
{
    // The first button stands for the whole set: once it exists, the title, the column and the
    // side button are not built again.
    if (m_pMenuButtons[0])
        return;
    m_pTitleButton = new RadioButton(80, kMenuGroup, 2, kMainMenuTitle, 6, 200, 60, -1, -1, MainMenuTitleClicked, 0,
                                     nullptr, 0, nullptr);
    m_pTitleButton->MoveTo(160, 35, 10);
    Decorate(m_pTitleButton);
    const char* labels[4] = {"SOLO", "MULTI", "CODEX", "OPTIONS"};
    ControlCallback actions[4] = {SoloMenuButton, RequestScreenParam, RequestScreenParam, OpenOptions};
    // The parameter reaches the button's action. RequestScreenParam needs the screen's number
    // there, while SOLO and OPTIONS have handlers of their own and pass 0.
    const uint32_t parameters[4] = {0, uint32_t(kScreenNetConnection), uint32_t(kScreenCodex), 0};
    for (int i = 0; i < 4; ++i) {
        const LayoutRect& row = kMenuRects[1 + i];
        m_pMenuButtons[i] = new RadioButton(81 + i, kMenuGroup, 2, labels[i], 6, 155, 30, -1, -1, actions[i],
                                            parameters[i], nullptr, 0, nullptr);
        m_pMenuButtons[i]->MoveTo(row.left + 10, row.top + 5, 10);
        Decorate(m_pMenuButtons[i]);
    }
    // Hidden, as the rest of what is built before the main menu shows.
    MakeExitButton();
}

void ShellMenus::MakeExitButton()
{
    delete m_pSideButton;
    // The count changes with each replacement, whereas the pointer may by chance hold the same
    // address as before.
    ++m_sideButtonsMade;
    // E and X on two lines at (10, 5), I at (13, 31), T at (10, 45).
    m_pSideButton = new RadioButton(85, kMenuGroup, 1, "\v10,5\vE\nX\n\v13,31\vI\v10,45\vT", 6, 30, 60, -1, -1,
                                    ExitToSlides, 0, nullptr, 0, nullptr);
    m_pSideButton->MoveTo(kMenuEntryX[4], kMenuEntryY[4], 10);
    Decorate(m_pSideButton);
}

void ShellMenus::CreateExitButton()
{
    MakeExitButton();
    const int32_t previous = PreviousScreen();
    // In these cases the new button stays hidden until something else shows it, as ShowMenuColumn
    // does once the frames are open.
    if (CurrentScreen() != kScreenMainMenu && previous != kScreenCampaignMap && previous != kScreenCodex &&
        previous != kScreenControls)
        ShowActive(m_pSideButton);
}

void ShellMenus::CreateBackButton()
{
    delete m_pSideButton;
    ++m_sideButtonsMade;
    // The choice follows the enter function that is running, so one method serves each sub-screen
    // that needs a BACK button.
    const int32_t enter = RunningFunction();
    // The campaign selection has its own place, size and frame colour for the button, and leaves
    // this method with it still hidden; ShowSideButton can show it later.
    if (enter == kScreenCampaignSelect - 1) {
        m_pSideButton = new RadioButton(85, kMenuGroup, 1, "B\nA\nC\nK", 5, 20, 70, -1, -1, BackToMainMenuWithExit, 0,
                                        nullptr, 0, nullptr);
        m_pSideButton->MoveTo(kCampaignTabX[4], kCampaignTabY[4], 10);
        Decorate(m_pSideButton, kCampaignSelectFrameColour);
        return;
    }
    // The customize and controls screens go back through handlers of their own; the rest share the
    // plain return to the main menu.
    ControlCallback action = enter == kScreenCustomize - 1  ? CustomizeBack
                             : enter == kScreenControls - 1 ? CancelControls
                                                            : BackToMainMenuWithExit;
    m_pSideButton = new RadioButton(85, kMenuGroup, 1, "\v10,5\vB\nA\nC\nK", 6, 30, 60, -1, -1, action, 0, nullptr,
                                    0, nullptr);
    m_pSideButton->MoveTo(kMenuEntryX[4], kMenuEntryY[4], 10);
    Decorate(m_pSideButton);
    ShowActive(m_pSideButton);
}

void ShellMenus::ShowSideButton() { ShowActive(m_pSideButton); }

void ShellMenus::ShowMenuColumn(int32_t withTitle)
{
    for (RadioButton* b : m_pMenuButtons)
        ShowActive(b);
    ShowActive(m_pSideButton);
    if (withTitle)
        ShowActive(m_pTitleButton);
    // After ShowActive, because the title is to be seen but not to take clicks; in the other order
    // it would end up active. This happens without withTitle too.
    if (m_pTitleButton)
        m_pTitleButton->Deactivate();
    ShowActive(m_pLogoButton);
    // The menu opens again under the SOLO screen as well, for example on the way back from the
    // campaign map, and its entries belong to the column then.
    if (CurrentScreen() == kScreenSoloMenu)
        ShowSoloEntries();
}

void ShellMenus::HideMenuColumn(int32_t withTitle, int32_t withSide)
{
    for (RadioButton* b : m_pMenuButtons)
        HideInactive(b);
    // The logo goes with the title, so a caller that keeps the title keeps the logo too.
    if (withTitle) {
        HideInactive(m_pTitleButton);
        HideInactive(m_pLogoButton);
    }
    if (withSide)
        HideInactive(m_pSideButton);
}

void ShellMenus::ShowSoloEntries()
{
    for (TextButton* b : m_pSoloEntries)
        ShowActive(b);
    // Keeps SOLO marked as the open row while its entries are shown.
    if (m_pMenuButtons[0])
        m_pMenuButtons[0]->Check();
}

void ShellMenus::HideSoloEntries()
{
    for (TextButton* b : m_pSoloEntries)
        HideInactive(b);
}

// ---- the sliding frames

void ShellMenus::ResizeFrame(int i, bool open, AnimFinishFn done)
{
    // With no frame nothing starts, and done is not called either, so whatever it was to show
    // stays as it is.
    GridBox* frame = m_pFrames[i];
    if (!frame)
        return;
    // There are two sets of rectangles for the same index: kMenuRects for the open frame and
    // kMainMenuFrames for the folded one.
    const LayoutRect& to = open ? kMenuRects[i] : kMainMenuFrames[i];
    const int32_t timed = -1, forwards = 1;
    frame->Show();
    frame->StartResize(UiRect{to.left, to.top, to.right, to.bottom}, &timed, &kFrameMs, &forwards, done);
}

void ShellMenus::OpenSubMenuFrames(int32_t withTitle, int32_t sixFrames)
{
    for (RadioButton* b : m_pMenuButtons)
        HideInactive(b);
    if (withTitle)
        HideInactive(m_pTitleButton);
    HideInactive(m_pLogoButton);
    const int32_t enter = RunningFunction();
    // The campaign selection and the codex get no end hooks at all: neither the title nor an
    // opening follows from the frames.
    const bool ownOpening = enter != kScreenCampaignSelect - 1 && enter != kScreenCodex - 1;
    if (withTitle)
        ResizeFrame(0, false, ownOpening ? ShowSubScreenTitle : nullptr);
    // Frames 1 to 4 are the menu rows; with sixFrames the panel (5) and the side button's frame
    // (6) fold as well.
    const int last = sixFrames ? 6 : 4;
    for (int i = 1; i <= last; ++i)
        ResizeFrame(i, false, i == 1 && ownOpening ? SubScreenOpening(enter) : nullptr);
    PlayCentred(100);
}

void ShellMenus::AnimateMenuFrames(int32_t withTitle)
{
    const int32_t previous = PreviousScreen();
    const bool fromDebrief = previous == kScreenDebrief || previous == kScreenDebriefStats ||
                             previous == kScreenDebriefDetails;
    if (fromDebrief && gDebriefReturnScreen != kScreenLoadGame && gDebriefReturnScreen != kScreenTrainingMenu) {
        // After a debrief the frames jump to their resting places. No animation starts, so no end
        // hook runs on this path, but the sound is still played.
        ResetMenuFrames();
    } else {
        // The menu rows and the side button's frame; the panel stays folded.
        // The level choice's own widgets only while it stays: its leave re-opens the column.
        const int32_t target = gShellRoot ? gShellRoot->m_target : -1;
        const bool levelChoice = CurrentScreen() == kScreenLevelChoice && (target == kScreenLevelChoice || target == -1);
        AnimFinishFn done = levelChoice ? ShowLevelChoiceCallback : ShowMenuColumnCallback;
        for (int i : {1, 2, 3, 4, 6}) {
            ResizeFrame(i, true, done);
            // Only the first frame in the list, 1, carries the hook, so the column or the level
            // choice is shown once and not five times.
            done = nullptr;
        }
        if (withTitle)
            ResizeFrame(0, true, nullptr);
    }
    PlayCentred(100);
}

void ShellMenus::ResetMenuFrames()
{
    for (int i = 0; i < kMenuFrames; ++i)
        if (GridBox* frame = m_pFrames[i]) {
            const LayoutRect& rest = kMainMenuFrames[i];
            // The animation is stopped before the rectangle is set; a resize still running could
            // overwrite it. MarkDirty then gets the frame drawn again at its new place.
            frame->StopAnimation();
            frame->m_drawn = UiRect{rest.left, rest.top, rest.right, rest.bottom};
            frame->MarkDirty();
        }
}

// ---- row 2: the main menu

int32_t ShellMenus::EnterMainMenu(ShellMenus* menus)
{
    if (!menus)
        return 1;
    // The leaves of the level choice and of the controls put the menu back themselves.
    const int32_t before = FunctionRunBefore();
    if (before == kScreenLevelChoice + 1 || before == kScreenControls + 1)
        return 1;
    const int32_t previous = PreviousScreen();
    // From these sub-screens the background, palette and music are still those of the menu, so
    // only the side button and the title are put back.
    if (previous == kScreenDifficulty || previous == kScreenGraphics || previous == kScreenTrainingMenu ||
        previous == kScreenAudio || previous == kScreenLoadGame) {
        menus->CreateExitButton();
        // CreateExitButton leaves the button hidden when the main menu is the current screen, so
        // it is shown here explicitly.
        ShowActive(menus->m_pSideButton);
        menus->SetTitleText(kMainMenuTitle);
        return 1;
    }
    SetPaletteFromBitmap(kShellPalette);
    RebuildTextBlendTable(256, kTextBlendTarget, 0, 0);
    if (menus->m_pBackground)
        menus->m_pBackground->Show();
    FadeToCdTrack(0, kMenuMusicFadeMs);
    // The music is also started outright when there is no gCdAudio yet, or when the player comes
    // from the screens before the menu.
    if (!gCdAudio || previous == kScreenTitle || previous == kScreenIntro || previous == kScreenStartup)
        StartCdAudio(0);
    ShowArrowCursor();
    HideInactive(menus->m_pTitleButton);
    // Hides the rows and the old side button; the title and logo are hidden by the calls around
    // it. The menu starts empty, and MenuBuildTimer brings it up in steps.
    menus->HideMenuColumn(0, 1);
    HideInactive(menus->m_pLogoButton);
    if (gUiDispatcher)
        gUiDispatcher->AddTimer(MenuBuildTimer, 0);
    // Comes after the hiding, since it deletes the side button just hidden and puts a new one in
    // its place.
    menus->CreateExitButton();
    menus->SetTitleText(kMainMenuTitle);
    return 1;
}

// ---- row 3: SOLO

int32_t ShellMenus::EnterSoloMenu(ShellMenus* menus)
{
    if (!menus)
        return 1;
    const int32_t before = FunctionRunBefore();
    // The campaign map and the codex have palettes and music of their own, so the shell's are
    // restored before the menu is built up again.
    if (before == kScreenCampaignMap + 1 || before == kScreenCodex + 1) {
        SetPaletteFromBitmap(kShellPalette);
        RebuildTextBlendTable(256, kTextBlendTarget, 0, 0);
        FadeToCdTrack(0, kMenuMusicFadeMs);
        // One of the two branches adds the timer, so the build-up is not started twice.
        // EnterMainMenu is used when the background is hidden and the whole menu has to be set up.
        if (!menus->m_pBackground || !menus->m_pBackground->m_visible)
            EnterMainMenu(menus);   // adds the build-up's timer
        else if (gUiDispatcher)
            gUiDispatcher->AddTimer(MenuBuildTimer, 0);
        menus->SetTitleText(kMainMenuTitle);
        if (menus->m_pBackground)
            menus->m_pBackground->Show();
        return 1;
    }
    // LeaveSoloMenu hides the entries without freeing them, so from the second visit on they need
    // only be shown.
    if (menus->m_pSoloEntries[0]) {
        menus->ShowSoloEntries();
        return 1;
    }
    // TRAINING opens the training missions, DEMO the level choice (whose title it is),
    // CAMPAIGN and LOAD GAME their screens.
    const int strings[4] = {27, 28, 30, 31};
    ControlCallback actions[4] = {RequestScreenParam, RequestScreenParam, RequestScreenParam, RequestScreenParam};
    const uint32_t parameters[4] = {uint32_t(kScreenTrainingMenu), uint32_t(kScreenLevelChoice),
                                    uint32_t(kScreenCampaignSelect), uint32_t(kScreenLoadGame)};
    // The three arrays run in step: i = 1 takes string 28, the level choice as its target and the
    // second menu row.
    for (int i = 0; i < 4; ++i)
        menus->m_pSoloEntries[i] = MakeEntry(i, ShellString(strings[i]), actions[i], parameters[i]);
    menus->ShowSoloEntries();
    return 1;
}

int32_t ShellMenus::LeaveSoloMenu(ShellMenus* menus)
{
    if (menus)
        menus->HideSoloEntries();
    return 1;
}

// ---- row 4: OPTIONS

void ShellMenus::CreateOptionsEntries()
{
    // Relies on LeaveOptionsMenu having emptied the array through FreeWidgets; a pointer left
    // behind would keep the entries from being built again.
    if (m_pOptionsEntries[0])
        return;
    ControlCallback actions[4] = {OpenGraphics, OpenControls, OpenAudio, OpenDifficulty};
    for (int i = 0; i < 4; ++i) {
        // Strings 9 to 12 match the actions in order: i = 2 pairs string 11 with OpenAudio.
        m_pOptionsEntries[i] = MakeEntry(i, ShellString(9 + i), actions[i], 0);
        ShowActive(m_pOptionsEntries[i]);
    }
}

int32_t ShellMenus::EnterOptionsMenu(ShellMenus* menus)
{
    if (!menus)
        return 1;
    // The SOLO entries lie on the same four rows of the panel, so they must go before the options
    // take their place.
    menus->HideSoloEntries();
    menus->CreateOptionsEntries();
    return 1;
}

int32_t ShellMenus::LeaveOptionsMenu(ShellMenus* menus)
{
    if (!menus)
        return 1;
    FreeWidgets(menus->m_pOptionsEntries);
    delete menus->m_pCreditsPicture;
    // Nulled so that the next leave does not delete the same picture again.
    menus->m_pCreditsPicture = nullptr;
    return 1;
}

// ---- row 6: difficulty

int32_t ShellMenus::EnterDifficulty(ShellMenus* menus)
{
    if (!menus)
        return 1;
    menus->CreateBackButton();
    for (int i = 0; i < 3; ++i) {
        if (!menus->m_pDifficultyButtons[i]) {
            const EntryPlace at = SubMenuEntry(i);
            // Radio buttons and not MakeEntry's plain ones, because the current choice stays
            // checked. Each i gives id 905 + i, string 24 + i and i itself as the difficulty: the
            // third is 907, 26 and 2.
            auto* b = new RadioButton(905 + i, kDifficultyGroup, 2, ShellString(24 + i), 6, at.width, at.height, -1,
                                      -1, SetDifficulty, uint32_t(i), nullptr, 0, nullptr);
            b->MoveTo(at.x, at.y, 10);
            Decorate(b);
            menus->m_pDifficultyButtons[i] = b;
        }
        ShowActive(menus->m_pDifficultyButtons[i]);
    }
    // gDifficulty is used as an index, so a value outside 0 to 2 must not get through; then no
    // button is checked.
    if (gDifficulty >= 0 && gDifficulty < 3)
        menus->m_pDifficultyButtons[gDifficulty]->Check();
    menus->SetTitleText("DIFFICULTY");
    return 1;
}

int32_t ShellMenus::LeaveDifficulty(ShellMenus* menus)
{
    if (!menus)
        return 1;
    // Replaces the BACK button made on entry with EXIT.
    menus->CreateExitButton();
    FreeWidgets(menus->m_pDifficultyButtons);
    menus->SetTitleText(kMainMenuTitle);
    return 1;
}

// ---- row 29: the training missions

int32_t ShellMenus::EnterTrainingMenu(ShellMenus* menus)
{
    if (!menus)
        return 1;
    const char* names[3] = {"MISSION 1", "MISSION 2", "MISSION 3"};
    // The first mission has its own start because it sets more of the player's record. The others
    // share one that reads the mission's number from the parameter, i + 1.
    ControlCallback actions[3] = {StartFirstTraining, StartTrainingMission, StartTrainingMission};
    for (int i = 0; i < 3; ++i) {
        if (!menus->m_pTrainingEntries[i])
            menus->m_pTrainingEntries[i] = MakeEntry(i, names[i], actions[i], uint32_t(i + 1), 160);
        ShowActive(menus->m_pTrainingEntries[i]);
    }
    menus->SetTitleText("TRAINING");
    menus->CreateBackButton();
    ClearCampaignCarryState();
    // The session is begun as soon as the menu opens. A mission start replaces it with a fresh
    // one, and LeaveTrainingMenu ends it when no mission follows.
    BeginLocalSession();
    // Undoes a "custom" left by ChooseLevelFolder before a training mission is started.
    CopyString(gLevelFolder, "grids", sizeof gLevelFolder);
    return 1;
}

int32_t ShellMenus::LeaveTrainingMenu(ShellMenus* menus)
{
    const int32_t target = gShellRoot ? gShellRoot->m_target : -1;
    // A mission start has already begun its own session before it requests the film, so ending the
    // session here would take it from the mission. On other ways out the session begun on entry is
    // ended, even when menus is null.
    if (target != kScreenStartGame && target != kScreenTrainingVideo) {
        EndLocalSession();
        if (menus)
            menus->SetTitleText(kMainMenuTitle);
    }
    if (menus)
        FreeWidgets(menus->m_pTrainingEntries);
    return 1;
}
