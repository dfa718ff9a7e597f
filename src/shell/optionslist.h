// The graphics options list: one spin box per graphics option of the player profile, for the
// front end's graphics screen (eleven boxes in two columns: every option but the field of
// view) and the pause menu's graphics page (eight side by side, each applied at once when it
// changes: never the resolution, the horizon or the overhead map's style). Also the audio
// panel's surround test box: the test sound circling the listener while it is ticked.
#pragma once
#include <cstdint>

class ScrollList;
class UiObject;

// The options' widget ids are this plus the option's row (0-11).
constexpr int32_t kOptionBoxIdBase = 420;
constexpr int kOptionRows = 12;

// Clears the list and fills it; 1. A profile value outside a box's bounds becomes its lowest.
int BuildOptionsList(ScrollList* list);

// The surround test box's click: ticked, its label says so and the test sound starts (with
// the timer that moves it); unticked, both stop. 1.
int32_t OnSurroundTestBox(UiObject* box, int32_t message, uint32_t parameter);
// The test stopped and its timer removed (the audio panel hidden); 1.
int32_t StopSurroundTestBox();
// Each frame while the test runs: the sound moves round the listener.
int32_t StepSurroundTestTimer(int32_t zero, int32_t code, uint32_t data);
