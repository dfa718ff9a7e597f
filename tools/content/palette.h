// The demo palette: 256 colours that keep the game's reserved indices.
//   - Rows of 16 below 144 and in 192..239 are ramps, darkest at the row's first index (16k)
//     and brighter upward, so that shading by lowering an index stays in its ramp. Row 0 is
//     the grey ramp from black (index 0, the clear colour) up.
//   - Rows 4, 13 and 14 (64-79, 208-223, 224-239) are the ones a level's palette replaces.
//   - 144..191 are never shaded; 160..175 is the default font's blend ramp; 148 and 153, the
//     enemy target marker's flashing colours, a deep red and a near-white.
//   - 240..249 are the interface colours (frames and text styles; 245 and 246 are the text
//     blend targets), 250 a spare, 251 and 252 the player colour keys of model textures
//     (252 also an interface colour), 253 the loading text colour, 254 the transparent
//     colour key and 255 white, the text's start colour.
#pragma once
#include "content/bmpwriter.h"

#include <vector>

namespace kit {

std::vector<Rgb> DemoPalette();
// A level palette: the demo palette with other ramps in rows 4, 13 and 14.
std::vector<Rgb> DemoLevelPalette();

// The infantry level's palette: the demo palette (its grass and sky unchanged) with row 13
// split into two ramps of 8 for sprites, which darken by at most 4 steps and so stay in
// their half: the Imperium's soldiers in the lower half, the rebels' squads in the upper.
std::vector<Rgb> InfantryLevelPalette();
constexpr uint8_t kImperiumInfantryFirst = 208;
constexpr uint8_t kRebelInfantryFirst = 216;
constexpr uint8_t kInfantryHalfRamp = 8;

constexpr uint8_t kDemoTransparent = 254;
// The demo's shattered-object debris art draws in these steel colours only, which nothing
// else of the demo mission shows.
constexpr uint8_t kDemoShardFirst = 185;
constexpr uint8_t kDemoShardLevels = 7;
constexpr uint8_t kDemoLoadingText = 253;

}  // namespace kit
