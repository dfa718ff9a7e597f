// The main menu and its sub-menus as a player meets them in the demo content, started
// without the intro: the column with EXIT; SOLO's four entries, their labels whole; TRAINING's three missions
// with BACK, which brings EXIT back; DIFFICULTY's three choices with the profile's one
// checked; MULTI's refusal sound in the sound captured; "kemp" typed writing a shell
// screenshot after the highest one in "scrshts"; EXIT to the slides and the end. And
// TRAINING's second mission reaching its level.
#include "content/kitfile.h"
#include "content/profilewriter.h"
#include "content/shellpictures.h"
#include "support/frames.h"
#include "support/process.h"
#include "support/soundfixture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The sub-screen panel's entries (x range) and the tops of the menu rows.
constexpr int32_t kEntryLeft = 362, kEntryRight = 568;
constexpr int32_t kRowTops[4] = {150, 240, 325, 410};
constexpr UiRect kSideButton{600, 242, 626, 298};
constexpr uint8_t kEntryFrameColour = 247, kCheckedFill = 243;
// The interface font's pixels (its grey ramp).
bool IsText(uint8_t c) { return c >= 9 && c <= 15; }

using Signature = std::set<std::pair<int32_t, int32_t>>;

// The text pixels of a rectangle, relative to its corner.
Signature TextOf(const CapturedFrame& f, const UiRect& r)
{
    Signature s;
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x)
            if (IsText(f.At(x, y)))
                s.insert({x - r.left, y - r.top});
    return s;
}

UiRect EntryRect(int row) { return UiRect{kEntryLeft, kRowTops[row] + 7, kEntryRight, kRowTops[row] + 33}; }

int Count(const CapturedFrame& f, const UiRect& r, uint8_t colour)
{
    int n = 0;
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x)
            n += f.At(x, y) == colour;
    return n;
}

// An entry shows in the row: its frame and a text.
bool EntryShown(const CapturedFrame& f, int row)
{
    return Count(f, EntryRect(row), kEntryFrameColour) > 200 && TextOf(f, EntryRect(row)).size() > 100;
}

// A label's box: its text's bounding box and a pixel round it.
UiRect LabelBox(const CapturedFrame& f, const UiRect& r)
{
    UiRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const auto& [x, y] : TextOf(f, r)) {
        box.left = std::min(box.left, r.left + x - 1), box.right = std::max(box.right, r.left + x + 1);
        box.top = std::min(box.top, r.top + y - 1), box.bottom = std::max(box.bottom, r.top + y + 1);
    }
    return box;
}

// How many pixels of each colour a rectangle holds.
std::vector<int> ColourCounts(const CapturedFrame& f, const UiRect& r)
{
    std::vector<int> counts(256, 0);
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x)
            ++counts[f.At(x, y)];
    return counts;
}

// Pixels over the labels of the entries that no label shows: a label is its text, the
// text's blend with the entry's background and the background itself, in every entry alike,
// so a colour found in one label's box but not in every other's is another widget's picture
// lying over that label.
std::vector<int> ForeignPixelsOnLabels(const CapturedFrame& f, const std::vector<UiRect>& entries)
{
    std::vector<std::vector<int>> counts;
    for (const UiRect& e : entries)
        counts.push_back(ColourCounts(f, LabelBox(f, e)));
    std::vector<int> foreign;
    for (const std::vector<int>& mine : counts) {
        int n = 0;
        for (int c = 0; c < 256; ++c) {
            bool everywhere = true;
            for (const std::vector<int>& other : counts)
                everywhere = everywhere && other[size_t(c)] > 0;
            if (!everywhere && !IsText(uint8_t(c)))
                n += mine[size_t(c)];
        }
        foreign.push_back(n);
    }
    return foreign;
}

// The power of one frequency over a stretch of the left channel (Goertzel).
double PowerAt(const std::vector<int16_t>& mix, size_t first, size_t count, double hz)
{
    const double k = 2.0 * std::cos(2.0 * M_PI * hz / 44100.0);
    double s1 = 0, s2 = 0;
    for (size_t i = first; i < first + count && 2 * i < mix.size(); ++i) {
        const double s = mix[2 * i] + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// Whether the refusal sound (the demo's 300 Hz tone) plays within 200 ms of a moment: in
// some 20 ms its tone stands far above the click's noise.
bool RefusalSoundAt(const std::vector<int16_t>& mix, uint32_t ms)
{
    const size_t window = 882;   // 20 ms
    for (uint32_t t = ms; t < ms + 200; t += 20) {
        const size_t first = size_t(t) * 441 / 10;
        const double tone = PowerAt(mix, first, window, 300.0), other = PowerAt(mix, first, window, 2000.0);
        if (tone > 1e12 && tone > 100.0 * other)
            return true;
    }
    return false;
}

TEST(FrontEndE2eTest, TheMainMenusSubMenusAsAPlayerMeetsThem)
{
    TempDir dir;
    ASSERT_TRUE(CopyDemoContent(dir));
    kit::ProfileFile profile;
    profile.difficulty = 2;
    ASSERT_TRUE(profile.Write(dir.File("fonts/settings.cfg")));
    ASSERT_TRUE(kit::WriteTextFile(dir.File("scrshts/shellsht4.tga"), "an earlier shot"));
    // SOLO at 3 s, TRAINING at 4 s, BACK at 5 s; OPTIONS at 6 s, DIFFICULTY at 7 s, BACK at
    // 8 s; MULTI (the connection page, no refusal) at 9 s; "kemp" typed at 10 s; OPTIONS at 11 s;
    // EXIT at 12 s; the slides take 39 s.
    const std::string script =
        "3000 click 180 170\n4000 click 465 170\n5000 click 612 270\n"
        "6000 click 180 428\n7000 click 465 428\n8000 click 612 270\n"
        "9000 click 180 258\n"
        "10000 char 107\n10050 char 101\n10100 char 109\n10150 char 112\n"
        "11000 click 180 428\n12000 click 612 270\n60000 quit\n";
    std::vector<CapturedFrame> f;
    ProcessResult r = RunFrontEndAt(dir, script, {2800, 3600, 4600, 5600, 7600, 8600, 12600}, &f);
    EXPECT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(f.size(), 7u);
    const CapturedFrame &menu = f[0], &solo = f[1], &training = f[2], &back = f[3], &difficulty = f[4],
                        &afterDifficulty = f[5], &slides = f[6];
    // The main menu's column, with EXIT beside it and an empty panel.
    for (int row = 0; row < 4; ++row)
        EXPECT_FALSE(EntryShown(menu, row)) << row;
    const Signature exitText = TextOf(menu, kSideButton);
    EXPECT_GT(exitText.size(), 20u);
    // SOLO: four entries, each with a text of its own, whole: no other widget of the menu
    // (its blinking lights among them) lies over a label.
    std::vector<Signature> soloTexts;
    for (int row = 0; row < 4; ++row) {
        EXPECT_TRUE(EntryShown(solo, row)) << row;
        soloTexts.push_back(TextOf(solo, EntryRect(row)));
    }
    EXPECT_EQ(std::set<Signature>(soloTexts.begin(), soloTexts.end()).size(), 4u);
    // A glyph's own blend shade may be one label's alone: a few pixels, where a picture
    // over a label brings dozens.
    const std::vector<int> foreign = ForeignPixelsOnLabels(solo, {EntryRect(0), EntryRect(1), EntryRect(2), EntryRect(3)});
    for (int row = 0; row < 4; ++row)
        EXPECT_LE(foreign[size_t(row)], 4) << row;
    // TRAINING: three missions (the texts are not SOLO's), BACK in EXIT's place.
    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(EntryShown(training, row)) << row;
        EXPECT_NE(TextOf(training, EntryRect(row)), soloTexts[size_t(row)]) << row;
    }
    EXPECT_FALSE(EntryShown(training, 3));
    EXPECT_NE(TextOf(training, kSideButton), exitText);
    // BACK: the main menu again, EXIT again.
    EXPECT_EQ(TextOf(back, kSideButton), exitText);
    EXPECT_FALSE(EntryShown(back, 0));
    // DIFFICULTY: three choices, the profile's (HARD, the third) checked.
    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(EntryShown(difficulty, row)) << row;
        const int filled = Count(difficulty, EntryRect(row), kCheckedFill);
        EXPECT_EQ(filled > 3000, row == 2) << row << ": " << filled;
    }
    EXPECT_NE(TextOf(difficulty, kSideButton), exitText);
    EXPECT_EQ(TextOf(afterDifficulty, kSideButton), exitText);
    EXPECT_FALSE(EntryShown(afterDifficulty, 0));
    // EXIT: the first slide.
    EXPECT_EQ(slides.At(60, 240), kit::kSlideColours[0]);
    // MULTI leads to the connection page and OPTIONS back: neither refuses.
    std::vector<int16_t> mix;
    ASSERT_TRUE(ReadCapturedMix(dir.File("mix.wav"), &mix)) << r.output;
    EXPECT_FALSE(RefusalSoundAt(mix, 9000));
    EXPECT_FALSE(RefusalSoundAt(mix, 11000));
    // The shot after the earlier one, of the main menu.
    CapturedFrame shot;
    ASSERT_TRUE(ReadCapturedFrame(dir.File("scrshts/shellsht5.tga"), &shot));
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.At(300, 130), kit::kShellBackdrop);
    EXPECT_FALSE(std::filesystem::exists(dir.File("scrshts/shellsht0.tga")));
}

TEST(FrontEndE2eTest, TrainingsSecondMissionStartsFromItsMenu)
{
    TempDir dir;
    ASSERT_TRUE(CopyDemoContent(dir));
    std::vector<CapturedFrame> f;
    ProcessResult r = RunFrontEndAt(dir, "3000 click 180 170\n4000 click 465 170\n5000 click 465 260\n12000 quit\n",
                            {4600, 11000}, &f);
    EXPECT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(f.size(), 2u);
    EXPECT_TRUE(EntryShown(f[0], 1));
    EXPECT_TRUE(ShowsDemoWorld(f[1]));
    EXPECT_NE(r.output.find("STARTING LEVEL: Training2.lfl"), std::string::npos) << r.output;
}

}  // namespace
