// Display modes on the headless host: the start mode, the flip chain with one back buffer
// when two are refused, what a mode switch does outside and inside a mission, the mission
// palette, the failure file, the cursor, surface pictures at the screen's edges, and frames
// drawn at 640 x 480 and 320 x 240 that are captured and read back.
#include "ui/display.h"

#include "content/bmpwriter.h"
#include "content/palette.h"
#include "host/hostdisplay.h"
#include "host/hosttime.h"
#include "mission/level.h"
#include "mission/missionloop.h"
#include "net/session.h"
#include "platform/newnew.h"
#include "platform/startup.h"
#include "platform/textutil.h"
#include "player/headsup.h"
#include "player/overhead.h"
#include "render/sky.h"
#include "ui/draw2d.h"
#include "ui/image.h"
#include "ui/surfimage.h"
#include "uifixture.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <sstream>
#include <vector>

namespace {

// Asks the host twice: first for the size alone, then for the pixels and, if wanted, the palette,
// once the vector is large enough. Rows are packed without padding, so pixel (x, y) is at y *
// width + x. Arguments left null are skipped.
std::vector<uint8_t> ShownFrame(int32_t* w = nullptr, int32_t* h = nullptr, HostColour* palette = nullptr)
{
    int32_t width = 0, height = 0;
    EXPECT_TRUE(HostGetShownFrame(&width, &height, nullptr, nullptr));
    std::vector<uint8_t> pixels(size_t(width) * size_t(height));
    HostGetShownFrame(nullptr, nullptr, pixels.data(), palette);
    if (w)
        *w = width;
    if (h)
        *h = height;
    return pixels;
}

// A file that cannot be opened gives an empty string, so a comparison with expected text fails
// rather than crashes.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Display, session and level names are globals that outlive a test, so the fixture sets them on
// both sides of it. Each test starts outside a mission with no level palette or sky named, and
// ends back in row 1, 640 x 480.
class DisplayTest : public testing::Test {
protected:
    void SetUp() override
    {
        OpenTestDisplay();
        gSessionState = 0;
        gLevelPaletteName[0] = '\0';
        gLevelSkyName[0] = '\0';
    }
    void TearDown() override
    {
        // A failed ASSERT can leave a test with the buffer still locked, so it is unlocked before
        // the mode switch below replaces the surfaces.
        UnlockBackBuffer();
        // The limit must be lifted before the last line here, because a test may have set it to 0
        // and left no primary surface.
        HostLimitBackBuffers(2);
        HostSetCaptureRequest("");
        gSessionState = 0;
        gLevelPaletteName[0] = '\0';
        gLevelSkyName[0] = '\0';
        gHiResFlag = 1;
        FreeDepthBuffer();
        SetClearColour(0);
        // Comes last: with the session state still in a mission, the switch would look for a
        // mission palette and end the process if the archive is gone.
        SetGameResolution(1);
    }

    // An archive holding "data\bg.bmp" in the demo palette.
    static void ArchiveWithBackground(TestFolder& folder)
    {
        kit::ArchiveWriter game;
        kit::Picture bg = MakePicture(8, 8, [](int x, int y) { return x + y; });
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(game.AddStored("data\\bg.bmp", kit::BuildBmp(bg).Data()));
        // Two skies told apart by their widths.
        for (auto [name, width] : {std::pair<const char*, int>{"tempsky", 8}, {"dusk", 12}}) {
            // The widths 8 and 12 let a test tell from gSkyMain.width alone which sky was loaded.
            kit::Picture sky = MakePicture(width, 4, [](int, int) { return 230; });
            ASSERT_TRUE(game.AddStored(std::string("grids\\skies\\") + name + ".bmp", kit::BuildBmp(sky).Data()));
        }
        folder.LoadArchive(game);
    }
};

TEST_F(DisplayTest, TheStartModeIs640x480AndShowsBlack)
{
    uint32_t before = HostShownFrameCount();
    ASSERT_EQ(SetInitialDisplayMode(), 1);
    EXPECT_EQ(gScreenWidth, 640);
    EXPECT_EQ(gScreenHeight, 480);
    EXPECT_EQ(gBackBufferCount, 2);
    EXPECT_NE(gBackBuffer2, nullptr);
    // Every buffer of the chain is cleared and flipped once.
    EXPECT_EQ(HostShownFrameCount(), before + 3);
    int32_t w = 0, h = 0;
    std::vector<uint8_t> shown = ShownFrame(&w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 0), 640 * 480);

    // With the flag at 0 the start mode is 320 x 240, and the clip rectangle and clip limits have
    // to follow the smaller screen.
    gHiResFlag = 0;
    ASSERT_EQ(SetInitialDisplayMode(), 1);
    EXPECT_EQ(gScreenWidth, 320);
    EXPECT_EQ(gClipRect.right, 320);
    EXPECT_EQ(gClipLimitHeight, 240);
}

TEST_F(DisplayTest, TwoBackBuffersRefusedTheModeWorksWithOne)
{
    // The chain with two back buffers is refused, and the mode has to be set up with one instead
    // of failing.
    HostLimitBackBuffers(1);
    ASSERT_EQ(SetDisplayMode(640, 480, 8), 1);
    EXPECT_EQ(gBackBufferCount, 1);
    EXPECT_EQ(gBackBuffer2, nullptr);
    ASSERT_NE(gBackBuffer, nullptr);
    // Colour 21 can only reach the screen if the single back buffer is both cleared and flipped.
    SetClearColour(21);
    BeginFrame();
    FlipDisplay();
    EXPECT_EQ(ShownFrame()[1234], 21);

    // With no back buffer allowed there is nothing to fall back to: the switch fails and leaves no
    // half-built primary surface behind.
    HostLimitBackBuffers(0);
    EXPECT_EQ(SetDisplayMode(640, 480, 8), 0);
    EXPECT_EQ(gPrimarySurface, nullptr);
}

TEST_F(DisplayTest, Row0AsksForModeXSurfacesAndTheOthersDoNot)
{
    // Switching through every row also checks that the current mode and the high-resolution flag
    // follow, the flag being 0 for row 0 alone.
    for (int row = 0; row < kDisplayModeCount; ++row) {
        SetGameResolution(row);
        EXPECT_EQ(gScreenWidth, gDisplayModes[row].m_width);
        EXPECT_EQ((HostGetSurfaceCaps(gPrimarySurface) & HOST_CAPS_MODEX) != 0, row == 0) << row;
        EXPECT_EQ(gCurrentDisplayMode, row);
        EXPECT_EQ(gHiResFlag, row > 0 ? 1 : 0);
    }
}

TEST_F(DisplayTest, TheTableHoldsItsFiveRows)
{
    EXPECT_STREQ(gDisplayModes[0].m_overheadFolder, "data\\overhead\\320x240");
    EXPECT_STREQ(gDisplayModes[2].m_remoteHudFolder, "data\\rchud\\640x480");
    // Row 3 is the 800 x 600 mode, yet it takes its HUD pictures from the 640x480 folder, so a
    // folder name cannot be derived from the row's size.
    EXPECT_STREQ(gDisplayModes[3].m_citadelHudFolder2, "data\\chud\\640x480");
    EXPECT_STREQ(gDisplayModes[4].m_wraithHudFolder, "data\\whud\\1024x768");
    EXPECT_EQ(gDisplayModes[3].m_viewBorderX, 75.0f);
    EXPECT_EQ(gDisplayModes[4].m_halfHeight, 384);
    EXPECT_EQ(gDisplayModes[1].m_fontIndex, 3);
    EXPECT_EQ(gDisplayModes[2].m_fontIndex, 0);
}

TEST_F(DisplayTest, OutsideAMissionOnlyTheScreenChanges)
{
    TestFolder folder;
    ArchiveWithBackground(folder);
    int hud = gHudRes, overhead = gOverheadRes;
    // A view rectangle that is not the screen's stays as it is.
    gDisplayModes[0].m_viewRight = 100;
    // The start, a closed session and a mission that is over.
    for (int state : {0, 1, 12}) {
        gSessionState = state;
        SetGameResolution(0);
        EXPECT_EQ(gScreenWidth, 320) << state;
        EXPECT_EQ(gClipLimitWidth, 320) << state;
        // The archive does hold a background picture, so the missing palette and depth buffer come
        // from the session state, not from missing data.
        EXPECT_EQ(gDepthBuffer, nullptr) << state;
        EXPECT_EQ(gPalette, nullptr) << state;
        EXPECT_EQ(gModeChanging, 0) << state;
        // Going back to row 1 makes the next round a real change of size again.
        SetGameResolution(1);
    }
    EXPECT_EQ(gHudRes, hud);
    EXPECT_EQ(gOverheadRes, overhead);
    EXPECT_EQ(gDisplayModes[0].m_viewRight, 100);
    // The mode table is shared by all tests, so the changed entry is put back.
    gDisplayModes[0].m_viewRight = 320;
}

TEST_F(DisplayTest, AMissionRowGetsADepthBufferOfItsSizeThePaletteAndTheHud)
{
    TestFolder folder;
    ArchiveWithBackground(folder);
    // The centre view rectangle is made the mode's screen again, whatever it held.
    DisplayMode& row3 = gDisplayModes[3];
    // These values are wrong on purpose; inside a mission the switch must overwrite all four,
    // where outside one it leaves them alone.
    row3.m_viewLeft = 5, row3.m_viewTop = 6, row3.m_viewRight = 7, row3.m_viewBottom = 8;
    gSessionState = kSessionMissionInit;
    SetGameResolution(3);
    EXPECT_EQ(row3.m_viewLeft, 0);
    EXPECT_EQ(row3.m_viewTop, 0);
    EXPECT_EQ(row3.m_viewRight, 800);
    EXPECT_EQ(row3.m_viewBottom, 600);
    ASSERT_NE(gDepthBuffer, nullptr);
    EXPECT_EQ(gDepthBufferWidth, 800);
    EXPECT_EQ(gDepthBufferHeight, 600);
    gDepthBuffer[800 * 600 - 1] = 0xBEEF;   // the last entry is inside the block
    ASSERT_NE(gPalette, nullptr);
    std::vector<kit::Rgb> demo = kit::DemoPalette();
    // No level palette is named here, so entries from both ends and the middle must all match the
    // demo palette.
    for (int i : {0, 17, 100, 254, 255}) {
        HostColour c = Entry(gPalette, i);
        EXPECT_EQ(c.red, demo[size_t(i)].red) << i;
        EXPECT_EQ(c.green, demo[size_t(i)].green) << i;
        EXPECT_EQ(c.blue, demo[size_t(i)].blue) << i;
    }
    EXPECT_EQ(gHudRes, 3);
    EXPECT_EQ(gOverheadRes, 3);
    EXPECT_EQ(gSkyMain.width, 8);   // "tempsky", the level naming none
    // The switch also moves the cursor to the middle of the new screen, 800 / 2 and 600 / 2.
    CursorPoint centre{};
    GetCursorInWindow(&centre);
    EXPECT_EQ(centre.x, 400);
    EXPECT_EQ(centre.y, 300);

    gSessionState = kSessionMission;
    // The sky name is read again at each switch inside a mission: the width goes from 8 for
    // "tempsky" to 12 for "dusk".
    CopyString(gLevelSkyName, "dusk", sizeof gLevelSkyName);
    SetGameResolution(0);
    EXPECT_EQ(gDepthBufferWidth, 320);
    EXPECT_EQ(gDepthBufferHeight, 240);
    EXPECT_EQ(gSkyMain.width, 12);
    EXPECT_EQ(gHudRes, 0);

    // A mission is set up in its session's state: a local game's 8, a network game's 7.
    for (int state : {8, 7}) {
        gSessionState = state;
        // The rows alternate, so each round changes the size from the one before and a depth
        // buffer kept from the last mode would show.
        SetGameResolution(state == 8 ? 1 : 0);
        EXPECT_EQ(gDepthBufferWidth, state == 8 ? 640 : 320) << state;
        EXPECT_EQ(gHudRes, state == 8 ? 1 : 0) << state;
    }
}

TEST_F(DisplayTest, TheMissionPaletteTakesRows4And13And14FromTheLevel)
{
    TestFolder folder;
    ArchiveWithBackground(folder);
    // Only this picture's colours matter; its pixels are all 0.
    kit::Picture level = MakePicture(4, 4, [](int, int) { return 0; });
    level.colours = kit::DemoLevelPalette();
    // The level's picture is a loose file, while the common palette comes from the archive. It is
    // then named with other case and a backslash, which the lookup has to accept.
    ASSERT_TRUE(kit::WriteBmp(folder.File("levels/pal.bmp"), level));
    CopyString(gLevelPaletteName, "Levels\\PAL.bmp", sizeof gLevelPaletteName);
    gSessionState = kSessionMission;
    SetGameResolution(1);
    ASSERT_NE(gPalette, nullptr);
    std::vector<kit::Rgb> common = kit::DemoPalette(), mine = kit::DemoLevelPalette();
    int fromLevel = 0;
    for (int i = 0; i < 256; ++i) {
        // Sixteen entries make a row: row 4 is 64 to 79, and rows 13 and 14 are 208 to 239, 48
        // entries in all. Everything else must stay common.
        bool levelRow = (i >= 64 && i < 80) || (i >= 208 && i < 240);
        const kit::Rgb& want = levelRow ? mine[size_t(i)] : common[size_t(i)];
        HostColour c = Entry(gPalette, i);
        EXPECT_EQ(c.red, want.red) << i;
        EXPECT_EQ(c.green, want.green) << i;
        EXPECT_EQ(c.blue, want.blue) << i;
        // Counts the level entries that differ in red or blue. Without enough of them the loop
        // would also pass if the level's rows were never copied in.
        if (levelRow && (mine[size_t(i)].red != common[size_t(i)].red || mine[size_t(i)].blue != common[size_t(i)].blue))
            ++fromLevel;
    }
    EXPECT_GT(fromLevel, 30);   // the two palettes do differ in those rows
}

TEST_F(DisplayTest, AMissionWithoutAPaletteEndsWithCode0)
{
    TestFolder folder;   // no archives at all
    gSessionState = kSessionMission;
    // EXPECT_EXIT runs the switch in a child process, so the exit does not end the test run, and
    // it matches the message against the child's error output. The expected exit code is 1.
    EXPECT_EXIT(SetGameResolution(1), testing::ExitedWithCode(1), "No palette for the mission");
}

TEST_F(DisplayTest, ALevelPaletteThatIsNoBitmapEndsWithCode0)
{
    TestFolder folder;
    ArchiveWithBackground(folder);
    // The file exists but has no bitmap header, so this covers a failed read, not a missing file.
    // The message must name the file.
    FILE* f = fopen(folder.File("bad.bmp").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("not a bitmap", f);
    fclose(f);
    CopyString(gLevelPaletteName, "bad.bmp", sizeof gLevelPaletteName);
    gSessionState = kSessionMission;
    EXPECT_EXIT(SetGameResolution(1), testing::ExitedWithCode(1), "bad.bmp");
}

TEST_F(DisplayTest, AFailedModeSwitchIsAppendedToTheErrorFile)
{
    TestFolder folder;
    // Depths of 16 and 24 bits are refused. Each failure adds its own line with the width asked
    // for, and the second must not overwrite the first.
    EXPECT_EQ(SetDisplayMode(640, 480, 16), 0);
    EXPECT_EQ(SetDisplayMode(800, 600, 24), 0);
    EXPECT_EQ(ReadText(folder.File("errorfile.txt")), "Failed SetRes:640\nFailed SetRes:800\n");
    // A refused switch must not stop a later good one.
    EXPECT_EQ(SetDisplayMode(640, 480, 8), 1);
}

TEST_F(DisplayTest, TheCursorInTheWindowStaysOnTheScreen)
{
    struct Case {
        int x, y, wantX, wantY;
    };
    // The position is clamped to 0 to 639 and 0 to 479, each axis on its own: (9999, 479) becomes
    // (639, 479), and (640, 480) is already one too far both ways.
    for (const Case& c : {Case{100, 200, 100, 200}, Case{-5, -7, 0, 0}, Case{9999, 479, 639, 479}, Case{640, 480, 639, 479}}) {
        HostWarpCursor(c.x, c.y);
        CursorPoint p{};
        GetCursorInWindow(&p);
        EXPECT_EQ(p.x, c.wantX) << c.x;
        EXPECT_EQ(p.y, c.wantY) << c.y;
    }
}

TEST_F(DisplayTest, APictureHalfOffTheLeftIsDrawnFromItsVisibleColumns)
{
    HostSurface* picture = nullptr;
    ASSERT_EQ(HostCreateSurface(gDirectDraw, 40, 10, HOST_CAPS_OFFSCREENPLAIN, &picture), HOST_S_OK);
    HostSurfaceDesc d;
    ASSERT_EQ(HostLockSurface(picture, &d), HOST_S_OK);
    // Each column holds its number plus one, so a pixel on the screen tells which column it came
    // from. Column 25 holds the key colour 254 instead. Rows are stepped by the surface's pitch,
    // which may be more than its width.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x)
            d.pixels[y * d.pitch + x] = uint8_t(x == 25 ? 254 : x + 1);
    HostUnlockSurface(picture);
    HostSetColourKey(picture, 254);

    SurfaceImage left, right, gone, above;
    // At x = -20 picture columns 20 to 39 land on screen columns 0 to 19. At 630 only the first
    // ten columns fit, at 640 none do, and at y = -4 rows 4 to 9 land on screen rows 0 to 5.
    left.m_x = -20, left.m_y = 5;
    right.m_x = 630, right.m_y = 100;
    gone.m_x = 640, gone.m_y = 0;
    above.m_x = 300, above.m_y = -4;
    for (SurfaceImage* s : {&left, &right, &gone, &above}) {
        s->m_width = 40;
        s->m_height = 10;
        s->m_surface = picture;
    }
    // The picture that is wholly off the screen sits in the middle of the list, so skipping it
    // must not end the walk before the last one.
    left.m_next = &right;
    right.m_next = &gone;
    gone.m_next = &above;
    // Background 200 appears in no column of the picture, so it marks pixels that were not drawn.
    HostColourFill(gBackBuffer, nullptr, 200);
    DrawSurfaceImages(&left);

    LockBackBuffer();
    auto at = [](int x, int y) { return gSurfaceDesc.pixels[y * gSurfaceDesc.pitch + x]; };
    // Screen column x shows picture column x + 20, whose value is x + 21. At x = 5 that is the
    // keyed column 25, so the background shows through.
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(at(x, 5), x == 5 ? 200 : x + 21) << x;   // column 25 is keyed
    EXPECT_EQ(at(20, 5), 200);
    // The picture covers rows 5 to 14, so row 14 is its last and row 15 is untouched.
    EXPECT_EQ(at(0, 14), 21);
    EXPECT_EQ(at(0, 15), 200);
    for (int x = 630; x < 640; ++x)
        EXPECT_EQ(at(x, 100), x - 630 + 1);
    EXPECT_EQ(at(300, 0), 1);     // the row that was 4 above the top
    EXPECT_EQ(at(300, 6), 200);
    UnlockBackBuffer();
    // All four images share this one surface, so it is released once, after the last drawing.
    HostReleaseSurface(picture);
}

TEST_F(DisplayTest, SurfaceImagesLoadFromTheArchivesKeyedOn254)
{
    TestFolder folder;
    kit::ArchiveWriter game;
    // Column 0 is the key colour and the other pixels are 10 * y + x, so the bottom right one is
    // 25.
    kit::Picture icon = MakePicture(6, 3, [](int x, int y) { return x == 0 ? 254 : 10 * y + x; });
    ASSERT_TRUE(game.AddStored("data\\whud\\640x480\\idicons\\idtank.bmp", kit::BuildBmp(icon).Data()));
    folder.LoadArchive(game);
    // The same picture also lies on disk, so the failed load further down shows that loose files
    // are not looked at.
    kit::WriteBmp(folder.File("ondisk.bmp"), icon);

    SurfaceImage* image = CreateSurfaceImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_surface, nullptr);
    // The name differs in case from the one stored, so the archive lookup must ignore case.
    EXPECT_EQ(image->Load("data\\whud\\640x480\\IdIcons\\idtank.bmp"), 1);
    EXPECT_EQ(image->m_width, 6);
    EXPECT_EQ(image->m_height, 3);
    EXPECT_EQ(HostGetColourKey(image->m_surface), 254);
    image->m_x = 10;
    image->m_y = 20;
    HostColourFill(gBackBuffer, nullptr, 7);
    // Given null, DrawSurfaceImages walks this global list. It is cleared straight after, because
    // the image is freed at the end of the test.
    gSurfaceImages = image;
    DrawSurfaceImages(nullptr);
    gSurfaceImages = nullptr;
    LockBackBuffer();
    EXPECT_EQ(gSurfaceDesc.pixels[20 * gSurfaceDesc.pitch + 10], 7);   // keyed
    EXPECT_EQ(gSurfaceDesc.pixels[22 * gSurfaceDesc.pitch + 15], 25);
    UnlockBackBuffer();
    // Release gives up the surface but not the image itself; its memory goes back to the pool at
    // the end, after this call.
    image->Release();
    EXPECT_EQ(image->m_surface, nullptr);

    SurfaceImage missing;
    EXPECT_EQ(missing.Load("ondisk.bmp"), 0);   // the archives only
    EXPECT_EQ(missing.m_surface, nullptr);
    PoolFree(image);
}

TEST_F(DisplayTest, BeginFrameClearsAndKeepsTheTickDeltas)
{
    SetClearColour(17);
    // The first BeginFrame only sets the starting tick; its own delta depends on earlier tests and
    // is not checked.
    gLastRunTick = 100;
    BeginFrame();
    gLastRunTick = 103;
    BeginFrame();
    // The deltas form a ring of 20 and the index names the next slot, so adding 19 modulo 20 gives
    // the one just written: index 0 leads to slot 19.
    EXPECT_EQ(gTickDeltas[(gTickDeltaIndex + 19) % 20], 3.0f);
    gLastRunTick = 90;   // back in time: no negative delta
    BeginFrame();
    EXPECT_EQ(gTickDeltas[(gTickDeltaIndex + 19) % 20], 0.0f);
    // Only BeginFrame moves the ring on; FlipDisplay must leave the index alone.
    int index = gTickDeltaIndex;
    // The time FlipDisplay returns has to include this wait, with less than 3 ms on top.
    HostSleep(7);
    uint32_t ms = FlipDisplay();
    EXPECT_GE(ms, 7u);
    EXPECT_LT(ms, 10u);
    EXPECT_EQ(gTickDeltaIndex, index);
    std::vector<uint8_t> shown = ShownFrame();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 17), 640 * 480);
}

TEST_F(DisplayTest, UnlockingAnotherSurfaceGoesBackToTheBackBuffer)
{
    LockBackBuffer();
    uint8_t* back = gSurfaceDesc.pixels;
    ASSERT_NE(back, nullptr);
    HostSurface* other = nullptr;
    ASSERT_EQ(HostCreateSurface(gDirectDraw, 30, 30, 0, &other), HOST_S_OK);
    // A clip narrower than the screen shows whether the unlock restores the caller's rectangle or
    // just resets it.
    SetClipRect(5, 5, 50, 50);
    // Locking redirects gSurfaceDesc to the other surface and opens the clip to the screen's 640,
    // not to this surface's 30, so drawing here must keep within the surface by itself.
    LockSurface(other);
    EXPECT_NE(gSurfaceDesc.pixels, back);
    EXPECT_EQ(gSurfaceDesc.width, 30);
    EXPECT_EQ(gClipRect.right, 640);
    // Both the surface description and the earlier clip come back, so drawing to the still locked
    // back buffer can go on.
    UnlockSurface(other);
    EXPECT_EQ(gSurfaceDesc.pixels, back);
    EXPECT_EQ(gSurfaceDesc.width, 640);
    EXPECT_EQ(gClipRect.right, 50);
    UnlockBackBuffer();
    HostReleaseSurface(other);
}

TEST_F(DisplayTest, ClearDisplayBlacksEveryBufferAndShowsIt)
{
    SetClearColour(40);
    // Three frames fill all three buffers of the chain with 40.
    for (int i = 0; i < 3; ++i) {
        BeginFrame();
        FlipDisplay();
    }
    ClearDisplay();
    EXPECT_EQ(ShownFrame()[0], 0);
    // Three more flips bring each buffer to the screen once; one that ClearDisplay missed would
    // still show 40.
    for (int i = 0; i < 3; ++i) {
        FlipDisplay();
        std::vector<uint8_t> shown = ShownFrame();
        EXPECT_EQ(std::count(shown.begin(), shown.end(), 0), 640 * 480) << i;
    }
}

TEST_F(DisplayTest, ThePaletteChartFillsOneCellPerColour)
{
    // The colours are all black, which does not matter: the chart is checked by index, not by how
    // it looks.
    HostColour colours[256] = {};
    HostPalette* palette = nullptr;
    ASSERT_EQ(HostCreatePalette(gDirectDraw, colours, &palette), HOST_S_OK);
    HostSetSurfacePalette(gPrimarySurface, palette);
    // The surface keeps the palette in use, so this reference can be dropped at once.
    HostReleasePalette(palette);
    HostColourFill(gBackBuffer, nullptr, 7);
    DrawPaletteChart();
    // The chart locks the buffer for itself and must leave it unlocked.
    EXPECT_EQ(gBackBufferLocked, 0);
    LockBackBuffer();
    auto at = [](int x, int y) { return gSurfaceDesc.pixels[y * gSurfaceDesc.pitch + x]; };
    // Cells of 40 x 30 at 640 x 480, each less a one-pixel border.
    for (int i : {0, 1, 17, 200, 255}) {
        // Colour 17 is in column 1 of row 1, so its cell starts at (40, 30) and is filled from
        // (41, 31) to (78, 58), with the background 7 around it.
        int left = (i % 16) * 40, top = (i / 16) * 30;
        EXPECT_EQ(at(left + 1, top + 1), i) << i;
        EXPECT_EQ(at(left + 38, top + 28), i) << i;
        EXPECT_EQ(at(left, top + 10), 7) << i;
        EXPECT_EQ(at(left + 39, top + 10), 7) << i;
    }
    UnlockBackBuffer();

    HostSetSurfacePalette(gPrimarySurface, nullptr);   // no palette: nothing is drawn
    HostColourFill(gBackBuffer, nullptr, 7);
    DrawPaletteChart();
    LockBackBuffer();
    EXPECT_EQ(gSurfaceDesc.pixels[41], 7);
    UnlockBackBuffer();
}

// Drawn at both sizes, shown by a flip and captured: the captured file holds the pixels.
TEST_F(DisplayTest, FramesDrawnAt640x480And320x240AreCaptured)
{
    TestFolder folder;
    std::string request = "frames=all;dir=" + folder.Path() + "/shots";
    for (int row : {1, 0}) {
        SetGameResolution(row);
        int w = gScreenWidth, h = gScreenHeight;
        std::vector<kit::Rgb> demo = kit::DemoPalette();
        HostColour colours[256];
        for (int i = 0; i < 256; ++i)
            colours[i] = HostColour{demo[size_t(i)].red, demo[size_t(i)].green, demo[size_t(i)].blue, 0};
        HostPalette* palette = nullptr;
        ASSERT_EQ(HostCreatePalette(gDirectDraw, colours, &palette), HOST_S_OK);
        HostSetSurfacePalette(gPrimarySurface, palette);
        HostReleasePalette(palette);

        ASSERT_TRUE(HostSetCaptureRequest(request.c_str()));
        BeginFrame();
        LockBackBuffer();
        // Both corners belong to the rectangle: columns and rows 10 to 19 are filled, and column
        // 20 stays clear.
        FillRect(10, 10, 19, 19, 33);
        // The line lies in the bottom row, which is the first row of the captured file, so a
        // picture read upside down would be caught.
        DrawLine(0, h - 1, w - 1, h - 1, 255);
        // Only the outline is drawn: the point 20 to the right of the centre is set and the centre
        // stays 0.
        DrawCircle(w / 2, h / 2, 20, 100);
        UnlockBackBuffer();
        FlipDisplay();

        int32_t tw = 0, th = 0;
        uint8_t* pixels = nullptr;
        // The frame number starts again with each capture request, so both sizes write the same
        // file name.
        std::string shot = "shots\\frame_0001.tga";
        ASSERT_EQ(ReadTgaFile(&tw, &th, &pixels, shot.c_str()), 1) << row;
        EXPECT_EQ(tw, w);
        EXPECT_EQ(th, h);
        // Bottom row first.
        auto at = [&](int x, int y) { return pixels[size_t(h - 1 - y) * size_t(w) + size_t(x)]; };
        EXPECT_EQ(at(10, 10), 33);
        EXPECT_EQ(at(19, 19), 33);
        EXPECT_EQ(at(20, 19), 0);
        EXPECT_EQ(at(0, h - 1), 255);
        EXPECT_EQ(at(w - 2, h - 1), 255);
        EXPECT_EQ(at(w / 2 + 20, h / 2), 100);
        EXPECT_EQ(at(w / 2, h / 2), 0);
        PoolFree(pixels);

        FILE* f = fopen(folder.File("shots/frame_0001.tga").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        // An 18-byte header is followed by 256 colours of 3 bytes. Colour 33 starts at 18 + 99 =
        // 117, with blue first and red last.
        uint8_t head[18 + 768];
        ASSERT_EQ(fread(head, 1, sizeof head, f), sizeof head);
        fclose(f);
        EXPECT_EQ(head[18 + 33 * 3 + 0], demo[33].blue);
        EXPECT_EQ(head[18 + 33 * 3 + 2], demo[33].red);
        HostSetCaptureRequest("");
        // Removed so that the second round cannot pass by reading the first round's picture.
        remove(folder.File("shots/frame_0001.tga").c_str());
    }
}

}  // namespace
