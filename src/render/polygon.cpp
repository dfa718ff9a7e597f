// The default tables of the polygon options.
#include "render/polygon.h"

// Fills two 256-byte fallbacks: entry i of the first is i, so ROW(16) yields 16 to 31; the second
// stays zero.
const uint8_t gIdentityTable[256] = {
#define ROW(b) b, b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7, b + 8, b + 9, b + 10, b + 11, b + 12, b + 13, b + 14, b + 15
    ROW(0), ROW(16), ROW(32), ROW(48), ROW(64), ROW(80), ROW(96), ROW(112),
    ROW(128), ROW(144), ROW(160), ROW(176), ROW(192), ROW(208), ROW(224), ROW(240)
#undef ROW
};
const uint8_t gZeroTable[256] = {};
