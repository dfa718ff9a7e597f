/*
 * Lays out a palette picture as a colour-mapped TGA in memory, which WriteTga then saves to disk.
 */
#include "content/tgawriter.h"

namespace kit {

Bytes BuildTga(const Picture& picture, uint8_t descriptor)
{
    Bytes b;
    b.U8(0);
    b.U8(1);
    b.U8(1);
    b.U16(0);
    b.U16(256);
    b.U8(24);
    b.U16(0);
    b.U16(0);
    b.U16(uint16_t(picture.width));
    b.U16(uint16_t(picture.height));
    b.U8(8);
    b.U8(descriptor);
    for (size_t i = 0; i < 256; ++i) {
        // The header promises 256 entries, so a short palette is padded and colours past 256 are
        // dropped.
        Rgb c = i < picture.colours.size() ? picture.colours[i] : Rgb{0, 0, 0};
        b.U8(c.blue);
        b.U8(c.green);
        b.U8(c.red);
    }
    // Bit 5 of the descriptor puts the origin at the top left: the top row comes first.
    const bool topFirst = descriptor & 0x20;
    for (int i = 0; i < picture.height; ++i) {
        // With height 4 and no origin bit, rows go out as 3, 2, 1, 0.
        int y = topFirst ? i : picture.height - 1 - i;
        b.Raw(picture.pixels.data() + size_t(y) * size_t(picture.width), size_t(picture.width));
    }
    return b;
}

bool WriteTga(const std::string& path, const Picture& picture, uint8_t descriptor)
{
    return WriteFile(path, BuildTga(picture, descriptor).Data());
}

}  // namespace kit
