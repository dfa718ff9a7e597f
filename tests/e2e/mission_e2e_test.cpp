// The real program plays the demo level named on its command line until the run limit closes
// the window: the loading bar grows in 28 equal steps, the mission frames show the landscape
// under the level's sky, Page Up with Page Down shows the palette chart, Space, Ctrl and Shift
// write the memory dump, and the debug log names the level; the sound of the demo mission,
// played through its fight, stays under full scale.
#include "content/kitfile.h"
#include "platform/newnew.h"
#include "support/frames.h"
#include "support/process.h"
#include "support/soundfixture.h"
#include "ui/image.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

struct Frame {
    int number;
    std::vector<uint8_t> pixels;   // 640 x 480
};

// The loading bar's width: the most pixels of its colours (the ramp from 32) on one row.
int BarWidth(const Frame& f)
{
    int widest = 0;
    for (int y = 0; y < 480; ++y) {
        const uint8_t* row = f.pixels.data() + size_t(y) * 640;
        widest = std::max(widest, int(std::count_if(row, row + 640, [](uint8_t c) { return c >= 32 && c < 48; })));
    }
    return widest;
}

TEST(MissionE2eTest, TheDemoLevelOnTheCommandLinePlaysUntilTheRunLimit)
{
    TempDir dir;
    std::string why;
    ASSERT_TRUE(CopyDemoContent(dir, &why)) << why;
    ASSERT_TRUE(kit::WriteTextFile(dir.File("input.txt"), "5000 keydown PRIOR\n5000 keydown NEXT\n"
                                                            "6000 keyup PRIOR\n6000 keyup NEXT\n"
                                                            "8000 keydown SPACE\n8000 keydown LCONTROL\n"
                                                            "8000 keydown LSHIFT\n8200 keyup SPACE\n"));
    // The loading screen's frames, then every tenth one.
    std::string frames;
    for (int n = 1; n <= 1300; n += n < 60 ? 1 : 10)
        frames += (frames.empty() ? "" : ",") + std::to_string(n);
    ProcessResult r = RunGame(dir.Path(), {"demo.lfl"},
                              {{"TESSAROK_RUN_LIMIT_MS", "20000"}, {"TESSAROK_DEBUG", "1"},
                               {"TESSAROK_INPUT", dir.File("input.txt")},
                               {"TESSAROK_CAPTURE", "frames=" + frames + ";dir=shots"}});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("STARTING LEVEL: demo.lfl"), std::string::npos) << r.output;

    struct stat st;
    EXPECT_EQ(stat(dir.File("dumps/dump_demo.lfl.txt").c_str(), &st), 0);

    std::vector<Frame> shown;
    for (int n = 1; n <= 1300; ++n) {
        char name[64];
        snprintf(name, sizeof name, "shots/frame_%04d.tga", n);
        std::string path = dir.File(name);
        int32_t w = 0, h = 0;
        uint8_t* pixels = nullptr;
        if (stat(path.c_str(), &st) != 0 || ReadTgaFile(&w, &h, &pixels, path.c_str()) != 1)
            continue;
        ASSERT_EQ(w, 640);
        ASSERT_EQ(h, 480);
        shown.push_back({n, std::vector<uint8_t>(pixels, pixels + 640 * 480)});
        PoolFree(pixels);
    }
    ASSERT_GT(shown.size(), 100u);

    // The loading screen: its panel under a bar that grows by one of 28 equal steps a frame.
    std::vector<int> bars;
    for (const Frame& f : shown)
        if (std::count(f.pixels.begin(), f.pixels.end(), 240) > 640 * 480 / 2)
            bars.push_back(BarWidth(f));
    ASSERT_EQ(bars.size(), 28u);
    for (size_t i = 1; i < bars.size(); ++i) {
        EXPECT_GT(bars[i], bars[i - 1]) << i;
        EXPECT_NEAR(bars[i] - bars[i - 1], bars.back() / 28.0, 1.0) << i;
    }

    // Mission frames with the sky over the landscape; the palette chart while both keys are held.
    int missionFrames = 0, charts = 0;
    for (const Frame& f : shown) {
        bool seen[256] = {};
        for (uint8_t c : f.pixels)
            seen[c] = true;
        if (std::count(seen, seen + 256, true) == 256)
            ++charts;
        else if (ShowsDemoWorld(CapturedFrame{640, 480, f.pixels}))
            ++missionFrames;
    }
    EXPECT_GT(missionFrames, 50);
    EXPECT_GE(charts, 3);
}

// A player drives into the demo's fight firing both weapons, then fires on alone: shots,
// blasts, engines and voice lines play at once, and the mix of the demo's sounds keeps
// every sample under full scale while the fight is plainly heard.
TEST(MissionE2eTest, TheDemoMissionsSoundStaysUnderFullScaleThroughItsFight)
{
    TempDir dir;
    std::string why;
    ASSERT_TRUE(CopyDemoContent(dir, &why)) << why;
    ASSERT_TRUE(kit::WriteTextFile(dir.File("input.txt"), "3000 keydown W\n3000 press left\n3000 press right\n"
                                                            "30000 release left\n30000 release right\n"
                                                            "40000 press left\n60000 release left\n"
                                                            "62000 keyup W\n"));
    ProcessResult r = RunGame(dir.Path(), {"demo.lfl"},
                              {{"TESSAROK_RUN_LIMIT_MS", "65000"}, {"TESSAROK_INPUT", dir.File("input.txt")},
                               {"TESSAROK_AUDIO_CAPTURE", dir.File("mix.wav")}});
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<int16_t> mix;
    ASSERT_TRUE(ReadCapturedMix(dir.File("mix.wav"), &mix)) << r.output;
    const size_t frames = mix.size() / 2;
    ASSERT_GT(frames, size_t(60 * 44100));
    int clipped = 0;
    for (int16_t v : mix)
        clipped += v == INT16_MAX || v == INT16_MIN;
    int left = PeakOf(mix, 0, 0, frames), right = PeakOf(mix, 1, 0, frames);
    EXPECT_EQ(clipped, 0) << "peaks " << left << " and " << right;
    // The fight is heard: its loudest moment is more than a quarter of full scale.
    EXPECT_GT(std::max(left, right), 8192);
}

}  // namespace
