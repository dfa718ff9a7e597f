// STAND-IN until the level lists, the CD music and the effects test sound are built: the
// level choice's start and folder buttons, the CD track and play-mode controls, the effects
// slider's test sound and the CD track label do nothing.
#include "shell/callbacks.h"

int32_t StartSelectedLevel(UiObject*, int32_t, uint32_t) { return 1; }
int32_t ChooseLevelFolder(UiObject*, int32_t, uint32_t) { return 1; }
int32_t CdTrackArrow(UiObject*, int32_t, uint32_t) { return 1; }
int32_t SetCdLoopAll(UiObject*, int32_t, uint32_t) { return 1; }
int32_t SetCdLoopTrack(UiObject*, int32_t, uint32_t) { return 1; }
int32_t SetCdRandom(UiObject*, int32_t, uint32_t) { return 1; }
int32_t FxSliderPress(Slider*, uint32_t, float*) { return 1; }
int32_t UpdateCdTrackLabel(int32_t, int32_t, uint32_t) { return 1; }
