// STAND-IN: the renderer's graphics options, until the renderer code is built.
#include "render/graphicsoptions.h"

namespace {
int sOptions[kGraphicsOptionCount] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
}

void SetGraphicsOption(int option, int value)
{
    if (option >= 0 && option < kGraphicsOptionCount)
        sOptions[option] = value;
}

int GetGraphicsOption(int option) { return option >= 0 && option < kGraphicsOptionCount ? sOptions[option] : 0; }

void SetDefaultGraphicsOptions() { sOptions[kGraphicsOptionFlares] = 1; }
