// Projectiles. STAND-IN: the shooter that the collision tests read from a damaging object,
// until the projectile code is built.
#pragma once

class WorldObject;

// The object that fired a damaging object (flag 0x4), or null; no projectiles exist yet.
WorldObject* GetShooter(const WorldObject& damagingObject);
