// The renderer's own bitmaps in the demo: the pockmark that small hits leave on the
// terrain and the level sky "tempsky" (its dome's centre and ring, and its horizon band). Colours keep to ramps the terrain and model shade tables darken alike
// (nothing in 176..191); 254 is transparent.
#pragma once
#include "content/bmpwriter.h"

namespace kit {

// "data\pockmark.bmp": a dark, ragged splat of 32 x 32 texels on colour 254.
Picture PockmarkPicture();

// "grids\skies\tempsky.bmp": the dome's centre, 64 x 64 soft clouds on the sky ramp,
// periodic across the picture; "tempsky2.bmp" the ring as large, the centre's clouds at
// half the detail repeated twice each way, so that on the ring's quads (twice the centre's)
// they meet the centre's without a seam; "tempskyt.bmp" the horizon band, a
// skyline of hills over colour 254 (128 x 32). Widths are multiples of 4.
Picture SkyDomePicture(bool ring);
Picture SkyHorizonPicture();

}  // namespace kit
