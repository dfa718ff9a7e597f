// STAND-IN until the gate and checkpoint code is built: the lines hold no gates and no
// markers yet, so their saved-game blocks are empty, written and read as nothing.
#include "units/pathlines.h"

void SaveGateLines(SaveStream&) {}
int LoadGateLines(SaveStream&) { return 1; }
void SaveCheckpointLines(SaveStream&) {}
int LoadCheckpointLines(SaveStream&) { return 1; }
