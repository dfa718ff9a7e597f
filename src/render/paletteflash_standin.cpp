// STAND-IN until the palette flash code is built: counts the starts.
#include "render/paletteflash_standin.h"

int32_t gWhiteFlashStarts = 0;

void StartWhiteFlash() { ++gWhiteFlashStarts; }
