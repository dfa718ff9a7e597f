// STAND-IN until the renderer code is built.
#include "render/shaderemap.h"

// Builds row 0 with the replacements first, since each later row is lowered from that row's
// entries and not from the plain index.
void BuildShadeRemap(uint8_t* table, int count, const uint8_t* newColours,
                     const uint8_t* oldColours)
{
    for (int c = 0; c < 256; ++c)
        table[c] = uint8_t(c);
    for (int i = 0; i < count; ++i)
        table[oldColours[i]] = newColours[i];
    for (int level = 1; level < kShadeLevels; ++level) {
        for (int c = 0; c < 256; ++c) {
            int base = table[c];
            // The index c picks the case, but the ramp is the new colour's: c = 5 remapped to 0x35
            // gives 0x30 at level 7, not 0x2E.
            if (c < 144 || (c >= 192 && c < 240)) {
                int v = base - level;
                int rampStart = base & 0xF0;
                table[level * 256 + c] = uint8_t(v < rampStart ? rampStart : v);
            } else {
                table[level * 256 + c] = uint8_t(base);
            }
        }
    }
}
