// The demo landscape: the map "grids\demo.slk" (256 x 256 cells, start slots for the Imperium
// and two humans, four citadel sites, the Imperium's tanks, a village, forests and a patrol
// path), its tiles as "tiles1" bitmaps (some also as "tiles2" and "tiles3"), the three tile
// packs "grids\packs\demo_0N.pak" and the depth file "grids\depths\demo.dph".
#pragma once
#include <string>

namespace kit {

// Writes everything under root (a native folder); false when a file cannot be written.
bool WriteDemoLandscape(const std::string& root);

}  // namespace kit
