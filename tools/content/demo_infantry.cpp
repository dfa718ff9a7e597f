// The demo's ground-unit levels. "grids\infantry.lfl": a human site with a tank upgrade
// building and a missile launcher, the rebels' soldier and tank buildings north of it (their
// commanders send squads at the human forces), Imperium soldiers and a swarm light tank by
// the human tank upgrade building, the Imperium's own site south of the human start, its
// tower within the view's reach of the start (a player turning round can lock it as the
// strike's target) and within the launcher's, flat open ground where wrecks come to rest
// and collectors fetch them every 10 s. The launcher stands on the site's west pad, the one
// the rebels' squads reach last. The level has its own palette, "grids\palettes\infantry.bmp"
// (kit::InfantryLevelPalette: the Imperium's and the rebels' soldiers and the rebels' tanks
// in colours of their own).
// "grids\convoy.lfl": three Imperium convoy trucks sent by the script "convoy.bws" along a
// road toward the human start, which stands on the road looking down it at them.
#include "content/demo.h"
#include "content/demolandscape.h"
#include "content/demoplaces.h"
#include "content/levelwriter.h"
#include "content/mapwriter.h"
#include "content/palette.h"
#include "content/scriptwriter.h"

#include <filesystem>
#include <string>

namespace {

// Map codes and owner codes of the rows.
constexpr int kSoldierCode = 64, kSwarmLightTankCode = 44, kConvoyTruckCode = 41;
constexpr int kSoldierBuildingCode = 96, kTankBuildingCode = 99;
constexpr int kRebelOwner = 5;
constexpr int kTankUpgradeKind = 2, kLauncherKind = 5;

kit::MapObjectDef Row(int code, int owner, float x, float z, float heading, const std::string& name = "NULL")
{
    kit::MapObjectDef o = kit::DemoObject(code, owner, x, z, heading);
    o.name = name;
    return o;
}

bool MakeInfantry(kit::DemoContent& demo)
{
    kit::MapFile map;
    map.comments = {"The demo's infantry: rebels north of the human site, Imperium soldiers at its gate."};
    map.starts = {{170.5f, 110.5f, 270}, {96.5f, 100.5f, 0}};
    kit::MapCitadelDef human = kit::DemoSite(0, 100, 110, kTankUpgradeKind);
    human.pads[2].kind = kLauncherKind;
    map.citadels = {human, kit::DemoSite(kit::kDemoImperiumOwner, 96, 74, 0)};
    // The rebels' buildings, 30 cells north of the human site.
    map.objects.push_back(Row(kSoldierBuildingCode, kRebelOwner, 96.5f, 140.5f, 180));
    map.objects.push_back(Row(kTankBuildingCode, kRebelOwner, 108.5f, 140.5f, 180));
    // Imperium soldiers and a swarm light tank by the tank upgrade building (pad 1, south-east).
    for (float x : {110.5f, 111.5f, 112.5f})
        map.objects.push_back(Row(kSoldierCode, kit::kDemoImperiumOwner, x, 103.5f, 270));
    map.objects.push_back(Row(kSwarmLightTankCode, kit::kDemoImperiumOwner, 114.5f, 106.5f, 270));

    kit::LevelSettingsWriter level("Tessarok 2 level settings");
    level.Set("SLK_FILE", std::string("infantry.slk"))
        .Set("PALETTE", std::string("infantry.bmp"))
        .Set("ENVIRONMENT_TYPE", std::string("GRASS_ENVIRONMENT"))
        .Set("USE_CLAN_AI", 1)
        .Set("USE_RABBLE", 1)
        .Set("INIT_ENERGY", 5000)
        .Set("FREE_SOLDIERS", 6)
        .Set("SOLDIER_RATE", 200)
        .Set("TANK_RATE", 400)
        .Set("COLLECTOR_RESPAWN_DELAY", 10);
    // A level palette is read for its colour table only.
    kit::Picture palette(1, 1);
    palette.colours = kit::InfantryLevelPalette();
    std::error_code made;
    std::filesystem::create_directories(demo.root + "/grids/palettes", made);
    return !made && kit::WriteBmp(demo.root + "/grids/palettes/infantry.bmp", palette) &&
           kit::WriteDemoMap(demo.root, "infantry", map, kit::FlatDemoTerrain(0.0f)) &&
           kit::WriteTextFile(demo.root + "/grids/infantry.lfl", level.Text());
}

// The trucks' road, west to east past the human start (cells).
constexpr float kRoadZ = 104.5f;
constexpr float kHumanOnRoadX = 115.5f;

bool MakeConvoy(kit::DemoContent& demo)
{
    kit::MapFile map;
    map.comments = {"The demo's convoy: three Imperium trucks on the road toward the human start."};
    // The human start stands on the road looking down it toward the oncoming trucks.
    map.starts = {{200.5f, 60.5f, 270}, {kHumanOnRoadX, kRoadZ, 270}};
    for (int i = 0; i < 3; ++i)
        map.objects.push_back(
            Row(kConvoyTruckCode, kit::kDemoImperiumOwner, 70.5f - 6.0f * float(i), kRoadZ, 90, "TRUCK" + std::to_string(i + 1)));
    kit::MapPathDef road;
    road.name = "road";
    road.points = {{80.0f, kRoadZ, 0}, {100.0f, kRoadZ, 0}, {130.0f, kRoadZ, 0}, {160.0f, kRoadZ, 0}};
    map.paths = {road};

    kit::ScriptWriter script;
    script.Comment("The demo convoy: the three trucks take the road once.")
        .VInt("sent", 0)
        .If("VBL_TEST sent EQUAL 0", false, [](kit::ScriptWriter& s) {
            s.Evaluate("sent", "SET_MOVEMENT_PATH TRUCK1 road")
                .Action("SET_MOVEMENT_PATH TRUCK2 road")
                .Action("SET_MOVEMENT_PATH TRUCK3 road");
        });

    kit::LevelSettingsWriter level("Tessarok 2 level settings");
    level.Set("SLK_FILE", std::string("convoy.slk"))
        .Set("SCRIPT_FILE", std::string("convoy.bws"))
        .Set("ENVIRONMENT_TYPE", std::string("GRASS_ENVIRONMENT"))
        .Set("USE_CLAN_AI", 1)
        .Set("USE_RABBLE", 0)
        .Set("INIT_ENERGY", 5000);
    return kit::WriteDemoMap(demo.root, "convoy", map, kit::FlatDemoTerrain(0.0f)) &&
           kit::WriteTextFile(demo.root + "/grids/convoy.lfl", level.Text()) &&
           kit::WriteTextFile(demo.root + "/grids/convoy.bws", script.Text());
}

}  // namespace

TESSAROK_DEMO_PART(20, "infantry level", MakeInfantry);
TESSAROK_DEMO_PART(20, "convoy level", MakeConvoy);
