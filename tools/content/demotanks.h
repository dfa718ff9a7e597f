// The demo's other tank models: the Imperium's heavy tank ("sht1t", two muzzles) and the
// light tank ("plt1t"), with their bitmaps, and the second weapons of the heavy tanks: the
// hive missile ("pmaw", "pmaw1") and the mind-gun bolt's sprite ("mind"), for the game archive.
#pragma once
#include "content/archivewriter.h"
#include "content/bdmwriter.h"

namespace kit {

// A tank's three nodes, each standing on y = 0 of its own frame, z forward. The hull: two
// track runs along the sides under a body whose front slopes back (bitmap 0 the body, 2 the
// tracks), half sizes hx x height/2 x hz. The turret: a block tapering to its roof and set
// back, a hatch on top and a bustle behind (bitmap 1). The gun: a mantlet, the barrels (one,
// or two spacing apart) and their muzzle brakes, reaching length forward (bitmap 3).
BdmNode TankHull(float hx, float height, float hz);
BdmNode TankTurret(float hx, float height, float hz);
BdmNode TankGun(float radius, float length, float spacing = 0.0f);

// Adds "models\..." and "bitmaps\..." entries, stored.
bool AddDemoTankModels(ArchiveWriter& game);

}  // namespace kit
