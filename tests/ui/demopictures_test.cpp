// The demo content's pictures: the mission palette's base and the loading screen read from
// the demo archive, the palette keeping its reserved colours.
#include "content/palette.h"
#include "platform/newnew.h"
#include "platform/startup.h"
#include "ui/image.h"
#include "ui/loading.h"
#include "uifixture.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {

// The demo archive's pictures are read through the game's own loaders and checked for size,
// palette and what the loading screen puts on the display. SetUp opens the display, then enters
// the demo folder, and only then loads the archive directories, since they are looked for from the
// current folder. TearDown releases the archives before it goes back.
class DemoPicturesTest : public testing::Test {
protected:
    void SetUp() override
    {
        OpenTestDisplay();
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        ASSERT_EQ(chdir(TESSAROK_DEMO_DIR), 0);
        LoadArchiveDirectories();
    }
    void TearDown() override
    {
        FreeArchiveDirectories();
        CloseArchiveFiles();
        EXPECT_EQ(chdir(m_oldDir), 0);
    }
    char m_oldDir[4096];
};

TEST_F(DemoPicturesTest, ThePicturesAreEightBitBitmapsInTheGameArchive)
{
    struct Case {
        const char* path;
        int width, height;
    };
    for (const Case& c : {Case{"data\\bg.bmp", 640, 480}, Case{"data\\loading\\loadsoft.bmp", 640, 480},
                          Case{"data\\loading\\barsoft.bmp", 184, 12}}) {
        EXPECT_TRUE(GameFileInArchives(c.path)) << c.path;
        int32_t w = 0, h = 0;
        uint8_t* pixels = nullptr;
        ASSERT_EQ(ReadBmpFile(&w, &h, &pixels, c.path), 1) << c.path;
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        // The reader hands over a pool block that the caller must free.
        PoolFree(pixels);
    }
    HostPalette* palette = MakePaletteFromBitmap(gDirectDraw, "data\\bg.bmp");
    ASSERT_NE(palette, nullptr);
    HostColour colours[256];
    HostGetPaletteEntries(palette, 0, 256, colours);
    EXPECT_EQ(colours[0].red + colours[0].green + colours[0].blue, 0);   // the clear colour is black
    EXPECT_EQ(colours[254].red, 255);
    EXPECT_EQ(colours[254].green, 0);
    EXPECT_EQ(colours[254].blue, 255);
    // Each shaded ramp gets brighter from its first index up.
    for (int row : {0, 1, 4, 8, 12, 13, 14})
        for (int k = 1; k < 16; ++k) {
            // Neighbours are compared by the sum of their channels; equal sums pass, so a ramp may
            // have flat steps.
            const HostColour& a = colours[row * 16 + k - 1];
            const HostColour& b = colours[row * 16 + k];
            EXPECT_LE(a.red + a.green + a.blue, b.red + b.green + b.blue) << row << " " << k;
        }
    HostReleasePalette(palette);
}

TEST_F(DemoPicturesTest, TheLoadingScreenShowsTheDemoBar)
{
    // The flag is global, so its old value is put back at the end.
    int32_t fontsReady = gShellFontsReady;
    gShellFontsReady = 1;
    // With two steps announced, one step fills half of the 184-column bar, columns 0 to 91. The
    // bar is centred: (640 - 184) / 2 = 228.
    BeginLoadingScreen(2);
    StepLoadingScreen();
    std::vector<uint8_t> shown(640 * 480);
    ASSERT_TRUE(HostGetShownFrame(nullptr, nullptr, shown.data(), nullptr));
    EXPECT_EQ(shown[394 * 640 + 228], 36);          // the bar's first column
    // The colour climbs with the column: 91 * 12 / 184 is 5 in whole numbers, so index 41 is
    // expected.
    EXPECT_EQ(shown[394 * 640 + 228 + 91], 36 + 91 * 12 / 184);
    EXPECT_EQ(shown[394 * 640 + 228 + 92], 246);    // the empty trough
    EndLoadingScreen();
    gShellFontsReady = fontsReady;
}

}  // namespace
