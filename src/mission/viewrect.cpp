// STAND-IN until the mission view code is built: counts the requests.
#include "mission/viewrect.h"

int gCentreViewRectSets = 0;

void SetCentreViewRect() { ++gCentreViewRectSets; }
