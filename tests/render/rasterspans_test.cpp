// Texture spans: every run, whichever loop draws it (bounded per texel, bounded once for the
// run, eight texels a step), gives texels[row v * width + column u] with the address kept
// within the texture, and writes nothing past its n pixels.
#include "render/rasterspans.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Signed 16.16 bits held unsigned, so that later sums wrap instead of overflowing. The cast
// through int32_t keeps negatives in two's complement and drops the rest toward zero: -1.3 gives
// -85196, or 0xFFFEB334. v must lie from -32768 up to, but not including, 32768.
constexpr uint32_t Fixed(double v) { return uint32_t(int32_t(v * 65536.0)); }

struct Texture {
    int32_t width, height;
    std::vector<uint8_t> texels;   // exactly width x height bytes, each telling its address
    Texture(int32_t w, int32_t h) : width(w), height(h), texels(size_t(w) * size_t(h))
    {
        // 37 is odd, so any 256 texels in a row all differ and an address off by one shows.
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = uint8_t(i * 37 + 11);
    }
    int64_t Last() const { return int64_t(width) * height - 1; }
    // The texel pixel i of a run takes.
    uint8_t At(uint32_t u0, uint32_t v0, uint32_t du, uint32_t dv, int32_t i) const
    {
        // The sum wraps at 32 bits before it is read as signed, and the shift rounds down: from
        // 0x7FFA0000 in steps of 1.0, pixel 5 is at column 32767 and pixel 6 at -32768.
        int64_t u = int32_t(u0 + uint32_t(i) * du) >> 16, v = int32_t(v0 + uint32_t(i) * dv) >> 16;
        int64_t a = v * width + u;
        // The bound is on the address, not on each axis: in a width of 64, column -2 of row 1 is
        // address 62, in row 0, while column -5 of row 0 becomes texel 0.
        return texels[size_t(a < 0 ? 0 : a > Last() ? Last() : a)];
    }
};

struct SpanCase {
    const char* what;
    int32_t width, height, n;
    uint32_t u0, v0, du, dv;
};

TEST(TextureSpanTest, RunsGiveTheTexelUnderEachPixelWithinTheTexture)
{
    // The run to the last texel ends at column 24 + 39 = 63 of row 63, address 4095; the one
    // before it in the texture stops at 4092.
    const SpanCase runs[] = {
        {"along a row", 64, 64, 40, Fixed(1.5), Fixed(2.25), Fixed(0.75), 0},
        {"down and left", 64, 64, 40, Fixed(60.0), Fixed(60.0), Fixed(-1.3), Fixed(-0.9)},
        {"ending on the last texel", 64, 64, 40, Fixed(24.0), Fixed(63.0), Fixed(1.0), 0},
        {"ending three before the last", 64, 64, 40, Fixed(21.0), Fixed(63.0), Fixed(1.0), 0},
        {"starting left of the texture", 64, 64, 20, Fixed(-5.0), 0, Fixed(1.0), 0},
        {"leaving by the bottom", 64, 64, 30, Fixed(3.0), Fixed(50.0), Fixed(0.25), Fixed(1.0)},
        {"a coordinate passing the int32 limit", 64, 64, 12, 0x7FFA0000u, Fixed(2.0), Fixed(1.0), 0},
        {"an odd width, diagonal", 7, 5, 9, Fixed(0.5), Fixed(0.2), Fixed(0.6), Fixed(0.45)},
        {"one pixel", 7, 5, 1, Fixed(6.9), Fixed(4.9), Fixed(3.0), Fixed(3.0)},
        {"seven pixels", 64, 64, 7, Fixed(10.0), Fixed(10.0), Fixed(2.0), Fixed(3.0)},
        {"a whole row of 1024", 256, 256, 1024, Fixed(0.0), Fixed(255.0), Fixed(0.249), Fixed(-0.2)},
    };
    for (const SpanCase& r : runs) {
        SCOPED_TRACE(r.what);
        Texture t(r.width, r.height);
        std::vector<uint8_t> dst(size_t(r.n) + 1, 0xA5);
        TextureSpan(dst.data(), r.n, t.texels.data(), t.width, t.Last(), r.u0, r.v0, r.du, r.dv);
        for (int32_t i = 0; i < r.n; ++i)
            ASSERT_EQ(dst[size_t(i)], t.At(r.u0, r.v0, r.du, r.dv, i)) << "pixel " << i;
        EXPECT_EQ(dst[size_t(r.n)], 0xA5) << "written past the run";
    }
}

TEST(TextureSpanTest, BlocksDrawTheirOwnRunsAndNothingBetween)
{
    Texture t(64, 64);
    // The blocks cover bytes 2 to 17, 20 to 24 and 25 to 33: gaps at both ends and at 18 and 19,
    // and none between the last two. The second passes the last row at its third pixel, which
    // takes texel 4095.
    const TextureBlock blocks[] = {
        {2, 16, Fixed(3.0), Fixed(4.0), Fixed(0.5), Fixed(0.1)},
        {20, 5, Fixed(60.0), Fixed(62.0), Fixed(1.0), Fixed(1.0)},   // leaves the texture
        {25, 9, Fixed(-2.0), Fixed(1.0), Fixed(1.0), 0},
    };
    std::vector<uint8_t> dst(40, 0xA5);
    TextureBlocks(dst.data(), t.texels.data(), t.width, t.Last(), blocks, 3);
    std::vector<uint8_t> want(40, 0xA5);
    for (const TextureBlock& b : blocks)
        for (int32_t i = 0; i < b.n; ++i)
            want[size_t(b.at + i)] = t.At(b.u0, b.v0, b.du, b.dv, i);
    EXPECT_EQ(dst, want);
}

}  // namespace
