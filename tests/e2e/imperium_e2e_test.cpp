// The real program plays the demo's Imperium level for two minutes: the AI's squads claim
// sites, each paying for its tower, and the AI's teardown tells the money left. Its survey
// of the map, one trace line every 32 ticks, sees the free site become its own and, once
// it is, the human tank standing near it; a second run traces the same.
#include "support/process.h"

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
    return RunGame(dir.Path(), {"imperium.lfl"}, {{"TESSAROK_RUN_LIMIT_MS", "120000"}, {"TESSAROK_DEBUG", "1"}});
}

struct Survey {
    int tick, own, free, enemy;
    unsigned threatened;
};

// The survey lines of the trace, in order.
std::vector<Survey> Surveys(const std::string& output)
{
    std::vector<Survey> surveys;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        Survey s{};
        if (sscanf(line.c_str(), "AI: tick %d assess own %d free %d enemy %d threatened %x", &s.tick, &s.own, &s.free,
                   &s.enemy, &s.threatened) == 5)
            surveys.push_back(s);
    }
    return surveys;
}

TEST(ImperiumE2eTest, TheAiClaimsWithItsSquadsAndLeavesWithTheRest)
{
    ProcessResult r = PlayImperium();
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string marker = "Imperium left game with $";
    size_t at = r.output.find(marker);
    ASSERT_NE(at, std::string::npos) << r.output;
    int money = -1;
    ASSERT_EQ(sscanf(r.output.c_str() + at + marker.size(), "%d", &money), 1) << r.output;
    // 9000 at the start, 700 for each tower its squads claimed: one at least.
    EXPECT_LT(money, 9000);
    EXPECT_EQ((9000 - money) % 700, 0) << money;
    for (const char* report : {"runtime error", "Sanitizer"})
        EXPECT_EQ(r.output.find(report), std::string::npos) << report << "\n" << r.output;

    // A survey every 32 ticks: the three sites one each at first; the free one becomes the
    // Imperium's and stays so; from then on the human tank by it threatens it (bit 1), and
    // never the Imperium's own far site (bit 2).
    const std::vector<Survey> surveys = Surveys(r.output);
    ASSERT_GT(surveys.size(), 100u) << r.output;
    EXPECT_EQ(surveys[0].own, 1);
    EXPECT_EQ(surveys[0].free, 1);
    EXPECT_EQ(surveys[0].enemy, 1);
    EXPECT_EQ(surveys[0].threatened, 0u);
    size_t claimed = 0;
    while (claimed < surveys.size() && surveys[claimed].own == 1)
        ++claimed;
    ASSERT_LT(claimed, surveys.size()) << "the free site was never the Imperium's";
    for (size_t i = 0; i < surveys.size(); ++i) {
        const Survey& s = surveys[i];
        EXPECT_EQ(s.tick, surveys[0].tick + 32 * int(i)) << i;
        EXPECT_EQ(s.own + s.free, 2) << i;
        EXPECT_EQ(s.enemy, 1) << i;
        EXPECT_EQ(s.own, i < claimed ? 1 : 2) << i;
        EXPECT_EQ(s.threatened, i < claimed ? 0u : 2u) << i;
    }

    // The same run again gives the same trace.
    ProcessResult again = PlayImperium();
    ASSERT_EQ(again.status, 0) << again.output;
    const std::vector<Survey> second = Surveys(again.output);
    ASSERT_EQ(second.size(), surveys.size());
    for (size_t i = 0; i < surveys.size(); ++i) {
        EXPECT_EQ(second[i].tick, surveys[i].tick) << i;
        EXPECT_EQ(second[i].own, surveys[i].own) << i;
        EXPECT_EQ(second[i].threatened, surveys[i].threatened) << i;
    }
}

}  // namespace
