// The front end's callbacks: the release callbacks of its buttons and radio buttons, its
// slider callbacks, its timers and screen key handlers, and the end hooks of the menus'
// animations. Most request a screen (command 1000 to widget 69); the others change a
// setting, the profile or the CD player. Also the settings they keep: the difficulty, the
// customize tab, the codex page, the loadout mark and the timers' clocks.
#pragma once
#include <cstdint>

class AnimWidget;
class Slider;
class UiObject;

// 0 easy, 1 normal (the default), 2 hard; kept in the player profile; the damage rules of a
// single-player mission read it.
extern int32_t gDifficulty;
// The tab the customize panel's and the research screen's item list show is techlist.h's
// gTechListTab (gCustomizeCategory).
// The page the codex list shows: its race, 0-3.
extern int32_t gCodexPage;
// Set when the customize panel's OK was used; cleared when a level is clicked.
extern int32_t gLoadoutConfirmed;
// The five-second timer's screen and its last advance (on gShellTime).
extern int32_t gNextTimedScreen;
extern uint32_t gTimedScreenStart;
// The credits scroll's last step.
extern uint32_t gCreditsStepLast;
// The closing slides: the slide shown (0-2) and when it came (on gShellTime).
extern int32_t gSlideIndex;
extern uint32_t gSlideStart;
// A CD track change: when the fade ends, the play-list entry it plays and the CD volume
// it puts back.
extern uint32_t gCdFadeEnd;
extern int32_t gCdFadeTrack;
extern uint16_t gCdSavedVolume;
// The CD track label's last update.
extern uint32_t gCdLabelLast;
// The voice of the looping test sound while the effects slider is held; -1 for none.
extern int32_t gFxTestSound;

// ---- screen requests: (button, 514, parameter); 1.
int32_t OpenOptions(UiObject* sender, int32_t message, uint32_t parameter);              // 13
int32_t OpenNetCustomize(UiObject* sender, int32_t message, uint32_t parameter);         // 28
int32_t OpenCampaignMap(UiObject* sender, int32_t message, uint32_t parameter);          // 67 unless shown
// gCurrentCampaign 0, 1 or 2, then the campaign map.
int32_t ChooseCampaign0(UiObject* sender, int32_t message, uint32_t parameter);
int32_t ChooseCampaign1(UiObject* sender, int32_t message, uint32_t parameter);
int32_t ChooseCampaign2(UiObject* sender, int32_t message, uint32_t parameter);
int32_t OpenGraphics(UiObject* sender, int32_t message, uint32_t parameter);             // 22
int32_t OpenControls(UiObject* sender, int32_t message, uint32_t parameter);             // 16
int32_t OpenAudio(UiObject* sender, int32_t message, uint32_t parameter);                // 25
int32_t OpenDifficulty(UiObject* sender, int32_t message, uint32_t parameter);           // 19
int32_t OpenCustomize(UiObject* sender, int32_t message, uint32_t parameter);            // 34
int32_t ExitToSlides(UiObject* sender, int32_t message, uint32_t parameter);             // 103
int32_t MainMenuTitleClicked(UiObject* sender, int32_t message, uint32_t parameter);     // 97
int32_t OpenSupport(UiObject* sender, int32_t message, uint32_t parameter);              // 121 unless shown
int32_t OpenResearch(UiObject* sender, int32_t message, uint32_t parameter);             // 115 unless shown
int32_t BackToMainMenu(UiObject* sender, int32_t message, uint32_t parameter);           // 7
// The side button becomes EXIT again, then the main menu.
int32_t BackToMainMenuWithExit(UiObject* sender, int32_t message, uint32_t parameter);
// The debriefing's pages (70, 73, 76), unless that page is the one running.
int32_t ShowDebriefSummary(UiObject* sender, int32_t message, uint32_t parameter);
int32_t ShowDebriefStats(UiObject* sender, int32_t message, uint32_t parameter);
int32_t ShowDebriefDetails(UiObject* sender, int32_t message, uint32_t parameter);
// The parameter's screen (the end callback of the video screens).
int32_t RequestScreenParam(UiObject* sender, int32_t message, uint32_t parameter);
// Sound 78; on the campaign map the campaign's exit question first (NO stays); else 10.
int32_t SoloMenuButton(UiObject* sender, int32_t message, uint32_t parameter);
// The debriefing's continue: gDebriefReturnScreen (the main menu for 37 and 88), after a
// network game (43, 49) with the session's players reset first.
int32_t DebriefContinue(UiObject* sender, int32_t message, uint32_t parameter);
// Sound 47, panned by the button's centre over the display width (unpanned without one).
int32_t PlayDeniedSound(UiObject* sender, int32_t message, uint32_t parameter);

// ---- settings
// The difficulty radio buttons: parameter 0, 1 or 2 into gDifficulty and the profile.
int32_t SetDifficulty(UiObject* sender, int32_t message, uint32_t parameter);
// The controls screen's input layouts 0 "JOYSTICK", 1 "GAMEPAD", 2 "DEFAULT INPUT SETTINGS".
int32_t SelectInputLayout(UiObject* sender, int32_t message, uint32_t parameter);
int32_t RestoreDefaultControls(UiObject* sender, int32_t message, uint32_t parameter);
int32_t AcceptControls(UiObject* sender, int32_t message, uint32_t parameter);
int32_t CancelControls(UiObject* sender, int32_t message, uint32_t parameter);
int32_t OnControlsModeButton(UiObject* sender, int32_t message, uint32_t parameter);
// The key captured for a binding, to the key-binding list (command 1006 to widget 200).
void PassCapturedKey(uint32_t key);
// The audio panel's surround button (a check box).
int32_t ToggleSurroundSound(UiObject* sender, int32_t message, uint32_t parameter);
// The network customize screen's starting tech credits.
int32_t SetGameTechCredits(int32_t value);
// The technology viewer's buttons: the rating text (and the credit labels).
int32_t RefreshRatingAndCredits(UiObject* sender, int32_t message, uint32_t parameter);
int32_t RefreshRatingText(UiObject* sender, int32_t message, uint32_t parameter);
// The codex page buttons: parameter the page.
int32_t SelectCodexPage(UiObject* sender, int32_t message, uint32_t parameter);
// The customize panel's tabs WEAPONS, UNITS, SUPPORT, CONFIG (and the research screen's two).
int32_t SelectTechTab0(UiObject* sender, int32_t message, uint32_t parameter);
int32_t SelectTechTab1(UiObject* sender, int32_t message, uint32_t parameter);
int32_t SelectTechTab2(UiObject* sender, int32_t message, uint32_t parameter);
int32_t SelectTechTab3(UiObject* sender, int32_t message, uint32_t parameter);
int32_t CustomizeOk(UiObject* sender, int32_t message, uint32_t parameter);
int32_t CustomizeBack(UiObject* sender, int32_t message, uint32_t parameter);
int32_t BuyTechButton(UiObject* sender, int32_t message, uint32_t parameter);
// The debriefing's columns on mouse enter and leave: parameter the column.
int32_t HighlightDebriefColumn(UiObject* sender, int32_t message, uint32_t parameter);
int32_t UnhighlightDebriefColumn(UiObject* sender, int32_t message, uint32_t parameter);

// ---- CD music and volumes (the audio panel and the pause menu's audio page)
int32_t SetCdLoopAll(UiObject* sender, int32_t message, uint32_t parameter);    // "loop"
int32_t SetCdLoopTrack(UiObject* sender, int32_t message, uint32_t parameter);  // "loop1"
int32_t SetCdRandom(UiObject* sender, int32_t message, uint32_t parameter);     // "random"
// Parameter 1 up a play-list entry (kept at the last), anything else down (kept at 0).
int32_t CdTrackArrow(UiObject* sender, int32_t message, uint32_t parameter);
// Sliders: (slider, parameter, position).
int32_t SetMouseSensitivity(Slider* slider, uint32_t parameter, float* position);
int32_t SetMouseAcceleration(Slider* slider, uint32_t parameter, float* position);
int32_t OnCdVolumeSlider(Slider* slider, uint32_t parameter, float* position);
int32_t CdSliderInGame(Slider* slider, uint32_t parameter, float* position);
// The effects slider's release also stops the test sound its press started.
int32_t OnFxVolumeSlider(Slider* slider, uint32_t parameter, float* position);
int32_t FxSliderPress(Slider* slider, uint32_t parameter, float* position);
int32_t FxSliderDrag(Slider* slider, uint32_t parameter, float* position);
// A change of CD track after a fade of delay ms (only while the CD player exists).
void FadeToCdTrack(int32_t index, uint32_t delay);

// ---- timers: (0, 1010, data); 1.
int32_t CdFadeTimer(int32_t zero, int32_t code, uint32_t data);
// Every 1000 ms: "--" while the drive is not ready (or no entry plays), else the track.
int32_t UpdateCdTrackLabel(int32_t zero, int32_t code, uint32_t data);
int32_t AutoAdvanceTimer(int32_t zero, int32_t code, uint32_t data);   // once: requests data
// Once 5000 ms have passed since gTimedScreenStart: requests gNextTimedScreen and starts
// the period again.
int32_t TimedScreenAdvance(int32_t zero, int32_t code, uint32_t data);
int32_t MenuBuildTimer(int32_t zero, int32_t code, uint32_t data);     // once: the menu's build-up
int32_t CreditsScrollTimer(int32_t zero, int32_t code, uint32_t data);
int32_t ClosingSlidesTimer(int32_t zero, int32_t code, uint32_t data);
int32_t CampaignOpeningTimer(int32_t zero, int32_t code, uint32_t data);

// The screen key handler of the video and picture screens: any key requests data.
int32_t EndVideoScreen(int32_t code, int32_t flags, uint32_t data);

// ---- end hooks of the animations: (widget, 0, 0); 1.
int32_t ShowMenuColumnCallback(AnimWidget* widget, int32_t a, int32_t b);
int32_t ShowLevelChoiceCallback(AnimWidget* widget, int32_t a, int32_t b);
int32_t ShowSoloEntriesCallback(AnimWidget* widget, int32_t a, int32_t b);
int32_t CloseControlsFramesCallback(AnimWidget* widget, int32_t a, int32_t b);
int32_t SetControlsTitleCallback(AnimWidget* widget, int32_t a, int32_t b);
int32_t ShowKeyConfigCallback(AnimWidget* widget, int32_t a, int32_t b);
// The menu frames opened onto the menu rows, the title's frame left as it is.
int32_t AnimateMenuFramesCallback(AnimWidget* widget, int32_t a, int32_t b);
// The end of the menu pieces' slide in: the pulses.
int32_t EndMenuSlideIn(AnimWidget* widget, int32_t a, int32_t b);
int32_t StartCampaignPulses(AnimWidget* widget, int32_t a, int32_t b);
int32_t CampaignOpenPanels(AnimWidget* widget, int32_t a, int32_t b);
int32_t ShowBriefingCallback(AnimWidget* widget, int32_t a, int32_t b);
