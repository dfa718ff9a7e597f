// What the demo's small maps place: an object of a side, a heavy tank of a side, and a
// citadel site round its centre cell with its tower pad and three upgrade pads.
#pragma once
#include "content/mapwriter.h"

namespace kit {

constexpr int kDemoImperiumOwner = 4;   // the Imperium's owner code in map files

// A row of the map's objects: the map code's object of the owner at (x, z) in cells, facing
// the heading, on the ground, with no name.
MapObjectDef DemoObject(int code, int owner, float x, float z, float heading);
// A heavy tank (map code 33) of the owner at (x, z) in cells, facing the heading.
MapObjectDef DemoHeavyTank(int owner, float x, float z, float heading);
// A site round its centre cell: the claim square 5 cells either side inside a 7-cell
// rectangle, claim value 6000, the tower pad at the centre and three upgrade pads round it,
// the first of them calling the kind given (0 none).
MapCitadelDef DemoSite(int owner, int cx, int cz, int firstKind);

}  // namespace kit
