// The real program on the demo's arsenal level: the Wraith drives north over open ground
// toward the Imperium's tanks, fires its cannon (left button), steps to its missiles with the
// default key map's WEAPONS CYCLE FORWARD key (Home) and fires them (right button). The run
// ends cleanly with no report of the sanitizers, and the same script shows the same frames
// twice. (A level started from the command line carries what its tech credits buy at the
// start, never the mortar, the spline gun, the discs or the anvil, and the weapons whose
// records carry no rounds get theirs from weapon power-ups only: those projectiles are
// followed in process, tests/mission/arsenalmission_test.cpp.)
#include "support/frames.h"
#include "support/process.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

constexpr const char* kScript =
    "500 keydown W\n"
    "1500 keyup W\n"
    "2000 press left\n"
    "2400 release left\n"
    "2600 key HOME\n"
    "3400 press right\n"
    "3500 release right\n";

ProcessResult RunArsenal(std::map<int, CapturedFrame>* shots)
{
    TempDir dir;
    if (!CopyDemoContent(dir))
        return ProcessResult{-1, "the demo content could not be copied"};
    return RunGameCapturingFrames(dir, {"arsenal.lfl"}, kScript, 50, 400, 50, {{"TESSAROK_RUN_LIMIT_MS", "7000"}},
                                  [&](int n, const CapturedFrame& f) { (*shots)[n] = f; });
}

TEST(ArsenalE2e, TheWraithFiresItsCannonAndMissilesAndTheRunRepeatsItself)
{
    std::map<int, CapturedFrame> first, second;
    ProcessResult r = RunArsenal(&first);
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* report : {"runtime error", "Sanitizer"})
        EXPECT_EQ(r.output.find(report), std::string::npos) << report << "\n" << r.output;
    ASSERT_EQ(first.size(), 8u);
    EXPECT_FALSE(first[50].rows == first[150].rows) << "the Wraith drove on";
    EXPECT_FALSE(first[200].rows == first[250].rows) << "the view changed while the shots flew";

    ProcessResult again = RunArsenal(&second);
    ASSERT_EQ(again.status, 0) << again.output;
    ASSERT_EQ(second.size(), first.size());
    for (const auto& [n, f] : first)
        EXPECT_TRUE(f.rows == second[n].rows) << "frame " << n;
}

}  // namespace
