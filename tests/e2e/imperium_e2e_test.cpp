// The real program plays the demo's Imperium level for two minutes: the AI's squads claim
// sites, each paying for its tower, and the AI's teardown tells the money left.
#include "support/process.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(ImperiumE2eTest, TheAiClaimsWithItsSquadsAndLeavesWithTheRest)
{
    TempDir dir;
    std::error_code ec;
    std::filesystem::copy(TESSAROK_DEMO_DIR, dir.Path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks, ec);
    ASSERT_FALSE(ec) << ec.message();
    ProcessResult r =
        RunGame(dir.Path(), {"imperium.lfl"}, {{"TESSAROK_RUN_LIMIT_MS", "120000"}, {"TESSAROK_DEBUG", "1"}});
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
}

}  // namespace
