// STAND-IN until the halo drawing is built: keeps the last call.
#include "render/lighthalo_standin.h"

LightHaloCall gLastLightHalo = {};
int32_t gLightHaloCalls = 0;

void AddLightHalo(const Vec3& point, float size, float strength, int32_t, int32_t)
{
    gLastLightHalo = {point, size, strength};
    ++gLightHaloCalls;
}
