// The loading screen: the bar's arithmetic, the pictures and palette it shows from the
// archives, each step shown at once without a flip, and missing pictures.
#include "ui/loading.h"

#include "platform/startup.h"
#include "ui/text.h"
#include "ui/image.h"
#include "ui/imagewidget.h"
#include "uifixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The width is full * taken / expected, rounded down: 184 * 3 / 7 = 78.86 gives 78. An expected
// count of zero or less can't be divided by and shows the full bar.
TEST(LoadingBarTest, EachStepRevealsItsShare)
{
    struct Case {
        int full, expected, taken, shown;
    };
    const Case cases[] = {
        {400, 20, 1, 20}, {400, 20, 3, 60},  {400, 20, 20, 400}, {400, 20, 0, 0},
        {184, 7, 3, 78},  {184, 3, 1, 61},   {400, 0, 0, 400},   {400, -2, 1, 400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadingBarWidth(c.full, c.expected, c.taken), c.shown) << c.full << " " << c.expected << " " << c.taken;
}

// Saves the fonts flag and puts it back, because it is global. Ending the loading screen again in
// TearDown must do no harm after a test that has already ended it.
class LoadingScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        OpenTestDisplay();
        m_fontsReady = gShellFontsReady;
        gShellFontsReady = 1;
    }
    void TearDown() override
    {
        EndLoadingScreen();
        gShellFontsReady = m_fontsReady;
    }

    static std::vector<uint8_t> Shown()
    {
        // One byte per pixel in rows of 640, so pixel (x, y) is at y * 640 + x.
        std::vector<uint8_t> pixels(640 * 480);
        EXPECT_TRUE(HostGetShownFrame(nullptr, nullptr, pixels.data(), nullptr));
        return pixels;
    }

    void WriteArchive(bool withBar)
    {
        kit::ArchiveWriter game;
        // The single 241 in the corner shows that the background is copied whole, with its
        // top-left colour not treated as transparent.
        kit::Picture background = MakePicture(640, 480, [](int x, int y) { return x == 0 && y == 0 ? 241 : 240; });
        kit::Picture bar = MakePicture(184, 12, [](int x, int) { return 32 + x % 16; });
        bar.colours[5] = kit::Rgb{1, 2, 3};   // the palette comes from the bar's file
        ASSERT_TRUE(game.AddPacked("data\\loading\\loadsoft.bmp", kit::BuildBmp(background).Data()));
        if (withBar) {
            ASSERT_TRUE(game.AddStored("data\\loading\\barsoft.bmp", kit::BuildBmp(bar).Data()));
        }
        m_folder.LoadArchive(game);
    }

    TestFolder m_folder;
    int32_t m_fontsReady = 0;
};

TEST_F(LoadingScreenTest, TheBarGrowsStepByStepAndShowsAtOnce)
{
    WriteArchive(true);
    BeginLoadingScreen(4);
    EXPECT_EQ(Shown()[0], 0);   // cleared first
    HostColour c{};
    ASSERT_NE(gPalette, nullptr);
    HostGetPaletteEntries(gPalette, 5, 1, &c);
    EXPECT_EQ(c.red, 1);
    EXPECT_EQ(c.blue, 3);
    EXPECT_EQ(gLoadingScreen.barFullWidth, 184);
    EXPECT_EQ(gTextColour, 253);
    EXPECT_EQ(gTextTransparent, 1);
    EXPECT_EQ(gTextClipOn, 0);

    // The bar is centred, (640 - 184) / 2 = 228, and each of the four steps adds 184 / 4 = 46.
    // After step 1 the edge is at 274, and column 273 has colour 32 + 45 % 16 = 45. Stopping at
    // step 3 leaves background to check beyond the edge.
    for (int step = 1; step <= 3; ++step) {
        uint32_t frames = HostShownFrameCount();
        StepLoadingScreen();
        // One more shown frame per step means that the step puts its picture on the screen by
        // itself.
        EXPECT_EQ(HostShownFrameCount(), frames + 1);
        std::vector<uint8_t> shown = Shown();
        int edge = 228 + 46 * step;
        EXPECT_EQ(shown[0], 241);
        EXPECT_EQ(shown[100 * 640 + 100], 240);
        // The bar is 12 rows high and covers rows 388 to 399, so row 400 must be background again.
        EXPECT_EQ(shown[388 * 640 + 228], 32) << step;
        EXPECT_EQ(shown[399 * 640 + edge - 1], 32 + (edge - 1 - 228) % 16) << step;
        EXPECT_EQ(shown[388 * 640 + edge], 240) << step;
        EXPECT_EQ(shown[400 * 640 + 228], 240) << step;
    }
    EXPECT_EQ(gLoadingScreen.stepsTaken, 3);

    EndLoadingScreen();
    EXPECT_EQ(gLoadingScreen.background, nullptr);
    EXPECT_EQ(gLoadingScreen.bar, nullptr);
    // Text clipping is off while the loading screen is up and comes back on when it ends.
    EXPECT_EQ(gTextClipOn, 1);
    std::vector<uint8_t> shown = Shown();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 0), 640 * 480);
}

TEST_F(LoadingScreenTest, AMissingPictureLeavesItsWidgetEmpty)
{
    WriteArchive(false);
    BeginLoadingScreen(2);
    // The widget is still created when its picture is missing; it only lacks a surface, and the
    // bar's full width becomes 0. Steps must then go on drawing the background.
    ASSERT_NE(gLoadingScreen.bar, nullptr);
    EXPECT_EQ(gLoadingScreen.bar->m_pSurface, nullptr);
    EXPECT_EQ(gLoadingScreen.barFullWidth, 0);
    StepLoadingScreen();
    StepLoadingScreen();
    std::vector<uint8_t> shown = Shown();
    EXPECT_EQ(shown[0], 241);
    EXPECT_EQ(shown[388 * 640 + 228], 240);
}

}  // namespace
