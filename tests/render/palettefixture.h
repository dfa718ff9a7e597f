// The display opened at 640 x 480 with a palette of the test's own on its primary surface,
// for the palette tables and flashes.
#pragma once
#include "host/hostdisplay.h"
#include "ui/display.h"
#include "ui/uifixture.h"

#include "platform/newnew.h"
#include "ui/image.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Every entry the filler colour, then the given entries.
struct TestPalette {
    HostColour entries[256];
    explicit TestPalette(HostColour filler = {255, 0, 255, 0})
    {
        for (HostColour& e : entries)
            e = filler;
    }
    TestPalette& Set(int index, uint8_t r, uint8_t g, uint8_t b)
    {
        entries[index] = HostColour{r, g, b, uint8_t(index & 3)};
        return *this;
    }
};

// Attaches a new palette of these entries to the primary surface.
inline void ShowPalette(const HostColour* entries)
{
    OpenTestDisplay();
    HostPalette* palette = nullptr;
    ASSERT_EQ(HostCreatePalette(gDirectDraw, entries, &palette), HOST_S_OK);
    ASSERT_EQ(HostSetSurfacePalette(gPrimarySurface, palette), HOST_S_OK);
    HostReleasePalette(palette);
}

inline HostColour ShownEntry(int index)
{
    HostPalette* palette = nullptr;
    HostColour c{};
    if (HostGetSurfacePalette(gPrimarySurface, &palette) == HOST_S_OK) {
        HostGetPaletteEntries(palette, index, 1, &c);
        HostReleasePalette(palette);
    }
    return c;
}

// Frame n (from 1) of the captures in the folder, top row first; empty when unreadable.
inline std::vector<uint8_t> CapturedFrame(const std::string& dir, int n, int32_t* width, int32_t* height)
{
    char name[32];
    snprintf(name, sizeof name, "/frame_%04d.tga", n);
    uint8_t* pixels = nullptr;
    if (ReadTgaFile(width, height, &pixels, (dir + name).c_str()) != 1)
        return {};
    std::vector<uint8_t> rows(size_t(*width) * size_t(*height));
    for (int32_t y = 0; y < *height; ++y)   // read bottom row first
        for (int32_t x = 0; x < *width; ++x)
            rows[size_t(y) * size_t(*width) + size_t(x)] = pixels[size_t(*height - 1 - y) * size_t(*width) + size_t(x)];
    PoolFree(pixels);
    return rows;
}
