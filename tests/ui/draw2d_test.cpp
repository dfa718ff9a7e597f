// The 2D primitives on memory surfaces: line clipping, the stepping quirks of the two line
// kinds, outlines cut at the clip border, circles, fills and scaled blits kept inside the
// surface, and the cursor's footprint.
#include "ui/draw2d.h"

#include "host/hostdisplay.h"
#include "ui/display.h"
#include "ui/image.h"

#include <gtest/gtest.h>
#include <set>
#include <utility>
#include <vector>

namespace {

using Points = std::set<std::pair<int, int>>;

// A 100 x 60 surface (its pitch is 128) locked for drawing, with the whole screen clip
// that LockSurface sets; the rows' padding must stay untouched.
class Draw2dTest : public testing::Test {
protected:
    void SetUp() override { Open(100, 60); }
    void TearDown() override { Close(); }

    void Open(int w, int h)
    {
        ASSERT_EQ(HostCreateSurface(nullptr, w, h, HOST_CAPS_OFFSCREENPLAIN, &m_surface), HOST_S_OK);
        m_savedClip = gClipRect;
        LockSurface(m_surface);
        ASSERT_NE(gSurfaceDesc.pixels, nullptr);
        ASSERT_GT(gSurfaceDesc.pitch, gSurfaceDesc.width);
    }
    void Close()
    {
        if (!m_surface)
            return;
        UnlockSurface(m_surface);
        HostReleaseSurface(m_surface);
        m_surface = nullptr;
        gClipRect = m_savedClip;
    }

    static uint8_t At(int x, int y) { return gSurfaceDesc.pixels[y * gSurfaceDesc.pitch + x]; }

    // Every pixel of the colour, padding included.
    static Points Written(uint8_t colour)
    {
        Points p;
        for (int y = 0; y < gSurfaceDesc.height; ++y)
            for (int x = 0; x < gSurfaceDesc.pitch; ++x)
                if (gSurfaceDesc.pixels[y * gSurfaceDesc.pitch + x] == colour)
                    p.insert({x, y});
        return p;
    }

    static Points Span(int x0, int x1, int y)
    {
        Points p;
        for (int x = x0; x <= x1; ++x)
            p.insert({x, y});
        return p;
    }
    static Points Column(int x, int y0, int y1)
    {
        Points p;
        for (int y = y0; y <= y1; ++y)
            p.insert({x, y});
        return p;
    }

    HostSurface* m_surface = nullptr;
    ClipRect m_savedClip{};
};

TEST_F(Draw2dTest, LockSurfaceClipsToTheWholeScreenAndUnlockRestores)
{
    EXPECT_EQ(gClipRect.left, 0);
    EXPECT_EQ(gClipRect.right, gClipLimitWidth);
    EXPECT_EQ(gClipRect.bottom, gClipLimitHeight);
    Close();
    EXPECT_EQ(gClipRect.right, m_savedClip.right);
    EXPECT_EQ(gSurfaceDesc.pixels, nullptr);   // no back buffer is locked
}

TEST_F(Draw2dTest, ClipLineCutsAtTheEdgesItCrosses)
{
    SetClipRect(10, 10, 90, 50);
    struct Case {
        int x0, y0, x1, y1;
        int result;
        int cx0, cy0, cx1, cy1;
    };
    const Case cases[] = {
        {20, 20, 40, 30, 1, 20, 20, 40, 30},      // inside: unchanged
        {0, 20, 5, 40, 0, 0, 0, 0, 0},            // wholly left
        {0, 0, 100, 0, 0, 0, 0, 0, 0},            // wholly above
        {0, 20, 100, 20, 1, 10, 20, 89, 20},      // across: cut at left and right - 1
        {100, 30, 0, 30, 1, 89, 30, 10, 30},      // the same the other way
        {50, 0, 50, 100, 1, 50, 10, 50, 49},      // down through top and bottom - 1
        {0, 10, 40, 50, 1, 10, 20, 39, 49},       // a diagonal through the left edge
        {-100, 100, -50, 200, 0, 0, 0, 0, 0},     // left and below
    };
    for (const Case& c : cases) {
        int x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
        int r = ClipLine(&x0, &y0, &x1, &y1);
        EXPECT_EQ(r, c.result) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
        if (r && c.result) {
            EXPECT_EQ(x0, c.cx0) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
            EXPECT_EQ(y0, c.cy0) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
            EXPECT_EQ(x1, c.cx1) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
            EXPECT_EQ(y1, c.cy1) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
        }
    }
}

TEST_F(Draw2dTest, ASolidLineStopsBeforeItsLastPixel)
{
    DrawLine(10, 20, 15, 20, 5);
    EXPECT_EQ(Written(5), Span(10, 14, 20));
    DrawLine(0, 0, 3, 3, 6);
    EXPECT_EQ(Written(6), (Points{{0, 0}, {1, 1}, {2, 2}}));
    DrawLine(40, 30, 40, 30, 7);
    EXPECT_EQ(Written(7), (Points{{40, 30}}));
    // Clipped at the screen's right, which is past this surface: the surface still bounds it.
    DrawLine(90, 5, 700, 5, 8);
    EXPECT_EQ(Written(8), Span(90, 98, 5));
}

TEST_F(Draw2dTest, ADottedLineWritesEverySecondStep)
{
    EXPECT_EQ(DrawLineAlt(10, 5, 20, 5, 9), 10);
    EXPECT_EQ(Written(9), (Points{{10, 5}, {12, 5}, {14, 5}, {16, 5}, {18, 5}, {20, 5}}));
    EXPECT_EQ(DrawLineAlt(-50, 0, -10, 0, 9), 0);
}

TEST_F(Draw2dTest, ARectangleOffTheLeftHasItsLeftEdgeOnTheClipBorder)
{
    DrawRect(-10, 5, 30, 20, 3);
    Points expected = Span(0, 30, 5);
    for (const auto& p : Column(30, 5, 19))
        expected.insert(p);
    for (const auto& p : Span(0, 30, 20))
        expected.insert(p);
    for (const auto& p : Column(0, 5, 19))
        expected.insert(p);
    EXPECT_EQ(Written(3), expected);
}

TEST_F(Draw2dTest, AnOutlinePastTheSurfaceStaysInItsRows)
{
    // The clip is the 640 x 480 screen; the surface is 100 x 60 with padded rows.
    DrawRect(80, 50, 200, 100, 4);
    for (const auto& [x, y] : Written(4)) {
        EXPECT_LT(x, 100);
        EXPECT_LT(y, 60);
    }
    EXPECT_EQ(At(80, 50), 4);
    EXPECT_EQ(At(80, 59), 4);
    EXPECT_EQ(At(99, 50), 4);
}

TEST_F(Draw2dTest, CirclesPlotTheirOctantsInsideTheClip)
{
    DrawCircle(50, 30, 0, 1);
    EXPECT_EQ(Written(1), (Points{{50, 30}}));

    DrawCircle(50, 30, 5, 2);
    Points ring = Written(2);
    for (auto p : {std::pair{55, 30}, {45, 30}, {50, 35}, {50, 25}})
        EXPECT_TRUE(ring.count(p)) << p.first << "," << p.second;
    for (const auto& [x, y] : ring) {
        EXPECT_TRUE(ring.count({100 - x, y}));   // mirrored about the centre
        EXPECT_TRUE(ring.count({x, 60 - y}));
        int d2 = (x - 50) * (x - 50) + (y - 30) * (y - 30);
        EXPECT_GE(d2, 16);
        EXPECT_LE(d2, 30);
    }

    SetClipRect(0, 0, 52, 60);
    DrawCircle(50, 10, 5, 3);
    for (const auto& p : Written(3))
        EXPECT_LT(p.first, 52);
    EXPECT_FALSE(Written(3).empty());
    DrawCircle(70, 10, 5, 11);   // wholly right of the clip
    EXPECT_TRUE(Written(11).empty());
}

TEST_F(Draw2dTest, FillRectIsClampedToTheSurface)
{
    FillRect(-5, -5, 300, 300, 12);
    EXPECT_EQ(Written(12).size(), 100u * 60u);   // every pixel, none of the padding
    FillRect(10, 10, 20, 9, 13);                 // top below bottom: nothing
    EXPECT_TRUE(Written(13).empty());
    FillRect(98, 58, 98, 58, 14);
    EXPECT_EQ(Written(14), (Points{{98, 58}}));
}

// A 64 x 32 image whose top-row-first pixel (x, y) holds (x + 3y) & 0xFF, stored bottom-up.
struct TestImage {
    std::vector<uint8_t> rows;
    BitmapImage image;
    TestImage(int w, int h)
    {
        int pitch = (w + 3) & ~3;
        rows.assign(size_t(pitch) * size_t(h), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                rows[size_t(h - 1 - y) * size_t(pitch) + size_t(x)] = uint8_t(x + 3 * y);
        image = BitmapImage{w, h, pitch, rows.data()};
    }
    static uint8_t Top(int x, int y) { return uint8_t(x + 3 * y); }
};

TEST(BlitScaledTest, DoublesAndHalvesEveryPixel)
{
    HostSurface* s = nullptr;
    ASSERT_EQ(HostCreateSurface(nullptr, 160, 80, 0, &s), HOST_S_OK);
    LockSurface(s);
    TestImage img(64, 32);
    const HostSurfaceDesc& d = gSurfaceDesc;

    BlitScaled(0, 0, 127, 63, &img.image);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_EQ(d.pixels[y * d.pitch + x], TestImage::Top(x / 2, y / 2)) << x << "," << y;

    // Half size: every second pixel of every second row, from the second row of the top.
    BlitScaled(130, 0, 161, 15, &img.image);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(d.pixels[y * d.pitch + 130 + x], TestImage::Top(2 * x, 2 * y + 1)) << x << "," << y;
    // Columns past the surface's width were not written into the padding.
    for (int y = 0; y < 16; ++y)
        for (int x = 160; x < d.pitch; ++x)
            ASSERT_EQ(d.pixels[y * d.pitch + x], 0);

    BlitScaled(10, 10, 9, 20, &img.image);   // an empty rectangle draws nothing
    UnlockSurface(s);
    HostReleaseSurface(s);
}

TEST(BlitScaledTest, OffTheSurfaceItKeepsItsScaleAndCutsTheRest)
{
    HostSurface* s = nullptr;
    ASSERT_EQ(HostCreateSurface(nullptr, 40, 20, 0, &s), HOST_S_OK);
    LockSurface(s);
    TestImage img(64, 32);
    BlitScaled(-20, -10, 107, 53, &img.image);   // doubled, a quarter of it on the surface
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(gSurfaceDesc.pixels[y * gSurfaceDesc.pitch + x], TestImage::Top((x + 20) / 2, (y + 10) / 2));
    UnlockSurface(s);
    HostReleaseSurface(s);
}

TEST(BlitScaledTest, TheClippedFormScalesIntoTheVisiblePart)
{
    HostSurface* s = nullptr;
    ASSERT_EQ(HostCreateSurface(nullptr, 64, 32, 0, &s), HOST_S_OK);
    LockSurface(s);
    ClipRect saved = gClipRect;
    SetClipRect(0, 0, 32, 16);
    TestImage img(64, 32);
    BlitScaledClipped(0, 0, 63, 31, &img.image);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(gSurfaceDesc.pixels[y * gSurfaceDesc.pitch + x], TestImage::Top(2 * x, 2 * y + 1));
    EXPECT_EQ(gSurfaceDesc.pixels[16 * gSurfaceDesc.pitch], 0);
    BlitScaledClipped(32, 0, 40, 10, &img.image);   // left edge at the clip's right: nothing
    EXPECT_EQ(gSurfaceDesc.pixels[32], 0);
    gClipRect = saved;
    UnlockSurface(s);
    HostReleaseSurface(s);
}

TEST(CursorSpriteTest, TheFootprintAroundItsHotSpot)
{
    HostSurface* s = nullptr;
    ASSERT_EQ(HostCreateSurface(nullptr, 200, 200, 0, &s), HOST_S_OK);
    LockSurface(s);
    DrawCursorSprite(100, 100, 77);
    int minX = 1000, maxX = -1, minY = 1000, maxY = -1, count = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (gSurfaceDesc.pixels[y * gSurfaceDesc.pitch + x] == 77) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
                ++count;
            }
    EXPECT_EQ(minX, 93);
    EXPECT_EQ(maxX, 105);
    EXPECT_EQ(minY, 92);
    EXPECT_EQ(maxY, 105);
    EXPECT_EQ(count, 1 + 3 + 5 + 7 + 4 * 11 + 4 * 13 + 11 + 7);
    EXPECT_EQ(gSurfaceDesc.pixels[92 * gSurfaceDesc.pitch + 99], 77);   // the tip
    // At the corner only the part on the surface is drawn.
    DrawCursorSprite(0, 0, 78);
    EXPECT_EQ(gSurfaceDesc.pixels[0], 78);
    UnlockSurface(s);
    HostReleaseSurface(s);
}

TEST(ClipRectTest, SidesAreClampedToTheOriginAndTheLimits)
{
    ClipRect saved = gClipRect;
    SetClipRect(-5, -5, 5000, 5000);
    EXPECT_EQ(gClipRect.left, gWindowOriginX);
    EXPECT_EQ(gClipRect.top, gWindowOriginY);
    EXPECT_EQ(gClipRect.right, gClipLimitWidth);
    EXPECT_EQ(gClipRect.bottom, gClipLimitHeight);
    SetClipRect(10, 20, 30, 40);
    PushFullClipRect();
    EXPECT_EQ(gClipRect.right, gClipLimitWidth);
    PopClipRect();
    EXPECT_EQ(gClipRect.left, 10);
    EXPECT_EQ(gClipRect.bottom, 40);
    gClipRect = saved;
}

TEST(DrawWithoutSurfaceTest, AfterTheUnlockNothingIsWritten)
{
    HostSurface* s = nullptr;
    ASSERT_EQ(HostCreateSurface(nullptr, 50, 50, 0, &s), HOST_S_OK);
    LockSurface(s);
    DrawLine(0, 0, 10, 0, 1);
    UnlockSurface(s);
    // The description keeps the size but has no pixels: every primitive leaves it alone.
    ASSERT_EQ(gSurfaceDesc.pixels, nullptr);
    PutPixel(1, 1, 2);
    DrawLine(0, 0, 10, 10, 2);
    DrawLineAlt(0, 0, 10, 10, 2);
    DrawRect(0, 0, 10, 10, 2);
    DrawCircle(5, 5, 3, 2);
    FillRect(0, 0, 10, 10, 2);
    DrawCursorSprite(5, 5, 2);
    HostSurfaceDesc d;
    ASSERT_EQ(HostLockSurface(s, &d), HOST_S_OK);
    EXPECT_EQ(d.pixels[0], 1);
    EXPECT_EQ(d.pixels[d.pitch + 1], 0);
    HostUnlockSurface(s);
    HostReleaseSurface(s);
}

}  // namespace
