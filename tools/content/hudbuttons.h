// HUD button pictures and the overhead picture of a map.
//
// A HUD button is three 8-bit BMPs named by the button's base path and one of three naming
// styles: base + "_norm", "_down", "_dis" (style 0), "a", "s", "i" (style 1) or "-off",
// "-on", "-dis" (style 2), each + ".bmp": the up, down and disabled pictures.
//
// The overhead picture is a 480 x 480 colour-mapped TGA of a map's terrain, shaded by
// height, its liquid cells marked; mirrored both ways: world x 0 (and z 0) at the picture's
// right (bottom) edge.
#pragma once
#include "content/bmpwriter.h"
#include "content/terrainwriter.h"

#include <string>
#include <utility>
#include <vector>

namespace kit {

// The file name suffixes of the three naming styles: up, down, disabled.
extern const char* const kHudButtonSuffixes[3][3];

// The three pictures, w x h, with their file names: the up picture filled with the colour
// and framed in 246, the down one the same framed in 245 and shifted a pixel, the disabled
// one in colour 0 framed in the colour.
std::vector<std::pair<std::string, Picture>> BuildHudButtonPictures(const std::string& base, int style, int w,
                                                                    int h, uint8_t colour);

constexpr int kOverheadPictureSide = 480;
// Height steps of the ground ramp (colour 128 + 0..15), liquids in the blue ramp (water,
// flag 0x10) and the red one (lava, flag 0x40).
Picture BuildOverheadPicture(const TerrainBlock& block);

}  // namespace kit
