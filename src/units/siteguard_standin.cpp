// STAND-IN until the sites' guards are built.
#include "units/siteguard.h"

Unit* GetBuildingSiteUnit(const WorldObject&) { return nullptr; }
