// The real program plays the demo's air level: the player calls a bomber onto the Imperium's
// tank-upgrade building ahead and a gunship of the free ones; the bomber's colours cross the
// view and are gone after its teleport out, the Imperium's gunships move between frames two
// seconds apart, and the run ends at its limit cleanly, without a sanitizer report.
#include "support/frames.h"
#include "support/process.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The demo's aircraft ramps (tools/content/demoaircraft.h): gunships and bombers.
constexpr int kAavRamp = 7;
constexpr int kBomberRamp = 13;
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

TEST(AirE2eTest, ACalledBomberCrossesTheViewAndLeavesWhileTheGunshipsFly)
{
    TempDir dir;
    std::error_code ec;
    std::filesystem::copy(TESSAROK_DEMO_DIR, dir.Path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks, ec);
    ASSERT_FALSE(ec) << ec.message();
    // F5 calls a bomber at the target, F4 a gunship.
    std::ofstream(dir.File("input.txt")) << "3000 key F5\n5000 key F4\n";
    std::string list;
    for (int n = kFirstFrame; n <= kLastFrame; n += kFrameStep)
        list += (list.empty() ? "" : ",") + std::to_string(n);
    ProcessResult r = RunGame(dir.Path(), {"air.lfl"},
                              {{"TESSAROK_RUN_LIMIT_MS", "40000"},
                               {"TESSAROK_INPUT", dir.File("input.txt")},
                               {"TESSAROK_CAPTURE", "frames=" + list + ";dir=shots"}});
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* report : {"runtime error", "Sanitizer"})
        EXPECT_EQ(r.output.find(report), std::string::npos) << report << "\n" << r.output;

    std::vector<RampSeen> bomber, aav;
    for (int n = kFirstFrame; n <= kLastFrame; n += kFrameStep) {
        char name[32];
        snprintf(name, sizeof name, "/frame_%04d.tga", n);
        CapturedFrame f;
        ASSERT_TRUE(ReadCapturedFrame(dir.File("shots") + name, &f)) << name;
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
    ASSERT_LT(seen + 1, bomber.size());
    EXPECT_GT(bomber[seen + 1].pixels, 0);
    EXPECT_NE(int(bomber[seen].x), int(bomber[seen + 1].x));
    for (size_t i = bomber.size() - 5; i < bomber.size(); ++i)
        EXPECT_EQ(bomber[i].pixels, 0) << "frame " << kFirstFrame + kFrameStep * int(i);
    // A gunship seen in two captures two seconds apart has moved.
    bool moved = false;
    for (size_t i = 0; i + 1 < aav.size(); ++i)
        if (aav[i].pixels > 0 && aav[i + 1].pixels > 0 && (int(aav[i].x) != int(aav[i + 1].x)))
            moved = true;
    EXPECT_TRUE(moved) << "no gunship moved in the view";
}

}  // namespace
