// STAND-IN until the projectile code is built.
#include "weapons/projectile.h"

WorldObject* GetShooter(const WorldObject&) { return nullptr; }
