// The sparks round a converted unit. STAND-IN: the particle burst at the unit, until the
// particle and missile effect code is built.
#pragma once
#include "world/maths/util3d.h"

// A burst of unit sparks at the point, of the size, turned by the fraction of a turn.
void SpawnUnitSparks(float turnFraction, const Vec3& point, float size);
