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

// J is bound to nothing: pressed while the Wraith lives it does nothing, once it is
// destroyed it is the revive key.
const char* const kGrabScript = "1500 keydown W\n2000 keyup W\n9000 key F11\n27000 key J\n31000 key J\n";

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
    *r = RunGameCapturingFrames(dir, {"wraithfight.lfl"}, kGrabScript, 300, 2300, 100,
                                {{"TESSAROK_RUN_LIMIT_MS", "37500"}},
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
    ASSERT_EQ(shots.size(), 21u);

    // The bar falls under the tanks' fire until the Wraith is destroyed: the death camera
    // shows no head-up display.
    const int full = HealthBarPixels(shots[300]);
    EXPECT_GT(full, 500);
    int falling = 0, dead = 0;
    for (int n = 400; n <= 1700 && !dead; n += 100) {
        int bar = HealthBarPixels(shots[n]);
        if (bar == 0)
            dead = n;
        else if (bar < full / 2)
            falling = n;
    }
    EXPECT_NE(falling, 0) << "the bar never fell below half";
    EXPECT_NE(dead, 0) << "the Wraith was not destroyed";
    // Revived: the cockpit view again, the bar full.
    EXPECT_GT(HealthBarPixels(shots[2300]), 500);

    // Decision 24: the same content and script give the same frames.
    ProcessResult again;
    std::map<int, CapturedFrame> second = PlayGrab(&again);
    ASSERT_EQ(again.status, 0) << again.output;
    ASSERT_EQ(second.size(), shots.size());
    for (const auto& [n, f] : shots)
        EXPECT_TRUE(f.rows == second[n].rows) << "frame " << n;
}

}  // namespace
