// Palette flashes. STAND-IN: the short white flash that hits and pick-ups start, until the
// palette flash code is built. It changes no palette; it counts its starts.
#pragma once
#include <cstdint>

extern int32_t gWhiteFlashStarts;

void StartWhiteFlash();
