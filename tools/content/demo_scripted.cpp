// The demo's scripted level "grids\scripted.lfl": a small flat map "scripted.slk" with the
// human start to the south facing north and the Imperium's to the north; two named Imperium
// heavy tanks, RAIDER1 48 cells ahead of the human start and RAIDER2 25 cells off to the east,
// and a human tank ESCORT beside the start; the human side's site with
// its tower behind the start and a free site to the east; a patrol path ahead, the second
// raider's round to the east, a gate line west of the start and a teleporter TP1; the training
// sounds of group 3; the Imperium's AI in play; and the mission script "scripted.bws", which
// declares a variable of every kind, among them the map's names and places, reads a section
// in single player only and skips one for network games that would not compile here. Its
// statements run every 32 ticks: whether the Wraith is at its start, a reward for each
// raider gone, the escort's loss and the gate told once, the mission's phases (a greeting,
// the raiders sent on their rounds after 3 seconds, their end counted, the victory), scenes on the
// game clock (a briefing banner with its sound and a message, a reinforcement tank, the gate
// lowered and a power-up, a raider destroyed and its loss told), and the objectives: the
// debriefing's lines and par time, two free light tanks and a navigation point on the gate
// at the start (the script ending the mission itself, not the default victory test), a nuke
// on the first raider at 12 seconds, the bonus won when both raiders are gone within the par
// time.
//
// The second level "grids\scriptlost.lfl" plays the same map with "scriptlost.bws": the
// escort is blown up at 10 seconds, its objective failed and the mission lost.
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
    // The first one far ahead, and its patrol beyond it: out of the escort's reach (a human
    // tank engages the head-up display's target up to 15000 away, and its homing missiles
    // end a heavy tank within seconds), so that it is the script's nuke that takes it.
    kit::MapObjectDef raider1 = kit::DemoHeavyTank(kit::kDemoImperiumOwner, kStartX - 2.0f, kStartZ + 48.0f, 180);
    raider1.name = "RAIDER1";
    // The second one as far from the start, off to the east and a little behind it: beyond
    // the reach of the escort's column (the reinforcement joins it at 5 s) all the way along
    // its round, so that nothing but the script destroys it at 20 s, whatever the shots
    // exchanged ahead of the start.
    kit::MapObjectDef raider2 = kit::DemoHeavyTank(kit::kDemoImperiumOwner, kStartX + 24.62f, kStartZ - 4.34f, 200);
    raider2.name = "RAIDER2";
    kit::MapObjectDef escort = kit::DemoHeavyTank(0, kStartX - 4.0f, kStartZ + 2.0f, 0);
    escort.name = "ESCORT";
    map.objects = {raider1, raider2, escort};
    // A patrol round the field ahead, round for ever; the gate line runs north-south west
    // of the start.
    kit::MapPathDef patrol{"patrol", 1, true, {{120, 92, 0}, {140, 92, 0}, {140, 122, 0}, {120, 122, 0}}};
    kit::MapPathDef gate{"gate_west", 0, true, {{100, 30, 0}, {100, 60, 0}}};
    // The second raider's round, off to the east, out of the escort's fight until the script
    // destroys it.
    kit::MapPathDef eastRound{"east_round", 1, true, {{165, 75, 0}, {180, 75, 0}, {180, 100, 0}, {165, 100, 0}}};
    map.paths = {patrol, gate, eastRound};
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

constexpr int kParTimeSeconds = 90;

// v := n.
void Set(kit::ScriptWriter& s, const std::string& variable, int n)
{
    s.Action("CHANGE_VBL " + variable + " SET " + std::to_string(n));
}

// The debriefing's objectives told once at the start, with two free light tanks and a
// navigation point on the gate; the script ends the mission itself, so the default victory
// test is off. At 12 seconds, on its patrol, a nuke on the first raider, where it stands.
void AddObjectives(kit::ScriptWriter& script)
{
    script.Comment("The objectives, the free tanks and the gate's navigation point, once.")
        .If("VBL_TEST objectivesSet EQUAL 0", true,
            [](kit::ScriptWriter& s) {
                s.Evaluate("objectivesSet", "DEBRIEF_SUMMARY " + kit::ScriptText("Raiders came for the west gate."))
                    .Action("DEBRIEF_PRIMARY 0 1 " + kit::ScriptText("Hold the west gate"))
                    .Action("DEBRIEF_SECONDARY 0 1 " + kit::ScriptText("Keep the escort alive"))
                    .Action("DEBRIEF_BONUS 0 0 " + kit::ScriptText("Destroy both raiders in time"))
                    .Action("PAR_TIME " + kit::ScriptText("00 : 01 : 30"))
                    .Action("FREE_UNITS 0 PLR_LIGHTTANK 2")
                    .Action("SET_NAV_POINT gatePost ON")
                    .Action("SET_USE_DEFAULT_VICTORY 0");
            })
        .Comment("Every run counted.")
        .Action("CHANGE_VBL runs ADD 1")
        .Comment("At 12 seconds the first raider is nuked where it stands.")
        .If("AND ( AND ( VBL_TEST GAME_TIME GREATER_THAN_EQUAL 12 VBL_TEST nuked EQUAL 0 ) IS_ALIVE RAIDER1 )", false,
            [](kit::ScriptWriter& s) {
                s.Action("GET_LOCATION RAIDER1 nukeAt").Evaluate("nuked", "NUKE_IT 0 nukeAt");
            });
}

// The script's scenes on the game clock, each played once (its first action's EVALUATE is
// its guard): at 1 s the briefing banner, its sound and a message; at 5 s a reinforcement
// tank ahead of the Wraith in the escort's column and the first raider sent on patrol; at 8 s
// the west gate lowered and a health power-up 3 cells from the Wraith; at 20 s the second
// raider destroyed, and a message once it is seen gone.
void AddActionScenes(kit::ScriptWriter& script)
{
    auto at = [](int seconds, const char* guard) {
        return "AND ( VBL_TEST GAME_TIME GREATER_THAN_EQUAL " + std::to_string(seconds) + " VBL_TEST " + guard +
               " EQUAL 0 )";
    };
    script.Comment("The scenes of the game clock, each once.")
        .If(at(1, "briefed"), false,
            [](kit::ScriptWriter& s) {
                s.Evaluate("briefed", "SHOW_BILLBOARD " + kit::ScriptText("Hold the west gate") + " 6")
                    .Action("PLAY_SOUND SCRBRIEF")
                    .Action("PLAY_MESSAGE " + kit::ScriptText("Reinforcements inbound"));
            })
        .If(at(5, "reinforced"), false,
            [](kit::ScriptWriter& s) {
                s.Evaluate("reinforced", "CREATE_UNIT REINF1 0 AI_TANK reinforce YAW ( 90 ) ESCORT NULL")
                    .Action("SET_MOVEMENT_PATH RAIDER1 patrol");
            })
        .If(at(8, "gateShut"), false,
            [](kit::ScriptWriter& s) {
                s.Evaluate("gateShut", "SET_GATE gate_west 0")
                    .Action("GET_LOCATION HTANK 0 dropSpot 3")
                    .Action("CREATE_FIXED_PU MEDKIT 0 dropSpot PU_HEALTH 250");
            })
        .If(at(20, "struck"), false,
            [](kit::ScriptWriter& s) { s.Evaluate("struck", "DESTROY_UNIT RAIDER2"); })
        .If("AND ( DIED_VIOLENT RAIDER2 VBL_TEST mourned EQUAL 0 )", false, [](kit::ScriptWriter& s) {
            s.Evaluate("mourned", "PLAY_MESSAGE " + kit::ScriptText("Raider down"));
        });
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
        .VNameList("rounds", {"patrol", "east_round"})
        .VNameList("escort", {"ESCORT", "HTANK0"})
        .Comment("The script's state: its phase, where the Wraith is, what was done once.")
        .VInt("phase", 0)
        .VInt("atHome", 0)
        .VInt("k", 0)
        .VInt("greeted", 0)
        .VInt("gateOpened", 0)
        .VInt("escortLost", 0)
        .VInt("won", 0)
        .VIntList("paid", {0, 0})
        .VLoc("gatePost", kit::ScriptLoc::Cells(104, 45))
        .Comment("The scenes' guards and places.")
        .VInt("briefed", 0)
        .VInt("reinforced", 0)
        .VInt("gateShut", 0)
        .VInt("struck", 0)
        .VInt("mourned", 0)
        .VLoc("reinforce", kit::ScriptLoc::Cells(kStartX + 2.0f, kStartZ + 8.0f))
        .VLoc("dropSpot", kit::ScriptLoc::Cells(kStartX, kStartZ))
        .Comment("The objectives' state: told, the raiders left, the runs, the nuke and where it falls.")
        .VInt("objectivesSet", 0)
        .VInt("raidersLeft", 2)
        .VInt("runs", 0)
        .VInt("nuked", 0)
        .VLoc("nukeAt", kit::ScriptLoc::Cells(130, 95))
        .BeginSection(kit::ScriptSection::SinglePlayerOnly)
        .Comment("Read in single player only.")
        .VInt("solo", 1)
        .EndSection()
        .BeginSection(kit::ScriptSection::MultiplayerOnly)
        .Comment("Skipped outside a network game; this line would not compile.")
        .Line("VDECL VINT 9lives 9")
        .EndSection();

    script.Comment("Every 32 ticks: whether the Wraith is still at its start.")
        .If(
            "CLOSE_PT HTANK 0 home 3", true, [](kit::ScriptWriter& s) { Set(s, "atHome", 1); },
            [](kit::ScriptWriter& s) { Set(s, "atHome", 0); });
    script.Comment("Each raider gone pays its reward, once.")
        .For("k", 0, 1, [](kit::ScriptWriter& s) {
            s.If("AND ( LIVED_AND_DIED raiders [ k ] VBL_TEST paid [ k ] EQUAL 0 )", false,
                 [](kit::ScriptWriter& t) { t.Evaluate("paid [ k ]", "CHANGE_VBL PLAYER_MONEY 0 ADD rewards [ k ]"); });
        });
    script.Comment("The escort's loss is told once; the gate opens once for the Wraith.")
        .If("AND ( DIED_VIOLENT ESCORT VBL_TEST escortLost EQUAL 0 )", false,
            [](kit::ScriptWriter& s) {
                s.Evaluate("escortLost", "PLAY_MESSAGE 0 {The escort is lost.}")
                    .Action("DEBRIEF_SECONDARY 0 0 " + kit::ScriptText("Keep the escort alive"));
            })
        .If("AND ( CLOSE_PT HTANK 0 gatePost 6 VBL_TEST gateOpened EQUAL 0 )", false,
            [](kit::ScriptWriter& s) { s.Evaluate("gateOpened", "SET_GATE gate_west 0"); });
    script.Comment("The mission's phases: the greeting, the raiders sent on patrol after 3 seconds, the Imperium's "
                   "heavy tanks counted to their end, the victory.")
        .Switch(
            "phase", 0,
            {{0,
              [](kit::ScriptWriter& s) {
                  s.If("VBL_TEST greeted EQUAL 0", true, [](kit::ScriptWriter& t) {
                      t.Evaluate("greeted", "SHOW_BILLBOARD 0 {Raiders ahead: hold the line.} 4");
                  });
                  s.If("VBL_TEST GAME_TIME GREATER_THAN_EQUAL 3", false,
                       [](kit::ScriptWriter& t) { Set(t, "phase", 1); });
              }},
             {1,
              [](kit::ScriptWriter& s) {
                  s.For("k", 0, 1, [](kit::ScriptWriter& t) {
                      t.If("IS_ALIVE raiders [ k ]", true,
                           [](kit::ScriptWriter& u) { u.Action("SET_MOVEMENT_PATH raiders [ k ] rounds [ k ]"); });
                  });
                  Set(s, "phase", 2);
              }},
             {2,
              [](kit::ScriptWriter& s) {
                  s.Action("COUNT_OBJECTS 4 AI_TANK raidersLeft");
                  s.If("VBL_TEST raidersLeft EQUAL 0", false, [](kit::ScriptWriter& t) { Set(t, "phase", 3); });
              }}},
            [](kit::ScriptWriter& s) {
                s.If("VBL_TEST won EQUAL 0", true, [](kit::ScriptWriter& t) {
                    t.If("VBL_TEST GAME_TIME LESS_THAN " + std::to_string(kParTimeSeconds), true,
                         [](kit::ScriptWriter& u) {
                             u.Action("DEBRIEF_BONUS 0 1 " + kit::ScriptText("Destroy both raiders in time"));
                         });
                    t.Evaluate("won", "END_MISSION 0 1 3 " + kit::ScriptText("All raiders destroyed."));
                });
            });
    AddActionScenes(script);
    AddObjectives(script);
    return script.Text();
}

// The lost escort: blown up at 10 seconds; once it is seen gone, its objective failed and
// the mission lost.
std::string ScriptLostScript()
{
    kit::ScriptWriter script;
    script.Comment("The demo's lost mission: the escort is blown up and the mission lost.")
        .VInt("struck", 0)
        .VInt("lost", 0);
    script.Comment("At 10 seconds the escort is blown up.")
        .If("AND ( VBL_TEST GAME_TIME GREATER_THAN_EQUAL 10 VBL_TEST struck EQUAL 0 )", false,
            [](kit::ScriptWriter& s) { s.Evaluate("struck", "DESTROY_UNIT ESCORT"); })
        .Comment("Once it is gone the mission is lost.")
        .If("AND ( DIED_VIOLENT ESCORT VBL_TEST lost EQUAL 0 )", false, [](kit::ScriptWriter& s) {
            s.Action("DEBRIEF_PRIMARY 0 0 " + kit::ScriptText("Keep the escort alive"))
                .Evaluate("lost", "END_MISSION 0 0 2 " + kit::ScriptText("The escort was lost."));
        });
    return script.Text();
}

// The level settings of the scripted map with the script.
std::string ScriptedLevel(const std::string& script)
{
    kit::LevelSettingsWriter level("Tessarok 2 level settings");
    level.Set("SLK_FILE", std::string("scripted.slk"))
        .Set("SCRIPT_FILE", script)
        .Set("ENVIRONMENT_TYPE", std::string("GRASS_ENVIRONMENT"))
        .Set("USE_CLAN_AI", 1)
        .Set("USE_RABBLE", 0)
        .Set("INIT_ENERGY", 5000)
        .Set("LOAD_TRAINING_SOUNDS", 3);
    return level.Text();
}

bool MakeScripted(kit::DemoContent& demo)
{
    return kit::WriteDemoMap(demo.root, "scripted", ScriptedMap(), kit::FlatDemoTerrain(0.0f)) &&
           kit::WriteTextFile(demo.root + "/grids/scripted.lfl", ScriptedLevel("scripted.bws")) &&
           kit::WriteTextFile(demo.root + "/grids/scripted.bws", ScriptedScript()) &&
           kit::WriteTextFile(demo.root + "/grids/scriptlost.lfl", ScriptedLevel("scriptlost.bws")) &&
           kit::WriteTextFile(demo.root + "/grids/scriptlost.bws", ScriptLostScript());
}

}  // namespace

TESSAROK_DEMO_PART(20, "scripted level", MakeScripted);
