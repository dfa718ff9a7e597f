/*
 * Serialises an indexed picture into a complete BMP image in memory: the sizes are worked out
 * first because the headers need them, then come the colour table and the padded rows. The file
 * variant hands the same bytes to WriteFile.
 */
#include "content/bmpwriter.h"

namespace kit {

Bytes BuildBmp(const Picture& picture, bool topDown)
{
    // Rounds the width up to a multiple of 4: 5 gives (5 + 3) & ~3 = 8, so each row ends in 3
    // zeros.
    uint32_t pitch = (uint32_t(picture.width) + 3) & ~3u;
    uint32_t rowBytes = pitch * uint32_t(picture.height);
    uint32_t colours = uint32_t(picture.colours.size());
    uint32_t offBits = 14 + 40 + colours * 4;
    Bytes b;
    b.U8('B');
    b.U8('M');
    b.U32(offBits + rowBytes);
    b.U16(0);
    b.U16(0);
    b.U32(offBits);
    b.U32(40);
    b.I32(picture.width);
    b.I32(topDown ? -picture.height : picture.height);
    b.U16(1);
    b.U16(8);
    b.U32(0);
    b.U32(rowBytes);
    b.I32(2835);
    b.I32(2835);
    b.U32(colours);
    b.U32(0);
    for (const Rgb& c : picture.colours) {
        b.U8(c.blue);
        b.U8(c.green);
        b.U8(c.red);
        b.U8(0);
    }
    for (int i = 0; i < picture.height; ++i) {
        int y = topDown ? i : picture.height - 1 - i;
        b.Raw(picture.pixels.data() + size_t(y) * size_t(picture.width), size_t(picture.width));
        b.Zeros(pitch - uint32_t(picture.width));
    }
    return b;
}

bool WriteBmp(const std::string& path, const Picture& picture, bool topDown)
{
    return WriteFile(path, BuildBmp(picture, topDown).Data());
}

}  // namespace kit
