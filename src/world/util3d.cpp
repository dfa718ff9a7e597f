// STAND-IN until the world maths code is built.
#include "world/util3d.h"

#include <cmath>

// Fills a reciprocal table, hands out shared random values in rotation and turns slopes into
// angles.
float gReciprocalTable[1024];
float gRandomTable[1024];
int32_t gRandomIndex = 0;
int32_t gAlliances[100];

void BuildReciprocalTable()
{
    gReciprocalTable[0] = 0.0f;
    for (int i = 1; i < 1024; ++i)
        gReciprocalTable[i] = 1.0f / float(i);
}

float DrawRandom()
{
    if (gRandomIndex == 1024)
        gRandomIndex = 0;
    return gRandomTable[gRandomIndex++];
}

int AtanAngle(float slope)
{
    // 2048 units make a full turn; the mask wraps negatives, so -100 becomes 1948.
    return int(std::atan(slope) * 325.9493103027344) & 2047;
}
