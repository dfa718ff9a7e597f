// The rasteriser's per-span loops: the colour and depth spans and the pixel stages, one
// plain loop per kind over n pixels of contiguous memory, with no call or branch on the
// kind inside. Fixed-point values are 16.16 in 32-bit words: pixel i of a span takes
// start + i * step (modulo 2^32), which is what stepping the value pixel by pixel with
// carries into the integer part gives. Used by the rasteriser only.
#pragma once
#include <cstddef>
#include <cstdint>

// dst[i] = colour.
void FillSpan(uint8_t* dst, int32_t n, uint8_t colour);
// dst[i] = the low byte of the integer part of s0 + i * step.
void ShadeSpan(uint8_t* dst, int32_t n, uint32_t s0, uint32_t step);
// dst[i] = the low 16 bits of the integer part of d0 + i * step.
void DepthSpan(uint16_t* dst, int32_t n, uint32_t d0, uint32_t step);
// Which loops draw the spans: the fastest the processor runs (chosen at start-up), those
// of AVX2 (sixteen texels a step) or of SSE2 (one texel a step), both with the colour key
// fused into the texel run and the stages after the spans in one pass; or the plain loops
// of one pixel and one stage at a time, which give the same bytes. Returns whether the
// loops asked for run on this processor (the loops in use stay otherwise).
enum class SpanLoops { kFastest, kAvx2, kSse2, kPlain };
bool UseSpanLoops(SpanLoops loops);

// dst[i] = texels[row v * width + column u] of u0 + i * du and v0 + i * dv (integer parts
// signed, the address modulo 2^32), the address kept within 0 .. lastTexel.
void TextureSpan(uint8_t* dst, int32_t n, const uint8_t* texels, int32_t width, int64_t lastTexel, uint32_t u0,
                 uint32_t v0, uint32_t du, uint32_t dv);

// TextureSpan's texels straight into the frame, leaving the pixels whose texel is colour
// 254; false (nothing drawn) when the loops in use have no such fused loop.
bool KeyedTextureSpan(uint8_t* frame, int32_t n, const uint8_t* texels, int32_t width, int64_t lastTexel, uint32_t u0,
                      uint32_t v0, uint32_t du, uint32_t dv);

// A span's lines and rows for the stages in one pass, each from the span's first pixel.
struct StageSpan {
    const uint8_t* colour;
    const uint16_t* depth;
    uint8_t* frame;
    uint16_t* stored;
    const uint8_t* shadeTable;
};
// The depth test, colour key, shade table and translucency (those asked for) and the masked
// writes of colour and (with write, when tested or keyed) depth, in one pass: what
// DepthTestSpan, ColourKeySpan, RemapSpan, TranslucentSpan, MaskedColourWrite and
// MaskedDepthWrite give in turn. False (nothing drawn) when the loops in use run the
// stages one by one.
bool FusedStages(const StageSpan& span, int32_t n, bool test, bool key, bool shade, bool translucent, bool write);

// One run of a span drawn by TextureBlocks: n pixels from dst + at, as TextureSpan draws them.
// The four words follow one another, so that the fast loops move them as one 16-byte value.
struct TextureBlock {
    int32_t at, n;
    uint32_t u0, v0, du, dv;
};
static_assert(offsetof(TextureBlock, dv) == offsetof(TextureBlock, u0) + 12 && sizeof(TextureBlock) == 24);
// TextureSpan for each block in turn, all of one texture.
void TextureBlocks(uint8_t* dst, const uint8_t* texels, int32_t width, int64_t lastTexel, const TextureBlock* blocks,
                   int32_t count);

// mask[i] = 0xFF where depth[i] < stored[i], else 0: equal depths fail.
void DepthTestSpan(uint8_t* mask, const uint16_t* depth, const uint16_t* stored, int32_t n);
// The colour key: 0 for colour 254, 0xFF for every other colour (the colour-key table),
// stored into the mask or, with combine, ANDed into it.
void ColourKeySpan(uint8_t* mask, const uint8_t* colour, int32_t n, bool combine);
// colour[i] = table[colour[i]].
void RemapSpan(uint8_t* colour, const uint8_t* table, int32_t n);
// colour[i] = row colour[i] of the shade table applied to frame[i].
void TranslucentSpan(uint8_t* colour, const uint8_t* frame, int32_t n);
// colour[i] = row blend[texel[i]] of the shade table applied to colour[i].
void LightMapSpan(uint8_t* colour, const uint8_t* texels, const uint8_t* blend, int32_t n);
// depth[i] -= 4 * texel[i], modulo 65536.
void ReliefSpan(uint16_t* depth, const uint8_t* texels, int32_t n);
// colour[i] = its fog row's entry, the row chosen once per four pixels from the depth
// (groups of 16 from the start while more than 16 remain, then one ending at the end).
void FogSpan(uint8_t* colour, const uint16_t* depth, int32_t n);
// frame[i] = colour[i] where mask[i] is not 0.
void MaskedColourWrite(uint8_t* frame, const uint8_t* colour, const uint8_t* mask, int32_t n);
// stored[i] = depth[i] where mask[i] is not 0.
void MaskedDepthWrite(uint16_t* stored, const uint16_t* depth, const uint8_t* mask, int32_t n);
