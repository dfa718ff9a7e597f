// The demo's defence and building models, and the level "grids\defences.lfl" with its map:
// the human side's two sites west and south of the start (site A with its tower and two
// soldier upgrade buildings, site B with its tower, a soldier booster and an energy building
// on a claim value of 5000), the Imperium's site east with its tower and one turret of each
// class before it, a free site south-east that the Imperium's squads claim (its AI in play
// as in the Imperium level), a radar tower and a tech centre (neutral variants 6 and 9), a
// health building by the start, an Imperium soldier building 12000 north of the start and an
// Imperium bomber building whose citadel mask names site A. The Imperium's towers and
// turrets stand just out of their guns' reach of the start, and the free site just out of
// the human towers'.
#include "content/demo.h"
#include "content/demodefences.h"
#include "content/demolandscape.h"
#include "content/demoplaces.h"
#include "content/levelwriter.h"
#include "content/mapwriter.h"

#include <string>

namespace {

// Map codes of the object rows.
constexpr int kMapTurret = 34, kMapSamSite = 36, kMapLightTurret = 37, kMapHeavyTurret = 40;
constexpr int kMapSoldierBuilding = 96, kMapBomberBuilding = 100, kMapHealthBuilding = 101;
constexpr int kMapNeutralBuilding = 210;   // + the variant
// Upgrade kinds on the pads.
constexpr int kSoldierUpgrade = 1, kSoldierBooster = 6, kEnergyBuilding = 10;
constexpr float kStartX = 100.5f, kStartZ = 100.5f;
constexpr int kSiteA = 0;

bool MakeDefences(kit::DemoContent& demo)
{
    kit::TerrainBlock block = kit::FlatDemoTerrain(0.0f);
    kit::MapFile map;
    map.comments = {"The demo's defences: human sites west and south, the Imperium's east with its turrets."};
    // The Imperium's start east of its site; the human start facing north.
    map.starts = {{200.5f, 72.5f, 270}, {kStartX, kStartZ, 0}};
    kit::MapCitadelDef a = kit::DemoSite(0, 80, 100, kSoldierUpgrade);
    a.pads[1].kind = kSoldierUpgrade;
    // Site B's buildings stand west of its tower, whose gun faces the free site to the east
    // (heading h looks along -sin h, cos h).
    kit::MapCitadelDef b = kit::DemoSite(0, 100, 80, kSoldierBooster);
    b.pads = {{96.5f, 76.5f, 315, kSoldierBooster}, {96.5f, 84.0f, 225, kEnergyBuilding}, {103.5f, 80.5f, 90, 0}};
    b.claimValue = 5000;
    b.base.heading = 255;
    map.citadels = {a, b, kit::DemoSite(kit::kDemoImperiumOwner, 134, 100, 0), kit::DemoSite(-1, 130, 72, 0)};
    // The Imperium's turrets in a row west of its tower, facing the start, 30 cells from it.
    const int turrets[] = {kMapTurret, kMapSamSite, kMapLightTurret, kMapHeavyTurret};
    for (int i = 0; i < 4; ++i)
        map.objects.push_back(kit::DemoObject(turrets[i], kit::kDemoImperiumOwner, 130.5f, 95.0f + 3.5f * float(i), 270));
    // The neutral radar tower and tech centre and the human side's health building, ahead
    // of the start.
    map.objects.push_back(kit::DemoObject(kMapNeutralBuilding + 6, kit::kDemoImperiumOwner, 108.5f, 112.5f, 0));
    map.objects.push_back(kit::DemoObject(kMapNeutralBuilding + 9, kit::kDemoImperiumOwner, 113.5f, 108.5f, 30));
    map.objects.push_back(kit::DemoObject(kMapHealthBuilding, 0, 93.5f, 110.5f, 0));
    // The Imperium's soldier building 12000 north of the start; its bomber building, far to
    // the north-west, sends its bombers at site A.
    map.objects.push_back(kit::DemoObject(kMapSoldierBuilding, kit::kDemoImperiumOwner, kStartX, kStartZ + 12000.0f / 512.0f, 180));
    kit::MapObjectDef bombers = kit::DemoObject(kMapBomberBuilding, kit::kDemoImperiumOwner, 40.5f, 180.5f, 135);
    bombers.citadelMask = 1 << kSiteA;
    map.objects.push_back(bombers);

    kit::LevelSettingsWriter level("Tessarok 2 level settings");
    // No game type: the front end's lists leave it out; it is started by name.
    level.Set("SLK_FILE", std::string("defences.slk"))
        .Set("ENVIRONMENT_TYPE", std::string("GRASS_ENVIRONMENT"))
        .Set("USE_CLAN_AI", 1)
        .Set("USE_RABBLE", 1)
        .Set("INIT_ENERGY", 5000)
        .Set("INIT_IMPERIUM_MONEY", 30000)
        .Set("IMPERIUM_EXPAND_RATE", 1920)
        .Set("IMPERIUM_ATTACK_RATE", 12000)
        .Set("IMPERIUM_ATTACK_WAVES", 1);
    return kit::WriteDemoMap(demo.root, "defences", map, block) &&
           kit::WriteTextFile(demo.root + "/grids/defences.lfl", level.Text());
}

bool AddDefenceModels(kit::DemoContent& demo) { return kit::AddDemoDefenceModels(demo.game); }

}  // namespace

TESSAROK_DEMO_PART(0, "defence models", AddDefenceModels);
TESSAROK_DEMO_PART(20, "defences level", MakeDefences);
