// Crater marks. STAND-IN: the mark a hit or a blast leaves on the terrain's textures, until
// the terrain marks are built. It stamps nothing; it keeps the last call and counts them.
#pragma once
#include <cstdint>

struct CraterMarkCall {
    float x, z;
    int32_t size;
};
extern CraterMarkCall gLastCraterMark;
extern int32_t gCraterMarkCalls;

// Stamps the crater mark of the size (world units) at the point.
void StampCraterMark(float x, float z, int32_t size);
