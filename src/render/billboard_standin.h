// Billboard drawing the HUD and the cameras call. STAND-IN: the billboard spin the cameras
// set every frame, kept as its sine and cosine, until the billboard drawing is built.
#pragma once
#include <cstdint>

extern float gBillboardSpinSin;
extern float gBillboardSpinCos;

// Every projected billboard is turned by this angle (the current camera's negated roll).
void SetBillboardSpin(int16_t angle);
