// The rasteriser's span loops. The fills, the depth spans, the depth test, the colour key
// and the masked writes are written so that the compiler vectorises them (this file is
// built at -O3; never with fast-math); the table lookups stay scalar.
#include "render/rasterspans.h"

#include "render/palette.h"

#include <cstddef>
#include <cstdint>
#include <immintrin.h>


// The compiler turns this loop into memset, whose library code stores whole vectors.
void FillSpan(uint8_t* __restrict dst, int32_t n, uint8_t colour)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = colour;
}

void ShadeSpan(uint8_t* __restrict dst, int32_t n, uint32_t s0, uint32_t step)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = uint8_t((s0 + uint32_t(i) * step) >> 16);
}

void DepthSpan(uint16_t* __restrict dst, int32_t n, uint32_t d0, uint32_t step)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = uint16_t((d0 + uint32_t(i) * step) >> 16);
}

namespace {

// Whether the processor gathers eight texels at a time (chosen once, at start-up).
const bool sGather8 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

// The texel run with eight addresses a step and one gather of four bytes at each, the low
// byte kept: the same integer steps as the plain loop. Every address read from, with its
// three bytes after, lies within the texture (the caller checks), and neither coordinate's
// word passes the int32 limit along the run.
__attribute__((target("avx2"))) void TexelRunGather8(uint8_t* __restrict dst, int32_t n,
                                                     const uint8_t* __restrict texels, int32_t width, uint32_t u0,
                                                     uint32_t v0, uint32_t du, uint32_t dv)
{
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i u = _mm256_add_epi32(_mm256_set1_epi32(int32_t(u0)), _mm256_mullo_epi32(lane, _mm256_set1_epi32(int32_t(du))));
    __m256i v = _mm256_add_epi32(_mm256_set1_epi32(int32_t(v0)), _mm256_mullo_epi32(lane, _mm256_set1_epi32(int32_t(dv))));
    const __m256i du8 = _mm256_set1_epi32(int32_t(du * 8)), dv8 = _mm256_set1_epi32(int32_t(dv * 8));
    const __m256i w = _mm256_set1_epi32(width);
    // The low byte of each word to the front of its half, then the two halves together.
    const __m256i bytes = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12, -1,
                                           -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i halves = _mm256_setr_epi32(0, 4, 1, 1, 1, 1, 1, 1);
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i a = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(v, 16), w), _mm256_srai_epi32(u, 16));
        __m256i t = _mm256_i32gather_epi32(reinterpret_cast<const int*>(texels), a, 1);
        t = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(t, bytes), halves);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + i), _mm256_castsi256_si128(t));
        u = _mm256_add_epi32(u, du8);
        v = _mm256_add_epi32(v, dv8);
    }
    for (; i < n; ++i) {
        const int32_t uu = int32_t(u0 + uint32_t(i) * du) >> 16;
        const int32_t vv = int32_t(v0 + uint32_t(i) * dv) >> 16;
        dst[i] = texels[vv * width + uu];
    }
}

// One run of texels: the body of TextureSpan, inlined into the block loop as well.
inline void TexelRun(uint8_t* __restrict dst, int32_t n, const uint8_t* __restrict texels, int32_t width, int32_t last,
                     uint32_t u0, uint32_t v0, uint32_t du, uint32_t dv)
{
    if (n <= 0)
        return;
    // When neither coordinate's word passes the int32 limit along the run, each integer
    // part moves one way only, so the addresses lie between those of the run's corners;
    // with the lowest and the highest within the texture no address needs its bound.
    const int64_t su = int32_t(u0), sv = int32_t(v0);
    const int64_t eu = su + int64_t(n - 1) * int32_t(du), ev = sv + int64_t(n - 1) * int32_t(dv);
    if (width > 0 && eu >= INT32_MIN && eu <= INT32_MAX && ev >= INT32_MIN && ev <= INT32_MAX) {
        const int64_t uLo = (su < eu ? su : eu) >> 16, uHi = (su < eu ? eu : su) >> 16;
        const int64_t vLo = (sv < ev ? sv : ev) >> 16, vHi = (sv < ev ? ev : sv) >> 16;
        if (vLo * width + uLo >= 0 && vHi * width + uHi <= last) {
            if (sGather8 && n >= 8 && vHi * width + uHi <= int64_t(last) - 3) {
                TexelRunGather8(dst, n, texels, width, u0, v0, du, dv);
                return;
            }
            for (int32_t i = 0; i < n; ++i) {
                const int32_t u = int32_t(u0 + uint32_t(i) * du) >> 16;
                const int32_t v = int32_t(v0 + uint32_t(i) * dv) >> 16;
                dst[i] = texels[v * width + u];
            }
            return;
        }
    }
    // Otherwise in blocks: the bounded texel addresses first (the vectoriser takes this
    // pass), then the reads. The integer parts are within +-32768 and the width below
    // 65536, so v x width + u keeps within 32 bits.
    int32_t at[64];
    for (int32_t start = 0; start < n; start += 64) {
        const int32_t m = n - start < 64 ? n - start : 64;
        const uint32_t ub = u0 + uint32_t(start) * du, vb = v0 + uint32_t(start) * dv;
        for (int32_t i = 0; i < m; ++i) {
            int32_t u = int32_t(ub + uint32_t(i) * du) >> 16;
            int32_t v = int32_t(vb + uint32_t(i) * dv) >> 16;
            int32_t a = v * width + u;
            at[i] = a < 0 ? 0 : a > last ? last : a;
        }
        for (int32_t i = 0; i < m; ++i)
            dst[start + i] = texels[at[i]];
    }
}

inline int32_t LastTexel(int64_t lastTexel) { return lastTexel < 0x7FFFFFFF ? int32_t(lastTexel) : 0x7FFFFFFF; }

}  // namespace

void TextureSpan(uint8_t* __restrict dst, int32_t n, const uint8_t* __restrict texels, int32_t width,
                 int64_t lastTexel, uint32_t u0, uint32_t v0, uint32_t du, uint32_t dv)
{
    TexelRun(dst, n, texels, width, LastTexel(lastTexel), u0, v0, du, dv);
}

void TextureBlocks(uint8_t* __restrict dst, const uint8_t* __restrict texels, int32_t width, int64_t lastTexel,
                   const TextureBlock* blocks, int32_t count)
{
    const int32_t last = LastTexel(lastTexel);
    for (int32_t k = 0; k < count; ++k) {
        const TextureBlock& b = blocks[k];
        TexelRun(dst + b.at, b.n, texels, width, last, b.u0, b.v0, b.du, b.dv);
    }
}

void DepthTestSpan(uint8_t* __restrict mask, const uint16_t* __restrict depth, const uint16_t* __restrict stored,
                   int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        mask[i] = depth[i] < stored[i] ? 0xFF : 0;
}

void ColourKeySpan(uint8_t* __restrict mask, const uint8_t* __restrict colour, int32_t n, bool combine)
{
    // The colour-key table is 0xFF everywhere but at 254: the comparison is its lookup.
    if (combine) {
        for (int32_t i = 0; i < n; ++i)
            mask[i] &= colour[i] == 254 ? 0 : 0xFF;
    } else {
        for (int32_t i = 0; i < n; ++i)
            mask[i] = colour[i] == 254 ? 0 : 0xFF;
    }
}

void RemapSpan(uint8_t* __restrict colour, const uint8_t* __restrict table, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        colour[i] = table[colour[i]];
}

void TranslucentSpan(uint8_t* __restrict colour, const uint8_t* __restrict frame, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        colour[i] = gShadeTable[size_t(colour[i]) * 256 + frame[i]];
}

void LightMapSpan(uint8_t* __restrict colour, const uint8_t* __restrict texels, const uint8_t* __restrict blend,
                  int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        colour[i] = gShadeTable[size_t(blend[texels[i]]) * 256 + colour[i]];
}

void ReliefSpan(uint16_t* __restrict depth, const uint8_t* __restrict texels, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        depth[i] = uint16_t(depth[i] - 4 * texels[i]);
}

void FogSpan(uint8_t* __restrict colour, const uint16_t* __restrict depth, int32_t n)
{
    // The row from the depth two pixels before a change; before the span, its first pixel.
    auto rowAt = [&](int32_t p) { return gFogRows[depth[p < 0 ? 0 : p] >> 8]; };
    const uint8_t* row = rowAt(0);
    int32_t x = 0;
    while (n - x > 16) {
        for (int32_t k = 0; k < 16; ++k) {
            if (k == 4 || k == 8 || k == 12)
                row = rowAt(x + k - 2);
            colour[x + k] = row[colour[x + k]];
        }
        x += 16;
        row = rowAt(x - 2);
    }
    const int32_t group = n - 16;   // the last group ends at the span's end
    for (int32_t p = x; p < n; ++p) {
        int32_t k = p - group;
        if (k == 4 || k == 8 || k == 12)
            row = rowAt(p - 2);
        colour[p] = row[colour[p]];
    }
}

// Mask entries are 0 or 0xFF, so the select is a blend of bits.
void MaskedColourWrite(uint8_t* __restrict frame, const uint8_t* __restrict colour, const uint8_t* __restrict mask,
                       int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        frame[i] = uint8_t((colour[i] & mask[i]) | (frame[i] & ~mask[i]));
}

void MaskedDepthWrite(uint16_t* __restrict stored, const uint16_t* __restrict depth, const uint8_t* __restrict mask,
                      int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        uint16_t m = uint16_t(mask[i] * 0x0101);
        stored[i] = uint16_t((depth[i] & m) | (stored[i] & ~m));
    }
}
