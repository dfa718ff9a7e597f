// The graphics options list: one spin box per graphics option of the player profile, for the
// front end's graphics screen and the pause menu's graphics page. STAND-IN: only the pause
// menu's list (the eight options of a mission, side by side, each applied at once when it
// changes); the front end's list is left empty, until the options screens are built.
#pragma once
#include <cstdint>

class ScrollList;

// The options' widget ids are this plus the option's row (0-11).
constexpr int32_t kOptionBoxIdBase = 420;

// Clears the list and fills it; 1.
int BuildOptionsList(ScrollList* list);
