// The option screens, the level choice, customize and load screens as a player meets them in
// the demo content, started without the intro: OPTIONS > CONTROLS with the key-binding list
// and the mouse settings, GRAPHICS with its option boxes (a changed horizon written to the
// profile on the way out and shown again by a second run), AUDIO with the effects slider's
// test sound in the captured mix while it is held; SOLO > DEMO's level choice with the demo
// levels, a level's description and its credits, CUSTOMIZE's loadout panel, OK, and START
// reaching the mission; SOLO > LOAD GAME listing the saves of "saves" and deleting one.
#include "content/kitfile.h"
#include "content/profilewriter.h"
#include "shell/profile.h"
#include "support/frames.h"
#include "support/process.h"
#include "support/soundfixture.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every run ends by 80 s even if its script's quit is not reached.
const std::vector<std::pair<std::string, std::string>> kRunLimit = {{"TESSAROK_RUN_LIMIT_MS", "80000"}};

// Where the screens put what is looked at.
constexpr UiRect kBindingList{45, 250, 555, 410};
constexpr UiRect kMouseSettings{45, 160, 555, 200};
constexpr UiRect kOptionBoxes{375, 212, 555, 316};
constexpr UiRect kHorizonValue{490, 283, 536, 301};
constexpr UiRect kAudioSliders{405, 220, 570, 290};
constexpr UiRect kLevelList{45, 185, 231, 300};
constexpr UiRect kDescription{267, 172, 540, 258};
constexpr UiRect kCredits{265, 298, 555, 326};
constexpr UiRect kTabs{45, 160, 495, 180};
constexpr UiRect kLoadoutButtons{393, 360, 513, 410};
constexpr UiRect kScenarioList{365, 160, 565, 230};
constexpr UiRect kCampaignList{365, 260, 565, 330};
constexpr UiRect kMenuPanel{360, 160, 570, 440};

// The interface font's pixels (its grey ramp).
bool IsText(uint8_t c) { return c >= 9 && c <= 15; }
int TextPixels(const CapturedFrame& f, const UiRect& r)
{
    int n = 0;
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x)
            n += IsText(f.At(x, y));
    return n;
}

// Whether the text of the rectangle is the same in both frames (what is behind it may differ).
bool SameText(const CapturedFrame& a, const CapturedFrame& b, const UiRect& r)
{
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x)
            if (IsText(a.At(x, y)) != IsText(b.At(x, y)))
                return false;
    return true;
}

// The loudness of the left channel over a stretch of milliseconds.
double Loudness(const std::vector<int16_t>& mix, uint32_t fromMs, uint32_t toMs)
{
    const size_t first = size_t(fromMs) * 441 / 10, last = size_t(toMs) * 441 / 10;
    double sum = 0;
    size_t n = 0;
    for (size_t i = first; i < last && 2 * i < mix.size(); ++i, ++n)
        sum += double(mix[2 * i]) * double(mix[2 * i]);
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

TEST(FrontScreensE2eTest, TheOptionScreensAndTheirSettingsKeptBetweenRuns)
{
    TempDir dir;
    ASSERT_TRUE(CopyDemoContent(dir));
    // Without the disc's music only the front end's sounds are in the mix.
    std::filesystem::remove_all(dir.File("music"));
    kit::ProfileFile profile;
    profile.options[4] = 20000;   // the horizon, shown as 200
    ASSERT_TRUE(profile.Write(dir.File("fonts/settings.cfg")));
    // OPTIONS > CONTROLS at 3-4 s, BACK at 7 s; GRAPHICS at 8-9 s, the horizon one step down
    // at 11 s, BACK at 12 s; AUDIO at 13-14 s, the effects slider held from 16 s to 17.5 s,
    // BACK at 19 s; EXIT at 20 s, through the closing slides to the end (the profile written).
    const std::string script =
        "3000 click 180 428\n4000 click 465 260\n7000 click 612 270\n"
        "8000 click 180 428\n9000 click 465 170\n11000 click 477 294\n12000 click 612 270\n"
        "13000 click 180 428\n14000 click 465 345\n"
        "16000 move 561 265\n16000 down 561 265\n16200 move 540 265\n16400 move 520 265\n17500 up 520 265\n"
        "19000 click 612 270\n20000 click 612 270\n";
    std::vector<CapturedFrame> f;
    ProcessResult r = RunFrontEndAt(dir, script, {2500, 6500, 10500, 11500, 15500}, &f, kRunLimit);
    EXPECT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(f.size(), 5u);
    const CapturedFrame &menu = f[0], &controls = f[1], &graphics = f[2], &changed = f[3], &audio = f[4];
    // The controls: the key-binding list's rows and the mouse settings inside the wide panel.
    EXPECT_GT(TextPixels(controls, kBindingList), TextPixels(menu, kBindingList) + 500);
    EXPECT_GT(TextPixels(controls, kMouseSettings), TextPixels(menu, kMouseSettings) + 300);
    // The graphics: the first row of option boxes; the horizon's value changed by its arrow.
    EXPECT_GT(TextPixels(graphics, kOptionBoxes), 200);
    EXPECT_FALSE(SameText(graphics, changed, kHorizonValue));
    // The audio panel's sliders.
    EXPECT_TRUE(audio.AnyBut(kAudioSliders.left, kAudioSliders.top, kAudioSliders.right, kAudioSliders.bottom, 98));
    EXPECT_FALSE(audio.Same(menu, kAudioSliders));
    // The effects slider's test sound plays while the slider is held, and stops with it.
    std::vector<int16_t> mix;
    ASSERT_TRUE(ReadCapturedMix(dir.File("mix.wav"), &mix)) << r.output;
    for (uint32_t t = 16200; t < 17400; t += 200)
        EXPECT_GT(Loudness(mix, t, t + 200), 100.0) << t;
    EXPECT_LT(Loudness(mix, 17700, 18900), 20.0);
    // The horizon left at 190 is in the profile in the renderer's units.
    std::ifstream in(dir.File("fonts/settings.cfg"), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    PlayerProfile saved;
    ASSERT_EQ(saved.ReadFromBuffer(bytes.data(), bytes.size()), 1);
    EXPECT_EQ(saved.graphicsOptions[4], 19000);

    // A second run shows the value left (the way there as before, so that the panels behind
    // the value are the same).
    std::vector<CapturedFrame> again;
    r = RunFrontEndAt(dir, "3000 click 180 428\n4000 click 465 260\n7000 click 612 270\n8000 click 180 428\n"
                   "9000 click 465 170\n12000 quit\n",
              {11500}, &again, kRunLimit);
    EXPECT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(SameText(again[0], changed, kHorizonValue));
}

TEST(FrontScreensE2eTest, TheDemoLevelChoiceCustomizeAndStart)
{
    TempDir dir;
    ASSERT_TRUE(CopyDemoContent(dir));
    // SOLO > DEMO at 3-4 s; the level "demo" (the list's third, after "arsenal" and
    // "citadels") at 6.5 s; CUSTOMIZE at 7 s, OK at 9.5 s; START
    // at 11 s.
    const std::string script = "3000 click 180 170\n4000 click 465 260\n6500 click 130 197\n7000 click 370 376\n"
                               "9500 click 452 368\n11000 click 350 336\n22000 quit\n";
    std::vector<CapturedFrame> f;
    ProcessResult r = RunFrontEndAt(dir, script, {6000, 6900, 8500, 10500, 20000}, &f, kRunLimit);
    EXPECT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(f.size(), 5u);
    const CapturedFrame &choice = f[0], &chosen = f[1], &customize = f[2], &back = f[3], &mission = f[4];
    EXPECT_GT(TextPixels(choice, kLevelList), 100);
    EXPECT_EQ(TextPixels(choice, kDescription), 0);
    EXPECT_GT(TextPixels(chosen, kDescription), 50);
    EXPECT_FALSE(choice.Same(chosen, kCredits));   // the level's credits written
    EXPECT_GT(TextPixels(customize, kTabs), 300);
    EXPECT_GT(TextPixels(customize, kLoadoutButtons), 100);
    // The loadout's spin boxes (the weapons first) stand where the level list was.
    EXPECT_GT(TextPixels(customize, kLevelList), 50);
    EXPECT_FALSE(SameText(chosen, customize, kLevelList));
    // OK comes back to the same choice.
    EXPECT_GT(TextPixels(back, kLevelList), 100);
    EXPECT_GT(TextPixels(back, kDescription), 50);
    EXPECT_TRUE(ShowsDemoWorld(mission));
    EXPECT_NE(r.output.find("STARTING LEVEL: demo.lfl"), std::string::npos) << r.output;
}

TEST(FrontScreensE2eTest, TheLoadScreenListsTheSavesAndDeletesOne)
{
    TempDir dir;
    ASSERT_TRUE(CopyDemoContent(dir));
    ASSERT_TRUE(kit::WriteTextFile(dir.File("saves/first.sfl"), "a scenario game"));
    ASSERT_TRUE(kit::WriteTextFile(dir.File("saves/second.sfl"), "a scenario game"));
    ASSERT_TRUE(kit::WriteTextFile(dir.File("saves/campaign.sav"), "a campaign game"));
    // SOLO > LOAD GAME at 3-4 s; "first" at 6 s, DELETE at 7 s, YES at 8 s.
    const std::string script = "3000 click 180 170\n4000 click 465 428\n6000 click 400 170\n7000 click 460 386\n"
                               "8000 click 260 275\n10000 quit\n";
    std::vector<CapturedFrame> f;
    ProcessResult r = RunFrontEndAt(dir, script, {2500, 5500, 9500}, &f, kRunLimit);
    EXPECT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(f.size(), 3u);
    EXPECT_GT(TextPixels(f[1], kScenarioList), TextPixels(f[2], kScenarioList));
    EXPECT_GT(TextPixels(f[2], kScenarioList), 20);
    EXPECT_GT(TextPixels(f[1], kCampaignList), 20);
    EXPECT_TRUE(f[1].Same(f[2], kCampaignList));
    EXPECT_FALSE(f[0].Same(f[1], kMenuPanel));
    EXPECT_FALSE(std::filesystem::exists(dir.File("saves/first.sfl")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("saves/second.sfl")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("saves/campaign.sav")));
}

}  // namespace
