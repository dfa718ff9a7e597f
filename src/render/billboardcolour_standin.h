// Billboard colour levels. STAND-IN: the colour level a fading sprite sets on its
// billboard, until the billboard colour is built. It keeps the last level set.
#pragma once
#include <cstdint>

class Billboard;

extern int32_t gLastBillboardColour;

// One colour level 0..255 on all four vertices of the billboard.
void SetBillboardColour(Billboard* billboard, int32_t level);
