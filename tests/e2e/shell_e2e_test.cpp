// The front end as a player meets it, in the demo content without its films: the
// publisher's still on its timer, the maker's left by a click, the intro straight on to the
// title and the title on to the main menu, whose frames open before its column shows; EXIT
// shows the three slides and the program ends, having written the profile. Started again
// without the intro, the program opens on the main menu and leaves the profile as it found
// it.
#include "content/shellpictures.h"
#include "support/frames.h"
#include "support/process.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kFrameMs = 16;
constexpr int32_t kProbeX = 60, kProbeY = 240;      // inside every still's band
constexpr int32_t kMenuX = 300, kMenuY = 130;       // the main menu's bare backdrop
constexpr int32_t kTitleFrameX = 555, kTitleFrameY = 35;   // the title's frame, once opened
constexpr uint8_t kGridColour = 240;

enum Look { kBlack, kPublisher, kMaker, kTitle, kMenu, kSlide1, kSlide2, kSlide3, kOther };

Look LookOf(const CapturedFrame& f)
{
    const uint8_t probe = f.At(kProbeX, kProbeY);
    if (probe == kit::kPublisherLogoColour)
        return kPublisher;
    if (probe == kit::kMakerLogoColour)
        return kMaker;
    if (probe == kit::kTitleColour)
        return kTitle;
    for (int i = 0; i < 3; ++i)
        if (probe == kit::kSlideColours[i])
            return Look(kSlide1 + i);
    if (f.At(kMenuX, kMenuY) == kit::kShellBackdrop)
        return kMenu;
    return f.AnyBut(0, 0, 639, 479, 0) ? kOther : kBlack;
}

struct Shot {
    uint32_t ms;
    Look look;
    bool titleFrameOpen;
    bool soloShown;
};

// Runs the demo with the script and every step-th frame captured.
std::vector<Shot> RunShell(const TempDir& dir, const std::vector<std::string>& args, const std::string& script,
                      int frames, int step, int* status)
{
    std::filesystem::remove_all(dir.File("shots"));
    std::vector<Shot> shots;
    ProcessResult r = RunGameCapturing(dir, args, script, frames, step, [&](int n, const CapturedFrame& f) {
        // The SOLO entry's middle holds its text once the column shows; before, only the
        // backdrop and the grid of its frame.
        bool solo = false;
        for (int32_t y = 165; y < 180 && !solo; ++y)
            for (int32_t x = 150; x < 210 && !solo; ++x)
                solo = f.At(x, y) != kit::kShellBackdrop && f.At(x, y) != kGridColour;
        shots.push_back(Shot{uint32_t(n) * kFrameMs, LookOf(f), f.At(kTitleFrameX, kTitleFrameY) == kGridColour, solo});
    });
    *status = r.status;
    return shots;
}

// The looks in order, each with the time it was first and last seen.
struct Span {
    Look look;
    uint32_t first, last;
};
std::vector<Span> Spans(const std::vector<Shot>& shots)
{
    std::vector<Span> spans;
    for (const Shot& s : shots) {
        if (!spans.empty() && spans.back().look == s.look)
            spans.back().last = s.ms;
        else
            spans.push_back(Span{s.look, s.ms, s.ms});
    }
    return spans;
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ShellE2eTest, FromTheLogosThroughTheMainMenuToTheSlidesAndBack)
{
    TempDir dir;
    std::string why;
    ASSERT_TRUE(CopyDemoContent(dir, &why)) << why;
    std::filesystem::remove(dir.File("fonts/settings.cfg"));
    std::filesystem::remove_all(dir.File("video"));   // the logos' stills in their films' place
    int status = -1;
    // The publisher's still goes on its own; the maker's is clicked at 6.5 s; the title
    // goes on its own; EXIT is clicked at 14 s; the slides take 39 s.
    std::vector<Shot> shots = RunShell(dir, {}, "6500 click 300 300\n14000 click 612 270\n70000 quit\n", 3500, 5, &status);
    EXPECT_EQ(status, 0);
    ASSERT_GT(shots.size(), 600u);
    std::vector<Span> spans = Spans(shots);
    std::vector<Look> order;
    for (const Span& s : spans)
        if (s.look != kBlack && s.look != kOther)
            order.push_back(s.look);
    EXPECT_EQ(order, (std::vector<Look>{kPublisher, kMaker, kTitle, kMenu, kSlide1, kSlide2, kSlide3}));
    auto span = [&](Look look) {
        for (const Span& s : spans)
            if (s.look == look)
                return s;
        return Span{look, 0, 0};
    };
    // The publisher's still for its five seconds; the maker's until the click.
    EXPECT_NEAR(double(span(kPublisher).last - span(kPublisher).first), 5000.0, 200.0);
    // (The frames' times are counted from the first frame, a little after the start.)
    const uint32_t maker = span(kMaker).last - span(kMaker).first;
    EXPECT_GE(maker, 1000u);
    EXPECT_LE(maker, 1600u);
    EXPECT_LE(span(kTitle).first - span(kMaker).last, 400u);   // the intro goes straight on
    EXPECT_NEAR(double(span(kTitle).last - span(kTitle).first), 5000.0, 200.0);
    // The main menu: its frames open, then its column shows; then EXIT.
    uint32_t opened = 0, column = 0;
    for (const Shot& s : shots) {
        if (s.look != kMenu)
            continue;
        if (!opened && s.titleFrameOpen)
            opened = s.ms;
        if (!column && s.soloShown)
            column = s.ms;
    }
    ASSERT_NE(opened, 0u);
    ASSERT_NE(column, 0u);
    EXPECT_GT(opened, span(kMenu).first);
    EXPECT_GE(column, opened);
    EXPECT_LE(span(kSlide1).first - span(kMenu).last, 400u);   // the click on EXIT
    for (Look slide : {kSlide1, kSlide2})
        EXPECT_NEAR(double(span(slide).last - span(slide).first), 13000.0, 200.0);
    const std::vector<uint8_t> profile = ReadBytes(dir.File("fonts/settings.cfg"));
    ASSERT_FALSE(profile.empty());

    // Without the intro: the main menu first, the profile read and written back unchanged.
    std::vector<Shot> again =
        RunShell(dir, {"-dontshowintro"}, "2500 char 27\n60000 quit\n", 400, 5, &status);
    EXPECT_EQ(status, 0);
    std::vector<Look> firstLooks;
    for (const Span& s : Spans(again))
        if (s.look != kBlack && s.look != kOther)
            firstLooks.push_back(s.look);
    ASSERT_FALSE(firstLooks.empty());
    EXPECT_EQ(firstLooks.front(), kMenu);
    EXPECT_EQ(ReadBytes(dir.File("fonts/settings.cfg")), profile);
}

}  // namespace
