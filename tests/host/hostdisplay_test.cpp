// The host's display: the flip chain and its limit, blits with and without the colour key,
// stretched blits, the palette taking effect at the next present, and frames captured as
// TGA files on request.
#include "host/hostdisplay.h"

#include "support/process.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Checks the host's display through its own calls, in a 64 by 48 mode of 8 bits, by reading pixels
// back after drawing. Fill and At go through a surface lock, while Shown reads the frame that a
// flip or present last put on the screen, so a test can tell what was drawn from what is visible.
// Surfaces made by Surface are released in TearDown; a test that makes a primary releases it
// itself. The back buffer limit and the capture request are not tied to a display, so TearDown
// sets them again for the next test.
class HostDisplayTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests use m_display
        // without checking it.
        ASSERT_EQ(HostOpenDisplay(nullptr, &m_display), HOST_S_OK);
        ASSERT_EQ(HostSetDisplayMode(m_display, 64, 48, 8), HOST_S_OK);
    }
    void TearDown() override
    {
        // The surfaces go first, while the display they were made on is still open.
        for (HostSurface* s : m_keep)
            HostReleaseSurface(s);
        m_keep.clear();
        // One test lowers the limit to one, and the flip test needs two back buffers whatever ran
        // before it.
        HostLimitBackBuffers(2);
        HostSetCaptureRequest("");
        HostCloseDisplay(m_display);
    }

    HostSurface* Surface(int w, int h)
    {
        HostSurface* s = nullptr;
        // ASSERT only works in a function that returns void, so a failed creation is recorded here
        // and the test goes on.
        EXPECT_EQ(HostCreateSurface(m_display, w, h, HOST_CAPS_OFFSCREENPLAIN, &s), HOST_S_OK);
        m_keep.push_back(s);
        return s;
    }

    static void Fill(HostSurface* s, uint8_t (*pattern)(int x, int y))
    {
        HostSurfaceDesc d;
        ASSERT_EQ(HostLockSurface(s, &d), HOST_S_OK);
        // Rows start pitch bytes apart, not width. A surface 100 wide has a pitch of 128, so its
        // pixel (2, 1) is at 130.
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x)
                d.pixels[y * d.pitch + x] = pattern(x, y);
        HostUnlockSurface(s);
    }

    // Takes the lock itself, so it must not be called while the test holds one on the same
    // surface: a second lock is refused.
    static uint8_t At(HostSurface* s, int x, int y)
    {
        HostSurfaceDesc d;
        EXPECT_EQ(HostLockSurface(s, &d), HOST_S_OK);
        // Copied out before the unlock, as the pixel pointer belongs to the lock.
        uint8_t v = d.pixels[y * d.pitch + x];
        HostUnlockSurface(s);
        return v;
    }

    static std::vector<uint8_t> Shown()
    {
        int32_t w = 0, h = 0;
        // The first call gets the size for the buffer and the second fills it; null stands for the
        // parts not wanted. The pixels come without padding, so (x, y) is at y * 64 + x in this
        // mode.
        EXPECT_TRUE(HostGetShownFrame(&w, &h, nullptr, nullptr));
        std::vector<uint8_t> pixels(size_t(w) * size_t(h));
        HostGetShownFrame(nullptr, nullptr, pixels.data(), nullptr);
        return pixels;
    }

    HostDisplay* m_display = nullptr;
    // Holds what Surface made. A test must not release these itself, or TearDown would release
    // them a second time.
    std::vector<HostSurface*> m_keep;
};

TEST_F(HostDisplayTest, SurfacesHaveAPitchOfTheirOwnAndLockOnce)
{
    HostSurface* s = Surface(100, 3);
    HostSurfaceDesc d;
    HostGetSurfaceDesc(s, &d);
    EXPECT_EQ(d.width, 100);
    EXPECT_EQ(d.pitch, 128);
    EXPECT_EQ(d.bitsPerPixel, 8);
    // A description taken without a lock has the sizes but no pixel pointer.
    EXPECT_EQ(d.pixels, nullptr);
    ASSERT_EQ(HostLockSurface(s, &d), HOST_S_OK);
    EXPECT_NE(d.pixels, nullptr);
    HostSurfaceDesc again;
    EXPECT_EQ(HostLockSurface(s, &again), DDERR_SURFACEBUSY);
    // The lock shuts out drawing calls as well as a second lock.
    EXPECT_EQ(HostColourFill(s, nullptr, 1), DDERR_SURFACEBUSY);
    EXPECT_EQ(HostUnlockSurface(s), HOST_S_OK);
}

TEST_F(HostDisplayTest, TheDeviceLimitsTheBackBuffers)
{
    HostSurface* primary = nullptr;
    uint32_t caps = HOST_CAPS_PRIMARYSURFACE | HOST_CAPS_FLIP | HOST_CAPS_COMPLEX;
    EXPECT_EQ(HostCreatePrimarySurface(m_display, 3, caps, &primary), DDERR_NOFLIPHW);
    HostLimitBackBuffers(1);
    EXPECT_EQ(HostCreatePrimarySurface(m_display, 2, caps, &primary), DDERR_NOFLIPHW);
    // Also shows that the two refused calls left no primary behind, or this one would be refused
    // as a duplicate.
    ASSERT_EQ(HostCreatePrimarySurface(m_display, 1, caps, &primary), HOST_S_OK);
    HostSurface* back = nullptr;
    ASSERT_EQ(HostGetAttachedSurface(primary, &back), HOST_S_OK);
    HostSurface* none = nullptr;
    // The chain ends at its last buffer; it does not lead back round to the primary.
    EXPECT_NE(HostGetAttachedSurface(back, &none), HOST_S_OK);
    EXPECT_EQ(HostCreatePrimarySurface(m_display, 1, caps, &primary), DDERR_PRIMARYSURFACEALREADYEXISTS);
    HostReleaseSurface(primary);
}

TEST_F(HostDisplayTest, FlipRotatesTheChainAndShowsTheNewFront)
{
    HostSurface* primary = nullptr;
    ASSERT_EQ(HostCreatePrimarySurface(m_display, 2, HOST_CAPS_PRIMARYSURFACE | HOST_CAPS_FLIP, &primary), HOST_S_OK);
    HostSurface* back = nullptr;
    ASSERT_EQ(HostGetAttachedSurface(primary, &back), HOST_S_OK);
    uint32_t before = HostShownFrameCount();
    // The same handle is filled in each round because a flip moves the contents and not the
    // handles. Written as front, back, third: after colour 1 the chain holds 1, c, p; after 2 it
    // holds 2, p, 1; after 3 it holds 3, 1, 2.
    for (uint8_t colour = 1; colour <= 3; ++colour) {
        ASSERT_EQ(HostColourFill(back, nullptr, colour), HOST_S_OK);
        ASSERT_EQ(HostFlip(primary), HOST_S_OK);
        EXPECT_EQ(Shown()[64 * 48 - 1], colour);
        EXPECT_EQ(At(primary, 63, 47), colour);
    }
    // Compared with a starting value, since the count may already stand above zero when the test
    // begins.
    EXPECT_EQ(HostShownFrameCount(), before + 3);
    // Three buffers: the back buffer now holds what was shown two flips ago.
    EXPECT_EQ(At(back, 0, 0), 1);

    HostSurfaceDesc d;
    ASSERT_EQ(HostLockSurface(back, &d), HOST_S_OK);
    // A lock on the back buffer alone is enough to hold up the flip of the whole chain.
    EXPECT_EQ(HostFlip(primary), DDERR_SURFACEBUSY);
    HostUnlockSurface(back);
    HostReleaseSurface(primary);
}

TEST_F(HostDisplayTest, PresentCopiesARectangleOfTheBackBufferWithoutAFlip)
{
    HostSurface* primary = nullptr;
    ASSERT_EQ(HostCreatePrimarySurface(m_display, 1, HOST_CAPS_PRIMARYSURFACE | HOST_CAPS_FLIP, &primary), HOST_S_OK);
    HostSurface* back = nullptr;
    ASSERT_EQ(HostGetAttachedSurface(primary, &back), HOST_S_OK);
    HostColourFill(back, nullptr, 9);
    // Right and bottom lie just outside the rectangle: it covers columns 10 to 29 and rows 20 to
    // 24. The checks below take two opposite corners inside it and one pixel just beyond the top
    // and right edges.
    HostRect part{10, 20, 30, 25};
    ASSERT_EQ(HostPresent(m_display, &part), HOST_S_OK);
    std::vector<uint8_t> shown = Shown();
    EXPECT_EQ(shown[20 * 64 + 10], 9);
    EXPECT_EQ(shown[24 * 64 + 29], 9);
    EXPECT_EQ(shown[19 * 64 + 10], 0);
    EXPECT_EQ(shown[20 * 64 + 30], 0);
    EXPECT_EQ(At(back, 0, 0), 9);   // the back buffer stays as drawn
    // Reaches column 70 on a screen 64 wide; it is refused, not cut down to fit.
    HostRect outside{60, 40, 70, 48};
    EXPECT_EQ(HostPresent(m_display, &outside), DDERR_INVALIDRECT);
    HostReleaseSurface(primary);
}

TEST_F(HostDisplayTest, FastAndNormalBlitsHonourTheSourceKey)
{
    HostSurface* src = Surface(4, 2);
    HostSurface* dest = Surface(10, 10);
    // The rows become 10, 254, 12, 13 and 14, 254, 16, 17, so column 1 is the keyed one.
    Fill(src, [](int x, int y) { return uint8_t(x == 1 ? 254 : 10 + x + 4 * y); });
    HostColourFill(dest, nullptr, 7);
    HostSetColourKey(src, 254);
    ASSERT_EQ(HostBltFast(dest, 3, 4, src, nullptr, HOST_BLT_SRCCOLORKEY), HOST_S_OK);
    EXPECT_EQ(At(dest, 3, 4), 10);
    EXPECT_EQ(At(dest, 4, 4), 7);   // keyed: left as it was
    // Source pixel (3, 1), which is 10 + 3 + 4, lands at (3 + 3, 4 + 1).
    EXPECT_EQ(At(dest, 6, 5), 17);
    // The key is still set on the source, but without the flag it has no effect and 254 is copied
    // like any other value.
    ASSERT_EQ(HostBltFast(dest, 0, 0, src, nullptr, 0), HOST_S_OK);
    EXPECT_EQ(At(dest, 1, 0), 254);
    // Rectangles that leave either surface are refused, nothing is written.
    EXPECT_EQ(HostBltFast(dest, 7, 0, src, nullptr, 0), DDERR_INVALIDRECT);
    EXPECT_EQ(HostBltFast(dest, -1, 0, src, nullptr, 0), DDERR_INVALIDRECT);
    HostRect tooBig{0, 0, 5, 2};
    EXPECT_EQ(HostBltFast(dest, 0, 0, src, &tooBig, 0), DDERR_INVALIDRECT);
    // A blit at column 7 that was clipped instead of refused would have put source pixel (2, 0), a
    // 12, here.
    EXPECT_EQ(At(dest, 9, 0), 7);
    HostSetColourKey(src, HOST_NO_COLOUR_KEY);
    // Asking for keying when the source has no key is an error, not a plain copy.
    EXPECT_NE(HostBltFast(dest, 0, 0, src, nullptr, HOST_BLT_SRCCOLORKEY), HOST_S_OK);
}

TEST_F(HostDisplayTest, StretchedBlitsDoubleAndHalve)
{
    HostSurface* src = Surface(4, 4);
    Fill(src, [](int x, int y) { return uint8_t(x + 4 * y); });
    HostSurface* big = Surface(8, 8);
    ASSERT_EQ(HostBlt(big, nullptr, src, nullptr, 0), HOST_S_OK);
    // One source pixel fills a 2 by 2 block: (5, 3) comes from (2, 1) and is 2 + 4 = 6.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(At(big, x, y), (x / 2) + 4 * (y / 2)) << x << "," << y;
    HostSurface* small = Surface(2, 2);
    // Halving takes the top left pixel of each 2 by 2 block and does not average: (1, 1) reads (2,
    // 2), which is 10.
    ASSERT_EQ(HostBlt(small, nullptr, src, nullptr, 0), HOST_S_OK);
    EXPECT_EQ(At(small, 0, 0), 0);
    EXPECT_EQ(At(small, 1, 0), 2);
    EXPECT_EQ(At(small, 0, 1), 8);
    EXPECT_EQ(At(small, 1, 1), 10);
    // A blit of a surface onto itself reads what was there before it.
    HostRect from{0, 0, 3, 3}, to{1, 1, 4, 4};
    ASSERT_EQ(HostBlt(src, &to, src, &from, 0), HOST_S_OK);
    EXPECT_EQ(At(src, 1, 1), 0);
    // A copy done in place from the top left would carry the 0 of (0, 0) down the diagonal to
    // here.
    EXPECT_EQ(At(src, 3, 3), 10);
}

TEST_F(HostDisplayTest, APaletteColoursTheScreenFromTheNextPresentOn)
{
    HostSurface* primary = nullptr;
    ASSERT_EQ(HostCreatePrimarySurface(m_display, 1, HOST_CAPS_PRIMARYSURFACE | HOST_CAPS_FLIP, &primary), HOST_S_OK);
    HostColour colours[256] = {};
    colours[0] = HostColour{10, 20, 30, 0};
    HostPalette* palette = nullptr;
    ASSERT_EQ(HostCreatePalette(m_display, colours, &palette), HOST_S_OK);
    ASSERT_EQ(HostSetSurfacePalette(primary, palette), HOST_S_OK);
    ASSERT_EQ(HostPresent(m_display, nullptr), HOST_S_OK);
    HostColour shown[256];
    HostGetShownFrame(nullptr, nullptr, nullptr, shown);
    EXPECT_EQ(shown[0].red, 10);
    EXPECT_EQ(shown[0].blue, 30);

    HostColour red{200, 0, 0, 0};
    ASSERT_EQ(HostSetPaletteEntries(palette, 0, 1, &red), HOST_S_OK);
    // The shown frame has its own copy of the colours, taken at the present, so changing the
    // palette does not reach it.
    HostGetShownFrame(nullptr, nullptr, nullptr, shown);
    EXPECT_EQ(shown[0].red, 10);   // not until the next present
    ASSERT_EQ(HostPresent(m_display, nullptr), HOST_S_OK);
    HostGetShownFrame(nullptr, nullptr, nullptr, shown);
    EXPECT_EQ(shown[0].red, 200);

    HostPalette* read = nullptr;
    ASSERT_EQ(HostGetSurfacePalette(primary, &read), HOST_S_OK);
    EXPECT_EQ(read, palette);
    // Getting the palette adds a reference, which the caller has to give back even though the
    // pointer is the same.
    HostReleasePalette(read);
    // 250 + 7 is 257, one past the 256 entries.
    EXPECT_EQ(HostSetPaletteEntries(palette, 250, 7, colours), HOST_E_INVALIDARG);
    HostReleasePalette(palette);   // the primary keeps its own reference
    HostReleaseSurface(primary);
}

TEST_F(HostDisplayTest, CapturesWriteTheShownFramesAsTga)
{
    TempDir dir;
    std::string request = "frames=2,last;dir=" + dir.Path() + "/shots";
    ASSERT_TRUE(HostSetCaptureRequest(request.c_str()));
    HostSurface* primary = nullptr;
    ASSERT_EQ(HostCreatePrimarySurface(m_display, 1, HOST_CAPS_PRIMARYSURFACE | HOST_CAPS_FLIP, &primary), HOST_S_OK);
    HostColour colours[256] = {};
    colours[5] = HostColour{10, 20, 30, 0};
    colours[6] = HostColour{200, 100, 50, 0};
    HostPalette* palette = nullptr;
    ASSERT_EQ(HostCreatePalette(m_display, colours, &palette), HOST_S_OK);
    ASSERT_EQ(HostSetSurfacePalette(primary, palette), HOST_S_OK);
    HostReleasePalette(palette);
    HostSurface* back = nullptr;
    HostGetAttachedSurface(primary, &back);
    HostRect top{0, 0, 64, 1};
    HostColourFill(back, nullptr, 4);
    HostFlip(primary);
    HostColourFill(back, nullptr, 5);
    HostColourFill(back, &top, 6);
    HostFlip(primary);
    // A third frame follows the wanted one, so the file must hold what the second flip showed and
    // not the latest picture.
    HostFlip(primary);

    FILE* f = fopen((dir.Path() + "/shots/frame_0002.tga").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Header, 256 colours of 3 bytes and the pixels make 3858 bytes. The spare byte lets a file
    // that is too long show up as a larger count.
    std::vector<uint8_t> bytes(18 + 768 + 64 * 48 + 1);
    size_t got = fread(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    ASSERT_EQ(got, 18u + 768u + 64u * 48u);
    // The descriptor's top-left origin bit (0x20), and the top row of 6s first.
    const uint8_t header[18] = {0, 1, 1, 0, 0, 0, 1, 24, 0, 0, 0, 0, 64, 0, 48, 0, 8, 0x20};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 18), std::vector<uint8_t>(header, header + 18));
    EXPECT_EQ(bytes[18 + 768], 6);
    EXPECT_EQ(bytes[18 + 768 + 63], 6);
    // Pixel 64 starts the second row, and 47 * 64 below starts the bottom one.
    EXPECT_EQ(bytes[18 + 768 + 64], 5);
    EXPECT_EQ(bytes[18 + 768 + 47 * 64], 5);
    EXPECT_EQ(fopen((dir.Path() + "/shots/frame_0001.tga").c_str(), "rb"), nullptr);
    // A viewer agrees: ImageMagick, asked for the pixels as stored, has the top row's colour
    // at the top and the rest below.
    ProcessResult r = RunProcess("/usr/bin/convert",
                                 {dir.Path() + "/shots/frame_0002.tga", "-format", "%[pixel:p{0,0}] %[pixel:p{0,47}]", "info:"},
                                 {}, "");
    ASSERT_EQ(r.status, 0) << r.output;
    // Colours 6 and 5 of the palette. Red and blue differ in both, so swapped channels would show.
    EXPECT_EQ(r.output, "srgb(200,100,50) srgb(10,20,30)");

    // A frame that is not a number, an unknown key and frame 0 are refused.
    EXPECT_FALSE(HostSetCaptureRequest("frames=x"));
    EXPECT_FALSE(HostSetCaptureRequest("frames=1;colour=yes"));
    EXPECT_FALSE(HostSetCaptureRequest("frames=0"));
    EXPECT_TRUE(HostSetCaptureRequest(""));
    HostReleaseSurface(primary);
}

TEST_F(HostDisplayTest, TheCursorGoesWhereItIsWarped)
{
    HostWarpCursor(12, 34);
    int32_t x = 0, y = 0;
    HostGetCursorPos(&x, &y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 34);
}

TEST_F(HostDisplayTest, OnlyEightBitModesAreOffered)
{
    EXPECT_EQ(HostSetDisplayMode(m_display, 640, 480, 16), DDERR_UNSUPPORTEDMODE);
    EXPECT_EQ(HostSetDisplayMode(m_display, 0, 480, 8), DDERR_UNSUPPORTEDMODE);
    // The mode may be changed while another one is set, here the 64 by 48 of SetUp.
    EXPECT_EQ(HostSetDisplayMode(m_display, 320, 240, 8), HOST_S_OK);
    EXPECT_EQ(HostRestoreDisplayMode(m_display), HOST_S_OK);
}

}  // namespace
