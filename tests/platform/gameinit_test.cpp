// Game-wide initialisation and teardown: every step in its order as traced, what exists
// between them and nothing after, the key map's defaults, the generator's seed, and the
// renderer set-ups whose failure ends the process with their codes.
#include "platform/gameinit.h"

#include "host/hostsys.h"
#include "host/hosttime.h"
#include "player/hudmessages.h"
#include "platform/stringtable.h"
#include "shell/shell.h"
#include "shell/shellkeys.h"
#include "sound/soundman.h"
#include "support/process.h"
#include "ui/text.h"
#include "world/sides/player.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Trace names in the order GameInit must write them; some name a global rather than a function.
// Steps that depend on the run, such as SetDefaultKeyMap, are left out, and the order check lets
// such lines lie between two of these.
const std::vector<std::string> kInitSteps = {
    "BuildMapCodeTable", "BuildObjectTypeTable", "gAllWeapons", "BuildTrigTables", "LoadKeyMap",
    "InitUnitStatsTables", "srand", "BuildSplineBasisTable", "InitFlameTables",
    "CreateSoundMan", "SoundMan::LoadGroup", "InitRasterTables", "AllocTerrainWalkBuffers", "InitPolyBuffers",
    "InitTextRenderer", "BuildDefaultRemap", "BuildWobbleTables", "InitLightHaloPool", "InitColourKeyTable",
    "InitQuadBatch", "WorldGrid::BuildViewSectors", "gPlayerName", "CreateHudMessages", "CreatePlayers",
    "ResetDebriefTexts", "gStringTable",
};
// Teardown is not the reverse of start-up: sound goes first, though it is created midway, and the
// string table goes last although it is also made last.
const std::vector<std::string> kShutdownSteps = {
    "ShutdownCdAudio", "DestroySoundMan", "DeletePlayers", "FreeTerrainWalkBuffers", "FreePolyBuffers",
    "FreeTerrainTables", "gHudMessages", "FreeLightHaloPool", "FreeQuadBatch", "FreeTextRenderer",
    "ClearDebriefTexts", "gStringTable",
};

std::vector<std::string> Prefixed(const char* prefix, const std::vector<std::string>& steps)
{
    std::vector<std::string> out;
    // "LoadKeyMap" becomes "trace: GameInit: LoadKeyMap" and a newline; the newline keeps a step
    // from matching a longer name that begins the same way.
    for (const std::string& s : steps)
        out.push_back(std::string("trace: ") + prefix + ": " + s + "\n");
    return out;
}

class GameInitTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        // GameInit finds the key map by a path relative to the current folder, so working in a
        // temporary one lets each test decide whether there is a file to find.
        ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
    }
    void TearDown() override
    {
        // The step-order test sets the variable and leaves it set, so it is cleared here for the
        // tests that follow.
        unsetenv("TESSAROK_TRACE");
        EXPECT_EQ(chdir(m_oldDir), 0);
    }
    // The trace of GameInit (then GameShutdown when asked).
    static std::string Traced(bool shutdown)
    {
        setenv("TESSAROK_TRACE", "1", 1);
        testing::internal::CaptureStderr();
        GameInit();
        if (shutdown)
            GameShutdown();
        std::string text = testing::internal::GetCapturedStderr();
        unsetenv("TESSAROK_TRACE");
        return text;
    }
    void WriteKeyMap(size_t bytes)
    {
        mkdir((m_dir.Path() + "/fonts").c_str(), 0755);
        // Only the file's length matters to the tests, so it is all zeros. Opening it truncates
        // the previous case's file, and the temporary stream closes at the end of the statement,
        // so the bytes are written out before GameInit runs.
        std::ofstream(m_dir.File("fonts/keymap.cfg"), std::ios::binary) << std::string(bytes, '\0');
    }

    TempDir m_dir;
    char m_oldDir[4096];
};

TEST_F(GameInitTest, InitAndTeardownRunEveryStepInOrder)
{
    // Set to 1 first, so that the 0 expected below shows that GameInit cleared it.
    gAllWeapons = 1;
    setenv("TESSAROK_TRACE", "1", 1);
    testing::internal::CaptureStderr();
    GameInit();
    std::string initTrace = testing::internal::GetCapturedStderr();
    std::string missing;
    EXPECT_TRUE(AppearInOrder(initTrace, Prefixed("GameInit", kInitSteps), &missing)) << missing << "\n" << initTrace;

    EXPECT_EQ(gAllWeapons, 0);
    EXPECT_EQ(gPlayerName[0], '\0');
    ASSERT_NE(gSoundMan, nullptr);
    EXPECT_TRUE(gSoundMan->IsGroupLoaded(0));
    EXPECT_NE(gHudMessages, nullptr);
    EXPECT_NE(gDefaultFont, nullptr);
    for (int slot = 0; slot < kPlayerSlots; ++slot) {
        ASSERT_NE(gPlayers[slot], nullptr) << slot;
        EXPECT_EQ(gPlayers[slot]->m_slot, slot);
    }
    EXPECT_TRUE(gPlayers[0]->IsHuman());
    EXPECT_TRUE(gPlayers[8]->IsImperium());
    ASSERT_NE(gStringTable, nullptr);
    for (int bank = 0; bank < kStringBankCount; ++bank) {
        // Start-up loads just banks 6 and 7. The pointer is tested before m_loaded because an
        // unloaded bank may be null.
        bool loaded = gStringTable->m_banks[bank] && gStringTable->m_banks[bank]->m_loaded;
        EXPECT_EQ(loaded, bank == 6 || bank == 7) << bank;
    }

    testing::internal::CaptureStderr();
    GameShutdown();
    std::string shutdownTrace = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(AppearInOrder(shutdownTrace, Prefixed("GameShutdown", kShutdownSteps), &missing))
        << missing << "\n" << shutdownTrace;
    for (int slot = 0; slot < kPlayerSlots; ++slot)
        EXPECT_EQ(gPlayers[slot], nullptr) << slot;
    EXPECT_EQ(gHudMessages, nullptr);
    EXPECT_EQ(gStringTable, nullptr);
    EXPECT_EQ(gSoundMan, nullptr);
    EXPECT_EQ(gDefaultFont, nullptr);
}

TEST_F(GameInitTest, AMissingOrShortKeyMapTakesTheDefaults)
{
    struct Case {
        long bytes;   // -1: no file
        bool defaults;
    };
    // The cases share one folder, so the one without a file has to come first. A file of 1020
    // bytes is too short and brings the defaults; one of 1148 is accepted.
    const Case cases[] = {{-1, true}, {1020, true}, {1148, false}};
    for (const Case& c : cases) {
        if (c.bytes >= 0)
            WriteKeyMap(size_t(c.bytes));
        std::string trace = Traced(true);
        bool defaulted = trace.find("GameInit: SetDefaultKeyMap\n") != std::string::npos;
        EXPECT_EQ(defaulted, c.defaults) << c.bytes << "\n" << trace;
        if (c.defaults) {
            std::string missing;
            EXPECT_TRUE(AppearInOrder(trace,
                                      {"GameInit: LoadKeyMap\n", "GameInit: SetDefaultKeyMap\n",
                                       "GameInit: RebuildActionKeys\n", "GameInit: RefreshCallInKeyNames\n",
                                       "GameInit: InitUnitStatsTables\n"},
                                      &missing))
                << missing;
        }
    }
}

TEST_F(GameInitTest, TheGeneratorIsSeededWithTheTimeOfDay)
{
    ASSERT_TRUE(HostUsesVirtualClock());
    HostSetVirtualTime(5000);
    EXPECT_EQ(HostTimeOfDay(), kHostVirtualStartTime + 5);
    std::vector<int> draws;
    // The seeds come from whole seconds: start + 5, start + 5 and start + 7. The clock is set anew
    // for each run, since reading it can move it forward, and the first draw after GameInit stands
    // for the seed.
    for (uint32_t at : {5000u, 5000u, 7000u}) {
        HostSetVirtualTime(at);
        GameInit();
        draws.push_back(HostRand());
        GameShutdown();
    }
    EXPECT_EQ(draws[0], draws[1]);   // the same second: the same run
    EXPECT_NE(draws[0], draws[2]);
}

TEST(GameInitDeathTest, AFailingRendererSetUpEndsWithItsStepsCode)
{
    // The steps' own codes, and a step that worked going on.
    struct Case {
        const char* step;
        int code;
    };
    // The status is the low byte of the code, so -50 ends as 206 and -55 as 201. A code of 0 ends
    // with status 0, so there the message is what tells of the failure.
    const Case cases[] = {{"InitRasterTables", -50},   {"InitPolyBuffers", -55}, {"InitColourKeyTable", 0},
                          {"AllocTerrainWalkBuffers", 0}, {"InitLightHaloPool", 0}, {"InitQuadBatch", 0}};
    for (const Case& c : cases)
        EXPECT_EXIT(RequireGameInitStep(0, c.step, c.code), testing::ExitedWithCode(c.code & 0xff),
                    std::string("could not start: ") + c.step + " failed \\(exit code " + std::to_string(c.code))
            << c.step;
    // A first argument of 1 means the step worked. This call runs in the test process itself, so
    // an exit here would end the whole run.
    RequireGameInitStep(1, "InitRasterTables", -50);
}

}  // namespace
