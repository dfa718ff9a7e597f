// STAND-IN until the renderer's option code is built.
#include "render/graphicsoptions.h"

namespace {
int sOptions[16] = {0, 100, 0, 0, 17000, 0, 0, 0, 0, 0, 0, 2, 1, 1, 1, 0};
}

void SetGraphicsOption(int option, int value)
{
    if (option >= 0 && option < 16)
        sOptions[option] = value;
}

int GetGraphicsOption(int option) { return option >= 0 && option < 16 ? sOptions[option] : 0; }
