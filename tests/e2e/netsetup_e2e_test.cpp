// Four real programs on loopback set up a network game through the front end: the host
// creates it (MULTI, TCP/IP, CREATE, its name, CREATE, DEATHMATCH), three clients join it
// (MULTI, TCP/IP, JOIN, their names, the listed game, JOIN), all four tick READY and the
// host starts. Each machine's clock is shifted to read its own time from start-up on, the
// host's passing its 32-bit wrap during the set-up and another a minute after start-up. Each
// set-up page shows the four names with READY ticked; each machine's clock exchange ends
// "Complete." and its first mission tick falls on the same moment.
#include "support/frames.h"
#include "support/netlogs.h"
#include "support/process.h"

#include "host/hosttime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using netlogs::FirstTick;
using netlogs::FirstTickOf;
using netlogs::SteadyMs;

constexpr int kMachines = 4;
constexpr uint8_t kReadyOn = 251;   // the READY box's ticked picture
// Each machine's clock at start-up: the host's wraps 30 s in, as the clients join; the
// first client's a minute in; the second's passes 2^31 20 s in.
constexpr uint32_t kClockAtStart[kMachines] = {4294937296u, 4294907296u, 2147463648u, 1000u};

// The UDP port of the host: a free one of the system's choosing would do as well, but
// clients must name it.
int HostPort() { return 40000 + int(getpid() % 20000); }


std::string HostScript()
{
    return "3000 click 180 260\n5000 click 400 218\n6000 click 465 345\n7000 click 250 80\n7100 char 48\n"
           "8000 click 540 388\n10000 click 302 106\n34000 click 358 202\n40000 click 540 388\n";
}

std::string ClientScript(int slot)
{
    const int t = 17500 + 2500 * slot;
    std::ostringstream s;
    s << "3000 click 180 260\n5000 click 400 218\n6000 click 465 430\n" << t - 1500 << " click 250 80\n"
      << t - 1400 << " char " << 48 + slot << "\n" << t << " click 100 148\n" << t + 800 << " click 540 388\n"
      << "34000 click 358 " << 202 + 33 * slot << "\n";
    return s.str();
}

std::string FrameList()
{
    std::string list;
    for (int f = 1000; f <= 2400; f += 25)
        list += (list.empty() ? "" : ",") + std::to_string(f);
    return list;
}

// The last captured set-up page with the four READY boxes ticked and the rest not.
bool FindReadySetUp(const std::string& folder, CapturedFrame* out)
{
    bool found = false;
    for (int f = 1000; f <= 2400; f += 25) {
        char name[32];
        snprintf(name, sizeof name, "/frame_%04d.tga", f);
        CapturedFrame frame;
        if (!ReadCapturedFrame(folder + name, &frame))
            continue;
        bool ready = true;
        for (int row = 0; row < 8; ++row)
            ready = ready && (frame.At(358, 202 + 33 * row) == kReadyOn) == (row < kMachines);
        if (ready) {
            *out = std::move(frame);
            found = true;
        }
    }
    return found;
}

// The colour most of a slot row's name is drawn in: the commonest pixel of its name area
// that the page's empty background there does not hold; 0 when there is none.
int NameColour(const CapturedFrame& f, int row, const std::set<uint8_t>& background)
{
    int count[256] = {};
    for (int y = 197 + 33 * row; y < 197 + 33 * row + 16; ++y)
        for (int x = 90; x < 200; ++x)
            if (!background.count(f.At(x, y)))
                ++count[f.At(x, y)];
    int best = 0;
    for (int c = 1; c < 256; ++c)
        if (count[c] > count[best])
            best = c;
    return count[best] ? best : 0;
}

TEST(NetSetupE2eTest, FourMachinesSetUpADeathmatchAndStartOnTheSameTick)
{
    TempDir dirs[kMachines];
    std::unique_ptr<ChildProcess> children[kMachines];
    const std::string hosts = "127.0.0.1:" + std::to_string(HostPort());
    for (int i = 0; i < kMachines; ++i) {
        ASSERT_TRUE(CopyDemoContent(dirs[i]));
        std::ofstream(dirs[i].File("input.txt")) << (i == 0 ? HostScript() : ClientScript(i));
    }
    // The machines start one after another, each clock reading its own value at start-up:
    // the machine's clock shifted by the offset.
    long long startedAt[kMachines] = {};
    uint32_t offset[kMachines] = {};
    for (int i = 0; i < kMachines; ++i) {
        startedAt[i] = SteadyMs();
        offset[i] = HostClockOffsetFor(kClockAtStart[i], uint64_t(startedAt[i]), 1.0);
        children[i] = std::make_unique<ChildProcess>();
        ASSERT_TRUE(children[i]->Start(TESSAROK_BINARY, {"-dontshowintro"},
                                       {{"TESSAROK_HOST", "headless"},
                                        {"TESSAROK_REAL_CLOCK", "1"},
                                        {"TESSAROK_CLOCK", "offset=" + std::to_string(offset[i])},
                                        {"TESSAROK_DEBUG", "1"},
                                        {"TESSAROK_NO_AUDIO", "1"},
                                        {"TESSAROK_LOCK_DIR", dirs[i].Path()},
                                        {"TESSAROK_INPUT", dirs[i].File("input.txt")},
                                        {"TESSAROK_RUN_LIMIT_MS", "60000"},
                                        {"TESSAROK_NET_PORT", i == 0 ? std::to_string(HostPort()) : "0"},
                                        {"TESSAROK_NET_HOSTS", hosts},
                                        {"TESSAROK_CAPTURE", "frames=" + FrameList() + ";dir=shots"}},
                                       dirs[i].Path()));
    }
    // Each machine's first tick as it reaches the test: one time line for all four, whatever
    // their clocks read and however long each took to start.
    const std::string firstTick = "First mission tick at clock ";
    long long seenAt[kMachines] = {};
    const long long deadline = SteadyMs() + 120000;
    for (bool running = true; running;) {
        running = false;
        for (int i = 0; i < kMachines; ++i) {
            running |= !children[i]->Wait(0);
            const std::string& out = children[i]->Result().output;
            const size_t at = out.find(firstTick);
            if (!seenAt[i] && at != std::string::npos && out.find('\n', at) != std::string::npos)
                seenAt[i] = SteadyMs();
        }
        ASSERT_LT(SteadyMs(), deadline);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    uint32_t agreedOnMachine[kMachines] = {};   // each agreed start on the machine's clock less its offset
    for (int i = 0; i < kMachines; ++i) {
        const ProcessResult& r = children[i]->Result();
        EXPECT_EQ(r.status, 0) << i << r.output;
        const size_t complete = r.output.find("Complete.\n");
        const size_t at = r.output.find(firstTick);
        ASSERT_NE(complete, std::string::npos) << i << r.output;
        ASSERT_NE(at, std::string::npos) << i << r.output;
        EXPECT_LT(complete, at) << i;
        const FirstTick tick = FirstTickOf(r.output);
        ASSERT_TRUE(tick.ok) << i << r.output;
        // The wait ends at the agreed start or, on a loaded machine, after it; never before.
        EXPECT_GE(int32_t(tick.at - tick.agreed), 0) << i;
        // The logged clock less the clock's reading at the machine's start is the time
        // since the test started it, across the wrap: at most what the test saw pass until
        // the line reached it (so the test too saw no first tick before its agreed start).
        const uint32_t sinceStart = tick.at - kClockAtStart[i];
        const long long late = seenAt[i] - startedAt[i] - sinceStart;
        EXPECT_GE(late, -2) << i << ": " << sinceStart;
        EXPECT_LT(late, 30000) << i << ": " << sinceStart;
        agreedOnMachine[i] = tick.agreed - offset[i];
        CapturedFrame setUp;
        ASSERT_TRUE(FindReadySetUp(dirs[i].File("shots"), &setUp)) << i;
        // Four names, each in its slot's own colour: the grid behind them is the
        // background (the far right of the name area, where no name reaches).
        std::set<uint8_t> background;
        for (int y = 197; y < 197 + 33 * 8; ++y)
            for (int x = 300; x < 330; ++x)
                background.insert(setUp.At(x, y));
        std::set<int> colours;
        for (int row = 0; row < kMachines; ++row) {
            const int c = NameColour(setUp, row, background);
            EXPECT_NE(c, 0) << i << " row " << row;
            colours.insert(c);
        }
        EXPECT_EQ(colours.size(), size_t(kMachines)) << i;
    }
    // Each agreed start less its clock's offset is the same moment of the machine's clock:
    // what the clock exchange agreed, however late a loaded machine woke for it.
    for (int i = 1; i < kMachines; ++i)
        EXPECT_LE(std::abs(int32_t(agreedOnMachine[i] - agreedOnMachine[0])), 64) << i;
}

}  // namespace
