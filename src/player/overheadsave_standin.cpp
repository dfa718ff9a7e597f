// STAND-IN until the overhead map code is built: the map has no revealed picture and no
// citadel records yet, so its saved-game block is empty, written and read as nothing.
#include "player/overhead.h"

void SaveOverheadMap(SaveStream&) {}
int LoadOverheadMapState(SaveStream&) { return 1; }
