// A mission started from the front end and given back, as a player meets it in the demo
// content: the main menu, SOLO, the demo entry, the demo mission, which the window losing and
// regaining the focus pauses on the pause menu, whose EXIT MISSION and YES end it; the
// debriefing's DEBRIEF view and its DONE; the main menu built up again; EXIT, the slides
// and the end. A level named on the command line plays the same way and goes straight on to
// the slides, never to a menu.
#include "content/frontendpictures.h"
#include "content/shellpictures.h"
#include "support/frames.h"
#include "support/process.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMenuX = 300, kMenuY = 130;   // the main menu's bare backdrop
constexpr uint8_t kGridColour = 240;

enum Look { kBlack, kMenu, kMission, kPaused, kDebrief, kSlide1, kSlide2, kSlide3, kOther };


struct Shot {
    Look look;
    bool soloShown;   // the main menu's column is up
};

Shot LookOf(const CapturedFrame& f)
{
    for (int i = 0; i < 3; ++i)
        if (f.At(60, 240) == kit::kSlideColours[i])
            return {Look(kSlide1 + i), false};
    if (f.At(kMenuX, kMenuY) == kit::kShellBackdrop) {
        // The SOLO entry's middle holds its text once the column shows.
        bool solo = false;
        for (int32_t y = 165; y < 180 && !solo; ++y)
            for (int32_t x = 150; x < 210 && !solo; ++x)
                solo = f.At(x, y) != kit::kShellBackdrop && f.At(x, y) != kGridColour;
        return {kMenu, solo};
    }
    if (ShowsPausePanel(f))
        return {kPaused, false};
    if (ShowsDemoWorld(f))
        return {kMission, false};
    // The debriefing's DEBRIEF view: its background beside the grid, the title above it and
    // DONE's frame at the foot.
    bool frame = true;
    for (int32_t y = 431; y <= 449 && frame; ++y)
        frame = f.At(516, y) != kit::kDebriefBackdrop && f.At(516, y) != kGridColour;
    if (f.At(30, 240) == kit::kDebriefBackdrop && frame && f.AnyBut(200, 30, 470, 45, kit::kDebriefBackdrop))
        return {kDebrief, false};
    return {f.AnyBut(0, 0, 639, 479, 0) ? kOther : kBlack, false};
}

// Runs the demo content with the script, capturing every step-th frame; the looks in order.
std::vector<Shot> RunDemo(const TempDir& dir, const std::vector<std::string>& args, const std::string& script,
                          int frames, int step, int* status)
{
    std::vector<Shot> shots;
    *status = RunGameCapturing(dir, args, script, frames, step,
                               [&](int, const CapturedFrame& f) { shots.push_back(LookOf(f)); })
                  .status;
    return shots;
}

// The looks that name a screen, each once per stretch.
std::vector<Look> Order(const std::vector<Shot>& shots)
{
    std::vector<Look> order;
    for (const Shot& s : shots)
        if (s.look != kBlack && s.look != kOther && (order.empty() || order.back() != s.look))
            order.push_back(s.look);
    return order;
}

// YES resumes the game and queues the abort, which runs at its tick: the world may show for
// the few frames between. Checks that stretch is short and takes it out of the shots.
void DropWorldBeforeTheAbort(std::vector<Shot>& shots)
{
    size_t paused = shots.size();
    for (size_t i = 0; i < shots.size(); ++i)
        if (shots[i].look == kPaused)
            paused = i;
    ASSERT_LT(paused, shots.size());
    size_t end = paused + 1;
    while (end < shots.size() && shots[end].look == kMission)
        ++end;
    EXPECT_LE(end - paused - 1, 3u);   // every fifth frame: at most 15 frames of the world
    shots.erase(shots.begin() + ptrdiff_t(paused + 1), shots.begin() + ptrdiff_t(end));
}

TEST(MissionStartE2eTest, FromTheMenuIntoTheDemoMissionAndBackThroughTheDebriefing)
{
    TempDir dir;
    ASSERT_TRUE(CopyDemoContent(dir));
    // SOLO at 4 s, DEMO at 5 s, its level choice's "demo" at 6.5 s and START at 7 s; the
    // focus goes and comes back at 11 s, which opens the pause menu with its cursor at the
    // panel's centre (519, 134); EXIT MISSION (its row at y 189) and YES (in the box centred
    // in the view) at 12 s; the debriefing's DONE at 15 s; EXIT at 21 s; the slides take 39 s.
    const std::string script = "4000 click 180 170\n5000 click 465 260\n6500 click 130 186\n7000 click 350 336\n"
                               "11000 activate 0\n11500 activate 1\n"
                               "12000 mouse 0 65\n12050 press left\n12100 release left\n"
                               "12400 mouse -270 60\n12450 press left\n12500 release left\n"
                               "15000 click 551 440\n21000 click 612 270\n90000 quit\n";
    int status = -1;
    std::vector<Shot> shots = RunDemo(dir, {"-dontshowintro"}, script, 3900, 5, &status);
    EXPECT_EQ(status, 0);
    DropWorldBeforeTheAbort(shots);
    EXPECT_EQ(Order(shots),
              (std::vector<Look>{kMenu, kMission, kPaused, kDebrief, kMenu, kSlide1, kSlide2, kSlide3}));

    // The main menu after the debriefing builds up again as it did at the start: its column
    // shows only after the frames have opened.
    auto buildUp = [&](size_t from) {
        while (from < shots.size() && shots[from].look != kMenu)
            ++from;
        size_t n = 0;
        while (from + n < shots.size() && shots[from + n].look == kMenu && !shots[from + n].soloShown)
            ++n;
        EXPECT_LT(from + n, shots.size());
        EXPECT_TRUE(from + n < shots.size() && shots[from + n].soloShown);
        return n;
    };
    size_t debrief = 0;
    while (debrief < shots.size() && shots[debrief].look != kDebrief)
        ++debrief;
    const size_t first = buildUp(0), again = buildUp(debrief);
    EXPECT_GT(first, 2u);
    EXPECT_NEAR(double(again), double(first), 1.0);
}

TEST(MissionStartE2eTest, ALevelOnTheCommandLinePlaysThenShowsTheSlidesAndEnds)
{
    TempDir dir;
    ASSERT_TRUE(CopyDemoContent(dir));
    int status = -1;
    std::vector<Shot> shots =
        RunDemo(dir, {"demo.lfl"},
                "3000 activate 0\n3500 activate 1\n4000 mouse 0 65\n4050 press left\n4100 release left\n"
                "4400 mouse -270 60\n4450 press left\n4500 release left\n60000 quit\n",
                2640, 5, &status);
    EXPECT_EQ(status, 0);
    DropWorldBeforeTheAbort(shots);
    EXPECT_EQ(Order(shots), (std::vector<Look>{kMission, kPaused, kSlide1, kSlide2, kSlide3}));
}

}  // namespace
