// The real program plays the demo's Imperium level for 130 seconds and its AI's trace tells
// what it did: its survey every 32 ticks sees a free site become its own; it calls the
// energy buildings its base plan and its KillerSat booster lack onto its own pads, then the
// missile launcher onto the site it took; then it taunts the local player with the grid
// reference of the citadel it chose and, 160 ticks later, strikes that citadel's pads every
// 64 ticks, the tower first and the next pad as each building falls. A second run traces
// the same.
#include "support/process.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

ProcessResult PlayImperium()
{
    TempDir dir;
    std::error_code ec;
    std::filesystem::copy(TESSAROK_DEMO_DIR, dir.Path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks, ec);
    EXPECT_FALSE(ec) << ec.message();
    return RunGame(dir.Path(), {"imperium.lfl"}, {{"TESSAROK_RUN_LIMIT_MS", "130000"}, {"TESSAROK_DEBUG", "1"}});
}

// The AI's trace lines, in order.
std::vector<std::string> Trace(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("AI: ", 0) == 0)
            lines.push_back(line);
    return lines;
}

struct Survey {
    int tick, own, free, enemy;
};
struct Upgrade {
    int tick, kind, site;
};
struct Strike {
    int tick, site, pad;
};
struct Target {
    int tick, site;
};

TEST(ImperiumE2eTest, TheAiBuildsItsLauncherAndStrikesTheHumanCitadelsPadByPad)
{
    ProcessResult r = PlayImperium();
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* report : {"runtime error", "Sanitizer"})
        EXPECT_EQ(r.output.find(report), std::string::npos) << report << "\n" << r.output;
    EXPECT_NE(r.output.find("Imperium left game with $"), std::string::npos);
    const std::vector<std::string> trace = Trace(r.output);

    std::vector<Survey> surveys;
    std::vector<Upgrade> upgrades;
    std::vector<Strike> strikes;
    std::vector<Target> targets;
    std::vector<std::string> taunts;
    for (const std::string& line : trace) {
        Survey s{};
        Upgrade u{};
        Strike k{};
        Target t{};
        int x = 0, z = 0, launcher = 0, fired = 0;
        if (sscanf(line.c_str(), "AI: tick %d assess own %d free %d enemy %d", &s.tick, &s.own, &s.free, &s.enemy) == 4)
            surveys.push_back(s);
        else if (sscanf(line.c_str(), "AI: tick %d upgrade kind %d site %d", &u.tick, &u.kind, &u.site) == 3)
            upgrades.push_back(u);
        else if (sscanf(line.c_str(), "AI: tick %d strike site %d pad %d at %d %d launcher %d fired %d", &k.tick,
                        &k.site, &k.pad, &x, &z, &launcher, &fired) == 7)
            strikes.push_back(k);
        else if (sscanf(line.c_str(), "AI: tick %d strike target site %d", &t.tick, &t.site) == 2)
            targets.push_back(t);
        else if (line.find(" taunt ") != std::string::npos)
            taunts.push_back(line);
    }

    // Six sites: two the Imperium's and two the human side's at first; the free ones become
    // the Imperium's, and only they.
    ASSERT_GT(surveys.size(), 100u) << r.output;
    EXPECT_EQ(surveys[0].own, 2);
    EXPECT_EQ(surveys[0].free, 2);
    EXPECT_EQ(surveys[0].enemy, 2);
    int most = 0;
    for (size_t i = 0; i < surveys.size(); ++i) {
        EXPECT_EQ(surveys[i].tick, surveys[0].tick + 32 * int(i)) << i;
        EXPECT_EQ(surveys[i].own + surveys[i].free + surveys[i].enemy, 6) << i;
        most = std::max(most, surveys[i].own);
    }
    EXPECT_GE(most, 3) << "no free site became the Imperium's";

    // Its pads hold the soldier, tank, AAV and bomber buildings of its base plan: the energy
    // building it lacks, the second KillerSat asks for, then the launcher on a site it took.
    ASSERT_GE(upgrades.size(), 3u) << r.output;
    EXPECT_EQ(upgrades[0].kind, 10);
    EXPECT_EQ(upgrades[1].kind, 10);
    EXPECT_EQ(upgrades[2].kind, 5);
    EXPECT_NE(upgrades[2].site, 4);
    EXPECT_NE(upgrades[2].site, 5);
    for (size_t i = 1; i < upgrades.size(); ++i)
        EXPECT_GE(upgrades[i].tick - upgrades[i - 1].tick, 160) << i;

    // The first target is the local player's: taunted with its grid reference.
    ASSERT_FALSE(targets.empty()) << r.output;
    EXPECT_GT(targets[0].tick, upgrades[2].tick);
    ASSERT_FALSE(taunts.empty());
    EXPECT_NE(taunts[0].find("I4"), std::string::npos) << taunts[0];   // site 0's tower pad

    // Strikes at the target's pads from 160 ticks after the taunt, every 64 ticks, the pad
    // moving on only as buildings fall, never back.
    ASSERT_GE(strikes.size(), 4u) << r.output;
    EXPECT_EQ(strikes[0].tick, targets[0].tick + 160);
    EXPECT_EQ(strikes[0].site, targets[0].site);
    EXPECT_EQ(strikes[0].pad, 0);
    int pads = 1;
    for (size_t i = 1; i < strikes.size() && strikes[i].site == targets[0].site; ++i) {
        EXPECT_EQ(strikes[i].tick - strikes[i - 1].tick, 64) << i;
        EXPECT_GE(strikes[i].pad, strikes[i - 1].pad) << i;
        pads += strikes[i].pad != strikes[i - 1].pad;
    }
    EXPECT_GE(pads, 2) << "the sweep never moved on to the next pad";

    // The same run again gives the same trace.
    ProcessResult again = PlayImperium();
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(Trace(again.output), trace);
}

}  // namespace
