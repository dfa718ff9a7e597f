// STAND-IN until the renderer's option code is built.
#include "render/graphicsoptions.h"

namespace {
// The options' defaults: 640 x 480, the whole view, a 60-degree field of view, the horizon at
// 17000, halos, the sky, glows, shadows, translucent smoke, debris, bursts and flares on.
int sOptions[16] = {1, 100, 0, 60, 17000, 17000, 1, 0, 1, 1, 1, 2, 1, 1, 1, 2};
}

void SetGraphicsOption(int option, int value)
{
    if (option >= 0 && option < 16)
        sOptions[option] = value;
}

int GetGraphicsOption(int option) { return option >= 0 && option < 16 ? sOptions[option] : 0; }
