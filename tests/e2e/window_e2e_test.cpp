// The real program with the sdl backend: it opens a real window or says why it cannot, and
// it ends soon, with a failure status, when its display goes away under it (the server
// ends, or its window is killed from outside). A virtual X server of the test's own (Xvfb)
// stands in for the screen; without one the tests skip.
#include "support/process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

const char kXvfb[] = "/usr/bin/Xvfb";
const char kXkill[] = "/usr/bin/xkill";
const char kXwininfo[] = "/usr/bin/xwininfo";

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// A display number no server holds, from first up.
int UnusedDisplayNumber(int first)
{
    for (int n = first;; ++n)
        if (!Exists("/tmp/.X11-unix/X" + std::to_string(n)) && !Exists("/tmp/.X" + std::to_string(n) + "-lock"))
            return n;
}

// Each test's own X server, on the first display from :90 up that no other server holds
// (the server takes its lock itself, so runs at the same time never share one).
class VirtualDisplay {
public:
    bool Start(std::string* why)
    {
        if (access(kXvfb, X_OK) != 0) {
            *why = "Xvfb is not installed (tools/setup-deps installs it)";
            return false;
        }
        for (int n = 90; n < 190; ++n) {
            int ready[2];
            if (pipe2(ready, O_CLOEXEC) != 0 || fcntl(ready[1], F_SETFD, 0) != 0) {
                *why = "no pipe for Xvfb";
                return false;
            }
            std::string name = ":" + std::to_string(n);
            bool started = m_server.Start(kXvfb,
                                          {name, "-displayfd", std::to_string(ready[1]), "-nolisten", "tcp", "-screen",
                                           "0", "640x480x24"},
                                          {}, "");
            close(ready[1]);
            // The server writes its number when it takes connections, or ends when it cannot.
            std::string answer;
            pollfd fd{ready[0], POLLIN, 0};
            char c;
            while (started && poll(&fd, 1, 10000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n')
                answer += c;
            close(ready[0]);
            if (answer == std::to_string(n)) {
                m_name = name;
                return true;
            }
            m_server.Signal(SIGKILL);
            m_server.Wait(-1);
            *why = "Xvfb does not start: " + m_server.Result().output;
        }
        return false;
    }

    // Ends the server and waits until it has gone.
    void End()
    {
        m_server.Signal(SIGTERM);
        if (!m_server.Wait(5000)) {
            m_server.Signal(SIGKILL);
            m_server.Wait(-1);
        }
    }

    const std::string& Name() const { return m_name; }

private:
    ChildProcess m_server;
    std::string m_name;
};

// The sdl backend on the given display, with nothing of the caller's session let in. The
// system's display libraries (D-Bus, the GL drivers) keep memory to the end of a run, so a
// sanitized build checks for leaks in its headless runs only.
Env SdlEnv(const TempDir& dir, const std::string& display)
{
    const char* asan = getenv("ASAN_OPTIONS");
    return {{"TESSAROK_HOST", "sdl"},
            {"DISPLAY", display},
            {"WAYLAND_DISPLAY", ""},
            {"SDL_VIDEODRIVER", ""},
            {"XDG_RUNTIME_DIR", dir.Path()},
            {"TESSAROK_LOCK_DIR", dir.Path()},
            {"TESSAROK_NO_AUDIO", "1"},
            {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0"}};
}

size_t CountOf(const std::string& text, const std::string& needle)
{
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

// Opens the write end of a named pipe once the program has opened it to read, or -1.
int OpenOnceRead(const std::string& path, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 5) {
        int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0 || errno != ENXIO)
            return fd;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}

// The window's id on the display, from the server's window tree; empty when not found.
std::string WindowId(const std::string& display, const std::string& title)
{
    ProcessResult tree = RunProcess(kXwininfo, {"-display", display, "-root", "-tree"}, {}, "");
    size_t at = tree.output.find("\"" + title + "\"");
    if (at == std::string::npos)
        return "";
    size_t line = tree.output.rfind('\n', at) + 1;
    size_t start = tree.output.find_first_not_of(' ', line);
    return tree.output.substr(start, tree.output.find(' ', start) - start);
}

TEST(WindowE2eTest, AWindowOpensOnARunningServerAndClosesWhenAsked)
{
    if (access(kXwininfo, X_OK) != 0)
        GTEST_SKIP() << "xwininfo is not installed (tools/setup-deps installs it)";
    VirtualDisplay x;
    std::string why;
    if (!x.Start(&why))
        GTEST_SKIP() << why;
    TempDir dir;
    ChildProcess game;
    ASSERT_TRUE(game.Start(TESSAROK_BINARY, {}, SdlEnv(dir, x.Name()), dir.Path()));
    std::string id;
    for (int waited = 0; id.empty() && waited < 20000 && !game.Wait(50); waited += 50)
        id = WindowId(x.Name(), "Tessarok 2");
    ASSERT_FALSE(id.empty()) << "no window on the server\n" << game.Result().output;
    // A request to end (SIGTERM, as from a desktop's session end) closes the main window.
    game.Signal(SIGTERM);
    ASSERT_TRUE(game.Wait(5000)) << game.Result().output;
    EXPECT_EQ(game.Result().status, 0) << game.Result().output;
    EXPECT_EQ(game.Result().output.find("cannot open a window"), std::string::npos) << game.Result().output;
    EXPECT_TRUE(Exists(dir.File("saves")));
}

TEST(WindowE2eTest, WithoutADisplayToShowItTheStartStopsAndSaysWhy)
{
    std::string unused = ":" + std::to_string(UnusedDisplayNumber(990));
    struct Case {
        const char* label;
        Env env;
        bool refused;
    };
    const Case cases[] = {
        {"no server at the display's number", {{"DISPLAY", unused}}, true},
        {"no display named", {{"DISPLAY", ""}}, true},
        {"x11 named, no server", {{"DISPLAY", unused}, {"SDL_VIDEODRIVER", "x11"}}, true},
        // A driver named by the user is theirs to have, though nobody sees it.
        {"offscreen named", {{"DISPLAY", unused}, {"SDL_VIDEODRIVER", "offscreen"}}, false},
        {"dummy named", {{"DISPLAY", unused}, {"SDL_VIDEODRIVER", "dummy"}}, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        Env env = SdlEnv(dir, unused);
        env.insert(env.end(), c.env.begin(), c.env.end());
        env.push_back({"TESSAROK_TRACE", "1"});
        ChildProcess game;
        ASSERT_TRUE(game.Start(TESSAROK_BINARY, {}, env, dir.Path()));
        const ProcessResult& r = game.Result();
        if (c.refused) {
            ASSERT_TRUE(game.Wait(20000)) << c.label << "\n" << r.output;
            EXPECT_NE(r.status, 0) << c.label << "\n" << r.output;
            EXPECT_NE(r.output.find("cannot open a window: "), std::string::npos) << c.label << "\n" << r.output;
            EXPECT_NE(r.output.find("; to run without one: TESSAROK_HOST=headless\n"), std::string::npos)
                << c.label << "\n" << r.output;
            // The message comes before anything of the start.
            EXPECT_EQ(r.output.find("trace: "), std::string::npos) << c.label << "\n" << r.output;
            EXPECT_FALSE(Exists(dir.File("saves"))) << c.label;
        } else {
            // It runs on to the front end, as with a window, until it is asked to end.
            for (int waited = 0; waited < 20000 && !game.Wait(10); waited += 10)
                if (r.output.find("trace: ShellMain") != std::string::npos)
                    break;
            game.Signal(SIGTERM);
            ASSERT_TRUE(game.Wait(5000)) << c.label << "\n" << r.output;
            EXPECT_NE(r.output.find("trace: ShellMain"), std::string::npos) << c.label << "\n" << r.output;
            EXPECT_EQ(r.status, 0) << c.label << "\n" << r.output;
            EXPECT_EQ(r.output.find("cannot open a window"), std::string::npos) << c.label << "\n" << r.output;
        }
    }
}

enum class Loss { ServerEnds, WindowKilled };

// Where the program is when its display goes: held in its start-up with the window open
// (its next call on the display then comes from the start-up, and the exit handler runs
// with everything made so far), or running the front end's loop.
enum class Hold { StartUp, ShellLoop };

void LoseTheDisplay(Loss way, Hold hold, int run)
{
    std::string label = std::string(hold == Hold::StartUp ? "start-up" : "shell loop") + ", run " +
                        std::to_string(run);
    VirtualDisplay x;
    std::string why;
    if (!x.Start(&why))
        GTEST_SKIP() << why;
    TempDir dir;
    // The program's first file after its window opens is the game archive: a named pipe
    // holds it there, window open, until its display has gone.
    if (hold == Hold::StartUp) {
        ASSERT_EQ(mkfifo(dir.File("tessarok.cln").c_str(), 0600), 0);
    }
    Env env = SdlEnv(dir, x.Name());
    env.push_back({"TESSAROK_TRACE", "1"});
    ChildProcess game;
    ASSERT_TRUE(game.Start(TESSAROK_BINARY, {}, env, dir.Path()));
    int archive = -1;
    if (hold == Hold::StartUp) {
        archive = OpenOnceRead(dir.File("tessarok.cln"), 20000);
        ASSERT_GE(archive, 0) << label << ": the program never opened its archive";
    } else {
        for (int waited = 0; waited < 20000 && !game.Wait(10); waited += 10)
            if (game.Result().output.find("trace: ShellMain") != std::string::npos)
                break;
        ASSERT_NE(game.Result().output.find("trace: ShellMain"), std::string::npos) << label << "\n"
                                                                                     << game.Result().output;
    }
    if (way == Loss::ServerEnds) {
        x.End();
    } else {
        std::string id = WindowId(x.Name(), "Tessarok 2");
        ASSERT_FALSE(id.empty()) << label << ": no window on the server";
        ProcessResult kill = RunProcess(kXkill, {"-display", x.Name(), "-id", id}, {}, "");
        ASSERT_EQ(kill.status, 0) << kill.output;
    }
    // An empty archive lets it go on to draw into the window it no longer has.
    if (archive >= 0)
        close(archive);
    bool ended = game.Wait(5000);
    const ProcessResult& r = game.Result();
    ASSERT_TRUE(ended) << label << ": still running 5 s after its display went\n" << r.output;
    EXPECT_NE(r.status, 0) << label << "\n" << r.output;
    EXPECT_EQ(CountOf(r.output, "display lost: "), 1u) << label << "\n" << r.output;
    EXPECT_NE(r.output.find("display lost: the connection to the X server " + x.Name() + " ended\n"),
              std::string::npos)
        << label << "\n" << r.output;
    EXPECT_EQ(r.output.find("XIO"), std::string::npos) << label << "\n" << r.output;
    // It left through the exit handler, to its last step.
    EXPECT_NE(r.output.find("trace: exit: mutex"), std::string::npos) << label << "\n" << r.output;
    x.End();
}

// Starts the program on a server of its own and takes its display away the given way while
// its window is open, ten times in a row from each place: each time it ends within 5 s, with
// a failure status and one line on what happened.
void LoseTheDisplayTenTimes(Loss way)
{
    for (Hold hold : {Hold::StartUp, Hold::ShellLoop})
        for (int run = 1; run <= 10; ++run) {
            LoseTheDisplay(way, hold, run);
            if (testing::Test::HasFatalFailure() || testing::Test::IsSkipped())
                return;
        }
}

TEST(WindowE2eTest, TheServerEndingEndsTheProgramSoonTenTimesInARow)
{
    LoseTheDisplayTenTimes(Loss::ServerEnds);
}

TEST(WindowE2eTest, TheWindowKilledFromOutsideEndsTheProgramSoonTenTimesInARow)
{
    if (access(kXkill, X_OK) != 0 || access(kXwininfo, X_OK) != 0)
        GTEST_SKIP() << "xkill and xwininfo are not installed (tools/setup-deps installs them)";
    LoseTheDisplayTenTimes(Loss::WindowKilled);
}

}  // namespace
