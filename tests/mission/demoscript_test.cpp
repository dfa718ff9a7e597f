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
#include "player/overhead.h"
#include "player/wraith.h"
#include "units/citadel.h"
#include "units/pathlines.h"

#include <dirent.h>

namespace {

class DemoScripts : public ScriptTest {};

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
    for (const std::string& name : scripts) {
        ResetScriptVariables();
        snprintf(gScriptFileName, sizeof gScriptFileName, "%s", name.c_str());
        EXPECT_EQ(ParseScriptFile(), 1) << Fault();
    }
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
    EXPECT_EQ(runs, 9);     // eight statements and the default victory test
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

}  // namespace
