// The terrain's darkening tables and dither noise: two tables of 18 rows of 256 colours
// (row 0 and row 1 the identity, row 1 + L a colour darkened by L steps along its ramp,
// row 17 a copy of row 16 so that a dithered row needs no bound check), and 8192 noise
// bytes that decide whether a texel rounds up to the next row. Built at mission set-up
// with the patch cache (InitTerrainRenderer), freed by FreeTerrainTables.
//
// Ramp layout these tables assume: colours 0-143 and 176-239 darken within their ramp of 16
// (index & 0xF0 the ramp's darkest colour); 144-175 and 240-255 never change.
#pragma once
#include <cstdint>

constexpr int kTerrainShadeRows = 18;
constexpr int kShadeNoiseSize = 8192;

// A colour run off its ramp's dark end: gTerrainShadeClamped stops at the ramp's base,
// gTerrainShadeAlternating alternates between its two darkest colours.
extern uint8_t* gTerrainShadeAlternating;
extern uint8_t* gTerrainShadeClamped;
// HostRand() & 0xF0 per entry, and the running index of the next one to use (0 .. 8191).
extern uint8_t* gShadeNoise;
extern int32_t gShadeNoiseIndex;

// Colour c darkened by level 0 .. 15 under either clamp.
uint8_t DarkenTerrainColour(int colour, int level, bool alternating);

// The 8.8 shade value of a cell corner's shade byte: 256 + 16 s (row 1 .. 16 in its top
// byte, the fraction toward the next row in its low byte).
inline int32_t TerrainShadeValue(uint8_t shade) { return 256 + 16 * int32_t(shade); }
// The table row of a texel at shade value v: v's row, one further when dithering with a
// noise byte below v's fraction.
inline int32_t TerrainShadeRow(int32_t v) { return v >> 8; }
inline int32_t DitheredTerrainShadeRow(int32_t v, uint8_t noise) { return (v >> 8) + (noise < uint8_t(v & 255) ? 1 : 0); }

// Allocates and fills the two tables (alternating first) and the noise, and resets the
// noise index; 0 at the first allocation that fails (what was made stays for the release).
int BuildTerrainShadeTables();
// Frees the noise, then the alternating and the clamped table; each only when present.
void FreeTerrainShadeTables();
