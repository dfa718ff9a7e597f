// Colour remap tables. STAND-IN: the shade remap that players and unowned objects draw
// through, until the renderer code is built.
#pragma once
#include <cstdint>

constexpr int kShadeLevels = 8;

// Fills 8 rows of 256 bytes. Level 0: the identity with each old colour replaced by its new colour (a later pair wins
// for a repeated old colour). Levels 1..7: an index below 144 or in 192..239 is lowered by
// the level, but not below the first index of its ramp of 16; other indices stay.
void BuildShadeRemap(uint8_t* table, int count, const uint8_t* newColours,
                     const uint8_t* oldColours);
