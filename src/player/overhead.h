// The overhead map. STAND-IN: the reload for a new display mode, until the overhead map
// code is built.
#pragma once

void ReloadOverheadMap(int row);
extern int gOverheadMapRow;   // the row the stand-in was last reloaded for, -1 before
