// Two real programs on loopback set up the demo's network battle through the front end (as
// the network battle runs do) and call in units: each Wraith drives into the free site ahead
// of it, grabs it, calls in an infantry and a light tank building, and once they stand calls
// in a light tank and infantry again and again. Each machine's digests at ticks 1500, 2000, 2500
// and 3000 count units of each human side at one of them at least (the Imperium's waves may
// have killed the rest by the next). With TESSAROK_NET_SOAK=1 both must also count the same
// units for each human side and the same citadel owners at tick 3000: an open drift between
// the machines (objects counted apart, now and then a human unit) fails that now and then.
#include "support/frames.h"
#include "support/netlogs.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using netlogs::LevelDefaultsAfterConnecting;
using netlogs::LineOf;
using netlogs::SteadyMs;

constexpr int kRate = 2;   // every machine's clock runs twice as fast
constexpr const char* kLossyLinks = "drop=0.2;dup=0.1;reorder=0.2;delay=40";

int HostPort() { return 43000 + int(getpid() % 20000); }

std::string At(int realMs) { return std::to_string(realMs * kRate); }

// After the mission's start: the site grabbed (F11, asked again in case the Wraith was not
// yet in its square), its two buildings called (keys 1 and 2, asked again in case the grab
// came late), then a light tank (F2) and three soldiers (F1) asked for every 4 s of the
// machine's clock until about tick 2600.
std::string MissionScript(int at)
{
    std::ostringstream s;
    s << at << " wait go.mission\n" << at + 1000 << " keydown W\n" << at + 1500 << " keyup W\n";
    for (int t = at + 4000; t < at + 10000; t += 1500)
        s << t << " key F11\n";
    for (int t = at + 10000; t < at + 20000; t += 4000)
        s << t << " key 1\n" << t + 2000 << " key 2\n";
    for (int t = at + 22000; t < at + 84000; t += 4000)
        s << t << " key F2\n" << t + 1000 << " key F1\n";
    s << at + 86000 << " wait go.quit\n" << at + 86100 << " quit\n";
    return s.str();
}

std::string HostScript()
{
    return At(3000) + " click 180 260\n" + At(5000) + " click 400 218\n" + At(6000) + " click 465 345\n" + At(7000) +
           " click 250 80\n" + At(7100) + " char 48\n" + At(8000) + " click 540 388\n" + At(9000) + " click 117 92\n" +
           At(9500) + " wait go.ready\n" + At(10500) + " click 358 202\n" + At(12000) + " click 540 388\n" +
           MissionScript(12500 * kRate);
}

std::string ClientScript()
{
    return At(3000) + " click 180 260\n" + At(5000) + " click 400 218\n" + At(6000) + " click 465 430\n" + At(7000) +
           " click 250 80\n" + At(7100) + " char 49\n" + At(7500) + " wait go.list\n" + At(8000) +
           " click 100 148\n" + At(8800) + " click 540 388\n" + At(9000) + " wait go.joined\n" + At(10500) +
           " click 358 235\n" + MissionScript(11000 * kRate);
}

// The count of units the digest line gives the slot, -1 when it names none.
int UnitsOf(const std::string& digest, int slot)
{
    const std::string key = " " + std::to_string(slot) + ":";
    const size_t units = digest.find(" units ");
    const size_t at = units == std::string::npos ? units : digest.find(key, units);
    return at == std::string::npos ? -1 : atoi(digest.c_str() + at + key.size());
}

TEST(NetCallInE2eTest, UnitsCalledInOnTwoMachinesArriveOnBoth)
{
    constexpr int n = 2;
    std::vector<std::unique_ptr<TempDir>> dirs;
    std::vector<std::unique_ptr<ChildProcess>> children;
    const std::string hosts = "127.0.0.1:" + std::to_string(HostPort());
    for (int i = 0; i < n; ++i) {
        dirs.push_back(std::make_unique<TempDir>());
        ASSERT_TRUE(CopyDemoContent(*dirs[i]));
        std::ofstream(dirs[i]->File("input.txt")) << (i == 0 ? HostScript() : ClientScript());
    }
    for (int i = 0; i < n; ++i) {
        children.push_back(std::make_unique<ChildProcess>());
        ASSERT_TRUE(children[i]->Start(TESSAROK_BINARY, {"-dontshowintro"},
                                       {{"TESSAROK_HOST", "headless"},
                                        {"TESSAROK_REAL_CLOCK", "1"},
                                        {"TESSAROK_CLOCK", "rate=" + std::to_string(kRate)},
                                        {"TESSAROK_DEBUG", "1"},
                                        {"TESSAROK_NO_AUDIO", "1"},
                                        {"TESSAROK_LOCK_DIR", dirs[i]->Path()},
                                        {"TESSAROK_INPUT", dirs[i]->File("input.txt")},
                                        {"TESSAROK_RUN_LIMIT_MS", "900000"},
                                        {"TESSAROK_NET_PORT", i == 0 ? std::to_string(HostPort()) : "0"},
                                        {"TESSAROK_NET_HOSTS", hosts},
                                        {"TESSAROK_NET_DIGEST", "1500,2000,2500,3000"},
                                        {"TESSAROK_NET_IMPAIR", std::string(kLossyLinks) + ";seed=" + std::to_string(i + 3)}},
                                       dirs[i]->Path()));
    }
    auto log = [&](int i) { return children[size_t(i)]->Result().output; };
    auto logs = [&] { return "--- machine 0\n" + log(0) + "--- machine 1\n" + log(1); };
    auto give = [&](int i, const char* file) {
        if (!std::ifstream(dirs[size_t(i)]->File(file)))
            std::ofstream(dirs[size_t(i)]->File(file)) << "go\n";
    };
    const long long deadline = SteadyMs() + 600000;
    for (;;) {
        for (int i = 0; i < n; ++i)
            children[size_t(i)]->Wait(0);
        if (log(1).find("Session list: 1 games") != std::string::npos)
            give(1, "go.list");
        if (LevelDefaultsAfterConnecting(log(1)) >= 2)
            give(1, "go.joined");
        if (log(0).find("Slot 1 ready 1") != std::string::npos)
            give(0, "go.ready");
        for (int i = 0; i < n; ++i)
            if (log(i).find("First mission tick at clock") != std::string::npos)
                give(i, "go.mission");
        if (log(0).find("Net digest 3000:") != std::string::npos && log(1).find("Net digest 3000:") != std::string::npos)
            break;
        if (SteadyMs() > deadline) {
            for (int i = 0; i < n; ++i)
                children[size_t(i)]->Signal(SIGKILL);
            FAIL() << "the battle did not reach tick 3000\n" << logs();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (int i = n - 1; i >= 0; --i) {
        give(i, "go.quit");
        if (!children[size_t(i)]->Wait(120000))
            children[size_t(i)]->Signal(SIGKILL);
        children[size_t(i)]->Wait(-1);
        EXPECT_EQ(children[size_t(i)]->Result().status, 0) << i << "\n" << log(i);
        for (const char* report : {"runtime error", "Sanitizer"})
            EXPECT_EQ(log(i).find(report), std::string::npos) << report << "\n" << log(i);
    }
    const std::string digest = LineOf(log(0), "Net digest 3000:"), other = LineOf(log(1), "Net digest 3000:");
    ASSERT_FALSE(digest.empty()) << logs();
    for (int slot = 0; slot < n; ++slot) {
        for (int i = 0; i < n; ++i) {
            int most = 0;
            for (const char* tick : {"1500", "2000", "2500", "3000"})
                most = std::max(most, UnitsOf(LineOf(log(i), std::string("Net digest ") + tick + ":"), slot));
            EXPECT_GT(most, 0) << "machine " << i << " never had units of slot " << slot << "\n" << logs();
        }
    }
    const char* soak = getenv("TESSAROK_NET_SOAK");
    if (soak && std::string(soak) == "1") {
        for (int slot = 0; slot < n; ++slot)
            EXPECT_EQ(UnitsOf(other, slot), UnitsOf(digest, slot)) << "slot " << slot << "\n" << digest << "\n" << other;
        auto citadels = [](const std::string& line) { return line.substr(std::min(line.size(), line.find(" citadels"))); };
        EXPECT_EQ(citadels(other), citadels(digest)) << digest << "\n" << other;
    }
    if (getenv("NETBATTLE_SHOW"))
        fprintf(stderr, "%s", logs().c_str());
}

}  // namespace
