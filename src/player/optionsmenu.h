// The three pages behind the pause menus' options page: GRAPHICS (page 8), the profile's
// graphics switches applied at once; AUDIO (page 9), the CD music mode, the track and the two
// volumes; CONTROLS (page 10), the key bindings, edited in key capture (input mode 8) in a
// panel widened to the list. Each is left by the options page's BACK, which it activates with
// its own controls; the controls page also by Escape on its list. The controls (option boxes,
// sliders, CD buttons, the key-binding list) and their callbacks are the front end's.
#pragma once
#include <cstdint>

class Button;
class ImageWidget;
class KeyBindingList;
class RadioButton;
class Slider;
class SmoothScrollList;
class SpinBox;
class TextButton;

// The graphics page: the carousel of option boxes (widget 530) and its two arrows.
constexpr int32_t kGraphicsCarouselId = 530;
extern SmoothScrollList* gGraphicsCarousel;
extern Button* gGraphicsArrows[2];   // left, right

// The audio page. The track label is the one the front end's track-label timer writes while
// its own menus are absent.
extern TextButton* gPauseCdTrackLabel;
extern RadioButton* gCdModeButtons[3];   // "loop", "loop1", "random"
extern TextButton* gAudioLabels[4];      // "Loop CD", "Loop Track", "Random Track", "Current Track"
extern Slider* gCdVolumeSlider;
extern Slider* gFxVolumeSlider;
extern ImageWidget* gCdVolumeCaption;
extern ImageWidget* gFxVolumeCaption;
extern Button* gCdTrackArrows[2];        // up, down

// The controls page: the key-binding list (widget 200) and the configuration mode's button.
extern KeyBindingList* gControlsList;
extern TextButton* gControlsModeButton;

int GraphicsPauseMenu(int command);
int AudioPauseMenu(int command);
int ControlsPauseMenu(int command);

// The change callback of every option box of the graphics page: the new profile value applied
// to the game (SCREEN SIZE, DYNAMIC LIGHTING, SKY, LASER GLOW, SHADOWS, DEBRIS); 1.
int32_t OnGraphicsOptionChanged(SpinBox* box, int32_t a, int32_t b);
// The audio page's close (RESUME closes it too): its widgets deleted, the track label's timer
// and the wait for a disc stopped.
void CloseAudioPage();
void BuildControlsPage();
// The controls page's close, also when it was never built: the key map written, the panel
// back to its size, the page's widgets deleted, the options page current, the input mode back.
void CloseControlsPage();
// The mode button's text after the key configuration mode changed; nothing while the page is
// not built.
void UpdateControlsModeLabel();
// A joystick button for the key-binding list while the page is built.
void PassButtonToKeyBindingList(int32_t button);
