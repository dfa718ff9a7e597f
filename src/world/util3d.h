// World maths and shared tables. STAND-IN: the reciprocal table start-up builds, the shared
// random draw, the slope angle and the alliance table, until the world maths parts are built.
#pragma once
#include <cstdint>

extern float gReciprocalTable[1024];
void BuildReciprocalTable();

extern float gRandomTable[1024];
extern int32_t gRandomIndex;
float DrawRandom();
int AtanAngle(float slope);
extern int32_t gAlliances[100];
