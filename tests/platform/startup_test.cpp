// The command line, the window procedure, the hooks and the exit handler.
#include "platform/startup.h"

#include "support/process.h"

#include "host/hostwindow.h"
#include "mission/missionloop.h"
#include "net/netgame.h"
#include "net/session.h"
#include "platform/filelist.h"
#include "platform/gameclock.h"
#include "shell/shell.h"
#include "ui/display.h"
#include "world/sides/missionend.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Parse and the table below fill this by position, so the order of the fields has to match both.
struct Flags {
    int showIntro, useTerrainPaks, generatePaks, testScript, useIForce;
};

Flags Parse(std::vector<std::string> args)
{
    // The flags are globals that outlive a call: without these defaults, a row with -dontshowintro
    // would leave the intro off for the rows after it. gShellStartText is not reset here, so the
    // rows expecting "" after a level file also check that the parser clears it.
    gShowIntro = 1;
    gUseTerrainPaks = 1;
    gGenerateTerrainPaks = 0;
    gTestScript = 0;
    gUseIForce = 0;
    args.insert(args.begin(), "tessarok2");
    // The pointers are gathered only after the program name is inserted, since the insertion can
    // move the strings.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    ParseCommandLine(int(argv.size()), argv.data());
    return {gShowIntro, gUseTerrainPaks, gGenerateTerrainPaks, gTestScript, gUseIForce};
}

TEST(CommandLineTest, TableOfArguments)
{
    struct Case {
        std::vector<std::string> args;
        Flags expected;          // showIntro, useTerrainPaks, generatePaks, testScript, useIForce
        const char* startText;   // what the shell is handed to start
    };
    // 104 characters ending in a level file's extension, so the name is accepted and then has to
    // be shortened.
    const std::string longName = std::string(100, 'v') + ".lfl";
    // An argument ending as a level file is taken as one even if it begins like an option, so the
    // intro stays on in that row. Options after a level still count, as in the "level.lfl" row.
    // -generatebinary does two things: it sets generatePaks and clears useTerrainPaks.
    const Case cases[] = {
        {{}, {1, 1, 0, 0, 0}, ""},
        {{"-dontshowintro"}, {0, 1, 0, 0, 0}, ""},
        {{"-DONTSHOWINTRO"}, {0, 1, 0, 0, 0}, ""},
        {{"-dontusebinary"}, {1, 0, 0, 0, 0}, ""},
        {{"-generatebinary"}, {1, 0, 1, 0, 0}, ""},
        {{"-iforce"}, {1, 1, 0, 0, 1}, ""},
        {{"x-testscripty"}, {1, 1, 0, 1, 0}, ""},        // contained anywhere
        {{"-TESTSCRIPT"}, {1, 1, 0, 0, 0}, ""},          // but with case
        {{"-dontshowintro.LFL"}, {1, 1, 0, 0, 0}, "-dontshowintro.LFL"},   // a level file first
        {{"-com1", "-com2", "-netfoo"}, {1, 1, 0, 0, 0}, ""},
        {{".lf"}, {1, 1, 0, 0, 0}, ""},                  // too short to be a level name
        {{"level.lfl", "-dontshowintro", "junk"}, {0, 1, 0, 0, 0}, "level.lfl"},
        {{"a.lfl", "b.lfl"}, {1, 1, 0, 0, 0}, "a.lfl"},   // the first level only
        {{"GotoCampaign"}, {1, 1, 0, 0, 0}, "GotoCampaign"},
        {{"demo"}, {1, 1, 0, 0, 0}, ""},                 // a plain word is ignored
        {{longName}, {1, 1, 0, 0, 0}, nullptr},          // cut to the start text's buffer
    };
    for (const Case& c : cases) {
        Flags f = Parse(c.args);
        std::string label = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(f.showIntro, c.expected.showIntro) << label;
        EXPECT_EQ(f.useTerrainPaks, c.expected.useTerrainPaks) << label;
        EXPECT_EQ(f.generatePaks, c.expected.generatePaks) << label;
        EXPECT_EQ(f.testScript, c.expected.testScript) << label;
        EXPECT_EQ(f.useIForce, c.expected.useIForce) << label;
        // A null startText marks the overlong name, whose expected text is its first
        // kShellStartTextSize - 1 characters, leaving room for the terminator.
        if (c.startText)
            EXPECT_STREQ(gShellStartText, c.startText) << label;
        else
            EXPECT_EQ(std::string(gShellStartText), longName.substr(0, kShellStartTextSize - 1)) << label;
    }
}

class WindowProcTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The window is made once and shared by the later tests, while the globals below are put
        // back before each of them.
        if (!gMainWindow)
            CreateMainWindow(nullptr);
        gSessionState = kSessionNone;
        gIsMultiplayer = 0;
        gMissionExitRequested = 0;
        gMissionEndText[0] = '\0';
        ResetPauseClock();
    }
    void TearDown() override
    {
        // Leaving a mission state behind would change how the window procedure and the hooks
        // answer in other tests of the same process.
        gSessionState = kSessionNone;
        gIsMultiplayer = 0;
        ResetPauseClock();
    }
};

TEST_F(WindowProcTest, MoveAndSizeAreSwallowed)
{
    EXPECT_EQ(MainWndProc(gMainWindow, WM_MOVE, 0, 0), 1);
    EXPECT_EQ(MainWndProc(gMainWindow, WM_SIZE, 0, 0), 1);
}

TEST_F(WindowProcTest, LosingActivationInANetworkMissionEndsIt)
{
    // Both globals matter: with the mission state alone, the same message pauses the game, as the
    // next test shows.
    gSessionState = kSessionMission;
    gIsMultiplayer = 1;
    MainWndProc(gMainWindow, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_STREQ(gMissionEndText, "Lost connection.");
    EXPECT_EQ(gMissionExitRequested, 1);
}

TEST_F(WindowProcTest, LosingActivationInASinglePlayerMissionPauses)
{
    gSessionState = kSessionMission;
    MainWndProc(gMainWindow, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(gGamePaused, 1);
    EXPECT_EQ(gMissionExitRequested, 0);
    EXPECT_STREQ(gMissionEndText, "");
}

TEST_F(WindowProcTest, ActivationOutsideAMissionChangesNothing)
{
    MainWndProc(gMainWindow, WM_ACTIVATE, WA_INACTIVE, 0);
    // The high word of this parameter is the minimised flag, so this is an activation of a
    // minimised window.
    MainWndProc(gMainWindow, WM_ACTIVATE, WPARAM(WA_ACTIVE | (1u << 16)), 0);
    EXPECT_EQ(gGamePaused, 0);
    EXPECT_EQ(gMissionExitRequested, 0);
}

TEST_F(WindowProcTest, ActivateAppKeepsTheFlag)
{
    MainWndProc(gMainWindow, WM_ACTIVATEAPP, 0, 0);
    EXPECT_EQ(gAppActive, 0);
    MainWndProc(gMainWindow, WM_ACTIVATEAPP, 1, 0);
    EXPECT_EQ(gAppActive, 1);
}

TEST_F(WindowProcTest, DuringAMissionTheHooksBlockSystemMenusAndOtherWindows)
{
    // The hooks need only an address that differs from gMainWindow; no window exists behind it.
    int other = 0;
    auto* otherWindow = reinterpret_cast<HostWindow*>(&other);
    // Blocked even outside a mission. SetUp does not touch gAppActive; ActivateAppKeepsTheFlag
    // ends with it at 1.
    EXPECT_EQ(CbtHook(HCBT_SYSCOMMAND, SC_KEYMENU, 0), 1);   // application active
    // Outside a mission another window may be activated; the same call is refused once the state
    // changes below.
    EXPECT_EQ(CbtHook(HCBT_ACTIVATE, WPARAM(otherWindow), 0), 0);
    gSessionState = kSessionMission;
    EXPECT_EQ(CbtHook(HCBT_MINMAX, WPARAM(gMainWindow), 0), 1);
    EXPECT_EQ(CbtHook(HCBT_ACTIVATE, WPARAM(otherWindow), 0), 1);
    EXPECT_EQ(CbtHook(HCBT_SETFOCUS, WPARAM(gMainWindow), 0), 0);
    EXPECT_EQ(CbtHook(HCBT_CREATEWND, WPARAM(otherWindow), 0), 1);
    // A mode change has to be able to create windows during a mission, so this flag lifts the
    // refusal just seen. It is put back by hand because the fixture does not reset it.
    gModeChanging = 1;
    EXPECT_EQ(CbtHook(HCBT_CREATEWND, WPARAM(otherWindow), 0), 0);
    gModeChanging = 0;

    // The hook can't drop a message, so it rewrites it in place to WM_NULL. The ordinary key after
    // it must pass unchanged.
    HostMsg alt{gMainWindow, WM_SYSKEYDOWN, 18, 0x20380001, 0};
    GetMessageHook(HC_ACTION, PM_REMOVE, LPARAM(&alt));
    EXPECT_EQ(alt.message, WM_NULL);
    HostMsg key{gMainWindow, WM_KEYDOWN, 'A', 1, 0};
    GetMessageHook(HC_ACTION, PM_REMOVE, LPARAM(&key));
    EXPECT_EQ(key.message, WM_KEYDOWN);
}

TEST(FindCdRootTest, NoCdDriveGivesNull)
{
    EXPECT_EQ(FindCdRoot(), nullptr);
}

// An exit with a code raised deep in the program, after start-up registered its handler,
// runs every step of the handler in order and releases the instance lock last.
[[noreturn]] void ExitDeepInside(int depth)
{
    // exit runs the registered handlers on top of all the nested calls, without unwinding them, so
    // destructors of their locals do not run.
    if (depth <= 0)
        exit(666);
    ExitDeepInside(depth - 1);
}

void StartThenExitDeepInside()
{
    // Has to be set before the program starts: the "exit:" lines the test matches are its trace
    // output.
    setenv("TESSAROK_TRACE", "1", 1);
    char name[] = "tessarok2";
    char* argv[] = {name, nullptr};
    HostPostQuitMessage(0);   // the shell loop ends at its first pass
    // _exit skips the exit handlers, so a start that goes wrong ends with status 3 and no handler
    // trace, and can't pass for the expected exit.
    if (ProgramMain(nullptr, 1, argv) != 1)
        _exit(3);
    ExitDeepInside(5);
}

TEST(ExitHandlerDeathTest, ExitFromANestedCallRunsTheHandlerInOrder)
{
    // A lock folder of its own: another run of the program on this machine must not make
    // this one the second instance.
    TempDir lockDir;
    // Set in the parent, so the child process of the death test inherits it.
    setenv("TESSAROK_LOCK_DIR", lockDir.Path().c_str(), 1);
    // Only the low eight bits of an exit status survive, so 666 arrives as 154. The pattern is
    // matched against the child's standard error; the gaps allow other output between the steps
    // but not a change in their order.
    EXPECT_EXIT(StartThenExitDeepInside(),
        testing::ExitedWithCode(666 & 0xff),
        "exit: ReleaseDisplay.*exit: FreeOrderPool.*exit: pathfinders.*exit: FreeRoutePools.*"
        "exit: CitadelMineMasks::Free.*exit: node pools.*exit: FreeArchiveDirectories.*exit: ShutdownCdAudio.*"
        "exit: WorldGrid::DeleteAll.*exit: PoolRelease.*exit: mutex");
}

}  // namespace
