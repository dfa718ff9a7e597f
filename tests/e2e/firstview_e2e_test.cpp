// What a player sees in the first seconds of each demo level, started from the command line
// without the intro: the demo mission's ground of grass and bare earth with the Imperium's
// tanks ahead; citadels.lfl's own site, its pads' pavement in view from the start. Each is
// counted by its colour ramp in the 3D view (the HUD's panels and the radar left out).
#include "support/frames.h"
#include "support/process.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Palette ramps of the demo (16 colours each): the grass and the bare earth of the ground,
// the Imperium's side colour, the pavement of the citadel sites.
constexpr int kGrassRamp = 4, kEarthRamp = 8, kImperiumRamp = 1, kSiteRamp = 12;

// Pixels of the ramp in the 3D view: below the HUD's top panels, above its bottom panel,
// the radar's corner left out.
int RampPixels(const CapturedFrame& f, int ramp)
{
    int n = 0;
    for (int32_t y = 90; y < 440; ++y)
        for (int32_t x = 0; x < f.width; ++x)
            if (!(x >= 480 && y < 160) && f.At(x, y) >> 4 == ramp && f.At(x, y) < 240)
                ++n;
    return n;
}

struct Sight {
    int ramp;
    int atLeast;
    const char* what;
};

struct LevelView {
    const char* level;
    int firstFrame, lastFrame;   // frames counted from the start, 16 ms each
    std::vector<Sight> sights;   // each in at least one of the frames
};

TEST(FirstViewE2eTest, EachDemoLevelShowsItsActionInTheFirstView)
{
    const LevelView views[] = {
        {"demo.lfl", 120, 200,
         {{kGrassRamp, 60000, "the grass"}, {kEarthRamp, 300, "bare earth"}, {kImperiumRamp, 500, "the Imperium's tanks ahead"}}},
        {"citadels.lfl", 120, 200, {{kSiteRamp, 300, "the own site's pavement"}}},
    };
    for (const LevelView& v : views) {
        TempDir dir;
        ASSERT_TRUE(CopyDemoContent(dir));
        std::vector<int> best(v.sights.size(), 0);
        int looked = 0;
        ProcessResult r = RunGameCapturingFrames(
            dir, {"-dontshowintro", v.level}, "", v.firstFrame, v.lastFrame, 40,
            {{"TESSAROK_RUN_LIMIT_MS", std::to_string(v.lastFrame * 16 + 3000)}}, [&](int, const CapturedFrame& f) {
                ++looked;
                for (size_t i = 0; i < v.sights.size(); ++i)
                    best[i] = std::max(best[i], RampPixels(f, v.sights[i].ramp));
            });
        EXPECT_EQ(r.status, 0) << v.level << "\n" << r.output;
        EXPECT_EQ(looked, (v.lastFrame - v.firstFrame) / 40 + 1) << v.level;
        for (size_t i = 0; i < v.sights.size(); ++i)
            EXPECT_GE(best[i], v.sights[i].atLeast) << v.level << ": " << v.sights[i].what;
    }
}

}  // namespace
