// What a player sees in the first seconds of each demo level, started from the command line
// without the intro: the demo mission's ground of grass and bare earth, a rocky hill rising
// over the horizon and the Imperium's tanks ahead, from its first frame the free site its
// first objective asks the player to claim, and the HUD's call-in entries pictured;
// battle.lfl's nearest Imperium tank ahead within ten seconds; citadels.lfl's own site, its
// pads' pavement in view from the start. Each is counted by its colour ramp in the 3D view
// (the HUD's panels and the radar left out). And the ground is drawn from its textures,
// texel by texel, not a colour a polygon.
#include "support/frames.h"
#include "support/process.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Palette ramps of the demo (16 colours each): the grass and the bare earth of the ground,
// the Imperium's side colour, the pavement of the citadel sites (their pads' ramp too).
constexpr int kGreyRamp = 0, kGrassRamp = 4, kEarthRamp = 8, kImperiumRamp = 1, kSiteRamp = 12;

// The 3D view's rows below the HUD's top panels and above its bottom panel; the rows above
// the horizon of a level view.
constexpr int32_t kViewTop = 90, kViewBottom = 440, kHorizon = 236;

// Pixels of the ramp in the 3D view's rows from kViewTop to the last, the radar's corner
// left out.
int RampPixels(const CapturedFrame& f, int ramp, int32_t lastRow)
{
    int n = 0;
    for (int32_t y = kViewTop; y < lastRow; ++y)
        for (int32_t x = 0; x < f.width; ++x)
            if (!(x >= 480 && y < 160) && f.At(x, y) >> 4 == ramp && f.At(x, y) < 240)
                ++n;
    return n;
}

struct Sight {
    int ramp;
    int atLeast;
    const char* what;
    int32_t lastRow = kViewBottom;   // counted above this row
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
         {{kGrassRamp, 60000, "the grass"},
          {kEarthRamp, 300, "bare earth"},
          {kImperiumRamp, 500, "the Imperium's tanks ahead"},
          {kGreyRamp, 3000, "the rock of a hill over the horizon", kHorizon}}},
        {"battle.lfl", 40, 640, {{kImperiumRamp, 200, "the Imperium's nearest tank"}}},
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
                    best[i] = std::max(best[i], RampPixels(f, v.sights[i].ramp, v.sights[i].lastRow));
            });
        EXPECT_EQ(r.status, 0) << v.level << "\n" << r.output;
        EXPECT_EQ(looked, (v.lastFrame - v.firstFrame) / 40 + 1) << v.level;
        for (size_t i = 0; i < v.sights.size(); ++i)
            EXPECT_GE(best[i], v.sights[i].atLeast) << v.level << ": " << v.sights[i].what;
    }
}

// The demo mission's first objective is to claim the citadels of the valley: the nearer free
// site lies ahead beyond the two tanks, its pavement in the very first frame of the mission
// (the home site, the only other paved ground near, lies behind the start).
TEST(FirstViewE2eTest, TheDemoMissionsFirstFrameShowsTheSiteItsFirstObjectiveNames)
{
    TempDir dir;
    ASSERT_TRUE(CopyDemoContent(dir));
    int first = -1, pavement = 0;
    ProcessResult r = RunGameCapturingFrames(
        dir, {"-dontshowintro", "demo.lfl"}, "", 1, 150, 1, {{"TESSAROK_RUN_LIMIT_MS", "5000"}},
        [&](int n, const CapturedFrame& f) {
            if (first < 0 && ShowsDemoWorld(f)) {
                first = n;
                pavement = RampPixels(f, kSiteRamp, kViewBottom);
            }
        });
    EXPECT_EQ(r.status, 0) << r.output;
    ASSERT_GT(first, 0) << "no frame of the mission";
    EXPECT_GE(pavement, 2500) << "the free site's pavement in frame " << first;
}

// The demo mission's frame 125 (two seconds in), from the command line without the intro,
// handed to look; the run ends cleanly and shows that one frame.
template <typename Look>
void LookAtDemoFrame125(Look look)
{
    TempDir dir;
    ASSERT_TRUE(CopyDemoContent(dir));
    int looked = 0;
    ProcessResult r = RunGameCapturingFrames(dir, {"-dontshowintro", "demo.lfl"}, "", 125, 125, 1,
                                             {{"TESSAROK_RUN_LIMIT_MS", "5000"}}, [&](int, const CapturedFrame& f) {
                                                 ++looked;
                                                 look(f);
                                             });
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(looked, 1);
}

// The call-in row at the top of the Wraith's HUD at 640 x 480: six entries of 48 x 28 from
// (97, 9), one every 49 pixels. Each shows a drawing of what it calls in over its name, both
// in one colour on the entry's own (a figure below them only while free units are left):
// no entry is a plain block of colour, and no two show the same drawing.
TEST(FirstViewE2eTest, TheCallInEntriesArePictured)
{
    constexpr int32_t kLeft = 97, kTop = 9, kStep = 49, kWidth = 48, kHeight = 28;
    constexpr int kEntries = 6;
    LookAtDemoFrame125([&](const CapturedFrame& f) {
        std::set<std::vector<bool>> drawings;
        for (int i = 0; i < kEntries; ++i) {
            const int32_t x0 = kLeft + kStep * i;
            std::map<uint8_t, int> colours;
            for (int32_t y = kTop + 1; y < kTop + kHeight - 1; ++y)
                for (int32_t x = x0 + 1; x < x0 + kWidth - 1; ++x)
                    ++colours[f.At(x, y)];
            const uint8_t ground =
                std::max_element(colours.begin(), colours.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; })->first;
            // The drawing in the entry's upper rows, the name in the five below it.
            std::vector<bool> drawing;
            int drawn = 0, named = 0;
            for (int32_t y = kTop + 1; y < kTop + kHeight - 1; ++y)
                for (int32_t x = x0 + 1; x < x0 + kWidth - 1; ++x) {
                    const bool ink = f.At(x, y) != ground;
                    if (y < kTop + 14) {
                        drawing.push_back(ink);
                        drawn += ink;
                    } else if (y < kTop + 20) {
                        named += ink;
                    }
                }
            EXPECT_GE(drawn, 15) << "entry " << i << ": no drawing";
            EXPECT_GE(named, 40) << "entry " << i << ": no name";
            drawings.insert(drawing);
        }
        EXPECT_EQ(drawings.size(), size_t(kEntries)) << "two entries show the same drawing";
    });
}

// The played build draws the mission's ground from its patch textures: along a row of the
// near ground the colour changes from texel to texel (about a dozen times on the 340 pixels
// looked at, the texels near the Wraith large), where a ground of one colour a triangle
// changes only at the two to four triangle edges the row crosses.
TEST(FirstViewE2eTest, TheGroundIsDrawnTexelByTexel)
{
    LookAtDemoFrame125([&](const CapturedFrame& f) {
        // Right of the cockpit gun, between the horizon's tanks and the bottom panel.
        constexpr int32_t kFirstRow = 300, kLeft = 300;
        int changes = 0;
        for (int32_t y = kFirstRow; y < kViewBottom; ++y)
            for (int32_t x = kLeft + 1; x < f.width; ++x)
                changes += f.At(x, y) != f.At(x - 1, y);
        const int perRow = changes / (kViewBottom - kFirstRow);
        EXPECT_GE(perRow, 8) << "colour changes a row of the near ground";
    });
}

}  // namespace
