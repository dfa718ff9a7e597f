// The front end's own levels: the three training missions "grids\training1.lfl" to
// "training3.lfl" on one small map (a free citadel site ahead of the human start, two
// parked human heavy tanks beside it), each with its description, and the custom folder's level
// "custom\custom1.lfl" on the citadels map. The training levels carry no game-type keyword,
// so the level lists never show them; the custom level is a quick-start level.
#include "content/demo.h"
#include "content/demolandscape.h"
#include "content/demoplaces.h"
#include "content/kitfile.h"
#include "content/levelwriter.h"
#include "content/mapwriter.h"

#include <string>

namespace {

const char* const kTrainingObjectives[3] = {
    "Drive the Wraith to the citadel ahead of you and claim it.",
    "Call in a building on the citadel's pads.",
    "Lead your two tanks to the citadel and hold it.",
};

bool MakeTrainingLevels(kit::DemoContent& demo)
{
    kit::TerrainBlock block = kit::FlatDemoTerrain(0.0f);
    kit::MapFile map;
    map.comments = {"The training ground: a free citadel ahead of the human start."};
    // The Imperium's start (unused: no AI plays here), then the human start.
    map.starts = {{200.5f, 200.5f, 270}, {128.5f, 100.5f, 0}};
    map.citadels = {kit::DemoSite(-1, 128, 116, 0)};
    for (float x : {120.5f, 136.5f})
        map.objects.push_back(kit::DemoHeavyTank(0, x, 104.5f, 0));
    if (!kit::WriteDemoMap(demo.root, "training", map, block))
        return false;
    const std::string grids = demo.root + "/grids/";
    for (int n = 1; n <= 3; ++n) {
        const std::string name = "training" + std::to_string(n);
        kit::LevelSettingsWriter level("Tessarok 2 training mission " + std::to_string(n));
        level.Set("SLK_FILE", std::string("training.slk"))
            .Set("MAP_TEXT", name + ".txt")
            .Set("ENVIRONMENT_TYPE", std::string("GRASS_ENVIRONMENT"))
            .Set("USE_CLAN_AI", 0)
            .Set("USE_RABBLE", 0)
            .Set("INIT_ENERGY", 5000)
            .Set("INIT_LIVES", 3);
        kit::MissionDescription description;
        description.preamble = {"Training mission " + std::to_string(n)};
        description.ranking = 0;
        description.objectives = {kTrainingObjectives[n - 1]};
        if (!kit::WriteTextFile(grids + name + ".lfl", level.Text()) ||
            !kit::WriteTextFile(grids + name + ".txt", kit::BuildMissionDescription(description)))
            return false;
    }
    return true;
}

bool MakeCustomLevel(kit::DemoContent& demo)
{
    kit::LevelSettingsWriter level("Tessarok 2 custom level");
    level.Comment("QUICKSTART")
        .Set("SLK_FILE", std::string("citadels.slk"))
        .Set("ENVIRONMENT_TYPE", std::string("GRASS_ENVIRONMENT"))
        .Set("USE_RABBLE", 0)
        .Set("INIT_ENERGY", 8000);
    return kit::WriteTextFile(demo.root + "/custom/custom1.lfl", level.Text());
}

}  // namespace

TESSAROK_DEMO_PART(20, "training levels", MakeTrainingLevels);
TESSAROK_DEMO_PART(21, "custom level", MakeCustomLevel);
