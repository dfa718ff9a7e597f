// The demo's Imperium level "grids\imperium.lfl" with its map: the Imperium's strategic AI in
// play over six sites. Two human sites in the west with their towers and upgrade
// buildings (two on the first, one on the second), a field of human tanks before them; two
// Imperium sites in the east with the soldier, tank, AAV and bomber upgrade buildings its
// call-ins need; two free sites between, the nearer one the initial squad's. The human
// start lies in a corridor between two rock walls, south-west of the nearer free site and
// just far enough from it that once the Imperium holds it its tower, swinging in under the
// transport ship, counts as threatened while the site's defenders and the player stay out of
// each other's reach and the player is exposed to a hunt, whose routes the walls keep few.
// The second human site, the one the Imperium's scores pick for its first wave, stands just
// beyond the player's cover west of the corridor, so the wave's gunships come within the
// radar's reach on their way to its tower. The level's keys make expansion, defence, waves
// and hunts come within the first minutes, and give the Imperium the money for its base
// plan, the KillerSat booster whose launcher strikes the human citadels pad by pad, and mines
// round the sites it takes.
#include "content/demo.h"
#include "content/demolandscape.h"
#include "content/demoplaces.h"
#include "content/levelwriter.h"
#include "content/mapwriter.h"

#include <string>

namespace {

// A site round its centre cell with the kinds on its three upgrade pads, all of them east
// of the tower (the side away from the corridor).
kit::MapCitadelDef Site(int owner, int cx, int cz, int kind1, int kind2, int kind3)
{
    kit::MapCitadelDef c = kit::DemoSite(owner, cx, cz, kind1);
    c.pads[1].kind = kind2;
    c.pads[2] = {float(cx) + 4.5f, float(cz) + 0.5f, 90, kind3};
    return c;
}

// The second human site, west of the corridor and a little north of the player's start. Its
// tower, the nearest of its buildings to the start, stands 32.8 cells west and 6 north of it:
// farther than 18000 by the octagonal measure, so the player counts as out of the site's
// cover and may be hunted, and farther than 16384 on one axis, so the launcher's target is
// chosen (and taunted) rather than struck at once for its owner standing by it; yet 17100
// straight, inside the radar's reach of 20480. Its tank upgrade stands on the pad beyond.
kit::MapCitadelDef NearSite(int cx, int cz)
{
    kit::MapCitadelDef c = kit::DemoSite(0, cx, cz, 0);
    c.pads[2].kind = 2;
    return c;
}

bool MakeImperium(kit::DemoContent& demo)
{
    // The sites, the corridor and the routes between them on level ground; hills beyond.
    kit::TerrainBlock block = kit::ReliefDemoTerrain(2311, 1400.0f, {{30, 44, 236, 226}});
    // The corridor: ten cells wide (five area cells), eighty long.
    kit::AddDemoWall(block, 114, 106, 117, 186, 1500.0f);
    kit::AddDemoWall(block, 128, 106, 131, 186, 1500.0f);
    // A rock bank north of the nearer free site, 20 to 25 cells out, with a gate seven cells
    // wide: the only ground round that site where the Imperium's mine masks find a way in,
    // beyond the player's reach.
    kit::AddDemoWall(block, 136, 86, 146, 91, 1500.0f);
    kit::AddDemoWall(block, 154, 86, 164, 91, 1500.0f);

    kit::MapFile map;
    map.comments = {"The demo Imperium: its AI against two human sites, with two free sites between them."};
    // The Imperium's start (its squads' too), then the human start in the corridor, 28 cells
    // west and 35 south of the nearer free site's tower: the tower's pad just outside the
    // player's reach, the tower in it as the ship swings it in from the south-east.
    map.starts = {{230.5f, 110.5f, 270}, {122.3f, 146.5f, 0}};
    map.citadels = {
        // The first human site, the launcher's first target, holds a soldier and a tank
        // upgrade: its pads lie under the salvo's scatter, and a building there may fall
        // before the tower or with it; the second is the pad the sweep moves on to then.
        Site(0, 50, 60, 1, 2, 0),                                   // human, soldier and tank upgrades
        NearSite(89, 140),                                          // human, tank upgrade
        Site(-1, 150, 111, 0, 0, 0),                                // free, the nearer
        Site(-1, 150, 210, 0, 0, 0),                                // free, the farther
        Site(kit::kDemoImperiumOwner, 210, 70, 1, 2, 0),            // soldier and tank upgrades
        Site(kit::kDemoImperiumOwner, 210, 160, 3, 4, 0),           // AAV and bomber upgrades
    };
    // The human tank field before the human sites, clear of the corridor.
    for (float z : {70.5f, 110.5f, 150.5f})
        map.objects.push_back(kit::DemoHeavyTank(0, 72.5f, z, 90));

    kit::LevelSettingsWriter level("Tessarok 2 level settings");
    level.Comment("QUICKSTART")
        .Set("SLK_FILE", std::string("imperium.slk"))
        .Set("ENVIRONMENT_TYPE", std::string("GRASS_ENVIRONMENT"))
        .Set("USE_CLAN_AI", 1)
        // The level's own AI settings hold (no forced set).
        .Set("USE_RABBLE", 1)
        .Set("INIT_ENERGY", 5000)
        .Set("IMPERIUM_EXPAND_RATE", 1920)
        .Set("IMPERIUM_ATTACK_RATE", 1280)
        .Set("IMPERIUM_ATTACK_WAVES", 1)
        .Set("ATTACK_PLAYER_RATE", 100)
        .Set("IMPERIUM_DEFENSIVE_AAVS", 1)
        // Money for the base plan and the launcher; the KillerSat booster striking every 480
        // ticks, sweeping the pads and repeating; mines round the sites the Imperium takes.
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
