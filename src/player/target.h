// Target choice, lock and aim. STAND-IN: no target is ever chosen and there is no ground
// aim point (the HUD's selected object stays as it is set), the lock finds nothing to
// hold, and the chase camera's turret aim turns nothing, until the target choice code is
// built.
#pragma once
#include <cstdint>

#include "world/util3d.h"

class WorldObject;
class WraithUnit;

// Where the line of sight meets the ground; x = -1.0 for none.
extern Vec3 gAimPoint;
extern int32_t gTargetLocked;

// The target's point (as it wants to be aimed at from the viewer), else the aim point: 1,
// or 0 with nothing written.
int GetTargetPoint(float* x, float* z, const Vec3* viewer);
// The same, passing over flying targets (anti-air vehicles and bombers).
int GetSurfaceTargetPoint(float* x, float* z, const Vec3* viewer);
// Holds the current target for 320 ticks, or lets it go.
void ToggleTargetLock();
// The distance the chase camera aims the turret at: 20000 without a target.
extern float gTargetDistance;
// Turns the Wraith's turret and gun toward the point that far along the chase camera's view.
void AimTurretAtViewPoint(float distance, WraithUnit* wraith);
