// The demo's level for saved games, "grids\savegame.lfl" with its map: the demo landscape with
// the human side's two citadels claimed, their towers standing and upgrade buildings on their
// pads, and four human heavy tanks parked ahead of the start. No Imperium, no rebels and no random
// power-ups, undithered terrain, and the Wraith out of the towers' and the tanks' reach: nothing
// in it draws a random number, so a run and its restored save draw the same frames.
#include "content/demo.h"
#include "content/demolandscape.h"
#include "content/demoplaces.h"
#include "content/levelwriter.h"
#include "content/mapwriter.h"

#include <string>

namespace {

constexpr int kTankUpgradeKind = 2;
constexpr int kLightTankUpgradeKind = 11;

bool MakeSaveGameLevel(kit::DemoContent& demo)
{
    kit::MapFile map;
    map.comments = {"The demo saved-game level: two human citadels and four parked tanks."};
    // The Imperium's start (unused: its AI is not in play), then the human start past the home
    // citadel, facing away from it. An idle tank or tower sweeps its turret at random while the
    // Wraith is within four world-grid cells (of 8 x 8 terrain cells) of it: the start lies five
    // or more from both towers' cells and from the tanks'. The second citadel is the landscape's
    // far free site, as the nearer one lies beside the start.
    map.starts = {{226.5f, 48.5f, 0}, {40.5f, 104.5f, 0}};
    map.citadels = {kit::DemoLandscapeSite(0, 0, {kTankUpgradeKind, kLightTankUpgradeKind, 0}),
                    kit::DemoLandscapeSite(3, 0, {kTankUpgradeKind, 0, 0})};
    // The tanks are parked ahead, beyond those four cells even when their guard rounds bring
    // them nearer.
    for (float x : {40.5f, 42.5f, 44.5f, 46.5f})
        map.objects.push_back(kit::DemoHeavyTank(0, x, 156.5f, 0));

    kit::LevelSettingsWriter level("Tessarok 2 level settings");
    level.Set("SLK_FILE", std::string("savegame.slk"))
        .Set("ENVIRONMENT_TYPE", std::string("GRASS_ENVIRONMENT"))
        .Set("USE_CLAN_AI", 0)
        .Set("USE_RABBLE", 0)
        .Set("USE_RANDOM_POWERUPS", 0)
        .Set("INIT_ENERGY", 20000)
        // Dithered terrain rounds its shades by noise drawn from a generator seeded at each
        // mission's set-up and consumed by every patch built since: a restored mission would
        // round them otherwise.
        .Set("DITHER_ON", 0);
    return kit::WriteDemoMap(demo.root, "savegame", map, kit::DemoLandscapeTerrain()) &&
           kit::WriteTextFile(demo.root + "/grids/savegame.lfl", level.Text());
}

}  // namespace

// After the landscape, whose tile packs the map shares.
TESSAROK_DEMO_PART(20, "saved-game level", MakeSaveGameLevel);
