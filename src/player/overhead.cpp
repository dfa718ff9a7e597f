// STAND-IN until the overhead map code is built: remembers the row.
#include "player/overhead.h"

int gOverheadMapRow = -1;

void ReloadOverheadMap(int row) { gOverheadMapRow = row; }

WaypointMarker gWaypointMarkers[kWaypointMarkers];
