// The demo's Wraith level "grids\wraithfight.lfl": the human start on open ground, a free
// citadel whose call-in square begins about 2000 units ahead, a citadel of the player's own
// far behind the start (its square about 11000 units back, beyond its tower's reach of the
// tanks), two Imperium heavy tanks 3000 units either side of the free citadel's square, a health, a money and a weapon power-up on the
// way to it (placed by the script "wraithfight.bws" at 1 s) and a teleporter beside the way.
// Three lives, money for the free citadel's tower and a refit.
#include "content/demo.h"
#include "content/demolandscape.h"
#include "content/demoplaces.h"
#include "content/levelwriter.h"
#include "content/mapwriter.h"
#include "content/scriptwriter.h"

#include <string>

namespace {

constexpr float kStartX = 128.5f, kStartZ = 40.5f;

// A site round its centre cell with a square of 4 cells either side, the tower pad at the
// centre and three upgrade pads round it.
kit::MapCitadelDef Site(int owner, int cx, int cz)
{
    kit::MapCitadelDef c;
    c.owner = owner;
    c.claimValue = 6000;
    c.rects = {{cx - 6, cz - 6, cx + 6, cz + 6}};
    c.claim = {cx - 4, cz - 4, cx + 4, cz + 4};
    c.base = {float(cx) + 0.5f, float(cz) + 0.5f, 0};
    c.pads = {{float(cx) + 3.0f, float(cz) - 2.5f, 45, 0},
              {float(cx) + 3.0f, float(cz) + 3.0f, 135, 0},
              {float(cx) - 3.0f, float(cz) + 0.5f, 270, 0}};
    return c;
}

kit::MapFile WraithFightMap()
{
    kit::MapFile map;
    map.comments = {"The demo's Wraith level: a free citadel ahead, an own one behind, two Imperium tanks, "
                    "power-ups and a teleporter on the way."};
    map.starts = {{kStartX, 110.5f, 180}, {kStartX, kStartZ, 0}};
    // The free citadel's square from z 44 (3.5 cells, 1800 units ahead); the own one's up to
    // z 18, so far behind the start that its tower (which fires on what comes within 10000
    // units) leaves the tanks by the start alone.
    map.citadels = {Site(-1, 128, 48), Site(0, 128, 14)};
    // The tanks either side of the start, 3000 units off the near part of the free square
    // and out of reach of the tower that rises at its centre.
    map.objects.push_back(kit::DemoHeavyTank(kit::kDemoImperiumOwner, kStartX - 3.0f, kStartZ - 0.5f, 0));
    map.objects.push_back(kit::DemoHeavyTank(kit::kDemoImperiumOwner, kStartX + 3.0f, kStartZ - 0.5f, 0));
    kit::MapTeleporterDef gate;
    gate.name = "TPW";
    gate.heading = 0;
    gate.padX = kStartX + 4.0f;
    gate.padZ = kStartZ + 1.5f;
    gate.destX = kStartX;
    gate.destZ = 80.5f;
    map.teleporters = {gate};
    return map;
}

std::string WraithFightScript()
{
    kit::ScriptWriter script;
    script.Comment("The demo's Wraith level: the power-ups on the way to the free citadel.")
        .VInt("placed", 0)
        .VLoc("healthSpot", kit::ScriptLoc::Cells(kStartX, kStartZ + 1.0f))
        .VLoc("moneySpot", kit::ScriptLoc::Cells(kStartX, kStartZ + 2.0f))
        .VLoc("weaponSpot", kit::ScriptLoc::Cells(kStartX, kStartZ + 3.0f))
        .If("AND ( VBL_TEST GAME_TIME GREATER_THAN_EQUAL 1 VBL_TEST placed EQUAL 0 )", false,
            [](kit::ScriptWriter& s) {
                s.Evaluate("placed", "CREATE_FIXED_PU HEALTHKIT 0 healthSpot PU_HEALTH 25")
                    .Action("CREATE_FIXED_PU POWERCELL 0 moneySpot PU_MONEY 300")
                    .Action("CREATE_FIXED_PU WEAPONPACK 0 weaponSpot PU_SPECIAL_WEAPON_BOOST 1");
            });
    return script.Text();
}

bool MakeWraithFight(kit::DemoContent& demo)
{
    kit::LevelSettingsWriter level("Tessarok 2 level settings");
    level.Set("SLK_FILE", std::string("wraithfight.slk"))
        .Set("SCRIPT_FILE", std::string("wraithfight.bws"))
        .Set("ENVIRONMENT_TYPE", std::string("GRASS_ENVIRONMENT"))
        .Set("USE_CLAN_AI", 1)
        .Set("USE_RABBLE", 0)
        .Set("USE_RANDOM_POWERUPS", 0)
        .Set("INIT_LIVES", 3)
        .Set("INIT_ENERGY", 5000);
    return kit::WriteDemoMap(demo.root, "wraithfight", WraithFightMap(), kit::FlatDemoTerrain(0.0f)) &&
           kit::WriteTextFile(demo.root + "/grids/wraithfight.lfl", level.Text()) &&
           kit::WriteTextFile(demo.root + "/grids/wraithfight.bws", WraithFightScript());
}

}  // namespace

TESSAROK_DEMO_PART(20, "Wraith level", MakeWraithFight);
