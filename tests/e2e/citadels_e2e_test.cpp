// The real program plays the demo's citadel level for a minute: the three sites come off the
// map with their towers and buildings standing, the sides' ticks run them, and the program
// ends at the run limit cleanly, without a sanitizer report.
#include "support/frames.h"
#include "support/process.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(CitadelsE2eTest, TheCitadelLevelPlaysAMinuteAndEndsCleanly)
{
    TempDir dir;
    std::string why;
    ASSERT_TRUE(CopyDemoContent(dir, &why)) << why;
    ProcessResult r = RunGame(dir.Path(), {"citadels.lfl"}, {{"TESSAROK_RUN_LIMIT_MS", "60000"}, {"TESSAROK_DEBUG", "1"}});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("STARTING LEVEL: citadels.lfl"), std::string::npos) << r.output;
    for (const char* report : {"runtime error", "Sanitizer"})
        EXPECT_EQ(r.output.find(report), std::string::npos) << report << "\n" << r.output;
}

}  // namespace
