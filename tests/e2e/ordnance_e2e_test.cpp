// The real program on the demo's ordnance level: the Wraith drives up the road over its own
// row of mines (allied: none goes off) toward the Imperium's tanks while random power-ups
// fall about it, with no report of the sanitizers, and the view changes as it goes.
#include "support/frames.h"
#include "support/process.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

TEST(OrdnanceE2e, TheWraithDrivesOverItsOwnMineRowAndTheRunEndsCleanly)
{
    TempDir dir;
    ASSERT_TRUE(CopyDemoContent(dir));
    std::map<int, CapturedFrame> shots;
    ProcessResult r = RunGameCapturingFrames(dir, {"ordnance.lfl"}, "500 keydown W\n4500 keyup W\n", 100, 1200, 100,
                                             {{"TESSAROK_RUN_LIMIT_MS", "20000"}},
                                             [&](int n, const CapturedFrame& f) { shots[n] = f; });
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* report : {"runtime error", "Sanitizer"})
        EXPECT_EQ(r.output.find(report), std::string::npos) << report << "\n" << r.output;
    ASSERT_EQ(shots.size(), 12u);
    EXPECT_FALSE(shots[100].rows == shots[400].rows) << "the Wraith drove on";
}

}  // namespace
