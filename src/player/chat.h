// Chat lines and their hidden commands. STAND-IN: the armour-off flag one of them toggles,
// until the chat code is built.
#pragma once
#include <cstdint>

// While set, objects not owned by the ticking player have armour class 0 and the local
// player's projectiles do four times their damage.
extern int32_t gIgnoreArmour;
