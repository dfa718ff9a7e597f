// STAND-IN until the player and vehicle-control Parts are built: there are no vehicles yet.
#include "world/pilotcontrols.h"

void IssuePauseCommands() {}
