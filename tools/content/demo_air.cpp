// The demo's aircraft (the gunship and bomber models) and the level "grids\air.lfl" with its
// map: the human start facing north toward an Imperium site with a tank-upgrade building
// 16000 ahead (its AI in play, without money, so that it raises no turrets), two Imperium
// AAV gunships patrolling between, a claimed human site with an AAV upgrade building and a
// free pad ahead of the start, two human tanks 7000 ahead to either side, and free bombers
// and gunships to call.
#include "content/demo.h"
#include "content/demoaircraft.h"
#include "content/demolandscape.h"
#include "content/demoplaces.h"
#include "content/levelwriter.h"
#include "content/mapwriter.h"

#include <string>

namespace {

constexpr int kTankUpgradeKind = 2;
constexpr int kAavUpgradeKind = 3;
constexpr int kMapAav = 39;
// North is the start's heading 0 (toward higher z); 20000 ahead is 39 cells.
constexpr float kStartX = 128.5f, kStartZ = 60.5f;
// The human site's first free pad (its second, at the centre + (3.5, 4) cells)
// lies 7.5 cells ahead and 4 to the right of the start: a ship bringing a building to it
// swings out on its curve within the cells the view draws and is seen coming down, letting
// go and climbing away from the start with the view raised.
constexpr int kHumanSiteX = 121, kHumanSiteZ = 64;

kit::MapObjectDef ImperiumAav(float x, float z, float heading)
{
    kit::MapObjectDef o = kit::DemoObject(kMapAav, kit::kDemoImperiumOwner, x, z, heading);
    o.height = 6.0f;
    return o;
}

bool MakeAir(kit::DemoContent& demo)
{
    kit::TerrainBlock block = kit::FlatDemoTerrain(0.0f);
    kit::MapFile map;
    map.comments = {"The demo's aircraft: an Imperium site north of the human start, gunships between."};
    map.starts = {{128.5f, 200.5f, 180}, {kStartX, kStartZ, 0}};
    // The Imperium's site with its tank-upgrade building 32 cells ahead of the start; the
    // human side's own with its AAV upgrade building, and free pads, ahead to the right.
    map.citadels = {kit::DemoSite(kit::kDemoImperiumOwner, 125, 96, kTankUpgradeKind),
                    kit::DemoSite(0, kHumanSiteX, kHumanSiteZ, kAavUpgradeKind)};
    map.objects.push_back(ImperiumAav(120.5f, 80.5f, 90));
    map.objects.push_back(ImperiumAav(136.5f, 84.5f, 270));
    // The human tanks stand ahead to either side, where the gunships come at them across the
    // view (they fire back and bring them down within seconds; by the start, out of the view,
    // they shot both before any capture showed one moving).
    for (float x : {120.5f, 136.5f})
        map.objects.push_back(kit::DemoHeavyTank(0, x, kStartZ + 14.0f, 0));

    kit::LevelSettingsWriter level("Tessarok 2 level settings");
    // No game type: the front end's lists leave it out; it is started by name.
    level.Set("SLK_FILE", std::string("air.slk"))
        .Set("ENVIRONMENT_TYPE", std::string("GRASS_ENVIRONMENT"))
        .Set("USE_CLAN_AI", 1)
        .Set("USE_RABBLE", 0)
        .Set("INIT_ENERGY", 20000)
        // No money: with even 100 the AI raises SAM sites round its tower the moment the
        // player comes near, and they shoot the called bomber down before it reaches its target.
        .Set("INIT_IMPERIUM_MONEY", 0)
        .Set("FREE_BOMBERS", 2)
        .Set("FREE_AAVS", 2);
    return kit::WriteDemoMap(demo.root, "air", map, block) &&
           kit::WriteTextFile(demo.root + "/grids/air.lfl", level.Text());
}

bool AddAircraftModels(kit::DemoContent& demo) { return kit::AddDemoAircraftModels(demo.game); }

}  // namespace

TESSAROK_DEMO_PART(0, "aircraft models", AddAircraftModels);
TESSAROK_DEMO_PART(20, "air level", MakeAir);
