// The real program, its memory pool on, plays each demo level for a minute until the run
// limit closes its window, and ends with status 0: everything the pool handed out is given
// back before the pool goes, so nothing is freed into it afterwards. One test a level, so
// that ctest runs them side by side.
#include "support/frames.h"
#include "support/process.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

class QuitE2eTest : public testing::TestWithParam<const char*> {};

TEST_P(QuitE2eTest, TheLevelPlaysAMinuteAndEndsWithStatusZero)
{
    const std::string level = std::string(GetParam()) + ".lfl";
    TempDir dir;
    std::string why;
    ASSERT_TRUE(CopyDemoContent(dir, &why)) << why;
    ProcessResult r = RunGame(dir.Path(), {level},
                              {{"TESSAROK_RUN_LIMIT_MS", "60000"}, {"TESSAROK_POOL", "on"},
                               {"TESSAROK_DEBUG", "1"}, {"TESSAROK_TRACE", "1"}});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("STARTING LEVEL: " + level), std::string::npos);
    EXPECT_NE(r.output.find("Locked bytes   : "), std::string::npos);
    EXPECT_EQ(r.output.find("Locked bytes   : 0\n"), std::string::npos) << "the pool stayed off";
    EXPECT_NE(r.output.find("trace: exit: mutex"), std::string::npos);
    EXPECT_EQ(r.output.find("lies in the released pool"), std::string::npos) << r.output;
}

// The window closed while the front end's yes/no box waits (BACK on the campaign screens) ends
// both loops, with nothing left to reach the closed window.
TEST(QuitE2eFrontEndTest, ClosingTheWindowUnderAMessageBoxEndsWithStatusZero)
{
    TempDir dir;
    std::string why;
    ASSERT_TRUE(CopyDemoContent(dir, &why)) << why;
    std::ofstream(dir.File("input.txt")) << "3000 click 180 170\n4000 click 465 345\n"  // SOLO > CAMPAIGN
                                            "6000 click 264 121\n7000 click 240 410\n"  // campaign 2, LAUNCH
                                            "12000 click 600 385\n";                      // BACK: the box
    ProcessResult r = RunGame(dir.Path(), {"-dontshowintro"},
                              {{"TESSAROK_INPUT", dir.File("input.txt")}, {"TESSAROK_RUN_LIMIT_MS", "14000"},
                               {"TESSAROK_POOL", "on"}, {"TESSAROK_DEBUG", "1"}});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("message box: "), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(DemoLevels, QuitE2eTest, testing::Values("demo", "battle", "citadels", "imperium"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
