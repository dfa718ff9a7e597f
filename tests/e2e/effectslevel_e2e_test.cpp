// The demo's effects level "effects.lfl" as a player meets it: it plays half a minute with
// no settings message; the laser fired into the lake throws up water-splash points that rise
// and fall where the shot lands, fired onto the lava it throws lava-splash points; the
// building shot until half broken catches fire, its flame growing up from its foot on the
// roof, and smoke climbs above the flames; the Wraith driven onto the lava burns and trails
// smoke puffs that rise, drift and are gone once it has left, and a larger STARTSIZE of
// BASIC in the archive's "smoke.stg" draws the same puffs larger in the frames of a run
// otherwise unchanged.
#include "content/palette.h"
#include "content/sqcwriter.h"
#include "support/archiveedit.h"
#include "support/frames.h"
#include "support/process.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The palette indices the splash descriptors run through: water 198 to 202 (ending at 201),
// lava 175 down to 160.
constexpr uint8_t kWaterFirst = 198, kWaterLast = 201;
constexpr uint8_t kLavaFirst = 160, kLavaLast = 175;

// Whether the pixel lies in the 3D view outside the head-up display's panels: the top-left
// panel, the radar and the bottom bar.
bool InView(int32_t x, int32_t y)
{
    if (y >= 450)
        return false;
    if (x < 400 && y < 80)
        return false;
    return !(x >= 488 && y < 160);
}

// Where a set of pixels lies on a frame.
struct Spots {
    int64_t pixels = 0, sumX = 0, sumY = 0;
    int32_t top = 1 << 30, bottom = -1;
    void Add(int32_t x, int32_t y)
    {
        ++pixels;
        sumX += x;
        sumY += y;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    int32_t CentreX() const { return pixels ? int32_t(sumX / pixels) : -1; }
    int32_t CentreY() const { return pixels ? int32_t(sumY / pixels) : -1; }
};

Spots ColoursIn(const CapturedFrame& f, uint8_t first, uint8_t last)
{
    Spots s;
    for (int32_t y = 0; y < f.height; ++y)
        for (int32_t x = 0; x < f.width; ++x)
            if (InView(x, y) && f.At(x, y) >= first && f.At(x, y) <= last)
                s.Add(x, y);
    return s;
}

// The pixels where two frames of one moment differ, of those the filter takes (by default
// the view outside the panels).
template <typename Filter = bool (*)(int32_t, int32_t)>
Spots Differing(const CapturedFrame& a, const CapturedFrame& b, Filter take = InView)
{
    Spots s;
    for (int32_t y = 0; y < a.height && y < b.height; ++y)
        for (int32_t x = 0; x < a.width && x < b.width; ++x)
            if (take(x, y) && a.At(x, y) != b.At(x, y))
                s.Add(x, y);
    return s;
}

// The run of effects.lfl in a copy of the demo content (with the entries given added to the
// game archive, each hiding the demo's own of its path), the script as its input, and the
// frames listed captured.
struct LevelRun {
    ProcessResult result;
    std::vector<CapturedFrame> frames;
};
using ArchiveEntries = std::vector<std::pair<std::string, std::string>>;
LevelRun PlayEffectsLevel(const std::string& script, const std::vector<int>& frames, int limitMs,
                          const ArchiveEntries& entries = {})
{
    LevelRun run;
    TempDir dir;
    std::string why;
    if (!CopyDemoContent(dir, &why)) {
        ADD_FAILURE() << why;
        return run;
    }
    for (const auto& [path, data] : entries)
        if (!archiveedit::AppendArchiveEntry(dir.File("tessarok.cln"), path, data)) {
            ADD_FAILURE() << path << " could not be put in the archive";
            return run;
        }
    std::ofstream(dir.File("input.txt")) << script;
    std::string list;
    for (int n : frames)
        list += (list.empty() ? "" : ",") + std::to_string(n);
    run.result = RunGame(dir.Path(), {"effects.lfl"},
                         {{"TESSAROK_INPUT", dir.File("input.txt")},
                          {"TESSAROK_RUN_LIMIT_MS", std::to_string(limitMs)},
                          {"TESSAROK_CAPTURE", "frames=" + list + ";dir=shots"}});
    for (int n : frames) {
        char name[32];
        snprintf(name, sizeof name, "/frame_%04d.tga", n);
        CapturedFrame f;
        if (!ReadCapturedFrame(dir.File("shots") + name, &f)) {
            ADD_FAILURE() << "no capture " << name;
            break;
        }
        run.frames.push_back(std::move(f));
    }
    return run;
}

// Frame numbers first .. last, every step-th.
std::vector<int> FrameRange(int first, int last, int step)
{
    std::vector<int> frames;
    for (int n = first; n <= last; n += step)
        frames.push_back(n);
    return frames;
}

// The demo's smoke.stg with the STARTSIZE, HORIZONTALINCREASE and VERTICALINCREASE lines of
// the named types' blocks replaced.
std::string SmokeWith(const std::vector<std::string>& types, const std::string& size, const std::string& widen,
                      const std::string& heighten)
{
    std::string text = archiveedit::ArchiveEntryText(std::string(TESSAROK_DEMO_DIR) + "/tessarok.cln",
                                                     "text\\smoke.stg");
    for (const std::string& type : types) {
        const size_t begin = text.find("BEGIN SMOKE " + type + "\n");
        const size_t end = text.find("END", begin);
        if (begin == std::string::npos || end == std::string::npos)
            return "";
        std::string block = text.substr(begin, end - begin);
        auto replace = [&block](const std::string& variable, const std::string& value) {
            const size_t at = block.find("SET " + variable + " ");
            if (at != std::string::npos)
                block.replace(at, block.find('\n', at) - at, "SET " + variable + " " + value);
        };
        replace("STARTSIZE", size);
        replace("HORIZONTALINCREASE", widen);
        replace("VERTICALINCREASE", heighten);
        text.replace(begin, end - begin, block);
    }
    return text;
}

// The smoke.stg entry with the types' puffs drawn at no size: the same puffs, unseen.
ArchiveEntries HiddenSmoke(const std::vector<std::string>& types)
{
    return {{"text\\smoke.stg", SmokeWith(types, "0", "0", "0")}};
}

TEST(EffectsLevelE2eTest, TheLevelPlaysHalfAMinuteWithNoSettingsMessage)
{
    TempDir dir;
    std::string why;
    ASSERT_TRUE(CopyDemoContent(dir, &why)) << why;
    const ProcessResult r = RunGame(dir.Path(), {"effects.lfl"}, {{"TESSAROK_RUN_LIMIT_MS", "30000"}});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("settings file"), std::string::npos) << r.output;
}

// The gun tipped down onto the lake, one shot; tipped further onto the lava strip before
// it, another.
const char* const kSplashScript = "2500 mouse 0 40\n3000 press left\n3100 release left\n"
                                  "3500 mouse 0 30\n4000 press left\n4100 release left\n";

TEST(EffectsLevelE2eTest, ShotsIntoTheLakeAndOntoTheLavaThrowUpSplashPointsThatRiseAndFall)
{
    const LevelRun run = PlayEffectsLevel(kSplashScript, FrameRange(150, 400, 2), 7000);
    EXPECT_EQ(run.result.status, 0) << run.result.output;
    ASSERT_FALSE(run.frames.empty());
    std::vector<Spots> water, lava;
    for (const CapturedFrame& f : run.frames) {
        water.push_back(ColoursIn(f, kWaterFirst, kWaterLast));
        lava.push_back(ColoursIn(f, kLavaFirst, kLavaLast));
    }
    // Nothing of either before the shots.
    auto first = [](const std::vector<Spots>& s) {
        size_t i = 0;
        while (i < s.size() && s[i].pixels == 0)
            ++i;
        return i;
    };
    const size_t w0 = first(water), l0 = first(lava);
    ASSERT_LT(w0, water.size()) << "no water splash: the shot no longer lands in the lake";
    ASSERT_LT(l0, lava.size()) << "no lava splash: the shot no longer lands on the lava";
    EXPECT_GT(w0, 10u);
    EXPECT_GT(l0, w0);

    // The water splash: its highest point climbs, then comes down, and the points are gone.
    size_t w1 = w0;
    while (w1 + 1 < water.size() && water[w1 + 1].pixels > 0)
        ++w1;
    size_t peak = w0;
    for (size_t i = w0; i <= w1; ++i)
        if (water[i].top < water[peak].top)
            peak = i;
    EXPECT_LE(water[peak].top, water[w0].top - 5) << "the splash does not rise";
    EXPECT_GE(water[w1].top, water[peak].top + 3) << "the splash does not fall";
    EXPECT_LT(w1 + 1, water.size());
}

// The gun tipped onto the lake and the lava as above, the chase view, the Wraith driven
// onto the lava and, four seconds later, back off it.
const char* const kBurningScript = "2500 mouse 0 40\n3000 press left\n3100 release left\n"
                                   "3500 mouse 0 30\n4000 press left\n4100 release left\n"
                                   "4600 mouse 0 -50\n4700 key TAB\n5000 keydown W\n5300 keyup W\n"
                                   "9000 keydown S\n9600 keyup S\n";

TEST(EffectsLevelE2eTest, TheWraithOnTheLavaTrailsSmokeThatRisesDriftsAndGoesAndGrowsWithItsStartSize)
{
    const int first = 380, last = 760, step = 4, limit = 13500;
    const std::string larger = SmokeWith({"BASIC"}, "60", "3.6", "4");
    ASSERT_FALSE(larger.empty());
    const std::vector<int> frames = FrameRange(first, last, step);
    const LevelRun plain = PlayEffectsLevel(kBurningScript, frames, limit);
    const LevelRun none = PlayEffectsLevel(kBurningScript, frames, limit, HiddenSmoke({"BASIC"}));
    const LevelRun big = PlayEffectsLevel(kBurningScript, frames, limit, {{"text\\smoke.stg", larger}});
    for (const LevelRun* r : {&plain, &none, &big}) {
        EXPECT_EQ(r->result.status, 0) << r->result.output;
        EXPECT_EQ(r->result.output.find("settings file"), std::string::npos) << r->result.output;
    }
    ASSERT_EQ(plain.frames.size(), none.frames.size());
    ASSERT_EQ(big.frames.size(), none.frames.size());

    // The smoke is what the run without visible BASIC puffs does not show.
    std::vector<Spots> smoke, bigSmoke;
    int64_t area = 0, bigArea = 0;
    for (size_t i = 0; i < none.frames.size(); ++i) {
        smoke.push_back(Differing(plain.frames[i], none.frames[i]));
        bigSmoke.push_back(Differing(big.frames[i], none.frames[i]));
        area += smoke.back().pixels;
        bigArea += bigSmoke.back().pixels;
    }
    int smoky = 0, rising = 0;
    int32_t leftmost = 1 << 30, rightmost = -1;
    for (size_t i = 0; i < smoke.size(); ++i) {
        if (smoke[i].pixels == 0)
            continue;
        ++smoky;
        leftmost = std::min(leftmost, smoke[i].CentreX());
        rightmost = std::max(rightmost, smoke[i].CentreX());
        if (i + 1 < smoke.size() && smoke[i + 1].pixels > 0 && smoke[i + 1].CentreY() < smoke[i].CentreY() - 10)
            ++rising;
    }
    EXPECT_GE(smoky, 10) << "the burning Wraith trails no smoke";
    EXPECT_GE(rising, 3) << "the smoke does not rise";
    EXPECT_GE(rightmost - leftmost, 8) << "the smoke does not drift";
    // Off the lava, the last puffs end.
    for (size_t i = smoke.size() - 5; i < smoke.size(); ++i)
        EXPECT_EQ(smoke[i].pixels, 0) << "frame " << first + int(i) * step;
    // STARTSIZE 60 over 18: the same puffs, larger.
    EXPECT_GT(bigArea, 3 * area);
}

// The laser and the missiles on the building straight ahead until it is half broken. They
// open fire at 5 s (was 2.6 s, when only the stand-in straight missiles struck it): the
// laser bolts and the homing missiles both land on it now and break it to half sooner.
const char* const kBuildingScript = "2500 mouse 0 8\n5000 press left\n5000 press right\n"
                                    "7600 release left\n7600 release right\n";

// The demo's fire sprites, every pixel transparent: the same fires, unseen.
std::string HiddenFireArt()
{
    kit::SequenceWriter sprites{32, 48};
    for (int f = 0; f < 10; ++f)
        sprites.AddFrame(std::vector<uint8_t>(32 * 48, kit::kDemoTransparent));
    const kit::Bytes bytes = sprites.Build();
    return std::string(bytes.Data().begin(), bytes.Data().end());
}

TEST(EffectsLevelE2eTest, TheHalfBrokenBuildingBurnsWithFlamesStandingOnItAndSmokeRisingAboveThem)
{
    // The fire starts near frame 500.
    const std::vector<int> frames = FrameRange(470, 640, 2);
    const int limit = 10000;
    const ArchiveEntries noSmoke = HiddenSmoke({"BLDG"});
    ASSERT_FALSE(noSmoke.front().second.empty());
    const LevelRun plain = PlayEffectsLevel(kBuildingScript, frames, limit);
    const LevelRun unlit = PlayEffectsLevel(kBuildingScript, frames, limit, {{"sprites\\fire.sqc", HiddenFireArt()}});
    const LevelRun clear = PlayEffectsLevel(kBuildingScript, frames, limit, noSmoke);
    for (const LevelRun* r : {&plain, &unlit, &clear}) {
        EXPECT_EQ(r->result.status, 0) << r->result.output;
        EXPECT_EQ(r->result.output.find("settings file"), std::string::npos) << r->result.output;
        ASSERT_EQ(r->frames.size(), frames.size());
    }

    // The flames are what the run with unseen fire sprites does not show, the building's
    // smoke what the run with unseen building puffs does not. The panels are drawn alike in
    // every run, so only the view between and around them can differ: the smoke is looked
    // for up to the top of the frame.
    auto aboveBottomBar = [](int32_t, int32_t y) { return y < 450; };
    std::vector<Spots> flame, smoke;
    for (size_t i = 0; i < frames.size(); ++i) {
        flame.push_back(Differing(plain.frames[i], unlit.frames[i]));
        smoke.push_back(Differing(plain.frames[i], clear.frames[i], aboveBottomBar));
    }
    size_t lit = 0;
    while (lit < frames.size() && flame[lit].pixels == 0)
        ++lit;
    ASSERT_LT(lit, frames.size()) << "the half broken building does not burn";
    EXPECT_GT(lit, 3u) << "the building burns before it is damaged";
    // Growing for 20 ticks (about 45 frames) from its foot on the roof (whose front edge
    // hides the lowest part): it shows first just above the roof, then its top climbs while
    // its foot stays where it stands. A flame grown from its middle would show first half
    // its height up.
    const size_t grown = std::min(lit + 24, frames.size() - 1);
    ASSERT_GT(flame[grown].pixels, 0);
    EXPECT_GE(flame[lit].bottom, flame[grown].bottom - 15) << "the flame does not start at its foot";
    EXPECT_LE(flame[grown].top, flame[lit].top - 30) << "the flame does not grow upward";
    for (size_t i = lit + 6; i <= grown; ++i)
        EXPECT_NEAR(flame[i].bottom, flame[grown].bottom, 3) << "the flame's foot moves, frame " << frames[i];
    for (size_t i = grown; i < frames.size(); ++i)
        EXPECT_GT(flame[i].pixels, 500) << "the fire goes out, frame " << frames[i];

    // The smoke: none before the fire, then puffs that climb above the flames.
    for (size_t i = 0; i < lit; ++i)
        EXPECT_EQ(smoke[i].pixels, 0) << "smoke before the fire, frame " << frames[i];
    int above = 0;
    int32_t highest = 1 << 30;
    for (size_t i = lit; i < frames.size(); ++i)
        if (smoke[i].pixels > 0 && smoke[i].top < flame[i].top) {
            ++above;
            highest = std::min(highest, smoke[i].top);
        }
    EXPECT_GE(above, 10) << "no smoke rises from the burning building";
    EXPECT_LE(highest, flame[grown].top - 20) << "the smoke does not climb above the flames";
    // The first puff seen climbs on.
    size_t s0 = lit;
    while (s0 < frames.size() && smoke[s0].pixels == 0)
        ++s0;
    ASSERT_LT(s0, frames.size());
    int32_t climbed = smoke[s0].top;
    for (size_t i = s0; i < frames.size() && i < s0 + 20 && smoke[i].pixels > 0; ++i)
        climbed = std::min(climbed, smoke[i].top);
    EXPECT_LE(climbed, smoke[s0].top - 30) << "the building's smoke does not rise";
}

}  // namespace
