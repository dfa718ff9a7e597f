// The demo's Imperium level "grids\imperium.lfl" with its map: the Imperium's strategic AI in
// play on six sites in two rows, the human side's two to the west (towers, a tank and a
// soldier building on one, an AAV and a bomber building on the other), two free ones in the
// middle and the Imperium's two to the east with the same four buildings and a pad free on
// each. Four Imperium heavy tanks stand by its sites and two human ones on the flanks of the
// human sites; the human start lies in the middle, clear of the way the Imperium's tanks
// take to the free sites. The settings give the Imperium the KillerSat booster with a short
// strike rate that sweeps and repeats, mines, and money for its base plan and the launcher.
#include "content/demo.h"
#include "content/demolandscape.h"
#include "content/demoplaces.h"
#include "content/levelwriter.h"
#include "content/mapwriter.h"

#include <string>

namespace {

// Upgrade kinds of the citadel pads.
constexpr int kSoldierBuilding = 1;
constexpr int kTankBuilding = 2;
constexpr int kAavBuilding = 3;
constexpr int kBomberBuilding = 4;

bool MakeImperium(kit::DemoContent& demo)
{
    kit::TerrainBlock block = kit::FlatDemoTerrain(0.0f);
    kit::MapFile map;
    map.comments = {"The demo Imperium: its AI against two human sites, with two free sites between them."};
    // The Imperium's start, then the human start.
    map.starts = {{200.5f, 60.5f, 270}, {98.5f, 128.0f, 0}};
    const int imperium = kit::kDemoImperiumOwner;
    map.citadels = {kit::DemoSite(0, 48, 96, kTankBuilding, kSoldierBuilding),
                    kit::DemoSite(0, 48, 160, kAavBuilding, kBomberBuilding),
                    kit::DemoSite(-1, 128, 96, 0),
                    kit::DemoSite(-1, 128, 160, 0),
                    kit::DemoSite(imperium, 208, 96, kTankBuilding, kSoldierBuilding),
                    kit::DemoSite(imperium, 208, 160, kAavBuilding, kBomberBuilding)};
    for (float x : {184.5f, 190.5f})
        for (float z : {92.5f, 164.5f})
            map.objects.push_back(kit::DemoHeavyTank(imperium, x, z, 270));
    // The human tanks guard the outer flanks of the human sites, clear of the roads.
    for (float z : {76.5f, 180.5f})
        map.objects.push_back(kit::DemoHeavyTank(0, 40.5f, z, 90));

    kit::LevelSettingsWriter level("Tessarok 2 level settings");
    level.Comment("QUICKSTART")
        .Set("SLK_FILE", std::string("imperium.slk"))
        .Set("ENVIRONMENT_TYPE", std::string("GRASS_ENVIRONMENT"))
        .Set("USE_CLAN_AI", 1)
        .Set("INIT_ENERGY", 5000)
        .Set("INIT_IMPERIUM_MONEY", 30000)
        .Set("IMPERIUM_BOOSTER_TYPE", std::string("KillerSat"))
        .Set("IMPERIUM_KSAT_ATTACK_RATE", 480)
        .Set("IMPERIUM_KSAT_SWEEP_PLATFORM", 1)
        .Set("IMPERIUM_KSAT_REPEAT", 1)
        .Set("IMP_MINE_TL", 1);
    return kit::WriteDemoMap(demo.root, "imperium", map, block) &&
           kit::WriteTextFile(demo.root + "/grids/imperium.lfl", level.Text());
}

}  // namespace

TESSAROK_DEMO_PART(20, "imperium level", MakeImperium);
