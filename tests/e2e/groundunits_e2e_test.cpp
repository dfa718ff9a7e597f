// The real program plays the demo's ground-unit levels headless. "infantry.lfl" for two
// minutes: the soldiers the player calls in come out in their colours and run, the run ends
// at its limit without a sanitizer report, and a second run shows the same frames.
// "convoy.lfl": the trucks the script sends down the road come nearer in captures ten
// seconds apart, and the first one stops where it touches the player's Wraith, standing on
// the road.
#include "support/frames.h"
#include "support/process.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The human soldiers' clothes (tools/content/demo_soldiers.cpp: look 0 on row 12) and the
// convoy trucks' body (row 0, the grey of the placeholder and of the trucks' cab).
constexpr int kHumanSoldierRamp = 12;
constexpr int kTruckRamp = 0;
// The 3D view between the top panels and the Wraith's gun, the radar left out.
constexpr UiRect kWorldBand = {0, 161, 639, 330};
constexpr UiRect kRadar = {480, 0, 639, 160};

struct RampSeen {
    int pixels = 0;
    float x = 0.0f;   // the centroid's column
};

RampSeen SeenIn(const CapturedFrame& f, const UiRect& r, int ramp)
{
    RampSeen s;
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x) {
            if (x >= kRadar.left && y <= kRadar.bottom)
                continue;
            if (f.At(x, y) >> 4 != ramp)
                continue;
            ++s.pixels;
            s.x += float(x);
        }
    if (s.pixels)
        s.x /= float(s.pixels);
    return s;
}

// Whether the ramp covers the same pixels of the rectangle in both frames (the target
// marker blinking over it aside).
bool SameRampPixels(const CapturedFrame& a, const CapturedFrame& b, const UiRect& r, int ramp)
{
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x)
            if ((a.At(x, y) >> 4 == ramp) != (b.At(x, y) >> 4 == ramp))
                return false;
    return true;
}

void ExpectCleanEnd(const ProcessResult& r)
{
    EXPECT_EQ(r.status, 0) << r.output;
    for (const char* report : {"runtime error", "Sanitizer"})
        EXPECT_EQ(r.output.find(report), std::string::npos) << report << "\n" << r.output;
}

// ---- infantry.lfl ----

// F1 calls in soldiers at one second; a frame every 1.6 s from 0.8 s, to the end of the
// two minutes.
constexpr int kInfantryFirst = 50, kInfantryStep = 100, kInfantryLast = 7450;

std::vector<CapturedFrame> PlayInfantry(ProcessResult* r)
{
    std::vector<CapturedFrame> frames;
    TempDir dir;
    if (!CopyDemoContent(dir))
        return frames;
    *r = RunGameCapturingFrames(dir, {"infantry.lfl"}, "1000 key F1\n", kInfantryFirst, kInfantryLast, kInfantryStep,
                                {{"TESSAROK_RUN_LIMIT_MS", "120000"}},
                                [&](int, const CapturedFrame& f) { frames.push_back(f); });
    return frames;
}

TEST(GroundUnitsE2eTest, CalledInSoldiersRunAndTwoMinutesOfInfantryPlayTheSameTwice)
{
    ProcessResult r;
    const std::vector<CapturedFrame> frames = PlayInfantry(&r);
    ExpectCleanEnd(r);
    ASSERT_EQ(frames.size(), size_t((kInfantryLast - kInfantryFirst) / kInfantryStep + 1));

    // Nothing of the soldiers' colours ahead before the call; then the soldiers stand there
    // and run off, the Wraith standing still.
    EXPECT_EQ(SeenIn(frames[0], kWorldBand, kHumanSoldierRamp).pixels, 0);
    const RampSeen arrived = SeenIn(frames[1], kWorldBand, kHumanSoldierRamp);
    const RampSeen running = SeenIn(frames[2], kWorldBand, kHumanSoldierRamp);
    EXPECT_GT(arrived.pixels, 50);
    EXPECT_GT(running.pixels, 50);
    EXPECT_GT(std::abs(arrived.x - running.x), 20.0f) << arrived.x << " " << running.x;

    ProcessResult again;
    const std::vector<CapturedFrame> second = PlayInfantry(&again);
    ExpectCleanEnd(again);
    ASSERT_EQ(second.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_TRUE(frames[i].rows == second[i].rows) << "frame " << kInfantryFirst + kInfantryStep * int(i);
}

// ---- convoy.lfl ----

// Ten seconds apart from ten seconds on; the first truck reaches the Wraith between 30 and
// 40 seconds.
constexpr int kConvoyFirst = 625, kConvoyStep = 625, kConvoyLast = 3750;

TEST(GroundUnitsE2eTest, TheConvoyComesDownTheRoadAndStopsAtTheWraith)
{
    TempDir dir;
    ASSERT_TRUE(CopyDemoContent(dir));
    std::vector<CapturedFrame> frames;
    ProcessResult r = RunGameCapturingFrames(dir, {"convoy.lfl"}, "", kConvoyFirst, kConvoyLast, kConvoyStep,
                                             {{"TESSAROK_RUN_LIMIT_MS", "62000"}},
                                             [&](int, const CapturedFrame& f) { frames.push_back(f); });
    ExpectCleanEnd(r);
    ASSERT_EQ(frames.size(), size_t((kConvoyLast - kConvoyFirst) / kConvoyStep + 1));

    // Coming nearer: more of the trucks' colours at each capture.
    std::vector<int> truck;
    for (const CapturedFrame& f : frames)
        truck.push_back(SeenIn(f, kWorldBand, kTruckRamp).pixels);
    EXPECT_GT(truck[0], 0) << "no truck on the road at 10 s";
    EXPECT_GT(truck[1], truck[0]);
    EXPECT_GT(truck[2], truck[1]);
    // Touching the Wraith, the first truck stops: it fills the view and stays where it is.
    // (The target marker on it blinks.)
    for (size_t i = 3; i < frames.size(); ++i) {
        EXPECT_GT(truck[i], truck[2]) << "frame " << kConvoyFirst + kConvoyStep * int(i);
        EXPECT_TRUE(SameRampPixels(frames[i], frames[3], kWorldBand, kTruckRamp)) << "frame " << kConvoyFirst + kConvoyStep * int(i);
    }
}

}  // namespace
