// The real program plays the demo's ground-unit levels headless. "infantry.lfl" for two
// minutes: the soldiers the player calls in come out in their colours and run; the rebels'
// squads come down to the human site, growing in the view; the player
// turns to the Imperium's tower, locks it as the target, turns back to the missile launcher
// and gives the strike command, and the launcher raises its arm for the salvo at the locked
// tower; a collector rises to a wreck ahead and sinks with it; the run ends at its limit without a sanitizer report, and a second run shows the
// same frames. A shorter run turned toward the fight at the tank upgrade building shows the
// called soldiers firing at the Imperium's, and the Imperium's firing back.
// "convoy.lfl": the trucks the script sends down the road come nearer in captures ten
// seconds apart, and the first one stops where it touches the player's Wraith, standing on
// the road.
#include "support/frames.h"
#include "support/process.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The human soldiers' clothes (tools/content/demo_soldiers.cpp: look 0 on row 12) and the
// convoy trucks' body (row 0, the grey of the placeholder and of the trucks' cab).
constexpr int kHumanSoldierRamp = 12;
// The infantry level's own palette (tools/content/palette.h) splits row 13: the Imperium's
// soldiers in 208-215, the rebels' soldiers and tanks in 216-223. Every soldier's muzzle
// flash is white.
struct Colours {
    uint8_t first, last;
    bool Has(uint8_t c) const { return c >= first && c <= last; }
};
constexpr Colours kHumanSoldier = {16 * kHumanSoldierRamp, 16 * kHumanSoldierRamp + 15};
constexpr Colours kImperiumSoldier = {208, 215};
constexpr Colours kRebels = {216, 223};
constexpr uint8_t kMuzzleFlash = 255;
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

int PixelsIn(const CapturedFrame& f, const UiRect& r, Colours colours)
{
    int n = 0;
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x)
            n += !(x >= kRadar.left && y <= kRadar.bottom) && colours.Has(f.At(x, y));
    return n;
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

// TOGGLE TARGET LOCK (action 40) has no key of its own and no row on the key-binding screen:
// a player binds it by editing "fonts\keymap.cfg" (one 32-bit action per scan code), as
// here: L (scan code 38).
constexpr int kScanL = 38, kActionToggleTargetLock = 40;

bool BindKey(const TempDir& dir, int scanCode, uint32_t action)
{
    std::fstream map(dir.File("fonts/keymap.cfg"), std::ios::in | std::ios::out | std::ios::binary);
    if (!map)
        return false;
    const unsigned char bytes[4] = {uint8_t(action), uint8_t(action >> 8), uint8_t(action >> 16), uint8_t(action >> 24)};
    map.seekp(scanCode * 4);
    map.write(reinterpret_cast<const char*>(bytes), 4);
    return bool(map);
}

// F1 calls in soldiers at one second. At 21.5 s, once the launcher has its strike ready,
// Q turns the Wraith (facing north) round to the Imperium's tower in the south and L locks
// it; E turns back until the launcher stands at the view's right, and F6 gives the strike
// command at the locked target, the tower no longer in view. A frame every 0.8 s from 0.8 s
// to the end of the two minutes.
constexpr const char* kInfantryScript =
    "1000 key F1\n"
    "21500 keydown Q\n23335 keyup Q\n"
    "23800 key L\n"
    "24000 keydown E\n25650 keyup E\n"
    "26000 key F6\n";
constexpr int kInfantryFirst = 50, kInfantryStep = 50, kInfantryLast = 7450;
constexpr size_t InfantryIndex(int frame) { return size_t((frame - kInfantryFirst) / kInfantryStep); }

std::vector<CapturedFrame> PlayInfantry(ProcessResult* r)
{
    std::vector<CapturedFrame> frames;
    TempDir dir;
    if (!CopyDemoContent(dir) || !BindKey(dir, kScanL, kActionToggleTargetLock))
        return frames;
    *r = RunGameCapturingFrames(dir, {"infantry.lfl"}, kInfantryScript, kInfantryFirst, kInfantryLast, kInfantryStep,
                                {{"TESSAROK_RUN_LIMIT_MS", "120000"}},
                                [&](int, const CapturedFrame& f) { frames.push_back(f); });
    return frames;
}

// The launcher after the turn back: at the right of the view, below the radar, standing on
// the horizon; its arm and tubes are the grey of the weapons' steel (ramp 0).
constexpr UiRect kLauncherView = {470, 161, 639, 250};
constexpr int kSteelRamp = 0;

// The Imperium's collectors (tools/content/demovehicles.h: ramp 5). The first wrecks of the
// fighting lie 12 km ahead, where a collector stands hidden behind a citadel in the view's
// centre or is a speck at its left. A piece of a rebel tank killed some 4 km ahead lands at
// 97 s right of the view's centre on the horizon, a block in the rebels' colours, and at 100 s its
// collector rises out of the ground in front of it, takes it and sinks again within a
// second. The head-up display's target box, left of the centre above the horizon, shares
// the collector's ramp, and the strike's target marks stay left of the wreck; this rectangle
// leaves them out.
constexpr UiRect kCollectorView = {395, 225, 455, 255};
constexpr int kCollectorRamp = 5;

// The topmost row of the ramp in the rectangle, or the row below it when there is none.
int32_t TopRow(const CapturedFrame& f, const UiRect& r, int ramp)
{
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x)
            if (f.At(x, y) >> 4 == ramp)
                return y;
    return r.bottom + 1;
}

TEST(GroundUnitsE2eTest, CalledInSoldiersRunAndTwoMinutesOfInfantryPlayTheSameTwice)
{
    ProcessResult r;
    const std::vector<CapturedFrame> frames = PlayInfantry(&r);
    ExpectCleanEnd(r);
    ASSERT_EQ(frames.size(), size_t((kInfantryLast - kInfantryFirst) / kInfantryStep + 1));

    // Nothing of the soldiers' colours ahead before the call; then the soldiers stand there
    // and run off, the Wraith standing still.
    EXPECT_EQ(SeenIn(frames[InfantryIndex(50)], kWorldBand, kHumanSoldierRamp).pixels, 0);
    const RampSeen arrived = SeenIn(frames[InfantryIndex(150)], kWorldBand, kHumanSoldierRamp);
    const RampSeen running = SeenIn(frames[InfantryIndex(250)], kWorldBand, kHumanSoldierRamp);
    EXPECT_GT(arrived.pixels, 50);
    EXPECT_GT(running.pixels, 50);
    EXPECT_GT(std::abs(arrived.x - running.x), 20.0f) << arrived.x << " " << running.x;

    // The strike at the locked tower: back at the launcher (26.4 s) its arm lies folded, low
    // on the horizon; within the next five seconds it stands raised for the salvo (some 30
    // rows higher). Without the lock the strike would name the player's own tower ahead and
    // be refused, and the arm would stay down.
    const int32_t folded = TopRow(frames[InfantryIndex(1650)], kLauncherView, kSteelRamp);
    EXPECT_LE(folded, kLauncherView.bottom) << "no launcher at the view's right";
    int32_t raised = folded;
    for (int frame = 1700; frame <= 2000; frame += kInfantryStep)
        raised = std::min(raised, TopRow(frames[InfantryIndex(frame)], kLauncherView, kSteelRamp));
    EXPECT_LE(raised, folded - 20) << "the launch arm did not rise: " << folded << " " << raised;

    // The rebels' squads: their tanks leave the building some 20 km beyond the human site,
    // specks on the horizon in the first minute, and in the second stand at the site, at
    // the tower ahead, many times larger.
    int far = 0;
    for (int frame = 1800; frame <= 2300; frame += kInfantryStep)
        far = std::max(far, PixelsIn(frames[InfantryIndex(frame)], kWorldBand, kRebels));
    EXPECT_GT(far, 0) << "no rebels on the horizon";
    EXPECT_LT(far, 100);
    for (int frame = 5600; frame <= 6450; frame += kInfantryStep)
        EXPECT_GT(PixelsIn(frames[InfantryIndex(frame)], kWorldBand, kRebels), 10 * far) << "frame " << frame;

    // The collector: the wreck lying there alone, then the collector standing at it, then
    // both gone.
    EXPECT_GT(PixelsIn(frames[InfantryIndex(6200)], kCollectorView, kRebels), 100);
    EXPECT_EQ(SeenIn(frames[InfantryIndex(6200)], kCollectorView, kCollectorRamp).pixels, 0);
    EXPECT_GT(SeenIn(frames[InfantryIndex(6250)], kCollectorView, kCollectorRamp).pixels, 100);
    EXPECT_GT(PixelsIn(frames[InfantryIndex(6250)], kCollectorView, kRebels), 50);
    EXPECT_EQ(SeenIn(frames[InfantryIndex(6300)], kCollectorView, kCollectorRamp).pixels, 0);
    EXPECT_EQ(PixelsIn(frames[InfantryIndex(6300)], kCollectorView, kRebels), 0);

    ProcessResult again;
    const std::vector<CapturedFrame> second = PlayInfantry(&again);
    ExpectCleanEnd(again);
    ASSERT_EQ(second.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_TRUE(frames[i].rows == second[i].rows) << "frame " << kInfantryFirst + kInfantryStep * int(i);
}

// Whether a white pixel of the frame has the colours (and none of the other's) within 4
// columns and 3 rows: a muzzle flash at a soldier's gun.
bool FlashBeside(const CapturedFrame& f, Colours shooter, Colours other)
{
    for (int32_t y = kWorldBand.top + 3; y <= kWorldBand.bottom - 3; ++y)
        for (int32_t x = 4; x < f.width - 4; ++x) {
            if (f.At(x, y) != kMuzzleFlash)
                continue;
            bool mine = false, theirs = false;
            for (int32_t v = y - 3; v <= y + 3; ++v)
                for (int32_t u = x - 4; u <= x + 4; ++u) {
                    mine = mine || shooter.Has(f.At(u, v));
                    theirs = theirs || other.Has(f.At(u, v));
                }
            if (mine && !theirs)
                return true;
        }
    return false;
}

// F1 calls the soldiers at one second; at three Q turns the Wraith half a second toward the
// tank upgrade building, where they fight the Imperium's soldiers from ten seconds on. Every
// second frame from 9.6 to 16 s.
TEST(GroundUnitsE2eTest, CalledInSoldiersFireAtTheImperiumsAndTheyFireBack)
{
    TempDir dir;
    ASSERT_TRUE(CopyDemoContent(dir));
    int human = 0, imperium = 0;
    ProcessResult r = RunGameCapturingFrames(dir, {"infantry.lfl"}, "1000 key F1\n3000 keydown Q\n3450 keyup Q\n", 600,
                                             1000, 2, {{"TESSAROK_RUN_LIMIT_MS", "17000"}},
                                             [&](int, const CapturedFrame& f) {
                                                 human += FlashBeside(f, kHumanSoldier, kImperiumSoldier);
                                                 imperium += FlashBeside(f, kImperiumSoldier, kHumanSoldier);
                                             });
    ExpectCleanEnd(r);
    // A flash lasts a third of the fire sequence's 15 ticks: some five frames a shot.
    EXPECT_GE(human, 10) << "the called soldiers were not seen firing";
    EXPECT_GE(imperium, 10) << "the Imperium's soldiers were not seen firing";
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
