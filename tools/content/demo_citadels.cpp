// The demo's citadels: the tower, pad-building and transport-ship models, and the level
// "grids\citadels.lfl" with its map: three sites of three upgrade pads on open ground, the
// human side's to the west with its tower and a tank-upgrade building, the Imperium's to
// the east with its tower, and a free one between them, with the human start west of it.
#include "content/demo.h"
#include "content/democitadels.h"
#include "content/demolandscape.h"
#include "content/demoplaces.h"
#include "content/levelwriter.h"
#include "content/mapwriter.h"

#include <string>

namespace {

constexpr int kTankUpgradeKind = 2;

bool MakeCitadels(kit::DemoContent& demo)
{
    // The three sites on a level band across the map, hills north and south of it.
    kit::TerrainBlock block = kit::ReliefDemoTerrain(1709, 1600.0f, {{48, 114, 208, 142}});
    kit::MapFile map;
    map.comments = {"The demo citadels: a human, a free and an Imperium site in a row."};
    // The Imperium's start, then the human start east of its own site, facing it (heading 270
    // looks along -x): the tower and the upgrade building stand in the first view, the free
    // site lies behind.
    map.starts = {{200.5f, 60.5f, 270}, {78.5f, 128.5f, 270}};
    map.citadels = {kit::DemoSite(0, 64, 128, kTankUpgradeKind), kit::DemoSite(-1, 128, 128, 0),
                    kit::DemoSite(kit::kDemoImperiumOwner, 192, 128, 0)};

    kit::LevelSettingsWriter level("Tessarok 2 level settings");
    level.Comment("MULTIPLAYER QUICKSTART")
        .Set("SLK_FILE", std::string("citadels.slk"))
        .Set("ENVIRONMENT_TYPE", std::string("GRASS_ENVIRONMENT"))
        .Set("USE_RABBLE", 0)
        .Set("INIT_ENERGY", 20000);
    return kit::WriteDemoMap(demo.root, "citadels", map, block) &&
           kit::WriteTextFile(demo.root + "/grids/citadels.lfl", level.Text());
}

bool AddCitadelModels(kit::DemoContent& demo) { return kit::AddDemoCitadelModels(demo.game); }

}  // namespace

TESSAROK_DEMO_PART(0, "citadel models", AddCitadelModels);
TESSAROK_DEMO_PART(20, "citadels level", MakeCitadels);
