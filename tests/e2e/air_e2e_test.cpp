// The real program plays the demo's air level: the player calls a bomber onto the Imperium's
// tank-upgrade building ahead and a gunship of the free ones; the bomber's colours cross the
// view and are gone after its teleport out, the building's colours are gone after the run,
// the Imperium's gunships move between frames two seconds apart. Then the player calls a
// building onto the free pad ahead and looks up: its transport ship comes down on a curve
// that swings out from the pad's vertical and back onto it, lets the building go and climbs
// away straight up until it is gone. The run ends at its limit cleanly, without a sanitizer
// report, and a second run shows the same frames.
#include "support/frames.h"
#include "support/process.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// The demo's aircraft ramps (tools/content/demoaircraft.h): gunships and bombers.
constexpr int kAavRamp = 7;
constexpr int kBomberRamp = 13;
// The Imperium's upgrade halls (tools/content/democitadels.cpp: "dimphall.bmp") and where
// the target building stands in the view from the start.
constexpr int kImperiumHallRamp = 1;
constexpr UiRect kTargetBuilding = {295, 222, 345, 250};
// The human transport ship's hull (tools/content/democitadels.cpp: "dship.bmp"); with the
// view raised it is the only thing in that ramp (the horizon's hills share it).
constexpr int kShipRamp = 6;
// Every kCaptureStep-th frame is captured; every kFrameStep-th one is a frame of the level
// view. The building is called at 16.5 s and the view raised 0.1 s later, lowered again at
// 33 s (frame 2062): the captures between are the ship's.
constexpr int kFirstFrame = 125, kCaptureStep = 25, kFrameStep = 125, kLastFrame = 2625;
constexpr int kRaisedFirst = 1100, kRaisedLast = 2050;
bool Raised(int frame) { return frame >= kRaisedFirst && frame <= kRaisedLast; }

struct RampSeen {
    int pixels = 0;
    float x = 0.0f, y = 0.0f;   // the centroid
};

// The ramp's pixels in rows top .. bottom - 1 of the 3D view, outside the head-up display's
// panels and the radar.
RampSeen SeenIn(const CapturedFrame& f, int ramp, int32_t top, int32_t bottom)
{
    RampSeen s;
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = 0; x < f.width; ++x) {
            if ((x > f.width * 3 / 4 && y < 160) || (x < 400 && y < 50) || (f.At(x, y) >> 4) != ramp)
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

// In the level view: above the horizon's lower band (the target marker on the ground, below
// y 200, left out).
RampSeen SeenInSky(const CapturedFrame& f, int ramp) { return SeenIn(f, ramp, 80, 200); }

// In the raised view: all of it down to the bottom bar.
RampSeen SeenAbove(const CapturedFrame& f, int ramp) { return SeenIn(f, ramp, 0, 440); }

// How far p lies from the line through a and b, in pixels.
float OffLine(const RampSeen& p, const RampSeen& a, const RampSeen& b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    return std::fabs(dx * (p.y - a.y) - dy * (p.x - a.x)) / std::sqrt(dx * dx + dy * dy);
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

struct AirRun {
    std::vector<CapturedFrame> level;              // every kFrameStep-th frame
    std::vector<RampSeen> bomber;                  // the bomber's ramp in every level-view capture
    std::vector<std::pair<int, RampSeen>> ship;   // the ship's ramp in the raised view's captures
    std::vector<CapturedFrame> all;                // every capture, for the second run's comparison
};

// F5 calls a bomber at the target, F4 a gunship; 3 calls the heavy-tank building onto the
// free pad ahead, and the mouse raises the view for the ship's flight and lowers it again.
AirRun PlayAir(ProcessResult* r)
{
    AirRun run;
    TempDir dir;
    if (!CopyDemoContent(dir))
        return run;
    *r = RunGameCapturingFrames(dir, {"air.lfl"},
                                "3000 key F5\n5000 key F4\n16500 key 3\n16600 mouse 0 -170\n33000 mouse 0 170\n",
                                kFirstFrame, kLastFrame, kCaptureStep, {{"TESSAROK_RUN_LIMIT_MS", "43000"}},
                                [&](int n, const CapturedFrame& f) {
                                    if (n % kFrameStep == 0)
                                        run.level.push_back(f);
                                    if (Raised(n))
                                        run.ship.push_back({n, SeenAbove(f, kShipRamp)});
                                    else
                                        run.bomber.push_back(SeenInSky(f, kBomberRamp));
                                    run.all.push_back(f);
                                });
    return run;
}

TEST(AirE2eTest, ACalledBomberAndACalledBuildingsShipCrossTheViewAndLeave)
{
    ProcessResult r;
    const AirRun run = PlayAir(&r);
    const std::vector<CapturedFrame>& frames = run.level;
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* report : {"runtime error", "Sanitizer"})
        EXPECT_EQ(r.output.find(report), std::string::npos) << report << "\n" << r.output;
    ASSERT_EQ(run.all.size(), size_t((kLastFrame - kFirstFrame) / kCaptureStep + 1));
    ASSERT_EQ(frames.size(), size_t(kLastFrame / kFrameStep));

    std::vector<RampSeen> aav;
    for (const CapturedFrame& f : frames)
        aav.push_back(SeenInSky(f, kAavRamp));
    // The bomber is seen crossing the sky, moving between two captures 0.4 s apart, and is
    // gone for good after its teleport out.
    const std::vector<RampSeen>& bomber = run.bomber;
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
    for (size_t i = frames.size() - 5; i < frames.size(); ++i)
        EXPECT_EQ(SeenInSky(frames[i], kBomberRamp).pixels, 0) << "frame " << kFirstFrame + kFrameStep * int(i);
    // The building stands ahead before the bomber comes and is gone after its run: what is
    // left of its colours there is the fire's.
    const int before = RampPixels(frames[0], kTargetBuilding, kImperiumHallRamp);
    EXPECT_GT(before, 300);
    for (size_t i = frames.size() - 5; i < frames.size(); ++i)
        EXPECT_LT(RampPixels(frames[i], kTargetBuilding, kImperiumHallRamp), before / 4)
            << "frame " << kFirstFrame + kFrameStep * int(i);
    // A gunship seen in two captures of the level view two seconds apart has moved.
    bool moved = false;
    for (size_t i = 0; i + 1 < aav.size() && kFrameStep * int(i + 2) < kRaisedFirst; ++i)
        if (aav[i].pixels > 0 && aav[i + 1].pixels > 0 && (int(aav[i].x) != int(aav[i + 1].x)))
            moved = true;
    EXPECT_TRUE(moved) << "no gunship moved in the view";

    // The called building's ship in the raised view: its sightings, the hull far enough out
    // of the building hanging under it to be told from a stray pixel.
    std::vector<std::pair<int, RampSeen>> seenShip;
    for (const auto& [n, s] : run.ship)
        if (s.pixels >= 20)
            seenShip.push_back({n, s});
    ASSERT_GE(seenShip.size(), 20u) << "the ship was hardly seen";
    // It leaves: after its last sighting the raised view shows none of its colours.
    const int lastSeen = seenShip.back().first;
    int emptyAfter = 0;
    for (const auto& [n, s] : run.ship)
        if (n > lastSeen) {
            EXPECT_EQ(s.pixels, 0) << "frame " << n;
            ++emptyAfter;
        }
    EXPECT_GE(emptyAfter, 3) << "the ship was still in the view when it was lowered";
    // Leaving, it climbs straight up over the pad: its last sightings, each higher on the
    // screen than the one before, lie on one line, the pad's vertical.
    const size_t n = seenShip.size();
    const RampSeen& top = seenShip[n - 1].second;
    const RampSeen& below = seenShip[n - 5].second;
    for (size_t i = n - 5; i + 1 < n; ++i) {
        EXPECT_LT(seenShip[i + 1].second.y, seenShip[i].second.y) << "frame " << seenShip[i + 1].first;
        EXPECT_LT(OffLine(seenShip[i].second, below, top), 4.0f) << "frame " << seenShip[i].first;
    }
    // Coming down it is first seen well off that line, swung out on its curve, and reaches
    // it (where it lets the building go) only at the end of its descent.
    size_t joined = 0;
    while (joined < n - 5 && OffLine(seenShip[joined].second, below, top) > 6.0f)
        ++joined;
    ASSERT_GT(joined, 4u) << "the ship came down on the pad's vertical";
    float swing = 0.0f;
    for (size_t i = 0; i < joined; ++i)
        swing = std::max(swing, OffLine(seenShip[i].second, below, top));
    EXPECT_GT(swing, 100.0f);
    // And not along the straight line from where it was first seen to that point: a curve.
    float bend = 0.0f;
    for (size_t i = 1; i < joined; ++i)
        bend = std::max(bend, OffLine(seenShip[i].second, seenShip[0].second, seenShip[joined].second));
    EXPECT_GT(bend, 40.0f) << "the ship came down on a straight line";

    // The same script plays the same frames again.
    ProcessResult again;
    const AirRun second = PlayAir(&again);
    ASSERT_EQ(again.status, 0) << again.output;
    ASSERT_EQ(second.all.size(), run.all.size());
    for (size_t i = 0; i < run.all.size(); ++i)
        EXPECT_TRUE(run.all[i].rows == second.all[i].rows) << "frame " << kFirstFrame + kCaptureStep * int(i);
}

}  // namespace
