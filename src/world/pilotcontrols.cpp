// STAND-IN until the player and vehicle-control code is built: there are no vehicles yet.
#include "world/pilotcontrols.h"

void IssuePauseCommands() {}
