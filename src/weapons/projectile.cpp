// STAND-IN until the projectile code is built.
#include "weapons/projectile.h"

uint16_t gLaserVariant = 0;

WorldObject* GetShooter(const WorldObject&) { return nullptr; }

uint32_t GetShooterGuid(const WorldObject&) { return 0; }

void LaunchProjectile(WorldObject*, uint32_t, const Vec3&, uint16_t, uint16_t, uint16_t, WorldObject*) {}
