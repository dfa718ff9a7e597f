// The demo's overhead map: the tank icon, each overhead folder's templates and button
// pictures, and the level "grids\fogmap.lfl" under fog of war: the player's citadel in the
// south-east with its tower, a heavy-tank and a light-tank upgrade building and a free pad,
// a free citadel in the middle, the Imperium's in the north-west, and a few tanks of each
// side, the human start beside its citadel.
#include "content/demo.h"
#include "content/demolandscape.h"
#include "content/demoplaces.h"
#include "content/levelwriter.h"
#include "content/mapwriter.h"
#include "content/overheadart.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kTankUpgradeKind = 2, kLightTankUpgradeKind = 11;
// The overhead folders and the display mode whose layout each is drawn for.
struct Folder {
    const char* path;
    int mode;
};
const Folder kFolders[] = {{"data\\overhead\\320x240", 0},
                           {"data\\overhead\\640x480", 1},
                           {"data\\overhead\\800x600", 3},
                           {"data\\overhead\\1024x768", 4}};

bool AddOverheadArt(kit::DemoContent& demo)
{
    bool ok = demo.game.AddStored("data\\overhead\\tankicon.bmp", kit::BuildBmp(kit::OverheadTankIcon()).Data());
    for (const Folder& f : kFolders)
        for (auto& [name, picture] : kit::BuildOverheadFolderPictures(f.mode))
            ok = ok && demo.game.AddStored(std::string(f.path) + "\\" + name, kit::BuildBmp(picture).Data());
    if (!ok)
        fprintf(stderr, "mkdemo: the overhead map's pictures could not be added\n");
    return ok;
}

bool MakeFogMap(kit::DemoContent& demo)
{
    kit::TerrainBlock block = kit::FlatDemoTerrain(0.0f);
    // A sunken field in the far south-west: the open ground is then the picture's light end.
    kit::AddDemoWall(block, 200, 20, 230, 50, -96.0f);
    kit::MapFile map;
    map.comments = {"The demo overhead map: fog of war over three citadels and two sides."};
    // The Imperium's start, then the human start beside its citadel.
    map.starts = {{196.5f, 196.5f, 270}, {64.5f, 78.5f, 180}};
    kit::MapCitadelDef own = kit::DemoSite(0, 64, 64, kTankUpgradeKind);
    own.pads[1].kind = kLightTankUpgradeKind;
    map.citadels = {own, kit::DemoSite(-1, 128, 128, 0), kit::DemoSite(kit::kDemoImperiumOwner, 192, 192, 0)};
    for (float x : {58.5f, 70.5f})
        map.objects.push_back(kit::DemoHeavyTank(0, x, 84.5f, 180));
    for (float x : {180.5f, 200.5f, 150.5f})
        map.objects.push_back(kit::DemoHeavyTank(kit::kDemoImperiumOwner, x, 176.5f, 0));

    kit::LevelSettingsWriter level("Tessarok 2 level settings");
    level.Comment("QUICKSTART CAMPAIGN")
        .Set("SLK_FILE", std::string("fogmap.slk"))
        .Set("ENVIRONMENT_TYPE", std::string("GRASS_ENVIRONMENT"))
        .Set("USE_RABBLE", 0)
        .Set("INIT_ENERGY", 20000)
        .Set("FOG_O_WAR", 1)
        .Set("FOG_COLOR", 4 * 16 + 3);
    return kit::WriteDemoMap(demo.root, "fogmap", map, block) &&
           kit::WriteTextFile(demo.root + "/grids/fogmap.lfl", level.Text());
}

}  // namespace

TESSAROK_DEMO_PART(0, "overhead art", AddOverheadArt);
TESSAROK_DEMO_PART(20, "fogmap level", MakeFogMap);
