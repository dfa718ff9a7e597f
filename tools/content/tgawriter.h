// The colour-mapped TGA writer. Layout, little-endian: identification length 0, colour-map
// type 1, image type 1 (uncompressed, colour-mapped), first colour-map entry 0 (u16),
// colour-map length 256 (u16), entry size 24, x and y origin 0 (u16 each), width and
// height (u16 each), 8 bits per pixel, a descriptor byte; then 256 entries of blue, green,
// red, and the pixel indices, bottom row first (top row first when the descriptor has the
// top-left origin bit, 0x20).
#pragma once
#include "content/bmpwriter.h"

namespace kit {

// The picture's colours fill the map (entries past them are black).
Bytes BuildTga(const Picture& picture, uint8_t descriptor = 0);
bool WriteTga(const std::string& path, const Picture& picture, uint8_t descriptor = 0);

}  // namespace kit
