// STAND-IN until the target choice code is built: no target, no aim point, nothing to lock.
#include "player/target.h"

Vec3 gAimPoint{-1.0f, 0.0f, 0.0f};
int32_t gTargetLocked = 0;

int GetTargetPoint(float*, float*, const Vec3*) { return 0; }
int GetSurfaceTargetPoint(float*, float*, const Vec3*) { return 0; }
void ToggleTargetLock() {}
float gTargetDistance = 20000.0f;
void AimTurretAtViewPoint(float, WraithUnit*) {}
