// Palette flashes and fades: the flash palettes' levels, stepping on the mission clock
// (levels 2, 1, 0 at 64 ms steps), stopping, a failed allocation, the timed fades, and a
// flash seen in captured frames of the headless display.
#include "render/flash.h"

#include "content/palette.h"
#include "host/hosttime.h"
#include "palettefixture.h"
#include "platform/gameclock.h"
#include "platform/newnew.h"
#include "support/process.h"
#include "ui/draw2d.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

bool Same(const HostColour& a, const HostColour& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.flags == b.flags;
}

// The demo level palette as display entries.
TestPalette LevelPalette()
{
    TestPalette pal;
    std::vector<kit::Rgb> level = kit::DemoLevelPalette();
    for (int i = 0; i < 256; ++i)
        pal.Set(i, level[size_t(i)].red, level[size_t(i)].green, level[size_t(i)].blue);
    return pal;
}

class FlashTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_savedBase = gGameClockBase;
        gGameClockBase = 0;
        HostSetVirtualTime(0);
        m_level = LevelPalette();
        ShowPalette(m_level.entries);
        ASSERT_EQ(BuildFlashPalettes(), 1);
    }
    void TearDown() override
    {
        gPoolFailAfter = -1;
        StopPaletteFlash();
        FreeFlashPalettes();
        gGameClockBase = m_savedBase;
    }
    // The level of the kind's palettes that the display shows now, or -1 for none.
    static int ShownLevel(HostColour* const* kind)
    {
        HostPalette* palette = nullptr;
        HostColour shown[256];
        if (HostGetSurfacePalette(gPrimarySurface, &palette) != HOST_S_OK)
            return -1;
        HostGetPaletteEntries(palette, 0, 256, shown);
        HostReleasePalette(palette);
        for (int level = 0; level < kFlashLevels; ++level) {
            bool all = true;
            for (int c = 0; c < 256 && all; ++c)
                all = Same(shown[c], kind[level][c]);
            if (all)
                return level;
        }
        return -1;
    }

    TestPalette m_level;
    uint32_t m_savedBase = 0;
};

TEST_F(FlashTest, FlashPalettesBrightenEachLevelTowardsWhite)
{
    struct Case {
        int level;
        HostColour red, white;
    } cases[] = {
        {0, {100, 50, 0, 0}, {100, 50, 0, 0}},
        {1, {122, 56, 7, 0}, {151, 118, 85, 0}},
        {2, {144, 62, 15, 0}, {203, 186, 170, 0}},
        {3, {166, 69, 23, 0}, {255, 255, 255, 0}},
    };
    m_level.Set(100, 100, 50, 0);   // flags 0
    m_level.Set(101, 255, 255, 255);
    ShowPalette(m_level.entries);
    ASSERT_EQ(BuildFlashPalettes(), 1);
    for (const Case& c : cases) {
        EXPECT_TRUE(Same(gRedFlashPalettes[c.level][100], c.red)) << c.level;
        EXPECT_TRUE(Same(gWhiteFlashPalettes[c.level][100], c.white)) << c.level;
        EXPECT_EQ(gRedFlashPalettes[c.level][101].red, 255);
        EXPECT_EQ(gRedFlashPalettes[c.level][101].flags, 1);   // flags copied
        EXPECT_EQ(gWhiteFlashPalettes[c.level][3].flags, 3);
    }
    EXPECT_EQ(gFlashLevel, 0);
    EXPECT_EQ(gFlashStep, 0u);
}

TEST_F(FlashTest, ARedFlashStepsLevelsTwoOneZeroAt64MsIntervals)
{
    HostSetVirtualTime(1024);   // mission-clock step 32
    StartRedFlash();
    EXPECT_EQ(gFlashLevel, 3);
    EXPECT_EQ(gFlashStep, 32u);
    struct Step {
        uint32_t ms;
        int level;      // gFlashLevel after the update
        int shown;      // the red level the display shows
    } steps[] = {
        {1024, 3, 0}, {1087, 3, 0}, {1088, 2, 2}, {1151, 2, 2}, {1152, 1, 1},
        {1215, 1, 1}, {1216, 0, 0}, {1400, 0, 0},
    };
    for (const Step& s : steps) {
        HostSetVirtualTime(s.ms);
        UpdatePaletteFlash();
        EXPECT_EQ(gFlashLevel, s.level) << s.ms;
        EXPECT_EQ(ShownLevel(gRedFlashPalettes), s.shown) << s.ms;
    }
}

TEST_F(FlashTest, ALateFrameDropsSeveralLevelsAndAWhiteFlashRestarts)
{
    HostSetVirtualTime(0);
    StartWhiteFlash();
    HostSetVirtualTime(32 * 3);   // two steps beyond the next one
    UpdatePaletteFlash();
    EXPECT_EQ(gFlashLevel, 1);
    EXPECT_EQ(ShownLevel(gWhiteFlashPalettes), 1);
    StartWhiteFlash();
    EXPECT_EQ(gFlashLevel, 3);
    HostSetVirtualTime(32 * 100);
    UpdatePaletteFlash();
    EXPECT_EQ(gFlashLevel, 0);
    EXPECT_EQ(ShownLevel(gWhiteFlashPalettes), 0);
}

TEST_F(FlashTest, StopPutsTheLevelPaletteBack)
{
    HostSetVirtualTime(0);
    StartRedFlash();
    HostSetVirtualTime(70);
    UpdatePaletteFlash();
    ASSERT_EQ(ShownLevel(gRedFlashPalettes), 2);
    StopPaletteFlash();
    EXPECT_EQ(gFlashLevel, 0);
    EXPECT_TRUE(Same(ShownEntry(100), m_level.entries[100]));
    HostSetVirtualTime(1000);
    UpdatePaletteFlash();   // nothing runs any more
    EXPECT_TRUE(Same(ShownEntry(100), m_level.entries[100]));

    // Without a display palette the flash still steps and stops, writing nothing.
    StartRedFlash();
    HostSetSurfacePalette(gPrimarySurface, nullptr);
    HostSetVirtualTime(1070);
    UpdatePaletteFlash();
    EXPECT_EQ(gFlashLevel, 2);
    StopPaletteFlash();
    EXPECT_EQ(gFlashLevel, 0);
}

TEST_F(FlashTest, AFailedAllocationLeavesNoFlashPalettes)
{
    FreeFlashPalettes();
    for (int after : {0, 3, 7}) {
        gPoolFailAfter = after;
        EXPECT_EQ(BuildFlashPalettes(), 0) << after;
        gPoolFailAfter = -1;
        for (int i = 0; i < kFlashLevels; ++i) {
            EXPECT_EQ(gRedFlashPalettes[i], nullptr) << after;
            EXPECT_EQ(gWhiteFlashPalettes[i], nullptr) << after;
        }
    }
    // Nothing to show: a flash steps without touching the display.
    StartRedFlash();
    HostSetVirtualTime(200);
    UpdatePaletteFlash();
    StopPaletteFlash();
    EXPECT_TRUE(Same(ShownEntry(100), m_level.entries[100]));
    EXPECT_EQ(BuildFlashPalettes(), 1);
}

TEST_F(FlashTest, AFadeOutIsBlackFromHalfwayKeeping254And255)
{
    HostPalette* palette = nullptr;
    ASSERT_EQ(HostGetSurfacePalette(gPrimarySurface, &palette), HOST_S_OK);
    m_level.Set(50, 200, 100, 10).Set(254, 1, 2, 3).Set(255, 4, 5, 6);
    const HostColour shown254 = ShownEntry(254), shown255 = ShownEntry(255);
    HostSetVirtualTime(1000);
    SetPaletteFade(palette, 2000, -1, m_level.entries);
    struct Step {
        uint32_t ms;
        int result;
        HostColour c50;
    } steps[] = {
        {1000, 1, {200, 100, 10, 2}},   // d = 0
        {1100, 1, {175, 75, 0, 2}},     // d = 25
        {1500, 1, {73, 0, 0, 2}},       // d = 127
        {1999, 1, {0, 0, 0, 2}},        // d = 254
        {2000, 1, {0, 0, 0, 2}},
        {3000, 1, {0, 0, 0, 2}},
        {3001, 0, {0, 0, 0, 2}},        // over: untouched
    };
    for (const Step& s : steps) {
        HostSetVirtualTime(s.ms);
        EXPECT_EQ(RunPaletteFade(), s.result) << s.ms;
        HostColour c50{}, c254{}, c255{};
        HostGetPaletteEntries(palette, 50, 1, &c50);
        HostGetPaletteEntries(palette, 254, 1, &c254);
        HostGetPaletteEntries(palette, 255, 1, &c255);
        EXPECT_TRUE(Same(c50, s.c50)) << s.ms << ": " << int(c50.red) << " " << int(c50.green);
        // 254 and 255 keep what the palette held, not the source's colours.
        EXPECT_TRUE(Same(c254, shown254)) << s.ms;
        EXPECT_TRUE(Same(c255, shown255)) << s.ms;
    }

    // A fade in starts black and ends at the source.
    HostSetVirtualTime(5000);
    SetPaletteFade(palette, 1000, 1, m_level.entries);
    ASSERT_EQ(RunPaletteFade(), 1);
    HostColour c{};
    HostGetPaletteEntries(palette, 50, 1, &c);
    EXPECT_EQ(c.red, 0);
    HostSetVirtualTime(6000);
    ASSERT_EQ(RunPaletteFade(), 1);
    HostGetPaletteEntries(palette, 50, 1, &c);
    EXPECT_TRUE(Same(c, m_level.entries[50]));

    // No time to fade in: over at once.
    SetPaletteFade(palette, 0, -1, m_level.entries);
    EXPECT_EQ(RunPaletteFade(), 0);
    HostReleasePalette(palette);
}

// A mission's frames every 10 ms of the virtual clock, the flash stepped after each flip:
// the captured frames' colour maps are the level palette, then red levels 2 and 1, then the
// level palette again.
TEST_F(FlashTest, CapturedFramesShowTheFlashPalettes)
{
    TempDir dir;
    std::string request = "frames=all;dir=" + dir.Path();
    ASSERT_TRUE(HostSetCaptureRequest(request.c_str()));
    HostSetVirtualTime(1024);
    StartRedFlash();
    const int frames = 30;
    for (int n = 0; n < frames; ++n) {
        HostSetVirtualTime(1024 + 10 * uint32_t(n));
        LockBackBuffer();
        for (int band = 0; band < 16; ++band)
            FillRect(band * 40, 0, band * 40 + 39, 479, uint8_t(band * 16 + 8));
        UnlockBackBuffer();
        FlipDisplay();
        UpdatePaletteFlash();
    }
    HostSetCaptureRequest("");

    struct Range {
        int first, last;    // frame n, from 0
        int redLevel;
    } ranges[] = {{0, 7, 0}, {8, 13, 2}, {14, 20, 1}, {21, 29, 0}};
    for (const Range& r : ranges) {
        for (int n = r.first; n <= r.last; ++n) {
            char name[32];
            snprintf(name, sizeof name, "/frame_%04d.tga", n + 1);
            FILE* f = fopen((dir.Path() + name).c_str(), "rb");
            ASSERT_NE(f, nullptr) << n;
            uint8_t file[18 + 768];
            ASSERT_EQ(fread(file, 1, sizeof file, f), sizeof file);
            fclose(f);
            for (int c = 0; c < 256; ++c) {
                const HostColour& e = gRedFlashPalettes[r.redLevel][c];
                const uint8_t* bgr = file + 18 + c * 3;
                ASSERT_TRUE(bgr[0] == e.blue && bgr[1] == e.green && bgr[2] == e.red)
                    << "frame " << n << " colour " << c << " level " << r.redLevel;
            }
        }
    }
}

}  // namespace
