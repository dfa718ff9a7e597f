// The real program plays the demo's Imperium level for ninety seconds, and its "AI:" trace
// shows the Imperium at work in order of time: the initial squad's two AAVs called and a
// free site becoming the Imperium's; tower turrets and defenders called to that site once
// the human tank stands near it; a wave naming a human site, called in at the ends of its
// routes and ordered; a hunt naming the human slot, called in near the player's tank inside
// the first minute; the energy buildings its base plan and its KillerSat booster lack called
// onto its own pads, then the missile launcher; mines laid round the site it took; a taunt
// with the grid reference of the local player's citadel it chose and, 160 ticks later,
// strikes at that citadel's pads every 64 ticks or so, the tower first and the next pad as
// each building falls. Its survey of the map, every 32 ticks, counts the sites by owner as
// they change. A second run traces the same.
#include "support/frames.h"
#include "support/process.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The level's sites: 0 and 1 the human player's, 2 and 3 free (2 the nearer the Imperium),
// 4 and 5 the Imperium's; the human start (cells 122.3, 146.5) in world units.
constexpr int kNearerFreeSite = 2;
constexpr float kHumanStartX = 122.3f * 512.0f, kHumanStartZ = 146.5f * 512.0f;

ProcessResult PlayImperium(const char* milliseconds)
{
    TempDir dir;
    std::string why;
    EXPECT_TRUE(CopyDemoContent(dir, &why)) << why;
    return RunGame(dir.Path(), {"imperium.lfl"}, {{"TESSAROK_RUN_LIMIT_MS", milliseconds}, {"TESSAROK_DEBUG", "1"}});
}

// One "AI: tick T task K ..." line: its tick, task and the rest.
struct TaskLine {
    int tick = 0, task = 0;
    std::string what;
};

std::vector<std::string> AiLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("AI: ", 0) == 0)
            lines.push_back(line);
    return lines;
}

std::vector<TaskLine> TaskLines(const std::vector<std::string>& lines)
{
    std::vector<TaskLine> out;
    for (const std::string& line : lines) {
        TaskLine t;
        int used = 0;
        if (sscanf(line.c_str(), "AI: tick %d task %d %n", &t.tick, &t.task, &used) == 2 && used > 0) {
            t.what = line.substr(size_t(used));
            out.push_back(t);
        }
    }
    return out;
}

// The first line of the task (any task for -1) from index on that starts with the words;
// its index, or -1.
int Find(const std::vector<TaskLine>& lines, int task, const std::string& words, int from = 0)
{
    for (int i = from; i < int(lines.size()); ++i)
        if ((task < 0 || lines[size_t(i)].task == task) && lines[size_t(i)].what.rfind(words, 0) == 0)
            return i;
    return -1;
}

struct Survey {
    int tick, own, free, enemy;
    unsigned threatened;
};

std::vector<Survey> Surveys(const std::vector<std::string>& lines)
{
    std::vector<Survey> surveys;
    for (const std::string& line : lines) {
        Survey s{};
        if (sscanf(line.c_str(), "AI: tick %d assess own %d free %d enemy %d threatened %x", &s.tick, &s.own, &s.free,
                   &s.enemy, &s.threatened) == 5 &&
            s.tick % 32 == 0 && (surveys.empty() || surveys.back().tick != s.tick))
            surveys.push_back(s);
    }
    return surveys;
}

struct Upgrade {
    int tick, kind, site;
};
struct Strike {
    int tick, site, pad, x, z;
};
struct Target {
    int tick, site;
};

// The Imperium's development and strikes in the trace: its base plan's and booster's
// buildings called in order, mines round the site its squad took, the taunt and the strikes.
void CheckDevelopmentAndStrikes(const std::vector<std::string>& ai, const std::string& output)
{

    std::vector<Upgrade> upgrades;
    std::vector<Strike> strikes;
    std::vector<Target> targets;
    std::vector<std::string> taunts;
    int tookTick = -1, minesTick = -1, minesLaid = 0;
    for (const std::string& line : ai) {
        Upgrade u{};
        Strike k{};
        Target t{};
        int tick = 0, site = 0, rows = 0, laid = 0, launcher = 0, fired = 0;
        if (sscanf(line.c_str(), "AI: tick %d upgrade kind %d site %d", &u.tick, &u.kind, &u.site) == 3)
            upgrades.push_back(u);
        else if (sscanf(line.c_str(), "AI: tick %d strike site %d pad %d at %d %d launcher %d fired %d", &k.tick,
                        &k.site, &k.pad, &k.x, &k.z, &launcher, &fired) == 7)
            strikes.push_back(k);
        else if (sscanf(line.c_str(), "AI: tick %d strike target site %d", &t.tick, &t.site) == 2)
            targets.push_back(t);
        else if (line.find(" taunt ") != std::string::npos)
            taunts.push_back(line);
        else if (tookTick < 0 && sscanf(line.c_str(), "AI: tick %d task 8 squad took site %d", &tick, &site) == 2 &&
                 site == kNearerFreeSite)
            tookTick = tick;
        else if (sscanf(line.c_str(), "AI: tick %d mines site %d done laid %d", &tick, &site, &laid) == 3 ||
                 sscanf(line.c_str(), "AI: tick %d mines site %d rows to %d laid %d", &tick, &site, &rows, &laid) == 4) {
            if (site == kNearerFreeSite && minesTick < 0)
                minesTick = tick;
            if (site == kNearerFreeSite)
                minesLaid += laid;
        }
    }

    // Its pads hold the soldier, tank, AAV and bomber buildings of its base plan: the energy
    // building it lacks and the second KillerSat asks for, then the launcher on the site it
    // took, each call at least 160 ticks after the last.
    ASSERT_GE(upgrades.size(), 3u) << output;
    EXPECT_EQ(upgrades[0].kind, 10);
    EXPECT_EQ(upgrades[1].kind, 10);
    EXPECT_EQ(upgrades[2].kind, 5);
    EXPECT_EQ(upgrades[2].site, kNearerFreeSite);
    for (size_t i = 1; i < upgrades.size(); ++i)
        EXPECT_GE(upgrades[i].tick - upgrades[i - 1].tick, 160) << i;

    // Mines round the site the squad took, through the gate in the rock bank south of it.
    ASSERT_GE(tookTick, 0) << output;
    EXPECT_GE(minesTick, tookTick);
    EXPECT_GT(minesLaid, 0) << output;

    // The first target is the local player's: taunted with the grid reference of its tower.
    ASSERT_FALSE(targets.empty()) << output;
    EXPECT_GT(targets[0].tick, upgrades[2].tick);
    ASSERT_GE(strikes.size(), 4u) << output;
    ASSERT_FALSE(taunts.empty());
    const std::string grid = std::string(1, char('J' - strikes[0].x * 10 / 131072)) +
                             std::to_string(1 + strikes[0].z * 10 / 131072);
    EXPECT_NE(taunts[0].find(grid), std::string::npos) << taunts[0] << " " << grid;

    // Strikes at the target's pads from 160 ticks after the taunt, every 64 ticks, the pad
    // moving on only as buildings fall, never back. The task runs when the rotation over
    // the active tasks (fifteen at most) comes to it, so a strike may come a few ticks late.
    constexpr int kRotation = 15;
    EXPECT_GE(strikes[0].tick, targets[0].tick + 160);
    EXPECT_LT(strikes[0].tick, targets[0].tick + 160 + kRotation);
    EXPECT_EQ(strikes[0].site, targets[0].site);
    EXPECT_EQ(strikes[0].pad, 0);
    int pads = 1;
    for (size_t i = 1; i < strikes.size() && strikes[i].site == targets[0].site; ++i) {
        EXPECT_GE(strikes[i].tick - strikes[i - 1].tick, 64) << i;
        EXPECT_LT(strikes[i].tick - strikes[i - 1].tick, 64 + kRotation) << i;
        EXPECT_GE(strikes[i].pad, strikes[i - 1].pad) << i;
        pads += strikes[i].pad != strikes[i - 1].pad;
    }
    EXPECT_GE(pads, 2) << "the sweep never moved on to the next pad";

}

TEST(ImperiumE2eTest, TheImperiumExpandsDefendsAttacksHuntsBuildsAndStrikesAndTracesTheSameTwice)
{
    ProcessResult r = PlayImperium("90000");
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* report : {"runtime error", "Sanitizer"})
        EXPECT_EQ(r.output.find(report), std::string::npos) << report << "\n" << r.output;
    const std::vector<std::string> ai = AiLines(r.output);
    const std::vector<TaskLine> lines = TaskLines(ai);

    // The initial squad: two AAVs from the map's start, the nearer free site taken.
    const int squad = Find(lines, 8, "callin type 24 count 2 at ");
    ASSERT_GE(squad, 0) << r.output;
    const std::string took = "squad took site " + std::to_string(kNearerFreeSite);
    const int taken = Find(lines, 8, took, squad);
    ASSERT_GT(taken, squad) << r.output;

    // With the human tank near it, the citadel gets its tower turrets and defenders.
    const std::string site = "site " + std::to_string(kNearerFreeSite);
    const int turrets = Find(lines, 4, "turrets " + site + " placed 4", taken);
    ASSERT_GT(turrets, taken) << r.output;
    const int defend = Find(lines, 4, "defend " + site, taken);
    ASSERT_GT(defend, taken) << r.output;
    const int soldiers = Find(lines, 4, "callin type 22 count 2 at ", taken);
    EXPECT_GE(soldiers, 0) << r.output;
    EXPECT_LT(soldiers, defend) << r.output;

    // A wave at a human site (0 or 1), its call-ins and its orders.
    int wave = -1;
    for (int i = taken; i < int(lines.size()) && wave < 0; ++i) {
        const TaskLine& t = lines[size_t(i)];
        if ((t.task == 5 || t.task == 6) && (t.what.rfind("wave site 0 ", 0) == 0 || t.what.rfind("wave site 1 ", 0) == 0))
            wave = i;
    }
    ASSERT_GE(wave, 0) << r.output;
    const int task = lines[size_t(wave)].task;
    const std::string target = lines[size_t(wave)].what.substr(0, std::string("wave site 0").size());
    const int waveCalls = Find(lines, task, "callin type ", wave);
    ASSERT_GT(waveCalls, wave) << r.output;
    const int orders = Find(lines, task, "wave orders " + target.substr(5), waveCalls);
    ASSERT_GT(orders, waveCalls) << r.output;

    // A hunt of the human slot with its call-ins near the player's tank, the first of them
    // inside the first minute (a tick is 32 ms) and within the radar's reach of the start.
    const int hunt = Find(lines, 2, "hunt slot 0 points ", orders);
    ASSERT_GT(hunt, orders) << r.output;
    constexpr int kMinute = 60000 / 32;
    constexpr float kRadarReach = 10 * 4096.0f / 2.0f;   // the radar's start range: ten world cells across
    int near = 0, firstNear = -1;
    for (int i = hunt; i < int(lines.size()); ++i) {
        int type = 0, count = 0, x = 0, z = 0;
        if (lines[size_t(i)].task == 2 &&
            sscanf(lines[size_t(i)].what.c_str(), "callin type %d count %d at %d %d", &type, &count, &x, &z) == 4 &&
            std::fabs(float(x) - kHumanStartX) < 12000.0f && std::fabs(float(z) - kHumanStartZ) < 12000.0f) {
            ++near;
            if (firstNear < 0 && std::hypot(float(x) - kHumanStartX, float(z) - kHumanStartZ) <= kRadarReach)
                firstNear = lines[size_t(i)].tick;
        }
    }
    EXPECT_GE(near, 6) << r.output;
    ASSERT_GE(firstNear, 0) << r.output;
    EXPECT_LT(firstNear, kMinute) << r.output;

    // A survey every 32 ticks: two sites each at first, then the squad's site the Imperium's
    // and, once its tower is in, threatened by the human tank (bit 2).
    const std::vector<Survey> surveys = Surveys(ai);
    ASSERT_GT(surveys.size(), 60u) << r.output;
    EXPECT_EQ(surveys[0].own, 2);
    EXPECT_EQ(surveys[0].free, 2);
    EXPECT_EQ(surveys[0].enemy, 2);
    EXPECT_EQ(surveys[0].threatened, 0u);
    size_t claimed = 0;
    while (claimed < surveys.size() && surveys[claimed].own == 2)
        ++claimed;
    ASSERT_LT(claimed, surveys.size()) << "the free site was never the Imperium's";
    EXPECT_EQ(surveys[claimed].own, 3);
    size_t threatened = claimed;
    while (threatened < surveys.size() && !(surveys[threatened].threatened & (1u << kNearerFreeSite)))
        ++threatened;
    ASSERT_LT(threatened, surveys.size()) << "the squad's site was never threatened";
    EXPECT_EQ(surveys[threatened].own, 3);
    for (size_t i = 0; i < surveys.size(); ++i) {
        EXPECT_EQ(surveys[i].tick, surveys[0].tick + 32 * int(i)) << i;
        EXPECT_EQ(surveys[i].own + surveys[i].free + surveys[i].enemy, 6) << i;
    }

    CheckDevelopmentAndStrikes(ai, r.output);

    // The same run again gives the same trace.
    ProcessResult again = PlayImperium("90000");
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(AiLines(again.output), ai);
}


}  // namespace
