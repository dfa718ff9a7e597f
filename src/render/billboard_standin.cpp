// STAND-IN until the billboard drawing is built: the spin is kept.
#include "render/billboard_standin.h"

#include "world/util3d.h"

float gBillboardSpinSin = 0.0f;
float gBillboardSpinCos = 1.0f;

void SetBillboardSpin(int16_t angle)
{
    gBillboardSpinSin = SineOf(angle);
    gBillboardSpinCos = CosineOf(angle);
}
