// The demo landscape: the map "grids\demo.slk" (256 x 256 cells, start slots for the Imperium
// and two humans, four citadel sites, the Imperium's tanks, a village, forests and a patrol
// path), its tiles as "tiles1" bitmaps (some also as "tiles2" and "tiles3"), the three tile
// packs "grids\packs\demo_0N.pak" and the depth file "grids\depths\demo.dph".
#pragma once
#include "content/mapwriter.h"
#include "content/terrainwriter.h"

#include <array>
#include <string>
#include <vector>

namespace kit {

// Writes everything under root (a native folder); false when a file cannot be written.
bool WriteDemoLandscape(const std::string& root);

// The landscape's terrain block, for maps that place other things on the same ground.
TerrainBlock DemoLandscapeTerrain();
// The landscape's citadel site 0..3 (the first human's home, the Imperium's, two free ones) on
// its levelled ground, with the owner and the upgrade kinds of its three pads.
MapCitadelDef DemoLandscapeSite(int index, int owner, const std::array<int, 3>& kinds);

// The smaller demo maps share the demo landscape's tiles, and so its tile packs.
// Level ground: 256 x 256 cells of grass at the height (world units), evenly lit.
TerrainBlock FlatDemoTerrain(float height);
// Rectangles of cells x1..x2, z1..z2 (inclusive) that relief keeps level.
struct DemoLevelArea {
    int x1, z1, x2, z2;
};
// Ground with relief: rounded hills of up to about the relief in height (world units) rising
// from meadows at height 0, the areas kept level at 0 with the hills rising beyond them; the
// tiles by ground type (rock, earth, grass), lit as the demo landscape is. The seed makes
// each map's hills its own.
TerrainBlock ReliefDemoTerrain(uint32_t seed, float relief, const std::vector<DemoLevelArea>& level);
// A wall over the cells x1..x2, z1..z2: rock raised by the height, closed to driving.
void AddDemoWall(TerrainBlock& block, int x1, int z1, int x2, int z2, float height);
// Liquid ground over the cells x1..x2, z1..z2 (inclusive): water (cell flag 0x10) on the
// riverbed tiles, or lava (0x40) on dark rock; the depth file sinks both.
void AddDemoLiquid(TerrainBlock& block, int x1, int z1, int x2, int z2, uint8_t flag);
// Writes "grids\<base>.slk" with the block as its terrain, its depth file, and the demo's
// tile packs under its name (the demo landscape must have been written first).
bool WriteDemoMap(const std::string& root, const std::string& base, MapFile map, const TerrainBlock& block);

}  // namespace kit
