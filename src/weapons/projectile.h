// Projectiles. STAND-IN: the shooter that the collision and damage code read from a damaging
// object, the laser variant and the launch a reflected shot uses, until the projectile code
// is built.
#pragma once
#include <cstdint>

#include "world/util3d.h"

class WorldObject;

// The object that fired a damaging object (flag 0x4), or null; no projectiles exist yet.
WorldObject* GetShooter(const WorldObject& damagingObject);
// The shooter's GUID as the damaging object stored it at launch; 0 here.
uint32_t GetShooterGuid(const WorldObject& damagingObject);

// The variant of the laser projectile (type 0) that the weapon code keeps.
extern uint16_t gLaserVariant;

// Places and fires a projectile taken from the object bank, as fired by the shooter;
// nothing here.
void LaunchProjectile(WorldObject* projectile, uint32_t guid, const Vec3& start, uint16_t heading, uint16_t pitch,
                      uint16_t roll, WorldObject* shooter);
