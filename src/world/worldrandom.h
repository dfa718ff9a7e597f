// The shared random table of the world and the random points drawn from it. Every machine
// of a network game fills the table from the same seed and draws from it in the same
// order; local-only randomness (smoke, the C-runtime variants below) uses HostRand instead
// and never touches the table.
#pragma once
#include <cstdint>

#include "world/util3d.h"

extern float gRandomTable[1024];   // values in [0, 0.9999999]
extern int32_t gRandomIndex;       // 0..1024, the shared read position

// Refills the table from the fixed seed and the current game tick; the index goes to 0.
void FillRandomTable();

// The shared draw: wraps the index at 1024, reads, advances.
inline float DrawRandom()
{
    if (gRandomIndex == 1024)
        gRandomIndex = 0;
    return gRandomTable[gRandomIndex++];
}

// A random point at the radius around the centre inside the world: up to four headings a
// quarter turn apart; 0 when none lands inside (the last one tried is left in the outputs).
int RandomPointOnRing(float centreX, float centreZ, float radius, float* outX, float* outZ);
// A point at the radius in an arc of the width around the heading; out.y is not written.
void RandomPointInArc(int width, int heading, float radius, const Vec3& centre, Vec3* out);
// The same with the C runtime's generator.
void RandomPointInArcCrt(int width, int heading, float radius, const Vec3& centre, Vec3* out);
bool ThreeInFourChance();
