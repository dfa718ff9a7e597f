// STAND-IN until the commander code is built.
#include "units/commander.h"

Unit* GetAttachedCommander(const WorldObject&) { return nullptr; }

void AssignRebelCommanders() {}
