// STAND-IN until the upgrade code is built.
#include "units/upgrade.h"

int IsFallingUpgrade(const WorldObject&) { return 0; }

CitadelSite* GetTurretCitadel(const WorldObject&) { return nullptr; }
