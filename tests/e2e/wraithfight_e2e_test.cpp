// The real program on the demo's Wraith level: the Wraith drives into the free citadel's
// square, grabs it and waits there under the two tanks' fire. Its health bar falls, it is
// destroyed (the death camera, no head-up display), the revive key brings it back with a
// full bar; the same script plays the same frames twice.
#include "support/frames.h"
#include "support/process.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

const char* const kGrabScript = "1500 keydown W\n2000 keyup W\n9000 key F11\n27000 key R\n";

// The health bar's pixels: its cyan ramp in the bar's place at the bottom of the screen.
int HealthBarPixels(const CapturedFrame& f)
{
    int n = 0;
    for (int32_t y = 455; y <= 475; ++y)
        for (int32_t x = 260; x <= 390; ++x)
            n += f.At(x, y) >= 86 && f.At(x, y) <= 95;
    return n;
}

std::map<int, CapturedFrame> PlayGrab(ProcessResult* r)
{
    TempDir dir;
    std::map<int, CapturedFrame> shots;
    if (!CopyDemoContent(dir))
        return shots;
    *r = RunGameCapturingFrames(dir, {"wraithfight.lfl"}, kGrabScript, 300, 2000, 100,
                                {{"TESSAROK_RUN_LIMIT_MS", "33000"}},
                                [&](int n, const CapturedFrame& f) { shots[n] = f; });
    return shots;
}

TEST(WraithFightE2e, UnderFireTheWraithIsDestroyedRevivedAndTheRunRepeatsItself)
{
    ProcessResult r;
    std::map<int, CapturedFrame> shots = PlayGrab(&r);
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* report : {"runtime error", "Sanitizer"})
        EXPECT_EQ(r.output.find(report), std::string::npos) << report << "\n" << r.output;
    ASSERT_EQ(shots.size(), 18u);

    // The bar falls under the tanks' fire.
    const int full = HealthBarPixels(shots[300]);
    EXPECT_GT(full, 500);
    EXPECT_LT(HealthBarPixels(shots[1200]), full / 2);
    // Destroyed: the death camera shows no head-up display.
    EXPECT_EQ(HealthBarPixels(shots[1600]), 0);
    // Revived: the cockpit view again, the bar full.
    EXPECT_GT(HealthBarPixels(shots[2000]), 500);

    // Decision 24: the same content and script give the same frames.
    ProcessResult again;
    std::map<int, CapturedFrame> second = PlayGrab(&again);
    ASSERT_EQ(again.status, 0) << again.output;
    ASSERT_EQ(second.size(), shots.size());
    for (const auto& [n, f] : shots)
        EXPECT_TRUE(f.rows == second[n].rows) << "frame " << n;
}

}  // namespace
