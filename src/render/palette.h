// The palette tables every colour effect is a lookup in, built from the level palette at
// mission start: the shade table (darkening, ramp shifts, haze), the distance-fog table
// with its depth-to-row index, the colour-key table and the colour remap tables of owners.
//
// Palette layout: ramps of 16 colours (index & 0xF0 is the ramp's base) below 144 and from
// 192 to 239; 144-191 and 240-255 are fixed colours that every ramp operation leaves as
// they are; 254 is the transparent colour of textures and sprites.
#pragma once
#include <cstdint>

struct HostColour;

constexpr int kShadeLevels = 8;

// Row r maps a colour to the one drawn in its place. Rows 0-15 darken to (16 - r) / 16,
// rows 16-47 move a colour r - 32 steps along its ramp, rows 48-63 haze it towards palette
// colour 240; rows 64-255 stay 0.
extern uint8_t gShadeTable[256 * 256];
// 8 rows of 256 (row k blends k / 7 of the way to the fog colour), made at mission start.
extern uint8_t* gFogTable;
// Fog row of a 16-bit depth d: gFogRows[d >> 8].
extern const uint8_t* gFogRows[256];
// Camera-space depth beyond which model trees and billboards ask for fog.
extern int32_t gFogStartDepth;
// 0xFF for every colour but 254 (0): where a colour-keyed polygon may write.
extern uint8_t gColourKeyTable[256];

// Rows 0-63 from the display palette; 0 (tables unchanged) when it cannot be read.
int BuildPaletteShadeTables();
// The fog table towards palette colour fogColour (outside 0-255: colour 10) and the rows
// for the horizon distance; 0 when the table cannot be allocated or the palette read.
int BuildBlendTables(int32_t fogColour);
void FreeBlendTables();
// Returns 1.
int InitColourKeyTable();
// Fills 8 rows of 256 bytes. Row 0: the identity with each old colour replaced by its new
// colour (a later pair wins for a repeated old colour). Rows 1-7: at a ramp index, the
// row-0 colour lowered by the row number but not below its ramp's base; at a fixed index,
// the row-0 colour.
void BuildShadeRemap(uint8_t* table, int count, const uint8_t* newColours,
                     const uint8_t* oldColours);

// The display palette: all 256 entries of the primary surface's palette, read or written
// at once; 0 when there is no primary surface or palette.
int ReadDisplayPalette(HostColour* entries);
int WriteDisplayPalette(const HostColour* entries);
