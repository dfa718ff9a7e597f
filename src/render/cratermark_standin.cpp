// STAND-IN until the terrain marks are built: keeps the last call.
#include "render/cratermark_standin.h"

CraterMarkCall gLastCraterMark = {};
int32_t gCraterMarkCalls = 0;

void StampCraterMark(float x, float z, int32_t size)
{
    gLastCraterMark = {x, z, size};
    ++gCraterMarkCalls;
}
