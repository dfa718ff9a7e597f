// The real program plays the demo's defences level: the player turns the Wraith toward the
// Imperium's site, whose turrets show in their ramp; enters the tower of site B, whose head-up
// display is the citadel gun's, levels and turns its gun, which turns the view, and holds it
// on the free site, where the Imperium's squads claim it: the tower's turrets arrive in
// teleport flashes, and its tower rises out of its plinth, its ramp growing taller. The run
// ends at its limit cleanly, and a second run of the same script shows the same frames.
#include "content/demodefences.h"
#include "content/demoweapons.h"
#include "support/frames.h"
#include "support/process.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Q turns the Wraith left toward the Imperium's site; C enters the first ready tower (site
// B's); S and then W level its gun; E turns it onto the free site. Until it is entered the
// tower's gun tracks the Imperium's two escort gunships, which the real teleport now brings
// in; the first turns on an attack run by their start before it flies west, so the gun is
// entered 45 angle units further left than with the stand-in flash (E is held a tick longer)
// and the gunship lands on the free site some 210 ticks later: its tower rises from about
// frame 2600.
constexpr const char* kScript = "1000 keydown Q\n2100 keyup Q\n6000 key C\n6100 keydown S\n7100 keyup S\n"
                                "7100 keydown W\n7620 keyup W\n7700 keydown E\n9405 keyup E\n";
constexpr int kTurretFrames[] = {200, 300, 400};
// Frames while E is held whose skyline row is clear of the buildings that pass through the
// view.
constexpr int kTurningFrames[] = {584, 604, 624};
// Once the site is claimed, the Imperium calls four gatlings in round its tower at once;
// the one in the middle of the view arrives in its flash from frame 2232 and is drawn from
// 2268, the flash's cooling ring thinning away by 2284.
constexpr int kArrivalBefore = 2220, kArrivalAfter = 2300;
constexpr int kArrivalFlash[] = {2236, 2248, 2260};
constexpr int kRiseFirst = 2600, kRiseLast = 3900, kRiseStep = 50;
// The 3D view above the citadel gun's bottom band and below the Wraith's top panel, without
// the radar and the citadel gun's right frame piece.
constexpr int kViewTop = 60, kViewBottom = 385, kRadarLeft = 480, kRadarBottom = 165, kFrameLeft = 610;

bool InView(int x, int y)
{
    return y >= kViewTop && y < kViewBottom && x < kFrameLeft && !(x >= kRadarLeft && y < kRadarBottom);
}

std::vector<int> AllFrames()
{
    std::vector<int> all(std::begin(kTurretFrames), std::end(kTurretFrames));
    all.insert(all.end(), std::begin(kTurningFrames), std::end(kTurningFrames));
    all.push_back(kArrivalBefore);
    all.insert(all.end(), std::begin(kArrivalFlash), std::end(kArrivalFlash));
    all.push_back(kArrivalAfter);
    for (int n = kRiseFirst; n <= kRiseLast; n += kRiseStep)
        all.push_back(n);
    return all;
}

std::string FrameList()
{
    std::string list;
    for (int n : AllFrames())
        list += (list.empty() ? "" : ",") + std::to_string(n);
    return list;
}

struct DefencesRun {
    ProcessResult result;
    std::vector<CapturedFrame> frames;   // in AllFrames' order
};

DefencesRun PlayDefences()
{
    DefencesRun run;
    TempDir dir;
    std::string why;
    EXPECT_TRUE(CopyDemoContent(dir, &why)) << why;
    std::ofstream(dir.File("input.txt")) << kScript;
    run.result = RunGame(dir.Path(), {"defences.lfl"},
                         {{"TESSAROK_RUN_LIMIT_MS", "120000"},
                          {"TESSAROK_INPUT", dir.File("input.txt")},
                          {"TESSAROK_CAPTURE", "frames=" + FrameList() + ";dir=shots"}});
    for (int n : AllFrames()) {
        char name[32];
        snprintf(name, sizeof name, "/frame_%04d.tga", n);
        CapturedFrame f;
        EXPECT_TRUE(ReadCapturedFrame(dir.File("shots") + name, &f)) << name;
        run.frames.push_back(f);
    }
    return run;
}

const CapturedFrame& Frame(const DefencesRun& run, int n)
{
    const std::vector<int> all = AllFrames();
    return run.frames[size_t(std::find(all.begin(), all.end(), n) - all.begin())];
}

// The identification panel over the aimed-at object (its dark panel and frame colours) is
// left out: its icon draws in the ramps too.
struct Box {
    int left = 1, top = 1, right = 0, bottom = 0;
    bool Holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

Box PanelIn(const CapturedFrame& f)
{
    Box b{f.width, f.height, -1, -1};
    for (int y = kViewTop; y < kViewBottom; ++y)
        for (int x = 0; x < kRadarLeft; ++x)
            if (f.At(x, y) >= 240 && f.At(x, y) <= 242) {
                b.left = std::min(b.left, x - 2), b.top = std::min(b.top, y - 2);
                b.right = std::max(b.right, x + 2), b.bottom = std::max(b.bottom, y + 2);
            }
    return b;
}

struct RampSeen {
    int pixels = 0;
    int top = 0, bottom = -1, left = 0, right = -1;
};

RampSeen SeenIn(const CapturedFrame& f, int ramp, int left = 0, int right = kFrameLeft)
{
    const Box panel = PanelIn(f);
    RampSeen s;
    s.top = s.left = 1 << 20;
    for (int y = kViewTop; y < kViewBottom; ++y)
        for (int x = std::max(left, 0); x <= right && x < f.width; ++x)
            if (InView(x, y) && (f.At(x, y) >> 4) == ramp && !panel.Holds(x, y)) {
                ++s.pixels;
                s.top = std::min(s.top, y), s.bottom = std::max(s.bottom, y);
                s.left = std::min(s.left, x), s.right = std::max(s.right, x);
            }
    return s;
}

// The citadel gun's bottom band: panel colours across the screen well above the Wraith's.
bool ShowsCitadelHud(const CapturedFrame& f)
{
    int panel = 0, all = 0;
    for (int y = f.height - 80; y < f.height - 30; ++y)
        for (int x = 0; x < f.width; ++x, ++all)
            panel += f.At(x, y) >= 240 && f.At(x, y) <= 249;
    return panel * 10 > all * 6;
}

// The first row from the top of the view's column that shows the terrain (ramp 4).
int Horizon(const CapturedFrame& f)
{
    for (int y = kViewTop; y < kViewBottom; ++y)
        if ((f.At(100, y) >> 4) == 4)
            return y;
    return -1;
}

// A ramp's pixels on the ground between columns left and right: within 24 rows of the
// horizon. The cross-hair and the identification panel over an aimed-at turret fall in one
// box with it, so PanelIn's would hide it; the panel sits higher and its icon draws in other
// ramps.
RampSeen OnGroundIn(const CapturedFrame& f, int ramp, int left, int right)
{
    RampSeen s;
    s.top = s.left = 1 << 20;
    const int horizon = Horizon(f);
    for (int y = std::max(horizon - 24, kViewTop); y < std::min(horizon + 24, kViewBottom); ++y)
        for (int x = std::max(left, 0); x <= right && x < f.width; ++x)
            if (InView(x, y) && (f.At(x, y) >> 4) == ramp) {
                ++s.pixels;
                s.top = std::min(s.top, y), s.bottom = std::max(s.bottom, y);
                s.left = std::min(s.left, x), s.right = std::max(s.right, x);
            }
    return s;
}

// The teleport flash's colours under the horizon between columns left and right: the hills
// beyond draw in its hot ramp too, the ground, the cross-hair and the panel in neither.
struct FlashSeen {
    int hot = 0, cool = 0;
    int left = 1 << 20, right = -1;   // of the hot ramp's pixels
};

FlashSeen FlashIn(const CapturedFrame& f, int left, int right)
{
    FlashSeen s;
    for (int y = std::max(Horizon(f), kViewTop); y < kViewBottom; ++y)
        for (int x = std::max(left, 0); x <= right && x < f.width; ++x) {
            if (!InView(x, y))
                continue;
            const int ramp = f.At(x, y) >> 4;
            if (ramp == kit::kDemoTeleportHotRamp) {
                ++s.hot;
                s.left = std::min(s.left, x), s.right = std::max(s.right, x);
            }
            s.cool += ramp == kit::kDemoTeleportCoolRamp;
        }
    return s;
}

// The horizontal shift that best matches a row of the view in two frames; the mismatch at
// no shift and at the best shift.
struct Shift {
    int best = 0, still = 0, at = 0;
};

Shift RowShift(const CapturedFrame& a, const CapturedFrame& b, int y)
{
    Shift s;
    auto mismatch = [&](int d) {
        int n = 0;
        for (int x = 160; x < 400; ++x)
            n += a.At(x, y) != b.At(x + d, y);
        return n;
    };
    s.still = mismatch(0);
    int least = s.still + 1;
    for (int d = -150; d <= 150; ++d)
        if (int m = mismatch(d); m < least)
            least = m, s.best = d;
    s.at = least;
    return s;
}

TEST(DefencesE2eTest, TurretsShowTheTowerIsDrivenAndTheClaimedSitesTurretsTeleportInAndItsTowerRises)
{
    DefencesRun first = PlayDefences();
    ASSERT_EQ(first.result.status, 0) << first.result.output;
    for (const char* report : {"runtime error", "Sanitizer"})
        EXPECT_EQ(first.result.output.find(report), std::string::npos) << report << "\n" << first.result.output;
    ASSERT_EQ(first.frames.size(), AllFrames().size());

    // Facing the Imperium's site: its four turrets and the two its AI set by the tower.
    for (int n : kTurretFrames) {
        const CapturedFrame& f = Frame(first, n);
        EXPECT_FALSE(ShowsCitadelHud(f)) << n;
        EXPECT_GT(SeenIn(f, kit::kDemoTurretRamp).pixels, 400) << n;
    }

    // In the tower: the citadel gun's frame, and the view turning while E is held (the skyline
    // just above the horizon slides along).
    for (int n : kTurningFrames)
        EXPECT_TRUE(ShowsCitadelHud(Frame(first, n))) << n;
    for (size_t i = 0; i + 1 < std::size(kTurningFrames); ++i) {
        const CapturedFrame& a = Frame(first, kTurningFrames[i]);
        const CapturedFrame& b = Frame(first, kTurningFrames[i + 1]);
        const int horizon = Horizon(a);
        ASSERT_GT(horizon, kViewTop + 24) << "the gun is not level";
        EXPECT_EQ(Horizon(b), horizon);
        const Shift turn = RowShift(a, b, horizon - 24);
        EXPECT_NE(turn.best, 0) << kTurningFrames[i];
        EXPECT_LT(turn.at * 2, turn.still) << "no shift of the view matches " << kTurningFrames[i];
    }

    // Held on the free site: a turret of the tower arrives in a teleport flash. Where it
    // stands once it is drawn, nothing shows before its call-in; the flash swells there,
    // centred on it, while the turret is not yet drawn, and is gone once it stands.
    const RampSeen turret = OnGroundIn(Frame(first, kArrivalAfter), kit::kDemoTurretRamp, 0, kRadarLeft - 1);
    ASSERT_GT(turret.pixels, 100) << "no turret called in on the free site";
    ASSERT_LT(turret.right - turret.left, 40) << "more than the one turret in the middle of the view";
    const int place = (turret.left + turret.right) / 2;
    // The flash's cooling ring spreads past the turret by about its width on either side.
    const int width = turret.right - turret.left;
    const int reachLeft = turret.left - width, reachRight = turret.right + width;
    const FlashSeen before = FlashIn(Frame(first, kArrivalBefore), reachLeft, reachRight);
    EXPECT_EQ(before.hot + before.cool, 0) << "a flash before the call-in";
    EXPECT_EQ(OnGroundIn(Frame(first, kArrivalBefore), kit::kDemoTurretRamp, reachLeft, reachRight).pixels, 0);
    std::vector<int> widths;
    for (int n : kArrivalFlash) {
        EXPECT_EQ(OnGroundIn(Frame(first, n), kit::kDemoTurretRamp, reachLeft, reachRight).pixels, 0)
            << "the turret is drawn before its flash has brought it, frame " << n;
        const FlashSeen flash = FlashIn(Frame(first, n), reachLeft, reachRight);
        EXPECT_GT(flash.hot, 15) << "no flash at the turret's place in frame " << n;
        if (flash.hot <= 15)
            continue;
        EXPECT_LE(std::abs((flash.left + flash.right) / 2 - place), 3) << "the flash is off the turret in frame " << n;
        widths.push_back(flash.right - flash.left);
    }
    if (widths.size() == std::size(kArrivalFlash)) {
        EXPECT_TRUE(std::is_sorted(widths.begin(), widths.end())) << "the flash shrinks";
        EXPECT_GT(widths.back(), widths.front()) << "the flash does not swell";
    }
    const FlashSeen after = FlashIn(Frame(first, kArrivalAfter), reachLeft, reachRight);
    EXPECT_EQ(after.hot + after.cool, 0) << "the flash is still there once the turret stands";

    // Held on the free site: the Imperium's new tower stands in the middle of the view, its
    // body rising out of its plinth over the frames; the bottom stays on the ground.
    const RampSeen last = SeenIn(Frame(first, kRiseLast), kit::kDemoTowerRamp);
    ASSERT_GT(last.pixels, 150) << "no tower on the free site";
    EXPECT_LT(last.right - last.left, 40) << "more than the one tower in its ramp";
    const RampSeen early = SeenIn(Frame(first, kRiseFirst), kit::kDemoTowerRamp, last.left - 10, last.right + 10);
    ASSERT_GT(early.pixels, 0) << "no tower on the free site at the first frame of its rise";
    EXPECT_LT(early.pixels * 2, last.pixels);
    EXPECT_GT(early.top, last.top + 8);
    // Its top climbs frame by frame and never drops back.
    int climbed = 0, dropped = 0, previous = early.top;
    for (int n = kRiseFirst + kRiseStep; n <= kRiseLast; n += kRiseStep) {
        const RampSeen s = SeenIn(Frame(first, n), kit::kDemoTowerRamp, last.left - 10, last.right + 10);
        climbed += s.top < previous;
        dropped += s.top > previous;
        previous = s.top;
    }
    EXPECT_GT(climbed, 8);
    EXPECT_EQ(dropped, 0);

    // The same script plays the same game.
    DefencesRun second = PlayDefences();
    ASSERT_EQ(second.result.status, 0) << second.result.output;
    ASSERT_EQ(second.frames.size(), first.frames.size());
    const std::vector<int> all = AllFrames();
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_TRUE(second.frames[i].rows == first.frames[i].rows) << "frame " << all[i];
}

}  // namespace
