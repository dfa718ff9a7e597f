// The real program, run headless: it starts in order, reaches the shell and shuts down.
#include "host/hostsys.h"
#include "support/process.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Start-up and shutdown are checked through the trace the program prints: the listed steps must
// turn up in this order, from reading the flags to giving up the mutex. An expected step that is
// renamed, dropped or moved ahead of its neighbour fails the test.
TEST(StartupE2eTest, StartsReachesTheShellAndShutsDownInOrder)
{
    TempDir dir;
    // No input script quits this run, so the 2000 ms limit has to end it.
    ProcessResult r = RunGame(dir.Path(), {"-dontshowintro"}, {{"TESSAROK_TRACE", "1"}, {"TESSAROK_RUN_LIMIT_MS", "2000"}});
    EXPECT_EQ(r.status, 0) << r.output;
    std::string missing;
    // On failure, missing receives the step that wasn't found, so the message can name it ahead of
    // the full output.
    EXPECT_TRUE(AppearInOrder(r.output,
                              {"trace: flags", "trace: SetInputMode", "trace: CreateMainWindow", "trace: mutex",
                               "trace: version", "trace: InitInput", "trace: folders", "trace: mouse",
                               "trace: KestromRAMLockData", "trace: PoolInit", "trace: atexit", "trace: hooks",
                               "trace: InitRoutePools", "trace: LoadArchiveDirectories", "trace: ParseCommandLine",
                               "trace: BuildReciprocalTable", "trace: SetInitialDisplayMode", "trace: ShellMain",
                               "trace: GameInit: BuildMapCodeTable", "trace: GameInit: LoadKeyMap",
                               "trace: GameInit: SetDefaultKeyMap", "trace: GameInit: CreateSoundMan",
                               "trace: GameInit: InitRasterTables", "trace: GameInit: InitTextRenderer",
                               "trace: GameInit: CreatePlayers", "trace: GameInit: gStringTable",
                               "trace: GameShutdown: ShutdownCdAudio", "trace: GameShutdown: DeletePlayers",
                               "trace: GameShutdown: gStringTable", "trace: release", "trace: exit: ReleaseDisplay", "trace: exit: PoolRelease",
                               "trace: exit: mutex"},
                              &missing))
        << "missing " << missing << " in\n" << r.output;
    // stat gives 0 only if the path exists, so these two checks show that the folders are there
    // after the run, not what they hold.
    struct stat st;
    EXPECT_EQ(stat((dir.Path() + "/saves").c_str(), &st), 0);
    EXPECT_EQ(stat((dir.Path() + "/scrshts").c_str(), &st), 0);
}

// Each script line is a time in milliseconds and an event, and its last line is the quit that has
// to end the loop.
TEST(StartupE2eTest, TheShellLoopRunsUntilTheWindowCloses)
{
    struct Case {
        const char* what;
        const char* script;
    };
    // The second case turns the program inactive at 100 ms and quits at 200 ms, so it passes only
    // if the loop still handles a quit while inactive.
    const Case cases[] = {
        {"a scripted quit", "300 quit\n"},
        {"a quit while inactive", "100 activate 0\n200 quit\n"},
        {"keys and clicks that nothing takes", "50 key A\n60 key LEFT\n70 click 10 10\n80 rclick 5 5\n90 quit\n"},
    };
    for (const Case& c : cases) {
        // A directory of its own for each case keeps files written by one run from reaching the
        // next.
        TempDir dir;
        FILE* f = fopen(dir.File("input.txt").c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs(c.script, f);
        // Closing flushes the script to disk; it must happen before the program starts, or it
        // could read an empty file.
        fclose(f);
        ProcessResult r = RunGame(dir.Path(), {"-dontshowintro"},
                                  {{"TESSAROK_TRACE", "1"}, {"TESSAROK_INPUT", dir.File("input.txt")}});
        EXPECT_EQ(r.status, 0) << c.what << "\n" << r.output;
        std::string missing;
        // The last traced step of GameInit must come before the first of GameShutdown, so a run
        // that quits before the game is set up fails too.
        EXPECT_TRUE(AppearInOrder(r.output, {"trace: GameInit: gStringTable", "trace: GameShutdown: ShutdownCdAudio",
                                             "trace: release", "trace: exit: mutex"},
                                  &missing))
            << c.what << ": missing " << missing;
    }
}

// This test process plays the first copy by holding the lock itself while the program runs as the
// second.
TEST(StartupE2eTest, ASecondInstanceIsRefused)
{
    TempDir dir;
    // The lock taken in this process has to lie in the directory the program is run with, or the
    // two would never meet.
    setenv("TESSAROK_LOCK_DIR", dir.Path().c_str(), 1);
    uint32_t error = 0;
    int held = HostAcquireInstanceLock("Tessarok2", &error);
    ASSERT_GE(held, 0);
    ProcessResult r = RunGame(dir.Path());
    // The lock has to be held until RunGame returns; released earlier, the program could start
    // normally.
    HostReleaseInstanceLock(held);
    unsetenv("TESSAROK_LOCK_DIR");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("[Error] Another copy of Tessarok2 is already running"), std::string::npos) << r.output;
}

TEST(StartupE2eTest, NoMouseEndsWithItsCode)
{
    TempDir dir;
    ProcessResult r = RunGame(dir.Path(), {}, {{"TESSAROK_NO_MOUSE", "1"}});
    // A process's exit status keeps only the low eight bits, so 0xf000000d arrives as 0x0d, which
    // is 13.
    EXPECT_EQ(r.status, int(0xf000000du & 0xff));
    EXPECT_NE(r.output.find("[Tessarok - No mouse detected] A mouse is required to run Tessarok.  The mouse"),
              std::string::npos)
        << r.output;
}

TEST(StartupE2eTest, SavesThatCannotBeMadeStopStartUp)
{
    TempDir dir;
    std::string gone = dir.Path() + "/gone";
    mkdir(gone.c_str(), 0755);
    // The folder it runs in is removed under it, so "saves" has no path to be made in.
    std::string script = "cd '" + gone + "' && rmdir '" + gone + "' && exec '" + TESSAROK_BINARY + "'";
    // Thanks to exec the status is the program's own, not the shell's. The lock directory is the
    // parent, which still exists, so taking the lock, which comes before the folders, can succeed.
    ProcessResult r = RunProcess("/bin/sh", {"-c", script},
                                 {{"TESSAROK_HOST", "headless"}, {"TESSAROK_LOCK_DIR", dir.Path()}}, "");
    EXPECT_EQ(r.status, 1) << r.output;
    // A failed cd or rmdir could also end with 1; the message proves that the program got as far
    // as making its folders.
    EXPECT_NE(r.output.find("[saves] couldn't create directory"), std::string::npos) << r.output;
}

TEST(StartupE2eTest, SmallMemoryRunsOnTheHeap)
{
    TempDir dir;
    ProcessResult r = RunGame(dir.Path(), {}, {{"TESSAROK_MEMORY", "16777216"}});
    EXPECT_EQ(r.status, 0) << r.output;

    // With the resident-memory device present (the sanitizer build has it only on request),
    // below 20 MB the pool is never set up and every block comes from the C heap; from 20 MB
    // it locks 18 MB, from 60 MB 26 MB. The pool's set-up names the bytes it locked.
    struct Case {
        const char* memory;
        const char* locked;   // null: the pool is never set up
    };
    // 20 MB is 20 * 1048576 = 20971520, so the second and third cases sit one byte either side of
    // that limit. The last is 64 MB, past the 60 MB step, and expects 26 * 1048576 = 27262976.
    const Case cases[] = {
        {"16777216", nullptr},
        {"20971519", nullptr},
        {"20971520", "Locked bytes   : 18874368"},
        {"67108864", "Locked bytes   : 27262976"},
    };
    for (const Case& c : cases) {
        TempDir run;
        ProcessResult p = RunGame(run.Path(), {},
                                  {{"TESSAROK_MEMORY", c.memory}, {"TESSAROK_POOL", "on"}, {"TESSAROK_DEBUG", "1"}});
        EXPECT_EQ(p.status, 0) << c.memory << "\n" << p.output;
        if (c.locked) {
            EXPECT_NE(p.output.find(c.locked), std::string::npos) << c.memory << "\n" << p.output;
        } else {
            // Only the label is searched for, so a pool of whatever size fails the case.
            EXPECT_EQ(p.output.find("Locked bytes"), std::string::npos) << c.memory << "\n" << p.output;
        }
    }
}

}  // namespace
