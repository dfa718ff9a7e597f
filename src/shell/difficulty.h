// The difficulty setting. STAND-IN: the global the damage rules read, until the front-end
// settings code is built.
#pragma once
#include <cstdint>

// 0 easy, 1 normal (the default), 2 hard; kept in the player profile.
extern int32_t gDifficulty;
