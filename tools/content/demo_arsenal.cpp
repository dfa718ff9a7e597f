// The demo's arsenal level "grids\arsenal.lfl" with its map: open ground where the Wraith's
// projectiles are seen against standing targets. The human start faces north up open grass;
// Imperium heavy tanks stand 2000 units away 30 degrees right of the start's heading, 4000
// units away to the left, 8000 units straight ahead beyond a smooth grass ridge (the recon
// probe climbs it), and 10000 units due west over flat ground: a Jaeger missile turns its
// velocity by 1 a tick on each axis at 240 a tick, some 15 degrees over its life, so it bends
// onto that far tank when fired a few degrees off it (a tank 30 degrees off is out of reach);
// the Imperium's citadel is far to the north. The Wraith's weapons are the ones the front
// end's technology screen carries in: the level's tech-level keys arm the computer sides only.
// The level choice lists it (a quick-start level, with its description); four weapon
// power-ups lie on the way north (placed by the script "arsenal.bws" at 1 s): each loads one
// of the carried weapons, drawn at random, which is how the weapons whose records carry no
// rounds (the mortar, the discs, the anvil) get theirs.
#include "content/demo.h"
#include "content/demolandscape.h"
#include "content/demoplaces.h"
#include "content/kitfile.h"
#include "content/levelwriter.h"
#include "content/mapwriter.h"
#include "content/scriptwriter.h"
#include "content/terrainwriter.h"

#include <cmath>

namespace {

constexpr float kCell = 512.0f;   // world units a map cell spans
constexpr float kStartX = 128.5f, kStartZ = 40.5f;
// The ridge runs east-west across the way north, its crest this far ahead of the start.
constexpr float kRidgeAhead = 5600.0f, kRidgeHalfWidth = 1800.0f, kRidgeHeight = 700.0f;

// The tanks: distance from the start (units) and bearing east of north (degrees).
struct TankPlace {
    float distance, bearing;
};
constexpr TankPlace kTanks[] = {{2000.0f, 30.0f}, {4000.0f, -70.0f}, {8000.0f, 0.0f}, {10000.0f, -90.0f}};

kit::TerrainBlock ArsenalTerrain()
{
    kit::TerrainBlock block = kit::FlatDemoTerrain(0.0f);
    const float crestZ = kStartZ + kRidgeAhead / kCell;
    for (int z = 0; z <= block.rows; ++z) {
        // A raised cosine across the ridge: level ground on either side, no cliff to drive.
        const float d = std::fabs(float(z) - crestZ) * kCell / kRidgeHalfWidth;
        if (d >= 1.0f)
            continue;
        const float h = kRidgeHeight * 0.5f * (1.0f + std::cos(d * 3.14159265f));
        for (int x = 0; x <= block.cols; ++x)
            block.Height(x, z) = kit::TerrainHeightValue(h);
        if (z < block.rows)
            for (int x = 0; x <= block.cols; ++x)
                block.Shade(x, z) = uint8_t(float(z) < crestZ ? 230 : 160);   // lit on the south face
    }
    return block;
}

kit::MapFile ArsenalMap()
{
    kit::MapFile map;
    map.comments = {"The demo's arsenal level: open ground with a ridge, Imperium heavy tanks 2000, 4000, 8000 and "
                    "10000 units from the human start, ahead and to the sides."};
    map.starts = {{kStartX, 120.5f, 180}, {kStartX, kStartZ, 0}};
    map.citadels = {kit::DemoSite(kit::kDemoImperiumOwner, 128, 118, 0)};
    for (const TankPlace& t : kTanks) {
        const float b = t.bearing * 3.14159265f / 180.0f;
        map.objects.push_back(kit::DemoHeavyTank(kit::kDemoImperiumOwner, kStartX + std::sin(b) * t.distance / kCell,
                                                 kStartZ + std::cos(b) * t.distance / kCell, 180));
    }
    return map;
}

// The weapon power-ups, one every 512 units from 2048 units ahead of the start (cells),
// beyond the first stretch a run drives.
constexpr float kPowerupsAhead = 4.0f, kPowerupStep = 1.0f;
constexpr int kPowerups = 4;

std::string ArsenalScript()
{
    kit::ScriptWriter script;
    script.Comment("The demo's arsenal level: weapon power-ups on the way north.").VInt("placed", 0);
    for (int i = 0; i < kPowerups; ++i)
        script.VLoc("pack" + std::to_string(i + 1), kit::ScriptLoc::Cells(kStartX, kStartZ + kPowerupsAhead + kPowerupStep * float(i)));
    script.If("AND ( VBL_TEST GAME_TIME GREATER_THAN_EQUAL 1 VBL_TEST placed EQUAL 0 )", false, [](kit::ScriptWriter& s) {
        s.Evaluate("placed", "CREATE_FIXED_PU WEAPONPACK1 0 pack1 PU_SPECIAL_WEAPON_BOOST 1");
        for (int i = 1; i < kPowerups; ++i)
            s.Action("CREATE_FIXED_PU WEAPONPACK" + std::to_string(i + 1) + " 0 pack" + std::to_string(i + 1) +
                     " PU_SPECIAL_WEAPON_BOOST 1");
    });
    return script.Text();
}

kit::MissionDescription ArsenalDescription()
{
    kit::MissionDescription d;
    d.ranking = 2;
    d.objectives = {"Try the Wraith's weapons on the Imperium's heavy tanks.",
                    "Weapon power-ups lie on the way north."};
    return d;
}

bool MakeArsenal(kit::DemoContent& demo)
{
    kit::LevelSettingsWriter level("Tessarok 2 level settings");
    level.Comment("QUICKSTART")
        .Set("SLK_FILE", std::string("arsenal.slk"))
        .Set("MAP_TEXT", std::string("arsenal.txt"))
        .Set("SCRIPT_FILE", std::string("arsenal.bws"))
        .Set("ENVIRONMENT_TYPE", std::string("GRASS_ENVIRONMENT"))
        .Set("USE_CLAN_AI", 1)
        .Set("USE_RABBLE", 0)
        .Set("USE_RANDOM_POWERUPS", 0)
        .Set("INIT_LIVES", 3)
        .Set("INIT_ENERGY", 5000);
    return kit::WriteDemoMap(demo.root, "arsenal", ArsenalMap(), ArsenalTerrain()) &&
           kit::WriteTextFile(demo.root + "/grids/arsenal.lfl", level.Text()) &&
           kit::WriteTextFile(demo.root + "/grids/arsenal.bws", ArsenalScript()) &&
           kit::WriteTextFile(demo.root + "/grids/arsenal.txt", kit::BuildMissionDescription(ArsenalDescription()));
}

}  // namespace

TESSAROK_DEMO_PART(20, "arsenal level", MakeArsenal);
