// The renderer's own bitmaps in the demo: the pockmark that small hits leave on the
// terrain. Colours keep to ramps the terrain and model shade tables darken alike
// (nothing in 176..191); 254 is transparent.
#pragma once
#include "content/bmpwriter.h"

namespace kit {

// "data\pockmark.bmp": a dark, ragged splat of 32 x 32 texels on colour 254.
Picture PockmarkPicture();

}  // namespace kit
