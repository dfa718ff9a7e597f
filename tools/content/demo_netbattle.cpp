// The demo's network battle: the level "grids\netbattle.lfl" for four human players and
// the Imperium. A free site lies between each pair of neighbouring corners, a human start
// just short of each, the Imperium's site and start in the middle, and rows of low walls
// across the ways from the corners to the middle. The Imperium's AI plays.
#include "content/demo.h"
#include "content/demolandscape.h"
#include "content/demoplaces.h"
#include "content/levelwriter.h"
#include "content/mapwriter.h"

#include <string>

namespace {

bool MakeNetBattle(kit::DemoContent& demo)
{
    kit::TerrainBlock block = kit::FlatDemoTerrain(0.0f);
    // Low walls the units see and shoot over but drive round, two on each diagonal way.
    for (int d : {88, 160}) {
        kit::AddDemoWall(block, d, d - 12, d + 1, d - 4, 48.0f);
        kit::AddDemoWall(block, d, 256 - d + 4, d + 1, 256 - d + 12, 48.0f);
    }
    kit::MapFile map;
    map.comments = {"The demo network battle: four human corners, four free sites, the Imperium in the middle."};
    // The Imperium's start, then the four human starts, each 3.5 cells short of a free
    // site's call-in square and facing it (heading 0 is +z, 90 +x).
    map.starts = {{128.5f, 150.5f, 180}, {40.5f, 120.5f, 0}, {135.5f, 40.5f, 270}, {120.5f, 216.5f, 90},
                  {216.5f, 135.5f, 180}};
    map.citadels = {kit::DemoSite(-1, 128, 40, 0),  kit::DemoSite(-1, 40, 128, 0), kit::DemoSite(-1, 216, 128, 0),
                    kit::DemoSite(-1, 128, 216, 0), kit::DemoSite(kit::kDemoImperiumOwner, 128, 128, 0)};

    kit::LevelSettingsWriter level("Tessarok 2 level settings");
    level.Comment("MULTIPLAYER")
        .Set("SLK_FILE", std::string("netbattle.slk"))
        .Set("ENVIRONMENT_TYPE", std::string("GRASS_ENVIRONMENT"))
        .Set("USE_CLAN_AI", 1)
        .Set("USE_RABBLE", 0)
        .Set("INIT_ENERGY", 20000)
        .Set("INIT_IMPERIUM_MONEY", 3000)
        .Set("IMPERIUM_EXPAND_RATE", 1920)
        .Set("IMPERIUM_ATTACK_RATE", 1280);
    return kit::WriteDemoMap(demo.root, "netbattle", map, block) &&
           kit::WriteTextFile(demo.root + "/grids/netbattle.lfl", level.Text());
}

}  // namespace

TESSAROK_DEMO_PART(20, "network battle level", MakeNetBattle);
