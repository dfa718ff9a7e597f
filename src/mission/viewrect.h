// The centre view rectangle. STAND-IN: the recompute after a mode switch, until the
// mission view code is built.
#pragma once

// Recomputes the centre view rectangle of the current display mode.
void SetCentreViewRect();
extern int gCentreViewRectSets;   // how often the stand-in was asked
