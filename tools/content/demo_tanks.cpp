// The demo's tanks and their battlefield: the Imperium's heavy tank ("sht1t", two muzzles)
// and the light tank ("plt1t"), and the level "grids\battle.lfl" with its map: four human
// and four Imperium heavy tanks either side of a field of staggered low walls, the human
// start at the north end of it.
#include "content/demo.h"
#include "content/demolandscape.h"
#include "content/demoplaces.h"
#include "content/levelwriter.h"
#include "content/demotanks.h"
#include "content/mapwriter.h"

#include <string>
#include <vector>

namespace {

// Three rows of low walls across the field, their gaps staggered so that no lane runs
// straight through: the tanks see and shoot over them but must drive round.
void AddWallField(kit::TerrainBlock& block)
{
    const int rowsX[3] = {123, 127, 132};
    const int gaps[3][4] = {{60, 100, 140, 180}, {80, 120, 160, 200}, {60, 100, 140, 180}};
    for (int row = 0; row < 3; ++row) {
        int from = 36;
        for (int gap : gaps[row]) {
            kit::AddDemoWall(block, rowsX[row], from, rowsX[row] + 1, gap - 1, 48.0f);
            from = gap + 6;
        }
        kit::AddDemoWall(block, rowsX[row], from, rowsX[row] + 1, 214, 48.0f);
    }
}

bool MakeBattle(kit::DemoContent& demo)
{
    // The field of walls on level ground, hills east and west of it.
    kit::TerrainBlock block = kit::ReliefDemoTerrain(1301, 1400.0f, {{95, 28, 160, 222}});
    AddWallField(block);
    kit::MapFile map;
    map.comments = {"The demo battle: four tanks a side across a field of walls."};
    // The Imperium's start, then the human start just past the third wall, facing the
    // Imperium's nearest tank about 3000 units away (heading 90 looks along +x, 180 along -z):
    // it turns on the Wraith in the first seconds, the human tanks behind. The walls are low,
    // but near them they hide what lies past them.
    map.starts = {{150.5f, 128.5f, 270}, {134.0f, 60.0f, 135}};
    for (float z : {50.5f, 70.5f, 160.5f, 190.5f})
        map.objects.push_back(kit::DemoHeavyTank(0, 118.5f, z, 90));
    for (float z : {55.5f, 75.5f, 155.5f, 185.5f})
        map.objects.push_back(kit::DemoHeavyTank(kit::kDemoImperiumOwner, 138.5f, z, 270));

    kit::LevelSettingsWriter level("Tessarok 2 level settings");
    level.Comment("QUICKSTART CAMPAIGN")
        .Set("SLK_FILE", std::string("battle.slk"))
        .Set("ENVIRONMENT_TYPE", std::string("GRASS_ENVIRONMENT"))
        // The Imperium in play: without it its tanks of the map are not placed.
        .Set("USE_CLAN_AI", 1)
        .Set("USE_RABBLE", 0)
        .Set("INIT_ENERGY", 5000);
    return kit::WriteDemoMap(demo.root, "battle", map, block) &&
           kit::WriteTextFile(demo.root + "/grids/battle.lfl", level.Text());
}

bool AddTankModels(kit::DemoContent& demo) { return kit::AddDemoTankModels(demo.game); }

}  // namespace

TESSAROK_DEMO_PART(0, "tank models", AddTankModels);
TESSAROK_DEMO_PART(20, "battle level", MakeBattle);
