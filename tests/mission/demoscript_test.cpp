// The demo's mission scripts: every one compiles, and the scripted level's script, compiled
// at its set-up, holds its declarations with the map's names bound to the map's objects,
// the single-player section read and the network one skipped; conditions over that level
// see its tanks, sites and gate line; its statements run through the mission's phases and
// set the debriefing's objectives, free tanks and the gate's navigation point at the start.
#include "missionfixture.h"
#include "scriptfixture.h"

#include "mission/debrieftext.h"
#include "mission/map.h"
#include "mission/scriptcond.h"
#include "mission/scriptoperand.h"
#include "mission/script.h"
#include "player/hudmessages.h"
#include "player/msglog.h"
#include "player/overhead.h"
#include "player/wraith.h"
#include "sound/soundman.h"
#include "units/citadel.h"
#include "units/pathlines.h"
#include "world/sides/missionend.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>

namespace {

class DemoScripts : public ScriptTest {
protected:
    static std::string ReadTextFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // LOAD_TRAINING_SOUNDS of the demo level whose SCRIPT_FILE is the script; 0 for none.
    static int32_t TrainingSoundsOfScript(const std::string& script)
    {
        DIR* grids = opendir("grids");
        int32_t group = 0;
        while (dirent* e = grids ? readdir(grids) : nullptr) {
            std::string name = e->d_name;
            if (name.size() < 4 || name.compare(name.size() - 4, 4, ".lfl") != 0)
                continue;
            std::string level = ReadTextFile("grids/" + name);
            if (level.find("SCRIPT_FILE: " + script) == std::string::npos)
                continue;
            size_t at = level.find("LOAD_TRAINING_SOUNDS:");
            if (at != std::string::npos)
                group = std::atoi(level.c_str() + at + strlen("LOAD_TRAINING_SOUNDS:"));
        }
        if (grids)
            closedir(grids);
        return group;
    }
};

TEST_F(DemoScripts, EveryDemoScriptCompiles)
{
    std::vector<std::string> scripts;
    DIR* grids = opendir(TESSAROK_DEMO_DIR "/grids");
    ASSERT_NE(grids, nullptr);
    while (dirent* e = readdir(grids)) {
        std::string name = e->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bws") == 0)
            scripts.push_back(name);
    }
    closedir(grids);
    ASSERT_FALSE(scripts.empty());
    char old[512];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(TESSAROK_DEMO_DIR), 0);
    // The sounds a script names are its level's training sounds, from the demo's table.
    std::vector<SoundInfo> sounds(kSoundCount);
    std::string table = ReadTextFile("fonts/audioinfo.txt");
    ParseAudioInfo(reinterpret_cast<const uint8_t*>(table.data()), table.size(), sounds.data());
    gSoundInfo = sounds.data();
    for (const std::string& name : scripts) {
        ResetScriptVariables();
        snprintf(gScriptFileName, sizeof gScriptFileName, "%s", name.c_str());
        gTrainingSoundGroup = TrainingSoundsOfScript(name);
        EXPECT_EQ(ParseScriptFile(), 1) << name << ": " << Fault();
    }
    gSoundInfo = nullptr;
    gTrainingSoundGroup = 0;
    EXPECT_EQ(chdir(old), 0);
}

class ScriptedMission : public DemoMission {
protected:
    void SetUp() override
    {
        m_level = "scripted.lfl";
        DemoMission::SetUp();
    }
    // A condition over the mission as it stands.
    static int Holds(const std::string& text)
    {
        std::string line = text + " END\n";
        MemoryFile file(std::vector<uint8_t>(line.begin(), line.end()));
        BeginScriptReader(file);
        ReadScriptToken();
        std::unique_ptr<ScriptCondition> c(ParseCondition());
        EXPECT_EQ(gScriptError, 0) << text << ": " << gScriptFault.text;
        int holds = c->Evaluate();
        c.reset();
        gScriptFile = nullptr;
        return holds;
    }
};

TEST_F(ScriptedMission, TheScriptIsCompiledOverTheMapsNames)
{
    bool checked = false;
    Play(FramesUpTo(200), [&] {
        checked = true;
        // Every kind declared; the single-player section read, the network one skipped.
        for (const char* name : {"wave", "countdown", "solo"})
            EXPECT_GE(FindIntVariable(name), 0) << name;
        EXPECT_EQ(FindIntVariable("foo"), -1);
        EXPECT_EQ(gIntVariables.At(FindIntVariable("countdown"))->m_value, -12);
        ASSERT_GE(FindLocVariable("home"), 0);
        const Vec3& home = gLocVariables.At(FindLocVariable("home"))->m_point;
        EXPECT_EQ(home.x, gHumanStarts[0].x);
        EXPECT_EQ(home.z, gHumanStarts[0].z);
        EXPECT_GE(FindLocVariable("ahead"), 0);
        EXPECT_GE(FindIntListVariable("rewards"), 0);
        EXPECT_GE(FindLocListVariable("sites"), 0);
        EXPECT_GE(FindNameListVariable("raiders"), 0);

        // The map's names and the Wraiths' are bound to their objects.
        NamedObjectRef* raider = FindNamedObjectRef("RAIDER1");
        ASSERT_NE(raider, nullptr);
        ASSERT_NE(raider->object, nullptr);
        EXPECT_EQ(raider->object->OwnerSlot(), kImperiumSlot);
        EXPECT_EQ(raider->IsValid(), 1);
        NamedObjectRef* wraith = FindNamedObjectRef("HTANK0");
        ASSERT_NE(wraith, nullptr);
        EXPECT_EQ(wraith->object, static_cast<WorldObject*>(Human(0)->m_pWraith));
        EXPECT_EQ(FindNamedObjectRef("HTANK1")->object, nullptr);

        EXPECT_EQ(Holds("IS_ALIVE ESCORT"), 1);
        EXPECT_EQ(Holds("IS_ALIVE raiders [ wave ]"), 1);
        EXPECT_EQ(Holds("CLOSE HTANK 0 RAIDER2 26"), 1);
        EXPECT_EQ(Holds("CLOSE HTANK 0 RAIDER2 24"), 0);
        EXPECT_EQ(Holds("CLOSE_PT HTANK 0 home 1"), 1);
        EXPECT_EQ(Holds("GATE_UP gate_west"), 1);
        EXPECT_EQ(Holds("CITADEL_OWNED_W_TOWER 0 0"), 1);
        EXPECT_EQ(Holds("CITADEL_OWNED 0 1"), 0);
        EXPECT_EQ(Holds("CITADEL_OWNED 0 ALL"), 0);
        EXPECT_EQ(Holds("PLAYER_HAS_UNITS 4"), 1);
        EXPECT_EQ(Holds("VBL_TEST rewards [ 2 ] EQUAL 500"), 1);
        EXPECT_EQ(Holds("IS_ALIVE TP1"), 1);
    });
    EXPECT_TRUE(checked);
}

TEST_F(ScriptedMission, TheScriptRunsEvery32TicksThroughItsPhases)
{
    // Six seconds: runs at ticks 0, 32 ... 160; the third second's run leaves the greeting,
    // the next sends the raiders on patrol.
    std::vector<int32_t> phases;
    int32_t atHome = -1, k = -1, runs = 0;
    Play(
        FramesUpTo(6000), [] {},
        [&] {
            atHome = gIntVariables.At(FindIntVariable("atHome"))->m_value;
            k = gIntVariables.At(FindIntVariable("k"))->m_value;
            phases.push_back(gIntVariables.At(FindIntVariable("phase"))->m_value);
            runs = gScriptRunCount;
        });
    ASSERT_EQ(phases.size(), 1u);
    EXPECT_EQ(phases[0], 2);
    EXPECT_EQ(atHome, 1);   // the Wraith has not moved
    EXPECT_EQ(k, 2);        // after its FOR over the two raiders
    EXPECT_EQ(runs, 14);    // thirteen statements and the default victory test
}

TEST_F(ScriptedMission, TheStartSetsTheObjectivesTheFreeTanksTheGatesNavPointAndTheScriptsOwnEnd)
{
    int32_t freeBefore = -1, freeAfter = -1, counted = -1, defaultVictory = -1;
    Vec3 gate{};
    std::vector<WaypointMarker> markers;
    Play(
        FramesUpTo(3000), [&] { freeBefore = Human(0)->m_freeUnits[kFreeLightTanks]; },
        [&] {
            freeAfter = Human(0)->m_freeUnits[kFreeLightTanks];
            defaultVictory = gUseDefaultVictory;
            counted = gIntVariables.At(FindIntVariable("runs"))->m_value;
            gate = gLocVariables.At(FindLocVariable("gatePost"))->m_point;
            for (const WaypointMarker& m : gWaypointMarkers)
                if (m.x != -1.0f || m.z != -1.0f)
                    markers.push_back(m);
        });
    EXPECT_STREQ(gDebriefLines[0], "Raiders came for the west gate.");
    struct Line {
        int line;
        const char* text;
        int32_t status;
    };
    for (const Line& l : {Line{1, "Hold the west gate", kDebriefAccomplished},
                          Line{3, "Keep the escort alive", kDebriefAccomplished},
                          Line{5, "Destroy both raiders in time", kDebriefFailed}}) {
        EXPECT_STREQ(gDebriefLines[l.line], l.text) << l.line;
        EXPECT_EQ(gDebriefLineStatus[l.line], l.status) << l.line;
    }
    for (int unused : {2, 4, 6})
        EXPECT_EQ(gDebriefLines[unused], nullptr) << unused;
    EXPECT_STREQ(gDebriefParTime, "00:01:30");
    EXPECT_EQ(freeAfter, freeBefore + 2);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].x, gate.x);
    EXPECT_EQ(markers[0].z, gate.z);
    EXPECT_EQ(counted, 3000 / 32 / 32 + 1);   // the runs at ticks 0, 32 and 64
    EXPECT_EQ(defaultVictory, 0) << "the script ends the mission itself";
    ClearDebriefTexts();
}

TEST_F(ScriptedMission, TheScenesPlayOnTheGameClock)
{
    // At 1 s the banner, the sound and the message; at 5 s the reinforcement in the escort's
    // column; at 8 s the gate down and the power-up by the Wraith; at 20 s the second raider
    // destroyed and, a run later, its loss told. Each once.
    std::string banner, message, lossTold;
    int32_t bannerTicks = 0;
    int16_t broadcast = -1;
    int reinforcedAt4 = -1;
    int checks = 0;
    m_onFrame = [&](size_t) {
        if (gGameTick == 2 * 1000 / 32 && banner.empty()) {
            banner = gBannerText;
            bannerTicks = gBannerEndTick - gBannerStartTick;
            message = gHudMessages->m_shown;
            broadcast = gSoundMan ? gSoundMan->m_nBroadcastSound : -1;
        }
        if (gGameTick == 4 * 1000 / 32)
            reinforcedAt4 = FindNamedObjectRef("REINF1")->IsValid();
        if (gGameTick == 9 * 1000 / 32 && checks == 0) {
            ++checks;
            NamedObjectRef* r = FindNamedObjectRef("REINF1");
            ASSERT_EQ(r->IsValid(), 1);
            auto* reinforcement = static_cast<Unit*>(r->object);
            auto* escort = static_cast<Unit*>(FindNamedObjectRef("ESCORT")->object);
            EXPECT_EQ(reinforcement->m_type, 23);
            EXPECT_EQ(reinforcement->OwnerSlot(), 0);
            EXPECT_EQ(reinforcement->m_guid & 0x80000000u, 0u) << "the teleport gives every machine's GUID";
            EXPECT_EQ(Human(0)->FindObject(r->guid), reinforcement);
            EXPECT_EQ(reinforcement->m_pFrontLink, escort);
            EXPECT_EQ(escort->m_pRearLink, reinforcement);
            const Vec3& wanted = gLocVariables.At(FindLocVariable("reinforce"))->m_point;
            EXPECT_LT(std::fabs(reinforcement->m_position.x - wanted.x) +
                          std::fabs(reinforcement->m_position.z - wanted.z),
                      3000.0f);

            NamedObjectRef* m = FindNamedObjectRef("MEDKIT");
            ASSERT_EQ(m->IsValid(), 1);
            EXPECT_EQ(m->object->m_type, 69);
            const Vec3& wraith = Human(0)->m_pWraith->m_position;
            float dx = m->object->m_position.x - wraith.x, dz = m->object->m_position.z - wraith.z;
            EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 1536.0f, 1.0f) << "3 cells from the Wraith, which has not moved";
            EXPECT_EQ(gGateLines[0]->m_state, 0);
        }
        if (gGameTick == 21 * 1000 / 32 + 40 && lossTold.empty())
            lossTold = gHudMessages->m_shown;
    };
    Play(FramesUpTo(23000), [] {}, [&] {
        EXPECT_EQ(FindNamedObjectRef("RAIDER2")->IsValid(), 0);
        int32_t guards = 0;
        for (const char* guard : {"briefed", "reinforced", "gateShut", "struck", "mourned"})
            guards += gIntVariables.At(FindIntVariable(guard))->m_value;
        EXPECT_EQ(guards, 5);
    });
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(banner, "HOLD THE WEST GATE");
    EXPECT_EQ(bannerTicks, 6 * 1000 / 32);
    EXPECT_EQ(message, "Reinforcements inbound");
    EXPECT_EQ(broadcast, 600) << "the scripted level's briefing sound";
    EXPECT_EQ(reinforcedAt4, 0);
    EXPECT_EQ(lossTold, "Raider down");
}

TEST_F(ScriptedMission, TheNukeTakesTheFirstRaiderWhereItStandsAndTheScriptWinsTheMissionInTime)
{
    // The first raider where it stood when the script's run nuked its place (the frame the
    // mark turns 1; its patrol may move it on a little before the blast), the ticks of the
    // mark and of the raider's end; the HUD's message line.
    Vec3 lastSeen{};
    bool told = false, marked = false;
    int32_t markTick = -1, goneTick = -1;
    m_onFrame = [&](size_t) {
        NamedObjectRef* r = FindNamedObjectRef("RAIDER1");
        const int mark = FindIntVariable("nuked");
        const bool nukedNow = mark >= 0 && gIntVariables.At(mark)->m_value == 1;
        if (r->IsValid() && !marked)
            lastSeen = r->object->m_position;
        if (nukedNow && markTick < 0)
            markTick = gGameTick;
        if (!r->IsValid() && goneTick < 0)
            goneTick = gGameTick;
        marked = marked || nukedNow;
        told = told || PostedToHud("Mission succeeded!");
    };
    int32_t nuked = 0, endTick = -1, counted = -1;
    Vec3 nukeAt{};
    Play(FramesUpTo(60000), {}, [&] {
        nuked = gIntVariables.At(FindIntVariable("nuked"))->m_value;
        nukeAt = gLocVariables.At(FindLocVariable("nukeAt"))->m_point;
        counted = gIntVariables.At(FindIntVariable("raidersLeft"))->m_value;
        endTick = gGameTick;
    });
    EXPECT_EQ(nuked, 1);
    EXPECT_LT(std::fabs(nukeAt.x - lastSeen.x) + std::fabs(nukeAt.z - lastSeen.z), 1000.0f)
        << "the nuke falls where the raider stood";
    // The nuke ends it: alive when the script nuked its place, gone once the blasts have
    // dealt their damage (on the tick after they start).
    ASSERT_GE(markTick, 0);
    EXPECT_GE(goneTick, markTick);
    EXPECT_LE(goneTick, markTick + 2) << "the raider outlived the nuke dropped on it";
    EXPECT_EQ(counted, 0);
    EXPECT_TRUE(told) << "Mission succeeded! on the HUD's message line";
    EXPECT_STREQ(gMissionEndText, "All raiders destroyed.");
    EXPECT_EQ(Human(0)->m_counters.m_missionOutcome, 1);
    // Ended by itself, three seconds after the count found no raider, well before the limit.
    EXPECT_LT(endTick, 30 * 1000 / 32);
    EXPECT_STREQ(gDebriefLines[5], "Destroy both raiders in time");
    EXPECT_EQ(gDebriefLineStatus[5], kDebriefAccomplished);
    EXPECT_EQ(gDebriefLineStatus[1], kDebriefAccomplished);
    EXPECT_EQ(gDebriefLineStatus[3], kDebriefAccomplished);
    EXPECT_STREQ(gDebriefParTime, "00:01:30");
    ClearDebriefTexts();
}

class ScriptLostMission : public DemoMission {
protected:
    void SetUp() override
    {
        m_level = "scriptlost.lfl";
        DemoMission::SetUp();
    }
};

TEST_F(ScriptLostMission, TheEscortIsBlownUpAndTheMissionIsLost)
{
    bool told = false;
    m_onFrame = [&](size_t) { told = told || PostedToHud("Mission failed!"); };
    int32_t endTick = -1;
    Play(FramesUpTo(40000), {}, [&] { endTick = gGameTick; });
    EXPECT_TRUE(told) << "Mission failed! on the HUD's message line";
    EXPECT_STREQ(gMissionEndText, "The escort was lost.");
    EXPECT_EQ(Human(0)->m_counters.m_missionOutcome, 0);
    EXPECT_LT(endTick, 15 * 1000 / 32);
    EXPECT_STREQ(gDebriefLines[1], "Keep the escort alive");
    EXPECT_EQ(gDebriefLineStatus[1], kDebriefFailed);
    EXPECT_EQ(gDebriefParTime, nullptr);
    ClearDebriefTexts();
}

}  // namespace
