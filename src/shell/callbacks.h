// The front end's callbacks: the release callbacks of its buttons, its slider callbacks,
// its timers and screen key handlers, and the end hooks of the main menu's animations.
// Screen requests go through the shell root (command 1000 to widget 69).
#pragma once
#include <cstdint>

class AnimWidget;
class Slider;
class UiObject;

// Buttons: (button, 514, parameter); 1.
int32_t MainMenuTitleClicked(UiObject* sender, int32_t message, uint32_t parameter);   // the intro again
int32_t OpenOptions(UiObject* sender, int32_t message, uint32_t parameter);            // 13
int32_t OpenCustomize(UiObject* sender, int32_t message, uint32_t parameter);          // 34
int32_t ExitToSlides(UiObject* sender, int32_t message, uint32_t parameter);           // 103
// The parameter's screen: the end callback of the film screens.
int32_t RequestScreenParam(UiObject* sender, int32_t message, uint32_t parameter);
// The debriefing's continue: gDebriefReturnScreen (the main menu for 37 and 88), after a
// network game (43, 49) with the session's players reset first.
int32_t DebriefContinue(UiObject* sender, int32_t message, uint32_t parameter);
// Sound 47, panned by the button's centre over the display width (unpanned without one).
int32_t PlayDeniedSound(UiObject* sender, int32_t message, uint32_t parameter);
// The level choice's start and folder buttons and the audio panel's CD controls (STAND-INs,
// in callbacks_standin.cpp, until the level lists and the CD music are built).
int32_t StartSelectedLevel(UiObject* sender, int32_t message, uint32_t parameter);
int32_t ChooseLevelFolder(UiObject* sender, int32_t message, uint32_t parameter);
int32_t CdTrackArrow(UiObject* sender, int32_t message, uint32_t parameter);
int32_t SetCdLoopAll(UiObject* sender, int32_t message, uint32_t parameter);
int32_t SetCdLoopTrack(UiObject* sender, int32_t message, uint32_t parameter);
int32_t SetCdRandom(UiObject* sender, int32_t message, uint32_t parameter);

// Sliders: (slider, parameter, position).
int32_t OnCdVolumeSlider(Slider* slider, uint32_t parameter, float* position);
int32_t CdSliderInGame(Slider* slider, uint32_t parameter, float* position);
int32_t OnFxVolumeSlider(Slider* slider, uint32_t parameter, float* position);
int32_t FxSliderPress(Slider* slider, uint32_t parameter, float* position);   // STAND-IN
int32_t FxSliderDrag(Slider* slider, uint32_t parameter, float* position);

// Timers: (0, 1010, data).
int32_t AutoAdvanceTimer(int32_t zero, int32_t code, uint32_t data);   // once: requests data
int32_t MenuBuildTimer(int32_t zero, int32_t code, uint32_t data);     // once: the menu's build-up
int32_t ClosingSlidesTimer(int32_t zero, int32_t code, uint32_t data);
int32_t UpdateCdTrackLabel(int32_t zero, int32_t code, uint32_t data);   // STAND-IN

// The screen key handler of the video and picture screens: any key requests data.
int32_t EndVideoScreen(int32_t code, int32_t flags, uint32_t data);

// End hooks of the main menu's animations: (widget, 0, 0).
int32_t EndMenuSlideIn(AnimWidget* widget, int32_t a, int32_t b);
int32_t ShowMenuColumnCallback(AnimWidget* widget, int32_t a, int32_t b);
