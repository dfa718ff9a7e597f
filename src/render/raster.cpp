// The polygon rasteriser: the polygon loop, edge set-up and walking, the gradients, the
// colour and depth spans of each scanline with the pixel stages after them, point sprites
// and the depth-buffer clear. The per-pixel loops are in rasterspans.
#include "render/raster.h"

#include "render/graphicsoptions.h"
#include "render/palette.h"
#include "render/polygon.h"
#include "render/rasterspans.h"
#include "render/view.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <emmintrin.h>
#include <utility>

float gRasterReciprocals[kRasterMaxRow + 4];
uint8_t gOpaqueMaskRow[kRasterMaxRow + 4];
int32_t gRasterRefused = 0;

namespace {

// The line buffers: one scanline's span values, indexed by screen x.
uint8_t sColourLine[kRasterMaxRow + 8];
uint16_t sDepthLine[kRasterMaxRow + 4];
uint8_t sTextureLine[kRasterMaxRow + 4];
uint8_t sMaskLine[kRasterMaxRow + 4];

constexpr uint32_t kDepthFlags = kPolyDepthWrite | kPolyDepthTest | kPolyFog;
constexpr uint32_t kGradientFlags =
    kPolyTextured | kPolyShaded | kPolyPerspective | kDepthFlags | kPolyDepthRelief | kPolyLightMap;
constexpr uint32_t kColourLineFlags = kPolyDepthTest | kPolyLightMap | kPolyColourKey | kPolyShadeTable | kPolyTranslucent;
constexpr uint32_t kDepthLineFlags = kPolyDepthTest | kPolyDepthRelief | kPolyColourKey;
constexpr uint32_t kStageFlags = kColourLineFlags | kPolyFog;
constexpr uint32_t kKeyedOnlyMask = kPolyTextured | kPolyPerspective | kDepthFlags | kPolySecondTexture | kStageFlags;

constexpr float kFixedOne = 65536.0f;
constexpr int32_t kAffineLimit = 30000;
// Screen positions and texture coordinates keep their 16.16 form within 32 bits.
constexpr float kCoordinateLimit = 32767.0f;

// floor(v) modulo 2^32: the 16.16 word of a value. Values no word holds (and NaN) give
// 0x80000000, as an out-of-range conversion does on the processor, without undefined
// behaviour.
inline uint32_t FloorWord(float v)
{
    // Within the int32 range the truncation, less one for a negative fraction, is the
    // floor: past 2^24 every float is whole, so converting back is exact where it matters.
    if (v > -2147483648.0f && v < 2147483648.0f) {
        const int32_t t = int32_t(v);
        return uint32_t(t - int32_t(float(t) > v));
    }
    float f = std::floor(v);
    if (!(f >= -9.0e18f && f <= 9.0e18f))
        return 0x80000000u;
    return uint32_t(int64_t(f));
}

// floor(v) when it fits an int32, for the values whose overflow makes a polygon undrawable.
inline bool FloorFits(float v, int32_t* out)
{
    float f = std::floor(v);
    if (!(f >= -2147483648.0f && f < 2147483648.0f))
        return false;
    *out = int32_t(f);
    return true;
}

inline float Reciprocal(int32_t k) { return k <= kRasterMaxRow + 2 ? RasterReciprocal(k) : 1.0f / float(k); }

inline bool Finite(float v) { return std::isfinite(v); }

// The interpolated attributes; which ones a polygon uses follows from its flags. Four to a
// 16-byte row, so that an edge steps each row of them at once.
struct alignas(16) Attributes {
    float depth, u, v, shade;
    float u2, v2, unused[2];
};

struct Edge {
    int32_t first, last;   // scanlines covered, inclusive
    uint32_t x;            // 16.16, at the current scanline
    uint32_t slope;        // 16.16
    int32_t slopeInt;      // the slope's integer part, rounded down
    Attributes value;      // at the edge's pixel on the current scanline
    Attributes step;       // per scanline, without the carry's d/dx
    int32_t upper;         // the upper vertex

    int32_t Pixel() const { return (int32_t(x) >> 16) + 1; }
};

enum class Outcome { kDrawn, kSkipped, kRefused };

// What one polygon draws with.
struct PolygonSetup {
    uint32_t flags;
    uint8_t colour;
    const uint8_t* texels;
    int32_t width;
    int64_t lastTexel;
    const uint8_t* texels2;
    int32_t width2;
    int64_t lastTexel2;
    Attributes dx, dy;
    uint32_t du, dv, du2, dv2, dShade, dDepth;   // 16.16 per pixel
    const uint8_t* shadeTable;
    const uint8_t* blendTable;
};

// The target and the rows being drawn.
struct Target {
    uint8_t* bits;
    int32_t pitch;
    uint16_t* depth;
    int32_t depthWidth;
    int32_t width, height;   // what may be written
};

Edge sEdges[kRasterMaxPolygonVertices];

// d/dx and d/dy of each attribute from vertices 0, 1 and 2; false when the polygon has no
// area there or a gradient is not a number.
bool ComputeGradients(const Polygon& p, const float* const* values, float* dx, float* dy, int count)
{
    const PolyVertex* v0 = p.vertices[0];
    const PolyVertex* v1 = p.vertices[1];
    const PolyVertex* v2 = p.vertices[2];
    float d = (v1->x - v2->x) * (v0->y - v2->y) - (v0->x - v2->x) * (v1->y - v2->y);
    if (!(d != 0.0f) || !Finite(d))
        return false;
    for (int a = 0; a < count; ++a) {
        float a0 = values[a][0], a1 = values[a][1], a2 = values[a][2];
        dx[a] = ((a1 - a2) * (v0->y - v2->y) - (a0 - a2) * (v1->y - v2->y)) / d;
        dy[a] = -((a1 - a2) * (v0->x - v2->x) - (a0 - a2) * (v1->x - v2->x)) / d;
        if (!Finite(dx[a]) || !Finite(dy[a]))
            return false;
    }
    return true;
}

// Values of an attribute at the vertices.
float VertexDepth(const Polygon& p, int i) { return (p.flags & kPolyPerspective) ? p.vertices[i]->w : p.vertices[i]->z; }

inline bool OutsideAffineLimit(float v)
{
    float f = std::floor(v);
    return !(f >= float(-kAffineLimit) && f <= float(kAffineLimit));
}

// The gradients, range limits and fixed-point steps of a polygon: refused when a value is
// out of range, skipped when its texture gradients are; the second texture alone is
// dropped when only its gradients are out of range.
Outcome SetUpAttributes(const Polygon& p, PolygonSetup* s)
{
    const uint32_t f = s->flags;
    const int n = p.count;
    bool depth = f & (kPolyPerspective | kDepthFlags);
    bool uv = f & kPolyTextured;
    bool shade = (f & kPolyShaded) && !uv;
    bool uv2 = f & kPolySecondTexture;

    // Every value a polygon interpolates must be a number, and the texture coordinates
    // and shades must keep their 16.16 form.
    for (int i = 0; i < n; ++i) {
        if (depth && !Finite(VertexDepth(p, i)))
            return Outcome::kRefused;
        if (uv && !(std::fabs(p.attrib[i * 2]) <= kCoordinateLimit && std::fabs(p.attrib[i * 2 + 1]) <= kCoordinateLimit))
            return Outcome::kRefused;
        if (shade && !(std::fabs(p.attrib[i]) <= kCoordinateLimit))
            return Outcome::kRefused;
        if (uv2 && !(std::fabs(p.attrib2[i * 2]) <= kCoordinateLimit &&
                     std::fabs(p.attrib2[i * 2 + 1]) <= kCoordinateLimit))
            uv2 = false;
    }

    float depthV[3] = {}, uV[3] = {}, vV[3] = {}, shadeV[3] = {}, u2V[3] = {}, v2V[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (depth)
            depthV[i] = VertexDepth(p, i);
        if (uv) {
            uV[i] = p.attrib[i * 2];
            vV[i] = p.attrib[i * 2 + 1];
        }
        if (shade)
            shadeV[i] = p.attrib[i];
        if (uv2) {
            u2V[i] = p.attrib2[i * 2];
            v2V[i] = p.attrib2[i * 2 + 1];
        }
    }
    const float* values[6] = {depthV, uV, vV, shadeV, u2V, v2V};
    float dx[6], dy[6];
    if (!ComputeGradients(p, values, dx, dy, 6))
        return Outcome::kRefused;
    s->dx = {dx[0], dx[1], dx[2], dx[3], dx[4], dx[5], {}};
    s->dy = {dy[0], dy[1], dy[2], dy[3], dy[4], dy[5], {}};

    if (uv && !(f & kPolyPerspective) &&
        (OutsideAffineLimit(s->dy.u) || OutsideAffineLimit(s->dy.v) || OutsideAffineLimit(s->dx.u) ||
         OutsideAffineLimit(s->dx.v)))
        return Outcome::kSkipped;
    if (uv2 && (OutsideAffineLimit(s->dy.u2) || OutsideAffineLimit(s->dy.v2) || OutsideAffineLimit(s->dx.u2) ||
                OutsideAffineLimit(s->dx.v2)))
        uv2 = false;
    if (!uv2)
        s->flags &= ~kPolySecondTexture;

    s->du = FloorWord(s->dx.u * kFixedOne);
    s->dv = FloorWord(s->dx.v * kFixedOne);
    s->du2 = FloorWord(s->dx.u2 * kFixedOne);
    s->dv2 = FloorWord(s->dx.v2 * kFixedOne);
    s->dShade = FloorWord(s->dx.shade * kFixedOne);
    s->dDepth = FloorWord(s->dx.depth * kFixedOne);
    return Outcome::kDrawn;
}

// The edges of the polygon in order; their count, or -1 when a position or slope is out of
// range. Also the smallest first scanline with the first and last edge starting on it, and
// the largest last scanline.
int32_t BuildEdges(const Polygon& p, const PolygonSetup& s, bool attributes, int32_t* minFirst, int32_t* firstAtMin,
                   int32_t* lastAtMin, int32_t* maxLast)
{
    int32_t count = 0;
    *minFirst = 0x7FFFFFFF;
    *maxLast = -0x7FFFFFFF;
    *firstAtMin = *lastAtMin = -1;
    const bool uv = s.flags & kPolyTextured, shade = (s.flags & kPolyShaded) && !uv;
    const bool uv2 = s.flags & kPolySecondTexture;
    for (int32_t i = 0; i < p.count; ++i) {
        int32_t a = i, b = i + 1 < p.count ? i + 1 : 0;
        const PolyVertex* va = p.vertices[a];
        const PolyVertex* vb = p.vertices[b];
        int32_t ya = int32_t(std::floor(va->y)), yb = int32_t(std::floor(vb->y));
        if (ya == yb)
            continue;
        if (ya > yb) {
            std::swap(a, b);
            std::swap(va, vb);
            std::swap(ya, yb);
        }
        Edge& e = sEdges[count];
        e.first = ya + 1;
        e.last = yb;
        e.upper = a;
        float slope = (vb->x - va->x) / (vb->y - va->y);
        float yPrestep = float(e.first) - va->y;
        float x = va->x + slope * yPrestep;
        int32_t slope16, x16;
        if (!FloorFits(x * kFixedOne, &x16))
            return -1;
        // An edge on one scanline is never stepped: nearly level, its slope may be past any
        // 16.16 value without harm (terrain triangles seen edge-on have such edges).
        if (!FloorFits(slope * kFixedOne, &slope16)) {
            if (e.first != e.last)
                return -1;
            slope16 = 0;
        }
        e.slope = uint32_t(slope16);
        e.slopeInt = slope16 >> 16;
        e.x = uint32_t(x16);
        if (attributes) {
            float xPrestep = float(e.Pixel()) - va->x;
            const float slopeInt = float(e.slopeInt);
            auto start = [&](float value, float dx, float dy, float* at, float* step) {
                *at = value + dy * yPrestep + dx * xPrestep;
                *step = dy + dx * slopeInt;
            };
            e.value = {};
            e.step = {};
            start(VertexDepth(p, a), s.dx.depth, s.dy.depth, &e.value.depth, &e.step.depth);
            if (uv) {
                start(p.attrib[a * 2], s.dx.u, s.dy.u, &e.value.u, &e.step.u);
                start(p.attrib[a * 2 + 1], s.dx.v, s.dy.v, &e.value.v, &e.step.v);
            }
            if (shade)
                start(p.attrib[a], s.dx.shade, s.dy.shade, &e.value.shade, &e.step.shade);
            if (uv2) {
                start(p.attrib2[a * 2], s.dx.u2, s.dy.u2, &e.value.u2, &e.step.u2);
                start(p.attrib2[a * 2 + 1], s.dx.v2, s.dy.v2, &e.value.v2, &e.step.v2);
            }
        }
        if (e.first < *minFirst) {
            *minFirst = e.first;
            *firstAtMin = *lastAtMin = count;
        } else if (e.first == *minFirst) {
            *lastAtMin = count;
        }
        if (e.last > *maxLast)
            *maxLast = e.last;
        ++count;
    }
    return count;
}

// One scanline step of an edge: x by its slope and the attributes by their steps, plus
// their d/dx when the fraction of x carried. The right edge steps only depth, u, v and shade.
inline void StepEdge(Edge& e, const PolygonSetup& s, uint32_t f, bool left)
{
    int32_t before = int32_t(e.x) >> 16;
    e.x += e.slope;
    // Both sums are made and the carry picks one by a mask: the carries of an edge follow
    // no pattern a branch could predict.
    const uint32_t carry = 0u - uint32_t((int32_t(e.x) >> 16) - before - e.slopeInt != 0);
    if (!(f & kGradientFlags))
        return;
    // Each lane as the scalar sums give it; the lanes of attributes the polygon does not use
    // are stepped too, unread.
    const __m128 mask = _mm_castsi128_ps(_mm_set1_epi32(int32_t(carry)));
    auto step = [mask](float* value, const float* perLine, const float* perPixel) {
        const __m128 a = _mm_add_ps(_mm_load_ps(value), _mm_load_ps(perLine));
        const __m128 more = _mm_add_ps(a, _mm_load_ps(perPixel));
        _mm_store_ps(value, _mm_or_ps(_mm_and_ps(mask, more), _mm_andnot_ps(mask, a)));
    };
    step(&e.value.depth, &e.step.depth, &s.dx.depth);
    if (left && (f & kPolySecondTexture))
        step(&e.value.u2, &e.step.u2, &s.dx.u2);
}

// FloorWord of four values at once: the truncation, less one where it lies above the
// value; a value outside the int32 range (or NaN) takes FloorWord itself.
inline __m128i FloorWords4(__m128 v)
{
    const __m128i t = _mm_cvttps_epi32(v);
    __m128i words = _mm_add_epi32(t, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(t), v)));
    const __m128 inside = _mm_and_ps(_mm_cmpgt_ps(v, _mm_set1_ps(-2147483648.0f)), _mm_cmplt_ps(v, _mm_set1_ps(2147483648.0f)));
    if (_mm_movemask_ps(inside) != 0xF) {
        alignas(16) float in[4];
        alignas(16) uint32_t out[4];
        _mm_store_ps(in, v);
        for (int k = 0; k < 4; ++k)
            out[k] = FloorWord(in[k]);
        words = _mm_load_si128(reinterpret_cast<const __m128i*>(out));
    }
    return words;
}

// (U, V, W, 0) to (U / W, V / W, 1, 0): each lane's product with Z = 1 / W, as U x Z and
// V x Z one at a time would give it.
inline __m128 Project(__m128 uvw)
{
    const __m128 z = _mm_div_ps(_mm_set1_ps(1.0f), _mm_shuffle_ps(uvw, uvw, _MM_SHUFFLE(2, 2, 2, 2)));
    return _mm_mul_ps(uvw, z);
}

// The perspective-correct texture of a span from xl to xr (drawing only first .. end):
// exact values at each block of 16 and at the last pixel, affine steps between. Also the
// depth 1 / w at the last pixel (at the first, the caller's). U, V and W are stepped
// together, lane by lane as one at a time; the block ends are stepped along the whole span
// but divided and drawn only where the blocks meet the part drawn. A block's words (u0, v0,
// du, dv) stay in one register from their conversion to the block record.
float PerspectiveSpan(uint8_t* dst, const PolygonSetup& s, const Edge& left, const Edge& right, int32_t xl,
                      int32_t xr, int32_t first, int32_t end)
{
    constexpr int32_t kEnds = kRasterMaxRow / 16 + 4;   // blocks meeting a row, and one end
    __m128 at = _mm_setr_ps(left.value.u, left.value.v, left.value.depth, 0.0f);
    const __m128 step = _mm_setr_ps(16.0f * s.dx.u, 16.0f * s.dx.v, 16.0f * s.dx.depth, 0.0f);
    const __m128 one = _mm_set1_ps(kFixedOne), sixteenth = _mm_set1_ps(0.0625f);
    int32_t pos = xl;
    while (xr - pos > 16 && pos + 16 <= first) {
        at = _mm_add_ps(at, step);
        pos += 16;
    }
    TextureBlock blocks[kEnds];
    int32_t drawn = 0;
    // The block of n pixels from `from` whose start and steps are these, cut to first .. end.
    const bool cut = first != xl || end != xr;
    auto add = [&blocks, &drawn, first, end, one, cut](int32_t from, int32_t n, __m128 start, __m128 steps) {
        const __m128i words = FloorWords4(_mm_movelh_ps(_mm_mul_ps(start, one), _mm_mul_ps(steps, one)));
        if (!cut) {   // a span inside the target: every block drawn whole
            TextureBlock& b = blocks[drawn++];
            b.at = from;
            b.n = n;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(&b.u0), words);
            return;
        }
        const int32_t lo = from > first ? from : first, hi = from + n < end ? from + n : end;
        if (lo >= hi)
            return;
        TextureBlock& b = blocks[drawn++];
        b.at = lo;
        b.n = hi - lo;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&b.u0), words);
        if (lo > from) {   // cut on the left: the block's values at its first pixel drawn
            const uint32_t skip = uint32_t(lo - from);
            b.u0 += skip * b.du;
            b.v0 += skip * b.dv;
        }
    };
    __m128 e0 = Project(at);
    while (xr - pos > 16 && pos < end) {
        at = _mm_add_ps(at, step);
        const __m128 e1 = Project(at);
        add(pos, 16, e0, _mm_mul_ps(_mm_sub_ps(e1, e0), sixteenth));
        e0 = e1;
        pos += 16;
    }
    const float Ul = right.value.u - s.dx.u, Vl = right.value.v - s.dx.v, Wl = right.value.depth - s.dx.depth;
    const float Zl = 1.0f / Wl;
    if (xr - pos <= 16) {   // the last, shorter block
        const int32_t n = xr - pos;
        const __m128 last = _mm_mul_ps(_mm_setr_ps(Ul, Vl, 0.0f, 0.0f), _mm_set1_ps(Zl));
        add(pos, n, e0, _mm_mul_ps(_mm_sub_ps(last, e0), _mm_set1_ps(Reciprocal(n - 1))));
    }
    TextureBlocks(dst, s.texels, s.width, s.lastTexel, blocks, drawn);
    return Zl;
}

// One scanline of the polygon between the two edges: the colour and depth spans, then the
// pixel stages the flags f (the polygon's) select, each over the part of the span inside
// the target.
__attribute__((always_inline)) inline void DrawScanline(const Target& t, const PolygonSetup& s, uint32_t f,
                                                        const Edge& left, const Edge& right, int32_t y)
{
    const int32_t xl = left.Pixel(), xr = right.Pixel();
    const int32_t first = xl > 0 ? xl : 0;
    const int32_t end = xr < t.width ? xr : t.width;
    if (xl >= xr || first >= end)
        return;
    const int32_t n = end - first;
    const uint32_t skip = uint32_t(first - xl);   // pixels of the span left of the target
    uint8_t* frameRow = t.bits + ptrdiff_t(y) * t.pitch;
    uint16_t* depthRow = t.depth ? t.depth + ptrdiff_t(y) * t.depthWidth : nullptr;
    uint8_t* colour = (f & kColourLineFlags) ? sColourLine : frameRow;
    uint16_t* depth = (f & kDepthLineFlags) ? sDepthLine : depthRow;

    float zLast = 0.0f;
    bool haveZ = false;
    if (f & kPolyTextured) {
        if (f & kPolyPerspective) {
            zLast = PerspectiveSpan(colour, s, left, right, xl, xr, first, end);
            haveZ = true;
        } else {
            uint32_t u0 = FloorWord(left.value.u * kFixedOne), v0 = FloorWord(left.value.v * kFixedOne);
            // A keyed texture and nothing else: the fused loop writes the frame directly.
            if ((f & kKeyedOnlyMask) == (kPolyTextured | kPolyColourKey) &&
                KeyedTextureSpan(frameRow + first, n, s.texels, s.width, s.lastTexel, u0 + skip * s.du,
                                 v0 + skip * s.dv, s.du, s.dv))
                return;
            TextureSpan(colour + first, n, s.texels, s.width, s.lastTexel, u0 + skip * s.du, v0 + skip * s.dv, s.du,
                        s.dv);
        }
    } else if (f & kPolyShaded) {
        ShadeSpan(colour + first, n, FloorWord(left.value.shade * kFixedOne) + skip * s.dShade, s.dShade);
    } else {
        FillSpan(colour + first, n, s.colour);
    }

    if (f & kDepthFlags) {
        uint32_t d0, step;
        if (f & kPolyPerspective) {
            if (!haveZ)
                zLast = 1.0f / (right.value.depth - s.dx.depth);
            const float zFirst = 1.0f / left.value.depth;
            float a = zFirst * kFixedOne, b = zLast * kFixedOne;
            d0 = FloorWord(a);
            step = FloorWord((b - a) * Reciprocal(xr - xl + 1));
        } else {
            d0 = FloorWord(left.value.depth * kFixedOne);
            step = s.dDepth;
        }
        DepthSpan(depth + first, n, d0 + skip * step, step);
    }

    // A depth relief without any other stage still takes effect, with its depth write.
    if (!(f & (kStageFlags | kPolyDepthRelief)))
        return;
    // Without a second texture or fog the remaining stages and the writes take one pass.
    if (!(f & (kPolySecondTexture | kPolyFog)) &&
        FusedStages({colour + first, depth ? depth + first : nullptr, frameRow + first,
                     depthRow ? depthRow + first : nullptr,
                     s.shadeTable},
                    n, f & kPolyDepthTest, f & kPolyColourKey, f & kPolyShadeTable, f & kPolyTranslucent,
                    f & kPolyDepthWrite))
        return;
    uint8_t* mask = (f & (kPolyDepthTest | kPolyColourKey)) ? sMaskLine : gOpaqueMaskRow;
    if (f & kPolySecondTexture) {
        uint32_t u0 = FloorWord(left.value.u2 * kFixedOne), v0 = FloorWord(left.value.v2 * kFixedOne);
        TextureSpan(sTextureLine + first, n, s.texels2, s.width2, s.lastTexel2, u0 + skip * s.du2, v0 + skip * s.dv2,
                    s.du2, s.dv2);
        if (f & kPolyLightMap)
            LightMapSpan(colour + first, sTextureLine + first, s.blendTable, n);
        else
            ReliefSpan(depth + first, sTextureLine + first, n);
    }
    if (f & kPolyDepthTest)
        DepthTestSpan(mask + first, depth + first, depthRow + first, n);
    if (f & kPolyColourKey)
        ColourKeySpan(mask + first, colour + first, n, f & kPolyDepthTest);
    if (f & kPolyShadeTable)
        RemapSpan(colour + first, s.shadeTable, n);
    if (f & kPolyTranslucent)
        TranslucentSpan(colour + first, frameRow + first, n);
    if ((f & kPolyFog) && gFogTable)
        FogSpan(colour + first, depth + first, n);
    if (f & kColourLineFlags)
        MaskedColourWrite(frameRow + first, colour + first, mask + first, n);
    if ((f & kPolyDepthWrite) && (f & kDepthLineFlags))
        MaskedDepthWrite(depthRow + first, depth + first, mask + first, n);
}

// In place of a flag combination: the polygon's own flags, tested as the scanlines are drawn.
constexpr uint32_t kAnyFlags = 0xFFFFFFFFu;

// The scanlines from the top one down, each edge chain going on with its next edge where
// the current one ends. kFlags is the polygon's flags, or kAnyFlags.
template <uint32_t kFlags>
void WalkScanlines(const Target& t, const PolygonSetup& s, int32_t li, int32_t ri, int32_t edges, int32_t minFirst,
                   int32_t maxLast)
{
    const uint32_t f = kFlags == kAnyFlags ? s.flags : kFlags;
    for (int32_t y = minFirst;;) {
        if (y >= 0 && y < t.height)
            DrawScanline(t, s, f, sEdges[li], sEdges[ri], y);
        if (++y > maxLast)
            break;
        if (y > sEdges[li].last)
            li = li + 1 < edges ? li + 1 : 0;   // the left chain goes on with the next edge
        else
            StepEdge(sEdges[li], s, f, true);
        if (y > sEdges[ri].last)
            ri = ri > 0 ? ri - 1 : edges - 1;   // the right chain with the previous one
        else
            StepEdge(sEdges[ri], s, f, false);
    }
}

// WalkScanlines of the combination in kCombos equal to the polygon's flags, or of kAnyFlags
// where none is.
template <uint32_t... kCombos>
void WalkScanlinesFor(const Target& t, const PolygonSetup& s, int32_t li, int32_t ri, int32_t edges,
                      int32_t minFirst, int32_t maxLast)
{
    bool walked = ((s.flags == kCombos ? (WalkScanlines<kCombos>(t, s, li, ri, edges, minFirst, maxLast), true)
                                       : false) ||
                   ...);
    if (!walked)
        WalkScanlines<kAnyFlags>(t, s, li, ri, edges, minFirst, maxLast);
}

bool PositionInRange(const PolyVertex* v)
{
    return v && std::fabs(v->x) <= kCoordinateLimit && std::fabs(v->y) <= kCoordinateLimit;
}

Outcome DrawPolygon(const Polygon& p, uint32_t flags, Target t)
{
    if (p.count > kRasterMaxPolygonVertices)
        return Outcome::kRefused;
    if (p.count < 2 || !p.vertices)
        return Outcome::kSkipped;
    for (int32_t i = 0; i < p.count; ++i)
        if (!PositionInRange(p.vertices[i]))
            return Outcome::kRefused;
    if (flags & kDepthFlags) {
        if (!t.depth)
            return Outcome::kRefused;
        if (t.depthWidth < t.width)
            t.width = t.depthWidth;
    }

    PolygonSetup s{};
    s.flags = flags;
    s.colour = p.colour;
    if (flags & kPolyTextured) {
        const TextureRef* tex = p.texture;
        if (!tex || !tex->pixels || !tex->width || !tex->height || !p.attrib)
            return Outcome::kRefused;
        s.texels = tex->pixels;
        s.width = tex->width;
        s.lastTexel = int64_t(tex->width) * tex->height - 1;
    } else if ((flags & kPolyShaded) && !p.attrib) {
        return Outcome::kRefused;
    }
    if (flags & kPolySecondTexture) {
        const TextureRef* tex = p.texture2;
        if (tex && tex->pixels && tex->width && tex->height && p.attrib2) {
            s.texels2 = tex->pixels;
            s.width2 = tex->width;
            s.lastTexel2 = int64_t(tex->width) * tex->height - 1;
        } else {
            s.flags &= ~kPolySecondTexture;   // nothing to sample: drawn without it
        }
    }
    s.shadeTable = p.shadeTable ? p.shadeTable : gIdentityTable;
    s.blendTable = p.blendTable ? p.blendTable : gZeroTable;

    const bool attributes = s.flags & kGradientFlags;
    if (attributes) {
        if (p.count < 3)
            return Outcome::kSkipped;
        Outcome o = SetUpAttributes(p, &s);
        if (o != Outcome::kDrawn)
            return o;
    }

    int32_t minFirst, firstAtMin, lastAtMin, maxLast;
    int32_t edges = BuildEdges(p, s, attributes, &minFirst, &firstAtMin, &lastAtMin, &maxLast);
    if (edges < 0)
        return Outcome::kRefused;
    if (edges < 2)
        return Outcome::kSkipped;

    // Of the first and the last edge starting on the top scanline, the one further left
    // (then the one with the smaller slope, then the last) is the left edge.
    const Edge& a = sEdges[firstAtMin];
    const Edge& b = sEdges[lastAtMin];
    bool aLeft = int32_t(a.x) != int32_t(b.x) ? int32_t(a.x) < int32_t(b.x) : int32_t(a.slope) < int32_t(b.slope);
    int32_t li = aLeft ? firstAtMin : lastAtMin;
    int32_t ri = aLeft ? lastAtMin : firstAtMin;

    // The flag combinations most drawn have scanline loops of their own, with every test of
    // a flag settled when they are compiled; the rest share one that tests them.
    WalkScanlinesFor<kPolyTextured, kPolyTextured | kPolyPerspective, kPolyTextured | kPolyDepthWrite,
                     kPolyTextured | kPolyPerspective | kPolyDepthWrite, kPolyTextured | kPolyColourKey,
                     kPolyTextured | kPolyFog,
                     kPolyTextured | kPolyDepthWrite | kPolyDepthTest | kPolyShadeTable>(t, s, li, ri, edges,
                                                                                        minFirst, maxLast);
    return Outcome::kDrawn;
}

// The points of a point-sprite record as small depth-tested dots of its colour.
Outcome DrawPointSprites(const Polygon& p, const Target& t)
{
    if (!t.depth)
        return Outcome::kRefused;
    if (!p.points || !p.pointShown || p.count <= 0)
        return Outcome::kSkipped;
    const ViewParams& view = gViewParams;
    const float k = gViewSizeInverse;
    const int32_t width = t.width < t.depthWidth ? t.width : t.depthWidth;
    for (int32_t i = 0; i < p.count; ++i) {
        if (!p.pointShown[i])
            continue;
        const float* pt = p.points + i * 3;
        float depthScaled = pt[2] * k;
        if (!Finite(depthScaled) || !Finite(pt[0]) || !Finite(pt[1]))
            continue;
        float qf = std::floor(depthScaled * 0.042666666f);
        if (!(qf > 10.0f && qf <= 640.0f))
            continue;
        int32_t q = int32_t(qf);
        int64_t d = int64_t(std::floor(depthScaled));
        float r = RasterReciprocal(q + 1);
        float fx = std::floor(view.centreX - pt[0] * view.focal * 0.042666666f * r);
        float fy = std::floor(view.centreY - pt[1] * view.focal * view.aspect * 0.042666666f * r);
        if (!(std::fabs(fx) <= kCoordinateLimit && std::fabs(fy) <= kCoordinateLimit))
            continue;
        const int32_t sx = int32_t(fx), sy = int32_t(fy);
        const int32_t size = t.depthWidth == 320 ? q : q >> 1;

        // The dot's colour and depth rectangles (inclusive) and where its centre may lie.
        int32_t cx0, cx1, cy0, cy1, dx1, minX, maxX, minY, maxY;
        const int32_t l = view.leftInt, tp = view.topInt, rt = view.rightInt, bt = view.bottomInt;
        if (size > 100) {
            cx0 = cx1 = sx, cy0 = cy1 = sy, dx1 = sx;
            minX = l, maxX = rt - 1, minY = tp, maxY = bt - 1;
        } else if (size > 50) {
            cx0 = sx, cx1 = sx + 1, cy0 = sy, cy1 = sy + 1, dx1 = cx1;
            minX = l, maxX = rt - 2, minY = tp, maxY = bt - 2;
        } else if (size > 30) {
            cx0 = sx - 1, cx1 = sx + 1, cy0 = sy - 1, cy1 = sy + 1, dx1 = cx1;
            minX = l + 1, maxX = rt - 2, minY = tp + 1, maxY = bt - 2;
        } else {
            cx0 = sx - 1, cx1 = sx + 1, cy0 = sy - 1, cy1 = sy + 2, dx1 = sx + 2;
            minX = l + 1, maxX = rt - 3, minY = tp + 1, maxY = bt - 3;
        }
        if (sx < minX || sx >= maxX || sy < minY || sy >= maxY)
            continue;
        // Never outside the target, whatever the view says.
        if (cx0 < 0 || dx1 >= width || cy0 < 0 || cy1 >= t.height)
            continue;
        if (!(int64_t(t.depth[ptrdiff_t(sy) * t.depthWidth + sx]) > d))
            continue;
        const uint16_t stored = uint16_t(d);
        for (int32_t y = cy0; y <= cy1; ++y) {
            uint16_t* depthRow = t.depth + ptrdiff_t(y) * t.depthWidth;
            uint8_t* frameRow = t.bits + ptrdiff_t(y) * t.pitch;
            for (int32_t x = cx0; x <= dx1; ++x)
                depthRow[x] = stored;
            for (int32_t x = cx0; x <= cx1; ++x)
                frameRow[x] = p.colour;
        }
    }
    return Outcome::kDrawn;
}

}  // namespace

void RasterizePolygons(uint8_t* bits, int32_t pitch, uint16_t* depthBuffer, int32_t depthWidth, Polygon* list,
                       int32_t targetWidth, int32_t targetHeight)
{
    if (!bits || targetWidth <= 0 || targetHeight <= 0)
        return;
    const Target t = {bits, pitch, depthBuffer, depthWidth, targetWidth < kRasterMaxRow ? targetWidth : kRasterMaxRow,
                      targetHeight};
    for (Polygon* p = list; p; p = p->next) {
        const uint32_t flags = p->flags & kPolyRasterFlags;
        Outcome o = (flags & kPolyPointSprites) ? DrawPointSprites(*p, t) : DrawPolygon(*p, flags, t);
        if (o == Outcome::kRefused)
            ++gRasterRefused;
    }
}

int32_t InitRasterTables()
{
    gRasterReciprocals[0] = 0.0f;
    gRasterReciprocals[1] = 0.0f;
    for (int32_t k = 1; k <= kRasterMaxRow + 2; ++k)
        gRasterReciprocals[k + 1] = 1.0f / float(k);
    memset(gOpaqueMaskRow, 0xFF, sizeof gOpaqueMaskRow);
    return 1;
}

void ClearDepthBuffer(uint16_t* buffer, int32_t bytes)
{
    if (buffer && bytes > 0)
        memset(buffer, 0xFF, size_t(bytes));
}
