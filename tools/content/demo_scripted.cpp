// The demo's scripted level "grids\scripted.lfl": a small flat map "scripted.slk" with the
// human start to the south facing north and the Imperium's to the north; two named Imperium
// heavy tanks, RAIDER1 and RAIDER2, 25 cells ahead of the human start, and a human tank
// ESCORT beside it; the human side's site with its tower behind the start and a free site to
// the east; a patrol path, a gate line west of the start and a teleporter TP1; the training
// sounds of group 3; the Imperium's AI in play; and the mission script "scripted.bws", which declares a variable of
// every kind, among them the map's names and places, reads a section in single player only
// and skips one for network games that would not compile here.
#include "content/demo.h"
#include "content/demolandscape.h"
#include "content/demoplaces.h"
#include "content/levelwriter.h"
#include "content/mapwriter.h"
#include "content/scriptwriter.h"

#include <string>

namespace {

constexpr float kStartX = 128.5f, kStartZ = 40.5f;

kit::MapFile ScriptedMap()
{
    kit::MapFile map;
    map.comments = {"The demo's scripted level: named tanks, two sites, a path, a gate line and a teleporter."};
    // The Imperium's start to the north, then the human start to the south facing north.
    map.starts = {{kStartX, 215.5f, 180}, {kStartX, kStartZ, 0}};
    map.citadels = {kit::DemoSite(0, 128, 20, 0), kit::DemoSite(-1, 180, 128, 0)};
    kit::MapObjectDef raider1 = kit::DemoHeavyTank(kit::kDemoImperiumOwner, kStartX - 2.0f, kStartZ + 25.0f, 180);
    raider1.name = "RAIDER1";
    kit::MapObjectDef raider2 = kit::DemoHeavyTank(kit::kDemoImperiumOwner, kStartX + 2.0f, kStartZ + 25.0f, 180);
    raider2.name = "RAIDER2";
    kit::MapObjectDef escort = kit::DemoHeavyTank(0, kStartX - 4.0f, kStartZ + 2.0f, 0);
    escort.name = "ESCORT";
    map.objects = {raider1, raider2, escort};
    // A patrol round the field ahead, round for ever; the gate line runs north-south west
    // of the start.
    kit::MapPathDef patrol{"patrol", 1, true, {{120, 80, 0}, {140, 80, 0}, {140, 110, 0}, {120, 110, 0}}};
    kit::MapPathDef gate{"gate_west", 0, true, {{100, 30, 0}, {100, 60, 0}}};
    map.paths = {patrol, gate};
    kit::MapTeleporterDef tp;
    tp.name = "TP1";
    tp.heading = 90;
    tp.padX = 150.5f;
    tp.padZ = 45.5f;
    tp.destX = 170.5f;
    tp.destZ = 120.5f;
    map.teleporters = {tp};
    return map;
}

std::string ScriptedScript()
{
    kit::ScriptWriter script;
    script.Comment("The demo's scripted level: a variable of every kind.")
        .VInt("wave", 0)
        .VInt("countdown", -12)
        .VLoc("home", kit::ScriptLoc::Cells(kStartX, kStartZ))
        .VLoc("ahead", kit::ScriptLoc::Vec(0, 25, 0))
        .VIntList("rewards", {100, 250, 500})
        .VLocList("sites", {kit::ScriptLoc::Cells(128, 20), kit::ScriptLoc::Cells(180, 128)})
        .VNameList("raiders", {"RAIDER1", "RAIDER2"})
        .VNameList("escort", {"ESCORT", "HTANK0"})
        .BeginSection(kit::ScriptSection::SinglePlayerOnly)
        .Comment("Read in single player only.")
        .VInt("solo", 1)
        .EndSection()
        .BeginSection(kit::ScriptSection::MultiplayerOnly)
        .Comment("Skipped outside a network game; this line would not compile.")
        .Line("VDECL VINT 9lives 9")
        .EndSection();
    return script.Text();
}

bool MakeScripted(kit::DemoContent& demo)
{
    kit::LevelSettingsWriter level("Tessarok 2 level settings");
    level.Set("SLK_FILE", std::string("scripted.slk"))
        .Set("SCRIPT_FILE", std::string("scripted.bws"))
        .Set("ENVIRONMENT_TYPE", std::string("GRASS_ENVIRONMENT"))
        .Set("USE_CLAN_AI", 1)
        .Set("USE_RABBLE", 0)
        .Set("INIT_ENERGY", 5000)
        .Set("LOAD_TRAINING_SOUNDS", 3);
    return kit::WriteDemoMap(demo.root, "scripted", ScriptedMap(), kit::FlatDemoTerrain(0.0f)) &&
           kit::WriteTextFile(demo.root + "/grids/scripted.lfl", level.Text()) &&
           kit::WriteTextFile(demo.root + "/grids/scripted.bws", ScriptedScript());
}

}  // namespace

TESSAROK_DEMO_PART(20, "scripted level", MakeScripted);
