// The demo's map-objects level "grids\gates.lfl": a road north from the human start through
// the gate line "gate_north" (five segments across the road), the checkpoint line "cp_1"
// across the road beyond it and "cp_2" farther on; two teleporters beside the road, TPA
// showing the human side's colours and TPB switched off and on again by the script; a wood of
// every scenery variant along the road's west side, a tree on the road and both artifacts on
// it. The script "gates.bws" opens the gate when the Wraith is within 6 cells of it, raises it
// again 600 ticks later (counted by the script, which runs every 32 ticks), switches TPB off at
// 10 s and on at 14 s, and ends the mission once the Wraith has passed the second checkpoint.
#include "content/demo.h"
#include "content/demolandscape.h"
#include "content/demoplaces.h"
#include "content/levelwriter.h"
#include "content/mapwriter.h"
#include "content/scriptwriter.h"

#include <string>

namespace {

constexpr float kRoadX = 128.5f, kStartZ = 40.5f;
constexpr float kGateZ = 60.5f, kFirstCheckZ = 68.5f, kSecondCheckZ = 84.5f;
constexpr int kSceneryMapCode = 165;   // 165..183: the nineteen scenery variants
constexpr int kArtifactMapCode = 106;  // 106, 107: the two artifacts

kit::MapObjectDef Prop(int code, float x, float z, float heading)
{
    return kit::DemoObject(code, 0, x, z, heading);
}

kit::MapFile GatesMap()
{
    kit::MapFile map;
    map.comments = {"The demo's map-objects level: a gate line, two checkpoint lines, two teleporters, "
                    "a wood of every scenery model and both artifacts."};
    map.starts = {{kRoadX, 215.5f, 180}, {kRoadX, kStartZ, 0}};
    map.citadels = {kit::DemoSite(0, 110, 20, 0)};
    // The wood: every variant along the road's west side, two cells apart.
    for (int v = 0; v < 19; ++v)
        map.objects.push_back(Prop(kSceneryMapCode + v, kRoadX - 4.0f - float(v % 2) * 2.0f, kStartZ + 2.0f * float(v),
                                   float(v * 40)));
    // On the road: a tree, then both artifacts before the gate.
    map.objects.push_back(Prop(kSceneryMapCode, kRoadX, kStartZ + 6.0f, 0));
    map.objects.push_back(Prop(kArtifactMapCode, kRoadX, kStartZ + 10.0f, 0));
    map.objects.push_back(Prop(kArtifactMapCode + 1, kRoadX + 0.5f, kStartZ + 13.0f, 0));
    // Five segments across the road (a leg of 4.5 cells); the checkpoints across it beyond.
    map.paths = {{"gate_north", 0, true, {{kRoadX - 2.25f, kGateZ, 0}, {kRoadX + 2.25f, kGateZ, 0}}},
                 {"cp_1", 0, true, {{kRoadX - 3.0f, kFirstCheckZ, 0}, {kRoadX + 3.0f, kFirstCheckZ, 0}}},
                 {"cp_2", 0, true, {{kRoadX - 3.0f, kSecondCheckZ, 0}, {kRoadX + 3.0f, kSecondCheckZ, 0}}}};
    kit::MapTeleporterDef a;
    a.name = "TPA";
    a.heading = 90;
    // Both east of the road, far enough ahead to stand in the Wraith's view from its start.
    a.padX = kRoadX + 4.0f;
    a.padZ = kStartZ + 8.0f;
    a.destX = kRoadX;
    a.destZ = kSecondCheckZ + 6.0f;
    kit::MapTeleporterDef b = a;
    b.name = "TPB";
    b.heading = 0;
    b.padX = kRoadX + 4.0f;
    b.padZ = kStartZ + 14.0f;
    map.teleporters = {a, b};
    return map;
}

std::string GatesScript()
{
    kit::ScriptWriter script;
    script.Comment("The demo's map-objects level.")
        .VInt("opened", 0)
        .VInt("closed", 0)
        .VInt("openFor", 0)
        .VInt("coloured", 0)
        .VInt("tpOff", 0)
        .VInt("tpOn", 0)
        .VInt("won", 0)
        .VLoc("gatePost", kit::ScriptLoc::Cells(kRoadX, kGateZ));
    auto once = [](const std::string& condition, const char* guard) {
        return "AND ( " + condition + " VBL_TEST " + guard + " EQUAL 0 )";
    };
    script.Comment("TPA shows the human side's colours.")
        .If(once("VBL_TEST GAME_TIME GREATER_THAN_EQUAL 1", "coloured"), false,
            [](kit::ScriptWriter& s) { s.Evaluate("coloured", "SET_TPORT_OWNER TPA 0"); })
        .Comment("The gate sinks for the Wraith and rises again 600 ticks later, behind it.")
        .If(once("CLOSE_PT HTANK 0 gatePost 6", "opened"), false,
            [](kit::ScriptWriter& s) { s.Evaluate("opened", "SET_GATE gate_north 0"); })
        .If("AND ( VBL_TEST opened EQUAL 1 VBL_TEST openFor LESS_THAN 600 )", false,
            [](kit::ScriptWriter& s) { s.Action("CHANGE_VBL openFor ADD 32"); })
        .If(once("VBL_TEST openFor GREATER_THAN_EQUAL 600", "closed"), false,
            [](kit::ScriptWriter& s) { s.Evaluate("closed", "SET_GATE gate_north 1"); })
        .Comment("TPB off at 10 s, on again at 14 s.")
        .If(once("VBL_TEST GAME_TIME GREATER_THAN_EQUAL 10", "tpOff"), false,
            [](kit::ScriptWriter& s) { s.Evaluate("tpOff", "SET_TELEPORTER TPB 0"); })
        .If(once("VBL_TEST GAME_TIME GREATER_THAN_EQUAL 14", "tpOn"), false,
            [](kit::ScriptWriter& s) { s.Evaluate("tpOn", "SET_TELEPORTER TPB 1"); })
        .Comment("Past the second checkpoint the mission is won.")
        .If(once("VBL_TEST PLAYER_CP_LAST 0 EQUAL 2", "won"), false, [](kit::ScriptWriter& s) {
            s.Evaluate("won", "END_MISSION 0 1 5 " + kit::ScriptText("Both checkpoints passed."));
        });
    return script.Text();
}

bool MakeGates(kit::DemoContent& demo)
{
    kit::LevelSettingsWriter level("Tessarok 2 level settings");
    level.Set("SLK_FILE", std::string("gates.slk"))
        .Set("SCRIPT_FILE", std::string("gates.bws"))
        .Set("ENVIRONMENT_TYPE", std::string("GRASS_ENVIRONMENT"))
        .Set("USE_CLAN_AI", 0)
        .Set("USE_RABBLE", 0)
        .Set("INIT_ENERGY", 5000);
    return kit::WriteDemoMap(demo.root, "gates", GatesMap(), kit::FlatDemoTerrain(0.0f)) &&
           kit::WriteTextFile(demo.root + "/grids/gates.lfl", level.Text()) &&
           kit::WriteTextFile(demo.root + "/grids/gates.bws", GatesScript());
}

}  // namespace

TESSAROK_DEMO_PART(20, "map-objects level", MakeGates);
