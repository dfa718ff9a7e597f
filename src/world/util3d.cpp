// STAND-IN until the world maths code is built.
#include "world/util3d.h"

float gReciprocalTable[1024];

void BuildReciprocalTable()
{
    gReciprocalTable[0] = 0.0f;
    for (int i = 1; i < 1024; ++i)
        gReciprocalTable[i] = 1.0f / float(i);
}
