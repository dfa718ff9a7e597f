// The front end's callbacks.
#include "shell/callbacks.h"

#include "mission/campaign.h"
#include "mission/campaignsave.h"
#include "mission/campaignmap.h"
#include "mission/carry.h"
#include "mission/level.h"
#include "net/mpscreen.h"
#include "net/session.h"
#include "net/setuptimer.h"
#include "player/input.h"
#include "player/keymap.h"
#include "player/optionsmenu.h"
#include "shell/profile.h"
#include "shell/screens.h"
#include "shell/screentable.h"
#include "shell/shell.h"
#include "shell/shellmenus.h"
#include "shell/techlist.h"
#include "sound/cdaudio.h"
#include "sound/soundman.h"
#include "ui/button.h"
#include "ui/control.h"
#include "ui/display.h"
#include "ui/image.h"
#include "ui/imagewidget.h"
#include "shell/msgbox.h"
#include "shell/optionslist.h"
#include "ui/scrolllist.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "ui/uidispatch.h"
#include "world/sides/player.h"

#include <cstdio>

// Answers the front end's buttons, sliders, timers and finished animations by changing settings,
// sound or the screen. Screen changes are passed to RequestScreen, and settings are copied into
// gProfile when a profile exists. The callbacks return 1 on every path, even when there was
// nothing to do. The globals here carry state from one timer tick or slider event to the next,
// such as the running fade, the test sound's voice and the current slide. Shell objects can be
// absent, so their pointers are mostly tested before use.
int32_t gDifficulty = 1;
int32_t gCodexPage = 0;
int32_t gLoadoutConfirmed = 0;
int32_t gNextTimedScreen = kScreenMainMenu;
uint32_t gTimedScreenStart = 0;
uint32_t gCreditsStepLast = 0;
int32_t gSlideIndex = 0;
uint32_t gSlideStart = 0;
uint32_t gCdFadeEnd = 0;
int32_t gCdFadeTrack = 0;
uint16_t gCdSavedVolume = 0;
uint32_t gCdLabelLast = 0;
int32_t gFxTestSound = -1;

namespace {

constexpr int32_t kKeyBindingListId = 200;
constexpr int32_t kCmdCapturedKey = 1006;
constexpr int16_t kFxTestSoundId = 78;
constexpr uint16_t kCdFadeStep = 500;
constexpr uint32_t kCdLabelPeriodMs = 1000;
constexpr uint32_t kCreditsStepMs = 42;
constexpr uint32_t kSlideMs = 13000;
constexpr int kSlides = 3;

int32_t CurrentScreen() { return gShellRoot ? gShellRoot->m_current : -1; }

// Returns 1 so that a callback can request a screen and give its result in one statement.
int32_t Request(int32_t screen)
{
    RequestScreen(screen);
    return 1;
}

// A click on the button of the screen already showing does not start that screen again.
int32_t RequestUnlessShown(int32_t screen) { return CurrentScreen() == screen ? 1 : Request(screen); }

// A debriefing page, unless its enter or middle is the screen function running.
int32_t RequestDebriefPage(int32_t screen)
{
    // Looks at the function on top of the screen stack, not at m_current, so a second click while
    // the page is still entering is ignored too.
    const int32_t top = gScreenStack.Top().id;
    return top == screen - 1 || top == screen ? 1 : Request(screen);
}

int32_t ChooseCampaign(int32_t campaign)
{
    // Set before the request, so the campaign is already chosen when the map screen starts.
    gCurrentCampaign = campaign;
    return Request(kScreenCampaignMap);
}

void PlayCentred(int16_t sound)
{
    if (gSoundMan) {
        float centre = 0.5f;
        gSoundMan->PlayPannedSound(sound, &centre);
    }
}

void RefreshBindingList()
{
    if (gUiDispatcher)
        gUiDispatcher->SendCommand(kKeyBindingListId, kCmdListNotify, -1);
}

void RefreshTechList(int32_t value)
{
    // The value goes to the list unchanged: a new tab or page sends 1, a purchase sends 0.
    if (gUiDispatcher)
        gUiDispatcher->SendCommand(kTechListId, kCmdListNotify, value);
}

void RefreshRatings()
{
    if (gShellMenus)
        gShellMenus->ShowRatings(ComputeCampaignRating(), ComputeMissionDifficulty());
}

void RefreshCredits()
{
    if (gShellMenus)
        gShellMenus->ShowTechCredits();
}

int32_t SelectTechTab(int32_t tab)
{
    // Stored before the list is notified, so the new tab is in place when the list handles the
    // command.
    gTechListTab = tab;
    if (tab >= 2 && gShellMenus && gShellMenus->m_pDescriptionList) {
        const uint32_t replace = 0, plain = 0;
        gShellMenus->m_pDescriptionList->AddText("", &replace, &plain);
    }
    RefreshTechList(1);
    return 1;
}

// A slider's value as a mixer volume.
uint32_t SliderVolume(const Slider* slider, float position)
{
    // On a slider that is not horizontal the position runs the other way: 0.25 counts as 0.75 and
    // gives 49151. A null slider is taken as horizontal. The position must lie in 0 to 1 for the
    // result to fit 16 bits.
    float value = slider && slider->m_orientation != kSliderHorizontal ? 1.0f - position : position;
    return uint32_t(value * 65535.0f);
}

void SetEffectsVolume(const Slider* slider, float position)
{
    // The mixer and the profile get the same 16-bit number, so the stored volume is the one being
    // heard.
    const uint32_t v = SliderVolume(slider, position);
    SetWaveVolume(uint16_t(v));
    if (gProfile)
        gProfile->fxVolume = int32_t(v & 0xFFFF);
}

// A new play list for the chosen play mode, played from its first entry (only when the
// disc has tracks).
void ReplayInMode(int32_t loop, int32_t random)
{
    CdAudio* cd = gCdAudio;
    // The mode is stored before the track test, so the choice is kept even when there is nothing
    // to play.
    cd->m_loop = loop;
    cd->m_random = random;
    if (cd->m_trackCount <= 0)
        return;
    // The list has to be rebuilt before PlayTrack, or the old order would still be in use.
    if (random)
        cd->ShufflePlayList();
    else
        cd->BuildPlayList();
    cd->PlayTrack(-1);
}

void ShowSlide(int index)
{
    char picture[64], palette[64];
    // Files are numbered from 1, so index 0 shows slide1.bmp with the palette slide1pal.bmp.
    snprintf(picture, sizeof picture, "media\\dibs\\intros\\slide%d.bmp", index + 1);
    snprintf(palette, sizeof palette, "media\\palettes\\slide%dpal.bmp", index + 1);
    // Clearing comes before the palette change, so the previous picture is not seen in the new
    // slide's colours.
    ClearDisplay();
    SetPaletteFromBitmap(palette);
    RebuildTextBlendTable(256, kTextBlendTarget, 0, 0);
    auto* slide = new ImageWidget(picture, kImageSurface, 0);
    if (slide) {
        slide->MoveTo(0, 0, 0);
        slide->Show();
    }
    // ClosingSlidesTimer deletes the widget through this slot. gShellMenus is not tested here, so
    // the caller must have done so.
    gShellMenus->m_pSlides[index] = slide;
}

}  // namespace

// ---- screen requests

int32_t OpenOptions(UiObject*, int32_t, uint32_t) { return Request(kScreenOptions); }
int32_t OpenNetCustomize(UiObject*, int32_t, uint32_t) { return Request(kScreenCredits); }
int32_t OpenCampaignMap(UiObject*, int32_t, uint32_t) { return RequestUnlessShown(kScreenCampaignMap); }
int32_t ChooseCampaign0(UiObject*, int32_t, uint32_t) { return ChooseCampaign(0); }
int32_t ChooseCampaign1(UiObject*, int32_t, uint32_t) { return ChooseCampaign(1); }
int32_t ChooseCampaign2(UiObject*, int32_t, uint32_t) { return ChooseCampaign(2); }
int32_t OpenGraphics(UiObject*, int32_t, uint32_t) { return Request(kScreenGraphics); }
int32_t OpenControls(UiObject*, int32_t, uint32_t) { return Request(kScreenControls); }
int32_t OpenAudio(UiObject*, int32_t, uint32_t) { return Request(kScreenAudio); }
int32_t OpenDifficulty(UiObject*, int32_t, uint32_t) { return Request(kScreenDifficulty); }
int32_t OpenCustomize(UiObject*, int32_t, uint32_t) { return Request(kScreenCustomize); }
int32_t ExitToSlides(UiObject*, int32_t, uint32_t) { return Request(kScreenSlides); }
int32_t MainMenuTitleClicked(UiObject*, int32_t, uint32_t) { return Request(kScreenIntro); }
int32_t OpenSupport(UiObject*, int32_t, uint32_t) { return RequestUnlessShown(kScreenSupport); }
int32_t OpenResearch(UiObject*, int32_t, uint32_t) { return RequestUnlessShown(kScreenResearch); }
int32_t BackToMainMenu(UiObject*, int32_t, uint32_t) { return Request(kScreenMainMenu); }

int32_t BackToMainMenuWithExit(UiObject*, int32_t, uint32_t)
{
    if (gShellMenus)
        gShellMenus->CreateExitButton();
    return Request(kScreenMainMenu);
}

int32_t ShowDebriefSummary(UiObject*, int32_t, uint32_t) { return RequestDebriefPage(kScreenDebrief); }
int32_t ShowDebriefStats(UiObject*, int32_t, uint32_t) { return RequestDebriefPage(kScreenDebriefStats); }
int32_t ShowDebriefDetails(UiObject*, int32_t, uint32_t) { return RequestDebriefPage(kScreenDebriefDetails); }
// The button's parameter is the screen id itself, so one callback can serve many buttons.
int32_t RequestScreenParam(UiObject*, int32_t, uint32_t parameter) { return Request(int32_t(parameter)); }

int32_t SoloMenuButton(UiObject* sender, int32_t, uint32_t)
{
    PlayCentred(78);
    // Only leaving the campaign map asks first; from other screens the request goes straight
    // through.
    if (CurrentScreen() == kScreenCampaignMap) {
        const int width = 200, height = 120;
        const char* question = gCampaignScreen ? gCampaignScreen->GetExitPrompt() : "Exit before save?";
        // Answering No requests nothing, so the map stays up.
        if (!ShellMessageBoxYesNo(question, &width, &height)) {
            // NO: the button as it was before the click.
            if (auto* back = dynamic_cast<Control*>(sender))
                back->SetState(kControlNormal);
            return 1;
        }
    }
    return Request(kScreenSoloMenu);
}

int32_t DebriefContinue(UiObject*, int32_t, uint32_t)
{
    const int32_t screen = gDebriefReturnScreen;
    // The players are reset before going back to a session screen, so that it does not start with
    // those of the finished game.
    if (screen == kScreenNetCreate || screen == kScreenNetJoin)
        ResetSessionPlayers();
    // The load game and training menu screens are replaced by the main menu; any other return
    // screen is used as it is.
    return Request(screen == kScreenLoadGame || screen == kScreenTrainingMenu ? kScreenMainMenu : screen);
}

int32_t PlayDeniedSound(UiObject* sender, int32_t, uint32_t)
{
    if (!gSoundMan)
        return 1;
    const auto* button = static_cast<const Widget*>(sender);
    const int32_t width = gDisplayModes[gCurrentDisplayMode].m_width;
    // The sound comes from the button's centre: a button from 500 to 600 on an 800 pixel display
    // pans to 0.6875. Without a button or a usable width it plays in the middle.
    if (button && width > 0) {
        float pan = float(button->m_rect.left + (button->m_rect.right - button->m_rect.left) / 2) / float(width);
        gSoundMan->PlayPannedSound(47, &pan);
    } else {
        PlayCentred(47);
    }
    return 1;
}

// ---- settings

int32_t SetDifficulty(UiObject*, int32_t, uint32_t parameter)
{
    // The parameter is unsigned, so this one test also drops negative values, which arrive as very
    // large ones. Only 0 to 2 are stored.
    if (parameter > 2)
        return 1;
    gDifficulty = int32_t(parameter);
    if (gProfile)
        gProfile->difficulty = gDifficulty;
    return 1;
}

int32_t SelectInputLayout(UiObject*, int32_t, uint32_t parameter)
{
    const int32_t layout = int32_t(parameter);
    if (gProfile)
        gProfile->inputLayout = layout;
    SelectJoystickLayout(&layout);
    RefreshBindingList();
    return 1;
}

int32_t SetMouseSensitivity(Slider*, uint32_t, float* position)
{
    // The raw position is stored; unlike the volumes it is not turned round for an upright slider.
    if (gProfile)
        gProfile->mouseSensitivity = *position;
    return 1;
}

int32_t SetMouseAcceleration(Slider*, uint32_t, float* position)
{
    if (gProfile)
        gProfile->mouseAcceleration = *position;
    return 1;
}

int32_t RestoreDefaultControls(UiObject*, int32_t, uint32_t)
{
    // Changes the key map in use only. AcceptControls saves it, and CancelControls loads the saved
    // one back.
    SetDefaultKeyMap();
    if (gProfile)
        gProfile->flipMouse = 0;
    if (gShellMenus) {
        // The box has to follow the profile, because AcceptControls copies the box back into it.
        if (gShellMenus->m_pFlipMouseBox)
            gShellMenus->m_pFlipMouseBox->Uncheck();
        gShellMenus->ShowControlsMode();
    }
    RefreshBindingList();
    return 1;
}

int32_t AcceptControls(UiObject*, int32_t, uint32_t)
{
    SaveKeyMap();
    if (gProfile && gShellMenus && gShellMenus->m_pFlipMouseBox)
        gProfile->flipMouse = int32_t(gShellMenus->m_pFlipMouseBox->m_checked);
    return Request(kScreenMainMenu);
}

int32_t CancelControls(UiObject*, int32_t, uint32_t)
{
    // Reloading the saved map discards the key changes made since the last save.
    LoadKeyMap();
    return Request(kScreenMainMenu);
}

int32_t OnControlsModeButton(UiObject*, int32_t, uint32_t)
{
    ToggleKeyConfigMode();
    // Without the shell menus only the mode label is updated.
    if (gShellMenus)
        gShellMenus->ShowControlsMode();
    else
        UpdateControlsModeLabel();
    RefreshBindingList();
    return 1;
}

void PassCapturedKey(uint32_t key)
{
    // The key travels as the command's value to the binding list; without a dispatcher it is
    // dropped.
    if (gUiDispatcher)
        gUiDispatcher->SendCommand(kKeyBindingListId, kCmdCapturedKey, int32_t(key));
}

int32_t ToggleSurroundSound(UiObject* sender, int32_t, uint32_t)
{
    auto* box = static_cast<CheckBox*>(sender);
    // A null sender counts as switched off.
    const int32_t on = box && box->m_checked ? 1 : 0;
    if (gProfile)
        gProfile->surround = on;
    if (gShellMenus && gShellMenus->m_pSurroundTestBox) {
        // The speaker test is offered only while surround is on. Switching off has to uncheck the
        // box, restore its label and stop the test, since the hidden box can no longer be clicked.
        if (on) {
            ShowActive(gShellMenus->m_pSurroundTestBox);
        } else {
            // A test running stops with its box.
            HideInactive(gShellMenus->m_pSurroundTestBox);
            gShellMenus->m_pSurroundTestBox->Uncheck();
            gShellMenus->m_pSurroundTestBox->SetLabel(ShellString(3));
            StopSurroundTestBox();
        }
    }
    if (gSoundMan) {
        // Sound group 0 is loaded afresh once the profile holds the new setting; it ends up loaded
        // even if it was not before.
        if (gSoundMan->IsGroupLoaded(0))
            gSoundMan->UnloadGroup(0);
        gSoundMan->LoadGroup(0);
    }
    if (box)
        box->SetLabel(ShellString(on ? 1 : 2));
    return 1;
}

int32_t SetGameTechCredits(int32_t value)
{
    // In a multiplayer game the credits left are set to the new amount, up or down, and the local
    // record is reset. The comparison is with the credits left, not with the old total, so a
    // player who has spent some is reset even by the same total.
    if (gIsMultiplayer) {
        if (gTechCreditsLeft != value) {
            gTechCreditsLeft = value;
            // Slot 0 is used while there is no local player.
            ResetCampaignPlayerRecord(gLocalPlayer ? gLocalPlayer->m_slot : 0);
            if (gMultiplayerScreen)
                gMultiplayerScreen->RefreshSlotRows(1);
            ForceUnready();
        }
    } else if (gTechCreditsLeft <= value) {
        // In a solo game the credits left only rise: with 300 left a value of 500 gives 500, with
        // 800 left it stays 800.
        gTechCreditsLeft = value;
    }
    gTechCredits = value;
    RefreshCredits();
    gSettingsChanged = 1;
    return 1;
}

int32_t RefreshRatingAndCredits(UiObject*, int32_t, uint32_t)
{
    RefreshRatings();
    RefreshCredits();
    // This marks the player's own record as changed, where RefreshRatingText marks the game
    // settings.
    gOwnRecordChanged = 1;
    return 1;
}

int32_t RefreshRatingText(UiObject*, int32_t, uint32_t)
{
    RefreshRatings();
    gSettingsChanged = 1;
    return 1;
}

int32_t SelectCodexPage(UiObject*, int32_t, uint32_t parameter)
{
    gCodexPage = int32_t(parameter);
    RefreshTechList(1);
    return 1;
}

int32_t SelectTechTab0(UiObject*, int32_t, uint32_t) { return SelectTechTab(0); }
int32_t SelectTechTab1(UiObject*, int32_t, uint32_t) { return SelectTechTab(1); }
int32_t SelectTechTab2(UiObject*, int32_t, uint32_t) { return SelectTechTab(2); }
int32_t SelectTechTab3(UiObject*, int32_t, uint32_t) { return SelectTechTab(3); }

int32_t CustomizeOk(UiObject*, int32_t, uint32_t)
{
    // Only OK sets this flag; CustomizeBack leaves it as it is.
    gLoadoutConfirmed = 1;
    return Request(gIsMultiplayer ? kScreenNetSetup : kScreenLevelChoice);
}

int32_t CustomizeBack(UiObject*, int32_t, uint32_t)
{
    if (gIsMultiplayer)
        return Request(kScreenNetSetup);
    // Leaving by Back in a solo game makes the full credits available again, and the carry state
    // is captured after that. In multiplayer neither happens.
    gTechCreditsLeft = gTechCredits;
    CaptureCampaignCarryState();
    return Request(kScreenLevelChoice);
}

int32_t BuyTechButton(UiObject*, int32_t, uint32_t)
{
    // The credits are passed by address so that the purchase can lower them; the displays are
    // refreshed afterwards to show the new amount.
    BuyTechLevels(&gTechCreditsLeft);
    RefreshTechList(0);
    RefreshRatings();
    RefreshCredits();
    gOwnRecordChanged = 1;
    return 1;
}

int32_t HighlightDebriefColumn(UiObject*, int32_t, uint32_t parameter)
{
    if (gDebriefScreen)
        gDebriefScreen->HighlightColumn(int32_t(parameter), 1);
    return 1;
}

int32_t UnhighlightDebriefColumn(UiObject*, int32_t, uint32_t parameter)
{
    if (gDebriefScreen)
        gDebriefScreen->HighlightColumn(int32_t(parameter), 0);
    return 1;
}

// ---- CD music and volumes

int32_t SetCdLoopAll(UiObject*, int32_t, uint32_t)
{
    if (gCdAudio)
        ReplayInMode(1, 0);
    return 1;
}

int32_t SetCdLoopTrack(UiObject*, int32_t, uint32_t)
{
    if (gCdAudio)
        ReplayInMode(0, 0);
    return 1;
}

int32_t SetCdRandom(UiObject*, int32_t, uint32_t)
{
    // Random play also starts CD audio when no device is open. The pointer is tested again below,
    // because starting may not have produced one.
    if (!gCdAudio || !gCdAudio->m_device)
        StartCdAudio(0);
    if (gCdAudio)
        ReplayInMode(0, 1);
    return 1;
}

int32_t CdTrackArrow(UiObject*, int32_t, uint32_t parameter)
{
    CdAudio* cd = gCdAudio;
    if (!cd || cd->m_audioTrackCount <= 0)
        return 1;
    // Parameter 1 steps forward and any other value steps back. The index stops at both ends: with
    // 10 tracks, forward from 9 stays at 9 and plays that entry again.
    if (parameter == 1) {
        if (++cd->m_playIndex >= cd->m_audioTrackCount)
            cd->m_playIndex = cd->m_audioTrackCount - 1;
    } else if (--cd->m_playIndex < 0) {
        cd->m_playIndex = 0;
    }
    cd->PlayTrack(-1);
    return 1;
}

int32_t OnCdVolumeSlider(Slider* slider, uint32_t, float* position)
{
    const uint32_t v = SliderVolume(slider, *position);
    SetCdVolume(uint16_t(v));
    if (gProfile)
        gProfile->cdVolume = int32_t(v & 0xFFFF);
    return 1;
}

int32_t CdSliderInGame(Slider* slider, uint32_t parameter, float* position)
{
    // Does nothing while the shell menus exist, so this slider changes the volume only during a
    // mission.
    return gShellMenus ? 1 : OnCdVolumeSlider(slider, parameter, position);
}

int32_t OnFxVolumeSlider(Slider* slider, uint32_t, float* position)
{
    SetEffectsVolume(slider, *position);
    // The looping test sound lasts only while the slider is held.
    if (gFxTestSound >= 0 && gSoundMan)
        gSoundMan->StopSound(kFxTestSoundId, gFxTestSound);
    // -1 means no test sound is running; the press and drag callbacks check for it.
    gFxTestSound = -1;
    return 1;
}

int32_t FxSliderPress(Slider* slider, uint32_t, float* position)
{
    if (!gSoundMan)
        return 1;
    // A test sound still running is stopped first, as its voice number is about to be overwritten
    // and it could not be stopped later.
    if (gFxTestSound >= 0)
        gSoundMan->StopSound(kFxTestSoundId, gFxTestSound);
    // Without a position the test starts from 1.0.
    const float volume = position ? *position : 1.0f;
    gSoundMan->PlaySound(kFxTestSoundId, 0.0f, slider && slider->m_orientation != kSliderHorizontal ? 1.0f - volume : volume,
                         1.0f, kSoundLoop, 0);
    // Read straight after PlaySound, since the next sound started would replace the number. Drag
    // and release need it to reach this voice.
    gFxTestSound = gSoundMan->m_nLastVoice;
    return 1;
}

int32_t FxSliderDrag(Slider* slider, uint32_t, float* position)
{
    // The voice already playing is adjusted along with the mixer, so the change is heard during
    // the drag.
    if (gFxTestSound >= 0 && gSoundMan) {
        const float value = slider && slider->m_orientation != kSliderHorizontal ? 1.0f - *position : *position;
        gSoundMan->ChangeSoundVolume(kFxTestSoundId, value, gFxTestSound);
    }
    SetEffectsVolume(slider, *position);
    return 1;
}

void FadeToCdTrack(int32_t index, uint32_t delay)
{
    if (!gCdAudio || !gUiDispatcher)
        return;
    // Removing the timer first keeps a repeated call from leaving it registered twice.
    gUiDispatcher->RemoveTimer(CdFadeTimer);
    // Taken before the first step lowers the volume; CdFadeTimer puts it back at the end.
    gCdSavedVolume = GetCdVolume();
    gCdFadeEnd = gShellTime + delay;
    gCdFadeTrack = index;
    gUiDispatcher->AddTimer(CdFadeTimer, 0);
}

// ---- timers

int32_t CdFadeTimer(int32_t, int32_t, uint32_t)
{
    const uint16_t volume = GetCdVolume();
    // The last step goes straight to 0, because 300 - 500 would wrap round in 16 bits. From 65535
    // silence takes 132 ticks.
    SetCdVolume(volume > kCdFadeStep ? uint16_t(volume - kCdFadeStep) : 0);
    // The signed difference still works when the clock wraps: with an end of 5 and a time of
    // 0xFFFFFFF0 it is -21, so the fade goes on. Time ends the fade, not silence.
    if (int32_t(gShellTime - gCdFadeEnd) > 0) {
        if (gUiDispatcher)
            gUiDispatcher->RemoveTimer(CdFadeTimer);
        if (gCdAudio)
            gCdAudio->PlayTrack(gCdFadeTrack);
        // Restored only after the new track has been started, so the old one does not swell up
        // again.
        SetCdVolume(gCdSavedVolume);
    }
    return 1;
}

int32_t UpdateCdTrackLabel(int32_t, int32_t, uint32_t)
{
    // Ticks may come much faster; the label is rewritten at most once a second. The unsigned
    // difference also holds across a clock wrap.
    if (gShellTime - gCdLabelLast < kCdLabelPeriodMs)
        return 1;
    gCdLabelLast = gShellTime;
    // The audio panel's label, or the pause menu's audio page's during a mission.
    TextButton* label = gShellMenus ? gShellMenus->m_pCdTrackLabel : gPauseCdTrackLabel;
    const CdAudio* cd = gCdAudio;
    if (!label || !cd)
        return 1;
    char text[16] = "--";
    const int32_t index = cd->m_playIndex;
    // Play list entries are shown one lower, so an entry of 3 reads "2".
    if (cd->m_mode != kCdNotReady && index >= 0) {
        // No entry plays yet (index -1) or the index is past the list: "--" as well.
        if (cd->m_audioTrackCount <= 0)
            snprintf(text, sizeof text, "%d", index - 1);
        else if (index < cd->m_audioTrackCount)
            snprintf(text, sizeof text, "%d", int(cd->m_playList[index]) - 1);
    }
    label->SetLabel(text);
    return 1;
}

int32_t AutoAdvanceTimer(int32_t, int32_t, uint32_t data)
{
    // Runs once: the timer removes itself, then requests the screen whose id it was given as data.
    if (gUiDispatcher)
        gUiDispatcher->RemoveTimer(AutoAdvanceTimer);
    return Request(int32_t(data));
}

int32_t TimedScreenAdvance(int32_t, int32_t, uint32_t)
{
    if (gShellTime - gTimedScreenStart >= 5000) {
        // Restarting the clock gives the following screen its own five seconds, and keeps the next
        // tick from requesting again.
        gTimedScreenStart = gShellTime;
        RequestScreen(gNextTimedScreen);
    }
    return 1;
}

int32_t MenuBuildTimer(int32_t, int32_t, uint32_t)
{
    // Removed before the step, so a timer added during the step would not be taken away again.
    if (gUiDispatcher)
        gUiDispatcher->RemoveTimer(MenuBuildTimer);
    if (gShellMenus)
        gShellMenus->StepMenuBuild();
    return 1;
}

int32_t CreditsScrollTimer(int32_t, int32_t, uint32_t)
{
    // At most one step every 42 ms, about 24 a second. A late tick still scrolls a single step and
    // does not catch up.
    if (gShellTime - gCreditsStepLast < kCreditsStepMs)
        return 1;
    gCreditsStepLast = gShellTime;
    // A nonzero result from ScrollCredits ends the screen.
    if (gShellMenus && gShellMenus->ScrollCredits(-1))
        RequestScreen(kScreenMainMenu);
    return 1;
}

int32_t ClosingSlidesTimer(int32_t, int32_t, uint32_t)
{
    if (gShellTime - gSlideStart < kSlideMs || !gShellMenus)
        return 1;
    gSlideStart = gShellTime;
    // With three slides, index 2 leads to quitting. The test comes before the delete, so the last
    // slide stays up, and a negative index never reaches the array.
    if (gSlideIndex + 1 >= kSlides || gSlideIndex < 0)
        return Request(kScreenQuit);
    // The old slide is deleted and its slot cleared before the index moves on, so no pointer to a
    // freed widget remains.
    delete gShellMenus->m_pSlides[gSlideIndex];
    gShellMenus->m_pSlides[gSlideIndex] = nullptr;
    ++gSlideIndex;
    ShowSlide(gSlideIndex);
    return 1;
}

int32_t CampaignOpeningTimer(int32_t, int32_t, uint32_t)
{
    if (gUiDispatcher)
        gUiDispatcher->RemoveTimer(CampaignOpeningTimer);
    if (gCampaignScreen)
        gCampaignScreen->PlayOpening();
    return 1;
}

int32_t EndVideoScreen(int32_t code, int32_t flags, uint32_t data)
{
    // The notice that keys now go elsewhere is no key.
    if (code == 0 && flags == -1)
        return 1;
    // Without this the timeout could still fire after the key and request a screen a second time.
    if (gUiDispatcher)
        gUiDispatcher->RemoveTimer(AutoAdvanceTimer);
    return Request(int32_t(data));
}

// ---- end hooks

int32_t ShowMenuColumnCallback(AnimWidget*, int32_t, int32_t)
{
    // The menus may be gone by the time an animation ends, so this hook and those below test their
    // object first.
    if (gShellMenus)
        gShellMenus->ShowMenuColumn(1);
    return 1;
}

int32_t ShowLevelChoiceCallback(AnimWidget*, int32_t, int32_t)
{
    if (gShellMenus)
        gShellMenus->ShowLevelChoice();
    return 1;
}

int32_t ShowSoloEntriesCallback(AnimWidget*, int32_t, int32_t)
{
    if (gShellMenus)
        gShellMenus->ShowSoloEntries();
    return 1;
}

int32_t CloseControlsFramesCallback(AnimWidget*, int32_t, int32_t)
{
    if (gShellMenus)
        gShellMenus->CloseControlsFrames();
    return 1;
}

int32_t AnimateMenuFramesCallback(AnimWidget*, int32_t, int32_t)
{
    if (gShellMenus)
        gShellMenus->AnimateMenuFrames(0);
    return 1;
}

int32_t SetControlsTitleCallback(AnimWidget*, int32_t, int32_t)
{
    if (gShellMenus)
        gShellMenus->SetControlsTitle();
    return 1;
}

int32_t ShowKeyConfigCallback(AnimWidget*, int32_t, int32_t)
{
    if (gShellMenus)
        gShellMenus->ShowKeyConfig();
    return 1;
}

int32_t EndMenuSlideIn(AnimWidget*, int32_t, int32_t)
{
    if (gShellMenus)
        gShellMenus->StartMenuPulses();
    return 1;
}

int32_t StartCampaignPulses(AnimWidget*, int32_t, int32_t)
{
    if (gCampaignScreen) {
        gCampaignScreen->StartPulses();
        gCampaignScreen->ShowTabs();
    }
    return 1;
}

int32_t CampaignOpenPanels(AnimWidget*, int32_t, int32_t)
{
    if (!gCampaignScreen)
        return 1;
    gCampaignScreen->StartLowerPulses();
    gCampaignScreen->StartPulses();
    // The pulses start on either screen, but on the campaign select screen the panels stay closed.
    if (CurrentScreen() != kScreenCampaignSelect)
        gCampaignScreen->OpenPanels();
    return 1;
}

int32_t ShowBriefingCallback(AnimWidget*, int32_t, int32_t)
{
    // The briefing is shown even without a campaign screen; only the status line needs one.
    ShowMissionBriefing(nullptr, 0);
    if (gCampaignScreen)
        gCampaignScreen->ShowStatusLine();
    return 1;
}
