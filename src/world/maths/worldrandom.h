// Random points around a place. The table they draw from (gRandomTable, DrawRandom,
// FillRandomTable, util3d.h) is filled here; the variants named Crt and the chance below use
// the C runtime's generator (HostRand) and never touch the shared table.
#pragma once

#include "world/maths/util3d.h"

// A random point at the radius around the centre inside the world: up to four headings a
// quarter turn apart; 0 when none lands inside (the last one tried is left in the outputs).
int RandomPointOnRing(float centreX, float centreZ, float radius, float* outX, float* outZ);
// A point at the radius in an arc of the width around the heading; out.y is not written.
void RandomPointInArc(int width, int heading, float radius, const Vec3& centre, Vec3* out);
// The same with the C runtime's generator.
void RandomPointInArcCrt(int width, int heading, float radius, const Vec3& centre, Vec3* out);
bool ThreeInFourChance();
