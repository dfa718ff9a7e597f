// The real program plays the demo's air level: the player calls a bomber onto the Imperium's
// tank-upgrade building ahead and a gunship of the free ones; the bomber's colours cross the
// view and are gone after its teleport out, the building's colours are gone after the run,
// the Imperium's gunships move between frames two seconds apart, the run ends at its limit
// cleanly, without a sanitizer report, and a second run shows the same frames.
#include "support/frames.h"
#include "support/process.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The demo's aircraft ramps (tools/content/demoaircraft.h): gunships and bombers.
constexpr int kAavRamp = 7;
constexpr int kBomberRamp = 13;
// The Imperium's upgrade halls (tools/content/democitadels.cpp: "dimphall.bmp") and where
// the target building stands in the view from the start.
constexpr int kImperiumHallRamp = 1;
constexpr UiRect kTargetBuilding = {295, 222, 345, 250};
constexpr int kFirstFrame = 125, kFrameStep = 125, kLastFrame = 2000;

struct RampSeen {
    int pixels = 0;
    float x = 0.0f, y = 0.0f;   // the centroid
};

// The ramp's pixels in the 3D view above the horizon's lower band, outside the head-up
// display's panels, the radar and the message bar; the target marker on the ground (below
// y 200) is left out.
RampSeen SeenIn(const CapturedFrame& f, int ramp)
{
    RampSeen s;
    for (int32_t y = 80; y < 200; ++y)
        for (int32_t x = 0; x < f.width; ++x) {
            if (x > f.width * 3 / 4 && y < 160)
                continue;
            if ((f.At(x, y) >> 4) != ramp)
                continue;
            ++s.pixels;
            s.x += float(x);
            s.y += float(y);
        }
    if (s.pixels) {
        s.x /= float(s.pixels);
        s.y /= float(s.pixels);
    }
    return s;
}

// The ramp's pixels in the rectangle (inclusive).
int RampPixels(const CapturedFrame& f, const UiRect& r, int ramp)
{
    int n = 0;
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x)
            n += f.At(x, y) >> 4 == ramp;
    return n;
}

// F5 calls a bomber at the target, F4 a gunship; every kFrameStep-th frame, in order.
std::vector<CapturedFrame> PlayAir(ProcessResult* r)
{
    std::vector<CapturedFrame> frames;
    TempDir dir;
    if (!CopyDemoContent(dir))
        return frames;
    *r = RunGameCapturingFrames(dir, {"air.lfl"}, "3000 key F5\n5000 key F4\n", kFirstFrame, kLastFrame, kFrameStep,
                                {{"TESSAROK_RUN_LIMIT_MS", "40000"}},
                                [&](int, const CapturedFrame& f) { frames.push_back(f); });
    return frames;
}

TEST(AirE2eTest, ACalledBomberCrossesTheViewAndLeavesWhileTheGunshipsFly)
{
    ProcessResult r;
    const std::vector<CapturedFrame> frames = PlayAir(&r);
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* report : {"runtime error", "Sanitizer"})
        EXPECT_EQ(r.output.find(report), std::string::npos) << report << "\n" << r.output;
    ASSERT_EQ(frames.size(), size_t((kLastFrame - kFirstFrame) / kFrameStep + 1));

    std::vector<RampSeen> bomber, aav;
    for (const CapturedFrame& f : frames) {
        bomber.push_back(SeenIn(f, kBomberRamp));
        aav.push_back(SeenIn(f, kAavRamp));
    }
    // The bomber is seen crossing the sky, moving between two captures, and is gone for good
    // after its teleport out.
    size_t seen = bomber.size();
    for (size_t i = 0; i < bomber.size() && seen == bomber.size(); ++i)
        if (bomber[i].pixels >= 100)
            seen = i;
    ASSERT_LT(seen, bomber.size()) << "no bomber in the view";
    // The demo ground's hills hide the bomber's far approach, so the capture beside its first
    // clear sighting may be the one before it (low on the horizon) rather than the one after.
    size_t beside = seen + 1 < bomber.size() && bomber[seen + 1].pixels > 0 ? seen + 1 : seen - 1;
    ASSERT_LT(beside, bomber.size()) << "the bomber is seen in one capture only";
    EXPECT_GT(bomber[beside].pixels, 0) << "the bomber is seen in one capture only";
    EXPECT_NE(int(bomber[seen].x), int(bomber[beside].x));
    EXPECT_NE(int(bomber[seen].y), int(bomber[beside].y));
    // On its run it passes over the target: one of its sightings lies in the building's
    // columns.
    bool overTarget = false;
    for (const RampSeen& b : bomber)
        overTarget = overTarget || (b.pixels > 0 && b.x >= float(kTargetBuilding.left - 10) &&
                                    b.x <= float(kTargetBuilding.right + 10));
    EXPECT_TRUE(overTarget) << "the bomber was never seen over the target building";
    for (size_t i = bomber.size() - 5; i < bomber.size(); ++i)
        EXPECT_EQ(bomber[i].pixels, 0) << "frame " << kFirstFrame + kFrameStep * int(i);
    // The building stands ahead before the bomber comes and is gone after its run: what is
    // left of its colours there is the fire's.
    const int before = RampPixels(frames[0], kTargetBuilding, kImperiumHallRamp);
    EXPECT_GT(before, 300);
    for (size_t i = frames.size() - 5; i < frames.size(); ++i)
        EXPECT_LT(RampPixels(frames[i], kTargetBuilding, kImperiumHallRamp), before / 4)
            << "frame " << kFirstFrame + kFrameStep * int(i);
    // A gunship seen in two captures two seconds apart has moved.
    bool moved = false;
    for (size_t i = 0; i + 1 < aav.size(); ++i)
        if (aav[i].pixels > 0 && aav[i + 1].pixels > 0 && (int(aav[i].x) != int(aav[i + 1].x)))
            moved = true;
    EXPECT_TRUE(moved) << "no gunship moved in the view";

    // The same script plays the same frames again.
    ProcessResult again;
    const std::vector<CapturedFrame> second = PlayAir(&again);
    ASSERT_EQ(again.status, 0) << again.output;
    ASSERT_EQ(second.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_TRUE(frames[i].rows == second[i].rows) << "frame " << kFirstFrame + kFrameStep * int(i);
}

}  // namespace
