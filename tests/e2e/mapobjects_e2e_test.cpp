// The real program on the demo's map-objects level: the Wraith drives north up the road from
// its start. The gate line stands across the road, the tree on the road is flattened by the
// Wraith without a blast, both artifacts are taken, and the gate sinks before the Wraith
// reaches it; the teleporters east of the road show their pulsing beams; the level runs to its
// end in silence.
#include "content/demomodels.h"
#include "support/frames.h"
#include "support/process.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

constexpr UiRect kWorldView{0, 150, 639, 390};
constexpr UiRect kRoadAhead{270, 150, 370, 390};
// The teleporter beam's particles take colours 16-31; nothing else in the level's view does.
constexpr int kBeamRamp = 1;

// Pixels of the palette ramp (its 16 colours) in the rectangle.
int RampPixels(const CapturedFrame& f, const UiRect& r, int ramp)
{
    int n = 0;
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x)
            n += f.At(x, y) / 16 == ramp;
    return n;
}

TEST(MapObjectsE2e, TheRoadsGateTreeAndArtifactsShowAndChangeAsTheWraithDrivesThrough)
{
    TempDir dir;
    ASSERT_TRUE(CopyDemoContent(dir));
    std::map<int, CapturedFrame> shots;
    ProcessResult r = RunGameCapturingFrames(dir, {"gates.lfl"}, "1500 keydown W\n", 60, 410, 10,
                                             {{"TESSAROK_RUN_LIMIT_MS", "40000"}},
                                             [&](int n, const CapturedFrame& f) { shots[n] = f; });
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "");
    ASSERT_EQ(shots.size(), 36u);

    // The beams pulse: frames ten apart show them growing and shrinking.
    int grew = 0, shrank = 0, most = 0;
    for (int n = 60; n < 130; n += 10) {
        const int now = RampPixels(shots[n], kWorldView, kBeamRamp);
        const int next = RampPixels(shots[n + 10], kWorldView, kBeamRamp);
        grew += next > now;
        shrank += next < now;
        most = std::max(most, now);
    }
    EXPECT_GT(most, 100);
    EXPECT_GT(grew, 0);
    EXPECT_GT(shrank, 0);

    // At the start: the gate across the road ahead, the tree on the road, the artifacts.
    const CapturedFrame& start = shots[90];
    EXPECT_GT(RampPixels(start, kWorldView, kit::kDemoGateRamp), 1000);
    EXPECT_GT(RampPixels(start, kRoadAhead, kit::kDemoSceneryRamp), 1000);
    EXPECT_GT(RampPixels(start, kWorldView, kit::kDemoArtifactRamp), 300);
    EXPECT_GT(RampPixels(start, kWorldView, kit::kDemoPadRamp), 100);

    // Past the tree: it is gone from the road (flattened, no blast), the gate still stands.
    const CapturedFrame& pastTree = shots[210];
    EXPECT_EQ(RampPixels(pastTree, kRoadAhead, kit::kDemoSceneryRamp), 0);
    EXPECT_GT(RampPixels(pastTree, kWorldView, kit::kDemoGateRamp), 1000);

    // At the gate's place: it has sunk, the artifacts were taken, the markers ahead show.
    const CapturedFrame& through = shots[410];
    EXPECT_EQ(RampPixels(through, kWorldView, kit::kDemoGateRamp), 0);
    EXPECT_EQ(RampPixels(through, kWorldView, kit::kDemoArtifactRamp), 0);
    EXPECT_GT(RampPixels(through, kWorldView, kit::kDemoCheckpointRamp), 1000);
}

}  // namespace
