// The demo level "grids\demo.lfl": played on the demo landscape, in its own sky-blue fog,
// with the Imperium's AI in play, free units to call in and random power-ups; and its
// mission description.
#include "content/demo.h"
#include "content/kitfile.h"
#include "content/levelwriter.h"

namespace {

// A colour of the sky ramp (row 14 of the demo palette): the fog and the frame's clear colour.
constexpr int kDemoFogColour = 234;

bool MakeDemoLevel(kit::DemoContent& demo)
{
    kit::LevelSettingsWriter level("Tessarok 2 demo level");
    level.Comment("QUICKSTART")
        .Comment("The demo landscape, its description and its fog.")
        .Set("SLK_FILE", std::string("demo.slk"))
        .Set("MAP_TEXT", std::string("demo.txt"))
        .Set("ENVIRONMENT_TYPE", std::string("GRASS_ENVIRONMENT"))
        .Set("FOG_COLOR", kDemoFogColour)
        .Set("SKY_SPEED", 1.5f)
        .Set("USE_CLAN_AI", 1)
        .Set("USE_RABBLE", 0)
        .Set("INIT_ENERGY", 5000)
        .Set("INIT_LIVES", 3)
        .Set("FREE_SOLDIERS", 3)
        .Set("FREE_LIGHTTANKS", 2)
        .Set("FREE_TANKS", 1)
        .Set("USE_RANDOM_POWERUPS", 1)
        .Range("POWERUP_RADIUS_RANGE", 3000, 6000)
        .Range("POWERUP_FREQ_RANGE", 20, 40)
        .Set("POWERUP_LIFESPAN", 60)
        .PowerUp("PU_MONEY", 3, 500)
        .PowerUp("PU_HEALTH", 2, 100)
        .PowerUp("PU_SOLDIERS", 1, 2)
        .PowerUp("PU_LIVES", 0, 1)
        .Set("IMPERIUM_EXPAND_RATE", 2400)
        .Set("IMPERIUM_BOOSTER_TYPE", std::string("Tank"));

    kit::MissionDescription description;
    description.preamble = {"Demo mission", "The ranking follows."};
    description.ranking = 2;
    description.objectives = {"Claim the citadels of the valley.", "Hold them against the Imperium.",
                              "Call in tanks from the citadels you hold.", "Destroy every Imperium tank."};

    const std::string grids = demo.root + "/grids/";
    return kit::WriteTextFile(grids + "demo.lfl", level.Text()) &&
           kit::WriteTextFile(grids + "demo.txt", kit::BuildMissionDescription(description));
}

}  // namespace

TESSAROK_DEMO_PART(20, "demo level", MakeDemoLevel);
