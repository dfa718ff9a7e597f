// The rasteriser's span loops. The fills, the depth spans, the depth test, the colour key
// and the masked writes are written so that the compiler vectorises them (this file is
// built at -O3; never with fast-math); the table lookups stay scalar.
#include "render/rasterspans.h"

#include "render/palette.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <immintrin.h>
#include <utility>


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

// The texel under pixel i of a run: the integer parts of u0 + i du and v0 + i dv (words
// modulo 2^32, read signed), the address v x width + u modulo 2^32 kept within 0 .. last.
inline uint8_t TexelAt(const uint8_t* texels, int32_t width, int32_t last, uint32_t u, uint32_t v)
{
    const int32_t a = int32_t(uint32_t(int32_t(v) >> 16) * uint32_t(width) + uint32_t(int32_t(u) >> 16));
    return texels[a < 0 ? 0 : a > last ? last : a];
}

// The plain loops: one pixel a step. The reference the fast loops are compared with, and
// what runs where the processor has no AVX2.
void TexelRunPlain(uint8_t* __restrict dst, int32_t n, const uint8_t* __restrict texels, int32_t width, int32_t last,
                   uint32_t u0, uint32_t v0, uint32_t du, uint32_t dv)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = TexelAt(texels, width, last, u0 + uint32_t(i) * du, v0 + uint32_t(i) * dv);
}

// The colour key fused into the texel run, one texel a step.
void KeyedTexelRunScalar(uint8_t* __restrict frame, int32_t n, const uint8_t* __restrict texels, int32_t width,
                         int32_t last, uint32_t u0, uint32_t v0, uint32_t du, uint32_t dv)
{
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t t = TexelAt(texels, width, last, u0 + uint32_t(i) * du, v0 + uint32_t(i) * dv);
        frame[i] = t == 254 ? frame[i] : t;
    }
}

// Sixteen texels a step: the addresses of eight pixels in each of two vectors, kept within
// the texture, and the texels read one by one (on the processors at hand eight loads beat
// one gather).
struct Texels16 {
    __m256i u, v, du16, dv16;
    __m256i du8, dv8, width, last;

    __attribute__((target("avx2"))) Texels16(int32_t w, int32_t lastTexel, uint32_t u0, uint32_t v0, uint32_t du,
                                             uint32_t dv)
        : Texels16(w, lastTexel, _mm_setr_epi32(int32_t(u0), int32_t(v0), int32_t(du), int32_t(dv)))
    {
    }
    // From the words u0, v0, du and dv in one register.
    __attribute__((target("avx2"))) Texels16(int32_t w, int32_t lastTexel, __m128i words)
    {
        const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const __m256i du = _mm256_broadcastd_epi32(_mm_shuffle_epi32(words, _MM_SHUFFLE(2, 2, 2, 2)));
        const __m256i dv = _mm256_broadcastd_epi32(_mm_shuffle_epi32(words, _MM_SHUFFLE(3, 3, 3, 3)));
        u = _mm256_add_epi32(_mm256_broadcastd_epi32(words), _mm256_mullo_epi32(lane, du));
        v = _mm256_add_epi32(_mm256_broadcastd_epi32(_mm_shuffle_epi32(words, _MM_SHUFFLE(1, 1, 1, 1))),
                             _mm256_mullo_epi32(lane, dv));
        du8 = _mm256_slli_epi32(du, 3);
        dv8 = _mm256_slli_epi32(dv, 3);
        du16 = _mm256_slli_epi32(du, 4);
        dv16 = _mm256_slli_epi32(dv, 4);
        width = _mm256_set1_epi32(w);
        last = _mm256_set1_epi32(lastTexel);
    }

    // The addresses of the eight pixels at (uu, vv), kept within the texture.
    __attribute__((target("avx2"))) __m256i Addresses(__m256i uu, __m256i vv) const
    {
        const __m256i a =
            _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(vv, 16), width), _mm256_srai_epi32(uu, 16));
        return _mm256_min_epi32(_mm256_max_epi32(a, _mm256_setzero_si256()), last);
    }

    // The texels of the first count (up to eight) pixels at (uu, vv) straight into dst: the
    // addresses through memory, each texel a load and a store.
    __attribute__((target("avx2"))) void Store(uint8_t* __restrict dst, const uint8_t* __restrict texels, __m256i uu,
                                               __m256i vv, int32_t count) const
    {
        alignas(32) uint32_t a[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(a), Addresses(uu, vv));
        for (int32_t k = 0; k < count; ++k)
            dst[k] = texels[a[k]];
    }

    // The eight texels at (uu, vv) in the low eight bytes.
    __attribute__((target("avx2"))) __m128i Eight(const uint8_t* texels, __m256i uu, __m256i vv) const
    {
        const __m256i a = Addresses(uu, vv);
        const __m128i lo = _mm256_castsi256_si128(a), hi = _mm256_extracti128_si256(a, 1);
        const uint64_t a0 = uint64_t(_mm_cvtsi128_si64(lo)), a1 = uint64_t(_mm_extract_epi64(lo, 1));
        const uint64_t a2 = uint64_t(_mm_cvtsi128_si64(hi)), a3 = uint64_t(_mm_extract_epi64(hi, 1));
        auto at = [texels](uint64_t pair, int half) { return uint64_t(texels[uint32_t(pair >> (32 * half))]); };
        const uint64_t t = at(a0, 0) | at(a0, 1) << 8 | at(a1, 0) << 16 | at(a1, 1) << 24 | at(a2, 0) << 32 |
                           at(a2, 1) << 40 | at(a3, 0) << 48 | at(a3, 1) << 56;
        return _mm_cvtsi64_si128(int64_t(t));
    }

    // The next sixteen texels.
    __attribute__((target("avx2"))) __m128i Next(const uint8_t* texels)
    {
        const __m128i lo = Eight(texels, u, v);
        const __m128i hi = Eight(texels, _mm256_add_epi32(u, du8), _mm256_add_epi32(v, dv8));
        u = _mm256_add_epi32(u, du16);
        v = _mm256_add_epi32(v, dv16);
        return _mm_unpacklo_epi64(lo, hi);
    }
};

// The run's texels eight pixels a step, each texel read and stored on its own (no bytes
// gathered into a register), the last step only as far as the run goes.
__attribute__((target("avx2"))) inline void DrawTexels16(uint8_t* __restrict dst, int32_t n,
                                                        const uint8_t* __restrict texels, Texels16& run)
{
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        run.Store(dst + i, texels, run.u, run.v, 8);
        run.Store(dst + i + 8, texels, _mm256_add_epi32(run.u, run.du8), _mm256_add_epi32(run.v, run.dv8), 8);
        run.u = _mm256_add_epi32(run.u, run.du16);
        run.v = _mm256_add_epi32(run.v, run.dv16);
    }
    if (i + 8 <= n) {
        run.Store(dst + i, texels, run.u, run.v, 8);
        run.u = _mm256_add_epi32(run.u, run.du8);
        run.v = _mm256_add_epi32(run.v, run.dv8);
        i += 8;
    }
    if (i < n)
        run.Store(dst + i, texels, run.u, run.v, n - i);
}

__attribute__((target("avx2"))) inline void TexelRunAvx2Inline(uint8_t* __restrict dst, int32_t n,
                                                              const uint8_t* __restrict texels, int32_t width,
                                                              int32_t last, uint32_t u0, uint32_t v0, uint32_t du,
                                                              uint32_t dv)
{
    Texels16 run(width, last, u0, v0, du, dv);
    DrawTexels16(dst, n, texels, run);
}

__attribute__((target("avx2"))) void TexelRunAvx2(uint8_t* __restrict dst, int32_t n, const uint8_t* __restrict texels,
                                                  int32_t width, int32_t last, uint32_t u0, uint32_t v0, uint32_t du,
                                                  uint32_t dv)
{
    TexelRunAvx2Inline(dst, n, texels, width, last, u0, v0, du, dv);
}

__attribute__((target("avx2"))) void TexelBlocksAvx2(uint8_t* __restrict dst, const uint8_t* __restrict texels,
                                                     int32_t width, int32_t last, const TextureBlock* blocks,
                                                     int32_t count)
{
    for (int32_t k = 0; k < count; ++k) {
        const TextureBlock& b = blocks[k];
        Texels16 run(width, last, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&b.u0)));
        DrawTexels16(dst + b.at, b.n, texels, run);
    }
}

void TexelBlocksPlain(uint8_t* __restrict dst, const uint8_t* __restrict texels, int32_t width, int32_t last,
                      const TextureBlock* blocks, int32_t count)
{
    for (int32_t k = 0; k < count; ++k) {
        const TextureBlock& b = blocks[k];
        TexelRunPlain(dst + b.at, b.n, texels, width, last, b.u0, b.v0, b.du, b.dv);
    }
}

// The colour key over sixteen texels at a time: the frame keeps its pixel where the texel
// is 254.
__attribute__((target("avx2"))) void KeyedTexelRunAvx2(uint8_t* __restrict frame, int32_t n,
                                                       const uint8_t* __restrict texels, int32_t width, int32_t last,
                                                       uint32_t u0, uint32_t v0, uint32_t du, uint32_t dv)
{
    Texels16 run(width, last, u0, v0, du, dv);
    const __m128i key = _mm_set1_epi8(char(254));
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i t = run.Next(texels);
        __m128i* at = reinterpret_cast<__m128i*>(frame + i);
        _mm_storeu_si128(at, _mm_blendv_epi8(t, _mm_loadu_si128(at), _mm_cmpeq_epi8(t, key)));
    }
    // The rest eight pixels at a time, each texel read and kept or not on its own.
    for (; i < n; i += 8) {
        alignas(32) uint32_t a[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(a), run.Addresses(run.u, run.v));
        const int32_t count = n - i < 8 ? n - i : 8;
        for (int32_t k = 0; k < count; ++k) {
            const uint8_t t = texels[a[k]];
            frame[i + k] = t == 254 ? frame[i + k] : t;
        }
        run.u = _mm256_add_epi32(run.u, run.du8);
        run.v = _mm256_add_epi32(run.v, run.dv8);
    }
}

// The depth test, colour key, shade table and translucency with the masked writes of
// colour and depth in one pass, one loop for each combination: what the stages one by one
// give, pixel by pixel (each pixel reads only its own frame pixel and stored depth).
template <bool kTest, bool kKey, bool kShade, bool kTranslucent, bool kWrite>
void FusedStagesLoop(const StageSpan& s, int32_t n)
{
    const uint8_t* __restrict colour = s.colour;
    const uint16_t* __restrict depth = s.depth;
    uint8_t* __restrict frame = s.frame;
    uint16_t* __restrict stored = s.stored;
    const uint8_t* __restrict shade = s.shadeTable;
    for (int32_t i = 0; i < n; ++i) {
        uint8_t c = colour[i];
        bool pass = true;
        if constexpr (kTest)
            pass = depth[i] < stored[i];
        if constexpr (kKey)
            pass = pass && c != 254;
        if constexpr (kShade)
            c = shade[c];
        if constexpr (kTranslucent)
            c = gShadeTable[size_t(c) * 256 + frame[i]];
        if constexpr (kTest || kKey) {
            // A select, not a branch: the compiler vectorises what has no table lookup.
            frame[i] = pass ? c : frame[i];
            if constexpr (kWrite)
                stored[i] = pass ? depth[i] : stored[i];
        } else {
            frame[i] = c;
        }
    }
}

using FusedLoop = void (*)(const StageSpan&, int32_t);

template <size_t... I>
constexpr auto FusedLoopTable(std::index_sequence<I...>)
{
    return std::array<FusedLoop, sizeof...(I)>{
        FusedStagesLoop<bool(I & 1), bool(I & 2), bool(I & 4), bool(I & 8), bool(I & 16)>...};
}
constexpr auto kFusedLoops = FusedLoopTable(std::make_index_sequence<32>());

using TexelRunLoop = void (*)(uint8_t*, int32_t, const uint8_t*, int32_t, int32_t, uint32_t, uint32_t, uint32_t,
                              uint32_t);

using TexelBlocksLoop = void (*)(uint8_t*, const uint8_t*, int32_t, int32_t, const TextureBlock*, int32_t);

struct Loops {
    TexelRunLoop texels, keyed;
    TexelBlocksLoop blocks;
    bool fused;   // the stages in one pass
};

// The plain loops fuse nothing: the rasteriser runs the stages one by one.
constexpr Loops kPlainLoops = {TexelRunPlain, nullptr, TexelBlocksPlain, false};
// Without AVX2: the texels one at a time, the key and the stages fused.
constexpr Loops kSse2Loops = {TexelRunPlain, KeyedTexelRunScalar, TexelBlocksPlain, true};
constexpr Loops kAvx2Loops = {TexelRunAvx2, KeyedTexelRunAvx2, TexelBlocksAvx2, true};

bool HasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

// The loops in use: the fastest the processor runs, chosen once at start-up.
const Loops* sLoops = HasAvx2() ? &kAvx2Loops : &kSse2Loops;

inline int32_t LastTexel(int64_t lastTexel) { return lastTexel < 0x7FFFFFFF ? int32_t(lastTexel) : 0x7FFFFFFF; }



}  // namespace

bool UseSpanLoops(SpanLoops loops)
{
    switch (loops) {
    case SpanLoops::kFastest:
        sLoops = HasAvx2() ? &kAvx2Loops : &kSse2Loops;
        return true;
    case SpanLoops::kAvx2:
        if (!HasAvx2())
            return false;
        sLoops = &kAvx2Loops;
        return true;
    case SpanLoops::kSse2:
        sLoops = &kSse2Loops;
        return true;
    case SpanLoops::kPlain:
        break;
    }
    sLoops = &kPlainLoops;
    return true;
}

void TextureSpan(uint8_t* __restrict dst, int32_t n, const uint8_t* __restrict texels, int32_t width,
                 int64_t lastTexel, uint32_t u0, uint32_t v0, uint32_t du, uint32_t dv)
{
    const int32_t last = LastTexel(lastTexel);
    if (n > 0)
        sLoops->texels(dst, n, texels, width, last, u0, v0, du, dv);
}

bool KeyedTextureSpan(uint8_t* __restrict frame, int32_t n, const uint8_t* __restrict texels, int32_t width,
                      int64_t lastTexel, uint32_t u0, uint32_t v0, uint32_t du, uint32_t dv)
{
    if (!sLoops->keyed)
        return false;
    const int32_t last = LastTexel(lastTexel);
    if (n > 0)
        sLoops->keyed(frame, n, texels, width, last, u0, v0, du, dv);
    return true;
}

bool FusedStages(const StageSpan& span, int32_t n, bool test, bool key, bool shade, bool translucent, bool write)
{
    if (!sLoops->fused)
        return false;
    if (n > 0)
        kFusedLoops[size_t(test) | size_t(key) << 1 | size_t(shade) << 2 | size_t(translucent) << 3 |
                    size_t(write && (test || key)) << 4](span, n);
    return true;
}

void TextureBlocks(uint8_t* __restrict dst, const uint8_t* __restrict texels, int32_t width, int64_t lastTexel,
                   const TextureBlock* blocks, int32_t count)
{
    sLoops->blocks(dst, texels, width, LastTexel(lastTexel), blocks, count);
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
