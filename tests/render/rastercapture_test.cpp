// The tiny scenes drawn by the rasteriser into the back buffer of the headless display,
// shown and captured: the captured frames hold exactly the scenes' pixels.
#include "content/palette.h"
#include "palettefixture.h"
#include "rasterfixture.h"
#include "render/raster.h"
#include "support/process.h"
#include "ui/display.h"
#include "ui/draw2d.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Each scene passes through one whole display cycle: clear colour, begin, lock, rasterise, unlock,
// flip. The capture of that flip is then read back from a temporary directory and compared, pixel
// by pixel, with the scene's runs and colour function. The palette, raster tables and capture
// request must be in place before the first frame.
TEST(RasterCapture, TheTinyScenesAreCapturedWithTheirExactPixels)
{
    TestPalette palette;
    std::vector<kit::Rgb> demo = kit::DemoPalette();
    for (int i = 0; i < 256; ++i)
        palette.Set(i, demo[size_t(i)].red, demo[size_t(i)].green, demo[size_t(i)].blue);
    ShowPalette(palette.entries);
    ASSERT_EQ(InitRasterTables(), 1);
    const int32_t w = gScreenWidth, h = gScreenHeight;
    // Rows are exactly w entries with no margin, matching the depth width passed to the
    // rasteriser.
    std::vector<uint16_t> depth(size_t(w) * size_t(h));

    Scratch scratch;
    std::vector<std::unique_ptr<Scene>> all;
    all.push_back(scenes::Flat());
    all.push_back(scenes::Gouraud());
    all.push_back(scenes::Textured());
    all.push_back(scenes::Clipped(w, h, scratch));
    all.push_back(scenes::Overlap(false));

    TempDir dir;
    ASSERT_TRUE(HostSetCaptureRequest(("frames=all;dir=" + dir.Path()).c_str()));
    const uint8_t background = 3;
    int frame = 0;
    for (auto& s : all) {
        SetClearColour(background);
        BeginFrame();
        LockBackBuffer();
        ASSERT_NE(gSurfaceDesc.pixels, nullptr);
        // The size is in bytes, two per depth entry. Overlap tests against this buffer, so it
        // starts each frame cleared.
        ClearDepthBuffer(depth.data(), w * h * 2);
        RasterizePolygons(gSurfaceDesc.pixels, gSurfaceDesc.pitch, depth.data(), w, s->List(), w, h);
        UnlockBackBuffer();
        FlipDisplay();
        // Counted before the lookup, so the first flip is read back as frame 1.
        ++frame;

        int32_t tw = 0, th = 0;
        std::vector<uint8_t> pixels = CapturedFrame(dir.Path(), frame, &tw, &th);
        ASSERT_EQ(tw, w) << s->name;
        ASSERT_EQ(th, h) << s->name;
        // Indexing by w relies on the size checks above.
        ExpectPixels(w, h, [&](int32_t x, int32_t y) { return pixels[size_t(y) * size_t(w) + size_t(x)]; }, *s,
                     background);
    }
    HostSetCaptureRequest("");
    SetClearColour(0);
}

}  // namespace
