// The demo campaign: the table "fonts\camp.cmp" of three campaigns (0: missions 0-2, 1: 3-4,
// 2: 5-6, each with 20000 start money) and its seven small levels "grids\camp01.lfl" ...
// "camp07.lfl", each the demo landscape with the Imperium in play and two of its light tanks
// in front of the Wraith's start, so that the Wraith's fire ends the mission by the default
// victory. Mission 0 unlocks 1 and 2; missions 1 and 2 share a map position.
#include "content/campaignwriter.h"
#include "content/demo.h"
#include "content/demolandscape.h"
#include "content/demoplaces.h"
#include "content/levelwriter.h"
#include "content/mapwriter.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kImperiumLightTankCode = 44;

kit::CampaignTable DemoCampaignTable()
{
    kit::CampaignTable t;
    t.comments = {"The demo campaigns: number, level, reveals, unlocks, text, x,y on the map, reward."};
    t.missionCount = 7;
    t.campaigns = {{0, 2, 20000}, {3, 4, 20000}, {5, 6, 20000}};
    t.missions = {
        {0, "camp01.lfl", "0", "1,2", "Clear the two tanks at the gate.", 120, 160, 5000},
        {1, "camp02.lfl", "", "", "Hold the west road.", 320, 220, 6000},
        {2, "camp03.lfl", "", "", "Hold the east road.", 320, 220, 6000},
        {3, "camp04.lfl", "3", "4", "Cross the river.", 160, 300, 7000},
        {4, "camp05.lfl", "", "", "Take the far bank.", 420, 300, 7000},
        {5, "camp06.lfl", "5", "6", "Reach the last citadel.", 200, 380, 8000},
        {6, "camp07.lfl", "", "", "End the war.", 460, 380, 9000},
    };
    return t;
}

bool MakeCampaignLevel(const kit::DemoContent& demo, int number)
{
    char name[16];
    snprintf(name, sizeof name, "camp%02d", number + 1);
    kit::MapFile map;
    map.comments = {std::string("The demo campaign's mission ") + name + ": two Imperium light tanks ahead."};
    map.starts = {{226.5f, 48.5f, 0}, {40.5f, 79.5f, 0}};
    for (float x : {40.5f, 42.5f}) {
        kit::MapObjectDef tank;
        tank.typeIndex = kImperiumLightTankCode;
        tank.owner = kit::kDemoImperiumOwner;
        tank.x = x;
        tank.z = 88.5f;
        tank.heading = 180;
        map.objects.push_back(tank);
    }
    const std::string base(name);
    kit::LevelSettingsWriter level("Tessarok 2 level settings");
    level.Set("SLK_FILE", base + ".slk")
        .Set("MAP_TEXT", base + ".txt")
        .Set("ENVIRONMENT_TYPE", std::string("GRASS_ENVIRONMENT"))
        .Set("USE_CLAN_AI", 1)
        .Set("USE_RABBLE", 0)
        .Set("USE_RANDOM_POWERUPS", 0)
        .Set("INIT_ENERGY", 20000);
    kit::MissionDescription description;
    description.preamble = {"Tessarok campaign mission"};
    description.objectives = {DemoCampaignTable().missions[size_t(number)].text, "Destroy every Imperium tank."};
    const std::string grids = demo.root + "/grids/";
    return kit::WriteDemoMap(demo.root, base, map, kit::DemoLandscapeTerrain()) &&
           kit::WriteTextFile(grids + base + ".lfl", level.Text()) &&
           kit::WriteTextFile(grids + base + ".txt", kit::BuildMissionDescription(description));
}

bool MakeDemoCampaign(kit::DemoContent& demo)
{
    const std::string table = kit::CampaignTableText(DemoCampaignTable());
    if (table.empty() || !kit::WriteTextFile(demo.root + "/fonts/camp.cmp", table)) {
        fprintf(stderr, "mkdemo: the campaign table cannot be written\n");
        return false;
    }
    for (int number = 0; number < 7; ++number)
        if (!MakeCampaignLevel(demo, number)) {
            fprintf(stderr, "mkdemo: campaign level %d cannot be written\n", number + 1);
            return false;
        }
    return true;
}

}  // namespace

// After the landscape, whose tile packs the maps share.
TESSAROK_DEMO_PART(20, "campaign", MakeDemoCampaign);
