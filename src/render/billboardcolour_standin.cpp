// STAND-IN until the billboard colour is built: keeps the level.
#include "render/billboardcolour_standin.h"

int32_t gLastBillboardColour = -1;

void SetBillboardColour(Billboard*, int32_t level) { gLastBillboardColour = level; }
