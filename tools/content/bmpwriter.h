// The 8-bit BMP writer. Layout, little-endian: a 14-byte file header ("BM", file size, two
// reserved words, offset of the pixel rows), a 40-byte information header (its size 40,
// width, height (negative for rows stored top-down), 1 plane, 8 bits, no compression, the
// row bytes, 2835 pixels per metre both ways, colours used, 0 important), the colour table
// of blue, green, red, 0 per colour, then the rows of 8-bit indices, each padded with zeros
// to a multiple of 4 bytes, bottom row first unless top-down.
#pragma once
#include "content/kitfile.h"
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct Rgb {
    uint8_t red, green, blue;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;   // width x height indices, top row first
    std::vector<Rgb> colours;      // 1..256 colour table entries

    Picture() = default;
    Picture(int w, int h, uint8_t fill = 0) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    uint8_t& At(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    uint8_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

Bytes BuildBmp(const Picture& picture, bool topDown = false);
bool WriteBmp(const std::string& path, const Picture& picture, bool topDown = false);

}  // namespace kit
