// STAND-IN until the sites' guards are built.
#include "units/siteguard_standin.h"

Unit* GetBuildingSiteUnit(const WorldObject&) { return nullptr; }
