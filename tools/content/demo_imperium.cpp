// The demo's Imperium level "grids\imperium.lfl" with its map: the Imperium's strategic AI in
// play, three sites in a row (the human side's to the west and the Imperium's to the east,
// each with its tower, and a free one between them), four Imperium heavy tanks by the
// Imperium's site and two human ones on the flanks of the human site, the human start south
// of the way between the human and the free site, near enough to both that the Imperium
// finds its tank by the free site once it has taken it, and clear of the way its tanks take.
#include "content/demo.h"
#include "content/demolandscape.h"
#include "content/demoplaces.h"
#include "content/levelwriter.h"
#include "content/mapwriter.h"

#include <string>

namespace {

bool MakeImperium(kit::DemoContent& demo)
{
    kit::TerrainBlock block = kit::FlatDemoTerrain(0.0f);
    kit::MapFile map;
    map.comments = {"The demo Imperium: its AI against a human site, with a free site between them."};
    // The Imperium's start, then the human start.
    map.starts = {{200.5f, 60.5f, 270}, {98.5f, 98.0f, 0}};
    map.citadels = {kit::DemoSite(0, 64, 128, 0), kit::DemoSite(-1, 128, 128, 0),
                    kit::DemoSite(kit::kDemoImperiumOwner, 192, 128, 0)};
    for (float x : {178.5f, 184.5f})
        for (float z : {116.5f, 140.5f})
            map.objects.push_back(kit::DemoHeavyTank(kit::kDemoImperiumOwner, x, z, 270));
    // The human tanks guard the flanks, clear of the road between the sites.
    for (float z : {104.5f, 152.5f})
        map.objects.push_back(kit::DemoHeavyTank(0, 60.5f, z, 90));

    kit::LevelSettingsWriter level("Tessarok 2 level settings");
    level.Comment("QUICKSTART")
        .Set("SLK_FILE", std::string("imperium.slk"))
        .Set("ENVIRONMENT_TYPE", std::string("GRASS_ENVIRONMENT"))
        .Set("USE_CLAN_AI", 1)
        .Set("USE_RABBLE", 0)
        .Set("INIT_ENERGY", 5000);
    return kit::WriteDemoMap(demo.root, "imperium", map, block) &&
           kit::WriteTextFile(demo.root + "/grids/imperium.lfl", level.Text());
}

}  // namespace

TESSAROK_DEMO_PART(20, "imperium level", MakeImperium);
