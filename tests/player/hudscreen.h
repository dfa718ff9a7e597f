// What the head-up display draws with, for the tests that draw it: the shell fonts of the
// current folder, the text renderer with its built-in font, the rasteriser's tables, the
// effect fills' reciprocals and the polygon buffers; and the back buffer read back, top row first.
#pragma once
#include "platform/startup.h"
#include "render/effectpoly.h"
#include "render/polybuffers.h"
#include "render/raster.h"
#include "ui/display.h"
#include "ui/draw2d.h"
#include "ui/shellfonts.h"
#include "ui/text.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

inline void StartHudDrawing()
{
    gShellFontsReady = 0;
    InitShellFonts();
    ResetTextState();
    InitTextRenderer(nullptr);
    ASSERT_EQ(InitRasterTables(), 1);
    ASSERT_EQ(InitPolyBuffers(), 1);
    ASSERT_EQ(BuildEffectRecipTable(), 1);
}

inline void StopHudDrawing()
{
    FreeEffectRecipTable();
    FreePolyBuffers();
    FreeTextRenderer();
    FreeShellFonts();
    gShellFontsReady = 0;
}

inline std::vector<uint8_t> BackBufferPixels()
{
    std::vector<uint8_t> pixels(size_t(gScreenWidth) * size_t(gScreenHeight));
    LockBackBuffer();
    EXPECT_NE(gSurfaceDesc.pixels, nullptr);
    if (gSurfaceDesc.pixels)
        for (int y = 0; y < gScreenHeight; ++y)
            memcpy(&pixels[size_t(y) * size_t(gScreenWidth)], gSurfaceDesc.pixels + size_t(y) * size_t(gSurfaceDesc.pitch),
                   size_t(gScreenWidth));
    UnlockBackBuffer();
    return pixels;
}

inline uint8_t PixelAt(const std::vector<uint8_t>& frame, int x, int y)
{
    return frame[size_t(y) * size_t(gScreenWidth) + size_t(x)];
}
