// Fuzz target: mission scripts ("grids\<SCRIPT_FILE>"). The input is compiled as the level's
// script, in a network game and in single player, in the fuzz world (its object bank, map and
// ten players), as mission set-up compiles it: it compiles, or it does not and the first
// error is recorded with its line; a script that compiles runs twice in play (one holding
// more than one FOR is not run: loops inside loops may run for as long as they say), and what
// its actions made or changed there is put back. Then the same bytes are read as a run of
// conditions and texts over the single-player compilation's variables, each built, evaluated
// or written out and deleted. The sounds are the demo's sound table.
#include "fuzz/fuzz.h"
#include "fuzz/fuzzworld.h"

#include "content/scriptwriter.h"
#include "mission/debrieftext.h"
#include "mission/level.h"
#include "mission/namedobject.h"
#include "mission/script.h"
#include "mission/scriptcond.h"
#include "mission/scriptfile.h"
#include "mission/scriptread.h"
#include "mission/scripttext.h"
#include "mission/scriptvars.h"
#include "net/session.h"
#include "platform/textutil.h"
#include "player/overhead.h"
#include "sound/soundman.h"
#include "world/objects/objtype.h"
#include "world/objects/tickmessage.h"
#include "world/sides/humanplayer.h"
#include "world/sides/missionend.h"
#include "world/sides/player.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<SoundInfo> sSounds;

void Prepare()
{
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    bool ok = false;
    FuzzBytes table = ReadFuzzFile(FuzzDemoPath("fonts/audioinfo.txt"), &ok);
    FuzzCheck(ok);
    sSounds.resize(kSoundCount);
    memset(sSounds.data(), 0, sizeof(SoundInfo) * sSounds.size());
    ParseAudioInfo(table.data(), table.size(), sSounds.data());
    gSoundInfo = sSounds.data();
    EnterFuzzWorld();
    CopyString(gScriptFileName, "fuzz.bws", sizeof gScriptFileName);
    gLevelHasScript = 1;
    gTrainingSoundGroup = 5;
}

// What a run's actions left in the world: their objects, claims, ends, commands, free units,
// navigation points and debriefing texts.
void PutWorldBack()
{
    for (int slot = 0; slot < kPlayerSlots; ++slot)
        ReturnFuzzObjects(slot);
    UnclaimFuzzCitadels();
    for (int slot = 0; slot < kHumanSlots; ++slot) {
        auto* p = static_cast<HumanPlayer*>(gPlayers[slot]);
        p->m_endTick = -1;
        FreeTickMessageChain(p->m_pTickHead);
        p->m_pTickHead = p->m_pTickTail = nullptr;
        memset(p->m_freeUnits, 0, sizeof p->m_freeUnits);
        memset(p->m_readyUnits, 0, sizeof p->m_readyUnits);
    }
    for (WaypointMarker& m : gWaypointMarkers)
        m = {-1.0f, -1.0f};
    ClearDebriefTexts();
    gMissionEndText[0] = '\0';
}

void Compile(int multiplayer, bool run)
{
    gIsMultiplayer = multiplayer;
    FreeMissionScripts();
    InitMissionScripts();
    // Compiled at set-up, when the actions may still make the prototypes they need.
    gSessionState = kSessionMissionInit;
    int r = ParseScriptFile();
    gSessionState = kSessionMission;
    FuzzCheck(r == 0 || r == 1);
    FuzzCheck(r == 1 || (gScriptError && gScriptFault.text[0] != '\0'));
    FuzzCheck(memchr(gScriptFault.text, 0, sizeof gScriptFault.text) != nullptr);
    FuzzCheck(gScriptFile == nullptr);
    char message[512];
    FormatScriptFault(message, sizeof message);
    if (r == 1 && run) {
        BuildScriptRunList();
        RunMissionScripts();
        RunMissionScripts();
        PutWorldBack();
    }
}

// Loops in loops may run for as long as they say.
bool RunnableScript(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t first = text.find("FOR");
    return first == std::string::npos || text.find("FOR", first + 1) == std::string::npos;
}

// Conditions and texts, one after another, until the end of the input.
void ReadExpressions(const uint8_t* data, size_t size)
{
    FuzzFile file(data, size);
    BeginScriptReader(file);
    ReadScriptToken();
    for (int guard = 0; gScriptToken[0] && guard < 100000; ++guard) {
        int32_t line = gScriptLineNumber, pos = gScriptLinePos;
        if (gScriptToken[0] == '{') {
            ScriptText* text = ParseTextExpr();
            if (text) {
                char out[600];
                text->GetText(out, sizeof out);
                FuzzCheck(memchr(out, 0, sizeof out) != nullptr);
                delete text;
            }
        } else {
            ScriptCondition* condition = ParseCondition();
            FuzzCheck(condition != nullptr);
            int holds = condition->Evaluate();
            FuzzCheck(holds == 0 || holds == 1);
            delete condition;
        }
        // A token no parser took is passed over.
        if (line == gScriptLineNumber && pos == gScriptLinePos)
            ReadScriptToken();
    }
    gScriptFile = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Prepare();
    WriteFuzzFile("grids/fuzz.bws", data, size);
    bool run = RunnableScript(data, size);
    Compile(1, run);
    Compile(0, run);
    ReadExpressions(data, size);
    FreeMissionScripts();
    gIsMultiplayer = 0;
    return 0;
}

namespace {

FuzzBytes Text(const std::string& s) { return FuzzBytes(s.begin(), s.end()); }

}  // namespace

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    seeds.AddDemoFile("grids/scripted.bws");

    kit::ScriptWriter every;
    every.Comment("every declaration kind")
        .VInt("n", 3)
        .VInt("minus", -7)
        .VLoc("at", kit::ScriptLoc::Cells(10.5f, 20, 1))
        .VLoc("step", kit::ScriptLoc::Vec(1, -2, 0.25f))
        .VIntList("values", {1, 2, 3})
        .VLocList("places", {kit::ScriptLoc::Cells(1, 2), kit::ScriptLoc::Vec(3, 4, 5)})
        .VNameList("names", {"ALPHA", "gate_west", "NULL"})
        .BeginSection(kit::ScriptSection::Optional)
        .VInt("optional", 1)
        .EndSection()
        .BeginSection(kit::ScriptSection::MultiplayerOnly)
        .BeginSection(kit::ScriptSection::SinglePlayerOnly)
        .VInt("nested", 2)
        .EndSection()
        .EndSection()
        .BeginSection(kit::ScriptSection::SinglePlayerOnly)
        .VInt("solo", 4)
        .EndSection();
    seeds.Add("declarations.bws", Text(every.Text()));

    // Conditions and texts over those variables, read by the second pass.
    kit::ScriptWriter expressions;
    expressions.VInt("n", 1)
        .VIntList("values", {5, 6})
        .VLoc("at", kit::ScriptLoc::Cells(3, 4))
        .VNameList("names", {"HTANK0", "RAIDER"})
        .Statement("AND ( IS_ALIVE HTANK0 OR ( NOT ( DIED_WELL names [ n ] ) LIVED_AND_DIED X ) )")
        .Statement("CLOSE A B 3 CLOSE HTANK 0 A 2 CLOSE_PT A at 4 CLOSE_PT HTANK 1 LOC ( 1 , 2 , 3 ) 1")
        .Statement("CLOSE_PT RECONS 0 VEC ( 1 , 0 , 0 ) RANDOM_INT 5")
        .Statement("CITADEL_OWNED 0 ALL CITADEL_OWNED_W_TOWER 1 ANY CITADEL_OWNED_W_STRG_TOWER 4 values [ 0 ]")
        .Statement("PLAYER_PROPS 0 IN_GAME PLAYER_PROPS 1 IN_POWER_TRI GATE_UP gate_west DIED_VIOLENT Z")
        .Statement("ONLY_I_SURVIVE 4 PLAYER_HAS_UNITS 11 ( VBL_TEST n IS_FRIENDLY_TO 8 )")
        .Statement("VBL_TEST PLAYER_MONEY 4 GREATER_THAN LFL_SETTINGS ATTACK_PLAYER_TANK_FORCE")
        .Statement("VBL_TEST CAMPAIGN_VBL n LESS_THAN PLAYER_STAT ( 0 , TANK_LOST )")
        .Statement("VBL_TEST ALLIED_STAT ( 1 , AAV_KILLED ) EQUAL SOUND_LENGTH shot")
        .Statement("VBL_TEST GAME_TIME GREATER_THAN_EQUAL CITADEL_LODE 0")
        .Statement(kit::ScriptText("Score: ") + " & n " + kit::ScriptText(" of ") + " DIV n values [ 1 ] 3 " +
                   kit::ScriptText("\n}") + " TICKS_TO_TIME GAME_TIME " + kit::ScriptText("") +
                   " SECS_TO_TIME -61 " + kit::ScriptText("\\") + " % 0 " + kit::ScriptText("."));
    seeds.Add("expressions.bws", Text(expressions.Text()));

    // Every action that changes variables, the battlefield, the end and the debriefing, and
    // the campaign's requests.
    kit::ScriptWriter changes;
    changes.VInt("n", 2)
        .VInt("slot", -1)
        .VLoc("at", kit::ScriptLoc::Cells(60, 70))
        .VIntList("values", {4, 0})
        .VLocList("places", {kit::ScriptLoc::Cells(1, 2)})
        .Action("CHANGE_VBL n ADD_SYNC 3")
        .Action("CHANGE_VBL n DIV values [ 1 ]")
        .Action("CHANGE_VBL n MOD -2")
        .Action("CHANGE_VBL values [ 0 ] MUL_SYNC 2147483647")
        .Action("CHANGE_VBL LFL_SETTINGS MP_MAX_LIVES SET_SYNC 3")
        .Action("CHANGE_VBL PLAYER_MONEY 0 SUB 100")
        .Action("CHANGE_LOC_VBL at ADD_SYNC VEC ( 1 , -1 , 0 )")
        .Action("CHANGE_LOC_VBL places [ 0 ] MOD at")
        .Action("COUNT_OBJECTS 4 AI_TANK n")
        .Action("COUNT_LOCAL_OBJECTS at places [ 3 ] 4 SOLDIER n")
        .Action("CURRENT_WEAPON 0 RIGHT n")
        .Action("IMP_GRAB_CITADEL values [ 1 ]")
        .Action("SET_NAV_POINT at ON")
        .Action("UPDATE_NP HTANK0 slot")
        .Action("GOTO_OVERHEAD 0")
        .Action("GOTO_CITADEL 1")
        .Action("GOTO_PTRI 0")
        .Action("FREE_UNITS 0 PLR_LIGHTTANK n")
        .Action("KILLER_SAT 4 at")
        .Action("NUKE_IT 0 LOC ( 250 , 250 , 0 )")
        .Action("SET_USE_DEFAULT_VICTORY 1")
        .Action("DEBRIEF_SUMMARY " + kit::ScriptText("All done."))
        .Action("DEBRIEF_PRIMARY 1 1 " + kit::ScriptText("Hold: ") + " & n " + kit::ScriptText(""))
        .Action("DEBRIEF_BONUS 1 2 " + kit::ScriptText("Fast"))
        .Action("PAR_TIME " + kit::ScriptText("00 : 07 : 00"))
        .Action("SET_CAMPAIGN_MAX_TL HUMAN_TANK 2")
        .Action("ADD_TO_MISSION_REWARD 500")
        .Action("SWITCH_TO_CAMPAIGN 1 n")
        .Action("END_MISSION 0 1 0 " + kit::ScriptText("The end."));
    seeds.Add("end_actions.bws", Text(changes.Text()));
    seeds.Add("bad_actions.bws", Text(kit::ScriptWriter()
                                          .VLoc("at", kit::ScriptLoc::Cells(1, 1))
                                          .Action("CHANGE_LOC_VBL at DIV at")
                                          .Action("DEBRIEF_BONUS 2 1 " + kit::ScriptText("x"))
                                          .Action("FREE_UNITS 0 JAMMER 1")
                                          .Action("SET_CAMPAIGN_MAX_TL WO_DECIDTREE 1")
                                          .Action("END_MISSION 0 1 -5 " + kit::ScriptText("x"))
                                          .Text()));

    // Every action of the world, the players and the map's moving parts, over the names and
    // places it declares.
    kit::ScriptWriter actions;
    actions.VInt("n", 1)
        .VInt("got", 0)
        .VLoc("here", kit::ScriptLoc::Cells(100, 120))
        .VLocList("posts", {kit::ScriptLoc::Cells(90, 90), kit::ScriptLoc::Cells(91, 95)})
        .VNameList("squad", {"ALPHA", "BETA"})
        .Action("CREATE_UNIT ALPHA 0 AI_TANK here YAW ( 90 ) NULL NULL")
        .Action("CREATE_UNIT BETA 4 BOMBER LOC ( 150 , 150 , 10 ) YAW ( -45.5 ) ALPHA NULL")
        .Action("CREATE_UNIT GAMMA 1 NP_BLDG_ABLDG posts [ n ] YAW ( 0 ) NULL NULL")
        .Action("CREATE_FIXED_PU KIT 0 here PU_HEALTH 100")
        .Action("CREATE_FALLING_PU DROP 1 1 3 PU_RANDOM 0")
        .Action("GET_LOCATION squad [ 0 ] here 2")
        .Action("GET_LOCATION HTANK 0 posts [ 5 ]")
        .Action("GET_BLDG_LOCATION 0 0 here")
        .Action("GET_BLDG_TYPE n 0 got")
        .Action("PLAY_MESSAGE " + kit::ScriptText("hello ") + " & n " + kit::ScriptText(""))
        .Action("SHOW_BILLBOARD 1 " + kit::ScriptText("Hold the line") + " -1")
        .Action("PLAY_SOUND 0 shot")
        .Action("HUD_DISPLAY n 0 " + kit::ScriptText("row"))
        .Action("REFRESH_WEAPONS 0")
        .Action("PRINT_ERROR " + kit::ScriptText("seen"))
        .Action("SET_MOVEMENT_PATH ALPHA patrol")
        .Action("ADD_ORDER_MOVE squad [ n ] posts [ 0 ]")
        .Action("SET_TELEPORTER TP1 0")
        .Action("SET_TPORT_OWNER TP1")
        .Action("SET_GATE gate_west RANDOM_INT 3")
        .Evaluate("got", "DESTROY_UNIT BETA")
        .Action("REMOVE_UNIT ALPHA");
    seeds.Add("actions.bws", Text(actions.Text()));

    // Damaged files: no end, an open text, an unknown section, a section left open.
    seeds.Add("no_end.bws", Text(kit::ScriptWriter().VInt("a", 1).WithoutEnd().Text()));
    seeds.Add("open_text.bws", Text(kit::ScriptWriter().Line("VDECL VINT t {open").Text()));
    seeds.Add("unknown_section.bws", Text(kit::ScriptWriter().Line("START_SECTION_NEVER").VInt("a", 1).Text()));
    seeds.Add("open_section.bws",
              Text(kit::ScriptWriter().BeginSection(kit::ScriptSection::MultiplayerOnly).VInt("a", 1).Text()));
    seeds.Add("bad_declarations.bws", Text(kit::ScriptWriter()
                                               .Line("VDECL VINT 9x 1")
                                               .Line("VDECL VINTLIST l ( 1 , - )")
                                               .Line("VDECL VLOCLIST p ( )")
                                               .Line("VDECL VNAMELIST q ( A B )")
                                               .Statement("IF ( IS_ALIVE A ) THEN ( END_MISSION 1 )")
                                               .Text()));
    std::string deep = "START_SCRIPT_FILE\n";
    for (int i = 0; i < 80; ++i)
        deep += "NOT ( ";
    seeds.Add("deep.bws", Text(deep + "\n"));
}
