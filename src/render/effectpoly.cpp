// The effect-polygon rasteriser: the reciprocal table, the list, the six fillers over one
// scan, the gradient rectangle, the rotated disc and the textured span.
#include "render/effectpoly.h"

#include "platform/newnew.h"
#include "render/palette.h"
#include "render/polygon.h"
#include "render/view.h"
#include "ui/display.h"
#include "world/maths/util3d.h"

#include <cmath>

// Scan-converts convex polygons into an 8-bit frame, and paints a colour-ramp rectangle and a
// rotated textured disc with the same 16.16 reciprocals. DrawEffectPolygons checks each listed
// record, truncates its corners and picks one of six fillers; these all run the Scan template,
// which walks a left and a right chain of edges down the rows and cuts each row with ClipRow. The
// reciprocal table has to be built first: while its pointer is null, the polygons, the rectangle
// and the disc draw nothing. The polygon fillers take their target as arguments, the 2D fills from
// the surface description.
uint32_t* gEffectRecipTable = nullptr;
EffectPolygon* gEffectPolygonHead = nullptr;
EffectPolygon* gEffectPolygonTail = nullptr;

namespace {

// 32-bit results of wider products, as the 32-bit arithmetic of the steps wraps.
inline int32_t Wrap(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// The view's left and right edges as the fills clip to them, and the target's width.
struct Columns {
    // ClipRow takes left as inclusive and right as exclusive.
    float left, right;
    int32_t width;
};
Columns ViewColumns(int32_t width) { return {gViewParams.left, gViewParams.right, width}; }

// The ends of one row after clipping; false when nothing of it is left. The values are
// re-interpolated at moved ends (the depth is not).
bool ClipRow(const Columns& c, int32_t& xl, int32_t& xr, int32_t& vl, int32_t& vr, bool interpolate)
{
    // Reads the ends and values as they stand at the call, so below each value is moved before its
    // end. With xl 10, xr 20 and values 0 to 10.0, a left edge at 15 gives 5.0.
    auto at = [&](int32_t x) { return Wrap(int64_t(vl) + int64_t(x - xl) * (int64_t(vr) - vl) / (xr - xl)); };
    if (float(xl) < c.left) {
        if (float(xr) < c.left)
            return false;
        int32_t nx = int32_t(c.left);
        if (interpolate && xr != xl)
            vl = at(nx);
        xl = nx;
    }
    if (float(xl) >= c.right)
        return false;
    if (float(xr) >= c.right) {
        int32_t nx = int32_t(c.right) - 1;
        if (interpolate && xr != xl)
            vr = at(nx);
        xr = nx;
    }
    // Never outside the target, whatever the view says.
    if (xl < 0) {
        if (xr < 0)
            return false;
        if (interpolate && xr != xl)
            vl = at(0);
        xl = 0;
    }
    if (xr >= c.width) {
        if (xl >= c.width)
            return false;
        if (interpolate && xr != xl)
            vr = at(c.width - 1);
        xr = c.width - 1;
    }
    // A fractional right edge can push the right end past the left one: with right at 100.5, a row
    // from 100 to 101 gets xr 99 and is dropped here. Ends that arrive crossed are dropped too.
    return xr >= xl;
}

// kFlat takes the first corner's value for the whole polygon; the other two interpolate the values
// along the edges and across each row.
enum class Fill { kFlat, kShaded, kTranslucent };

// One side of the polygon between two corner rows, holding its position on the current row. lowerY
// is the first row it no longer covers.
struct Edge {
    int32_t lowerY;
    int32_t x, slope;           // 16.16
    int32_t value, valueSlope;  // 16.16
    // A depth of 32768 or more fills the top bit once shifted, hence unsigned.
    uint32_t depth;             // 16.16, unsigned
    int32_t depthSlope;
};

// Needs lower.y below upper.y on the screen. A slope is the difference times the rounded-down
// reciprocal of the height: 10 columns over 4 rows is 10 x 16384 = 163840, or 2.5 a row.
// Coordinates are shifted as unsigned because they may be negative.
Edge MakeEdge(const EffectCorner& upper, const EffectCorner& lower)
{
    const uint32_t r = EffectReciprocal(lower.y - upper.y);
    return {lower.y,
            int32_t(uint32_t(upper.x) << 16),
            Wrap(int64_t(lower.x - upper.x) * r),
            int32_t(uint32_t(upper.value) << 16),
            Wrap(int64_t(int32_t(lower.value) - upper.value) * r),
            uint32_t(upper.z) << 16,
            Wrap(int64_t(int32_t(lower.z) - int32_t(upper.z)) * r)};
}

// The edges of one chain from the top corner to the bottom one, stepping the corner index
// by dir; false when the chain turns back up (the polygon is not convex).
bool BuildChain(const EffectCorner* c, int32_t n, int32_t top, int32_t bottom, int32_t dir, Edge* edges, int32_t* count)
{
    *count = 0;
    // The step limit bounds the walk to one turn round the polygon, and adding n keeps the index
    // from going negative when dir is -1.
    for (int32_t i = top, steps = 0; i != bottom && steps < n; ++steps) {
        int32_t j = (i + dir + n) % n;
        if (c[j].y < c[i].y)
            return false;
        // A level edge covers no row, so it is left out; the next edge still starts on the same
        // row.
        if (c[j].y != c[i].y)
            edges[(*count)++] = MakeEdge(c[i], c[j]);
        i = j;
    }
    return true;
}

struct Target {
    uint8_t* bits;
    int32_t pitch;
    uint16_t* depth;
    int32_t depthPitch;
    int32_t width, height;
};

// For the square (0,0), (10,0), (10,10), (0,10) the top is corner 0 and the bottom corner 2. Each
// chain keeps one upright edge, at x 0 and x 10, so rows 0 to 9 are drawn, 11 pixels each.
template <Fill kFill, bool kDepth>
void Scan(const Target& t, const EffectCorner* c, int32_t n)
{
    // Two corners bound no area: nothing, as for corners on one row.
    if (!gEffectRecipTable || !t.bits || n < 3 || n > kEffectMaxCorners || (kDepth && !t.depth))
        return;
    int32_t top = 0, bottom = 0;
    // Strict comparisons keep the first of several corners on the same extreme row; the level edge
    // between them is then dropped by BuildChain.
    for (int32_t i = 1; i < n; ++i) {
        if (c[i].y < c[top].y)
            top = i;
        if (c[i].y > c[bottom].y)
            bottom = i;
    }
    Edge left[kEffectMaxCorners], right[kEffectMaxCorners];
    int32_t nl = 0, nr = 0;
    // With clockwise corners and y down, rising indices run down the right side and falling ones
    // down the left.
    if (!BuildChain(c, n, top, bottom, -1, left, &nl) || !BuildChain(c, n, top, bottom, 1, right, &nr))
        return;
    if (nl + nr < 2 || nl == 0 || nr == 0)
        return;
    // Only the clockwise winding is drawn.
    if (right[0].x < left[0].x || (right[0].x == left[0].x && right[0].slope < left[0].slope))
        return;

    const Columns columns = ViewColumns(t.width);
    const uint8_t flat = c[0].value;
    int32_t li = 0, ri = 0;
    Edge L = left[0], R = right[0];
    for (int32_t y = c[top].y;;) {
        // Both edges hold over the rows down to the nearer lower end, so the inner loop needs no
        // edge change.
        const int32_t end = L.lowerY < R.lowerY ? L.lowerY : R.lowerY;
        for (; y < end; ++y) {
            if (y >= t.height)
                return;
            // Rows above the target are not drawn but still step the edges below, so that row 0
            // starts at the right place.
            if (y >= 0) {
                int32_t xl = L.x >> 16, xr = R.x >> 16;
                int32_t vl = L.value, vr = R.value;
                const bool interpolate = kFill != Fill::kFlat;
                if (ClipRow(columns, xl, xr, vl, vr, interpolate)) {
                    const int32_t count = xr - xl + 1;
                    // Divides by the pixel count, not by the gaps between pixels, so the right
                    // value is approached but not reached: 0 to 8.0 over 8 pixels steps by 1.0 and
                    // ends on 7.
                    const uint32_t recip = EffectReciprocal(count);
                    const int32_t vstep = MulFixed(vr - vl, int32_t(recip));
                    const int32_t dstep = MulFixed(Wrap(int64_t(R.depth) - int64_t(L.depth)), int32_t(recip));
                    uint8_t* row = t.bits + ptrdiff_t(y) * t.pitch + xl;
                    uint16_t* stored = kDepth ? t.depth + ptrdiff_t(y) * t.depthPitch + xl : nullptr;
                    uint32_t value = uint32_t(vl), depth = L.depth;
                    for (int32_t i = 0; i < count; ++i, value += uint32_t(vstep), depth += uint32_t(dstep)) {
                        const uint16_t d = uint16_t(depth >> 16);
                        // Only a smaller depth passes; at an equal depth the earlier pixel stays.
                        if (kDepth && !(d < stored[i]))
                            continue;
                        if constexpr (kFill == Fill::kFlat) {
                            row[i] = flat;
                        } else if constexpr (kFill == Fill::kShaded) {
                            row[i] = uint8_t(int32_t(value) >> 16);
                        } else {
                            // Level 0 selects row 16, and levels from 239 up share row 255. The
                            // pixel already in the frame selects the column.
                            int32_t shade = 16 + (int32_t(value) >> 16);
                            shade = shade < 0 ? 0 : shade > 255 ? 255 : shade;
                            row[i] = gShadeTable[shade * 256 + row[i]];
                        }
                        // Translucent pixels leave the depth as it was, so polygons drawn later
                        // are tested against what lies behind them.
                        if (kDepth && kFill != Fill::kTranslucent)
                            stored[i] = d;
                    }
                }
            }
            L.x = Wrap(int64_t(L.x) + L.slope), R.x = Wrap(int64_t(R.x) + R.slope);
            L.value = Wrap(int64_t(L.value) + L.valueSlope), R.value = Wrap(int64_t(R.value) + R.valueSlope);
            L.depth += uint32_t(L.depthSlope), R.depth += uint32_t(R.depthSlope);
        }
        // Both edges can end on the same row, so each is tested separately. Running out of edges
        // on either side ends the polygon, which leaves its bottom row undrawn.
        if (L.lowerY == y) {
            if (++li >= nl)
                return;
            // The new edge starts from its own corner, so the rounding of the previous slope is
            // not carried past it.
            L = left[li];
        }
        if (R.lowerY == y) {
            if (++ri >= nr)
                return;
            R = right[ri];
        }
    }
}

// The locked surface the 2D fills draw into.
bool Surface(uint8_t** bits, int32_t* pitch, int32_t* width, int32_t* height)
{
    *bits = gSurfaceDesc.pixels;
    *pitch = gSurfaceDesc.pitch;
    *width = gSurfaceDesc.width < gScreenWidth ? gSurfaceDesc.width : gScreenWidth;
    *height = gSurfaceDesc.height < gScreenHeight ? gSurfaceDesc.height : gScreenHeight;
    return *bits && *width > 0 && *height > 0;
}

}  // namespace

// The product is taken in 64 bits before the shift: 3.0 x 0.5 is 196608 x 32768 >> 16 = 98304, or
// 1.5.
int32_t MulFixed(int32_t a, int32_t b) { return Wrap((int64_t(a) * int64_t(b)) >> 16); }

uint32_t EffectReciprocal(int32_t n)
{
    // Keeps zero from the division and negative counts from indexing the table.
    if (n <= 0)
        return 0;
    // Counts past the table (tall off-screen edges, the widest mode's spans) by its rule.
    return n < kEffectRecipEntries && gEffectRecipTable ? gEffectRecipTable[n] : 65536u / uint32_t(n);
}

int BuildEffectRecipTable()
{
    // Releases an earlier table first, so a repeated call does not leak it.
    FreeEffectRecipTable();
    gEffectRecipTable = static_cast<uint32_t*>(PoolAlloc(sizeof(uint32_t) * kEffectRecipEntries));
    if (!gEffectRecipTable)
        return 0;
    // Set apart because the loop's rule would divide by zero.
    gEffectRecipTable[0] = 0;
    for (int32_t n = 1; n < kEffectRecipEntries; ++n)
        gEffectRecipTable[n] = 65536u / uint32_t(n);
    return 1;
}

int FreeEffectRecipTable()
{
    if (gEffectRecipTable)
        PoolFree(gEffectRecipTable);
    // The null pointer is also what tells the drawing functions to do nothing.
    gEffectRecipTable = nullptr;
    return 1;
}

// Only forgets the list; the records are linked in place and not released here.
void ResetEffectPolygons() { gEffectPolygonHead = gEffectPolygonTail = nullptr; }

// Appends, so drawing follows the order of adding. A record may be added only once between resets:
// adding the tail again would link it to itself and the walk in DrawEffectPolygons would not end.
void AddEffectPolygon(EffectPolygon* p)
{
    if (!p)
        return;
    p->next = nullptr;
    if (gEffectPolygonTail)
        gEffectPolygonTail->next = p;
    else
        gEffectPolygonHead = p;
    gEffectPolygonTail = p;
}

// The variants without depth pass a null depth buffer, which Scan accepts only when its kDepth is
// false.
void FillEffectFlat(uint8_t* bits, int32_t pitch, const EffectCorner* c, int32_t n, int32_t w, int32_t h)
{
    Scan<Fill::kFlat, false>({bits, pitch, nullptr, 0, w, h}, c, n);
}
void FillEffectShaded(uint8_t* bits, int32_t pitch, const EffectCorner* c, int32_t n, int32_t w, int32_t h)
{
    Scan<Fill::kShaded, false>({bits, pitch, nullptr, 0, w, h}, c, n);
}
void FillEffectTranslucent(uint8_t* bits, int32_t pitch, const EffectCorner* c, int32_t n, int32_t w, int32_t h)
{
    Scan<Fill::kTranslucent, false>({bits, pitch, nullptr, 0, w, h}, c, n);
}
void FillEffectFlatDepth(uint8_t* bits, int32_t pitch, uint16_t* depth, int32_t depthPitch, const EffectCorner* c,
                         int32_t n, int32_t w, int32_t h)
{
    Scan<Fill::kFlat, true>({bits, pitch, depth, depthPitch, w, h}, c, n);
}
void FillEffectShadedDepth(uint8_t* bits, int32_t pitch, uint16_t* depth, int32_t depthPitch, const EffectCorner* c,
                           int32_t n, int32_t w, int32_t h)
{
    Scan<Fill::kShaded, true>({bits, pitch, depth, depthPitch, w, h}, c, n);
}
void FillEffectTranslucentDepth(uint8_t* bits, int32_t pitch, uint16_t* depth, int32_t depthPitch,
                                const EffectCorner* c, int32_t n, int32_t w, int32_t h)
{
    Scan<Fill::kTranslucent, true>({bits, pitch, depth, depthPitch, w, h}, c, n);
}

void DrawEffectPolygons(uint8_t* bits, int32_t pitch, uint16_t* depth, int32_t depthPitch, EffectPolygon* first,
                        int32_t width, int32_t height)
{
    if (!gEffectRecipTable || !bits)
        return;
    for (EffectPolygon* p = first; p; p = p->next) {
        const int32_t n = p->count;
        if (n < 1 || n > kEffectMaxCorners || !p->vertices)
            continue;
        EffectCorner corners[kEffectMaxCorners];
        bool usable = true;
        // One unusable corner drops the whole polygon, since leaving out just that corner would
        // change its shape.
        for (int32_t k = n - 1; k >= 0 && usable; --k) {
            const PolyVertex& v = p->vertices[p->indices[k]];
            // The bounds are those of truncation towards zero: -32768.5 still becomes -32768, and
            // a depth of -0.5 becomes 0. Values beyond them, or not finite, have no defined
            // conversion to 16 bits.
            usable = std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && v.x > -32769.0f &&
                     v.x < 32768.0f && v.y > -32769.0f && v.y < 32768.0f && v.z > -1.0f && v.z < 65536.0f;
            if (usable)
                corners[k] = {int16_t(v.x), int16_t(v.y), uint16_t(v.z), p->values[k]};
        }
        if (!usable)
            continue;
        const bool withDepth = (p->flags & kEffectDepth) != 0;
        // Shaded wins when both the shaded and translucent bits are set; with neither the fill is
        // flat.
        if (p->flags & kEffectShaded) {
            if (withDepth)
                FillEffectShadedDepth(bits, pitch, depth, depthPitch, corners, n, width, height);
            else
                FillEffectShaded(bits, pitch, corners, n, width, height);
        } else if (p->flags & kEffectTranslucent) {
            if (withDepth)
                FillEffectTranslucentDepth(bits, pitch, depth, depthPitch, corners, n, width, height);
            else
                FillEffectTranslucent(bits, pitch, corners, n, width, height);
        } else if (withDepth) {
            FillEffectFlatDepth(bits, pitch, depth, depthPitch, corners, n, width, height);
        } else {
            FillEffectFlat(bits, pitch, corners, n, width, height);
        }
    }
}

void FillGradientRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t c0, uint8_t c1)
{
    uint8_t* bits;
    int32_t pitch, width, height;
    if (!gEffectRecipTable || !Surface(&bits, &pitch, &width, &height))
        return;
    const Columns columns = ViewColumns(width);
    for (int32_t y = y0; y <= y1; ++y) {
        if (float(y) < gViewParams.top)
            continue;
        // Rows only go down from here, so the first one below the view or the target ends the
        // fill.
        if (float(y) >= gViewParams.bottom || y >= height)
            return;
        if (y < 0)
            continue;
        // ClipRow changes the ends and values in place, so every row starts again from the full
        // rectangle.
        int32_t xl = x0, xr = x1;
        int32_t vl = int32_t(uint32_t(c0) << 16), vr = int32_t(uint32_t(c1) << 16);
        if (!ClipRow(columns, xl, xr, vl, vr, true))
            continue;
        const int32_t count = xr - xl + 1;
        const int32_t step = MulFixed(vr - vl, int32_t(EffectReciprocal(count)));
        uint8_t* row = bits + ptrdiff_t(y) * pitch + xl;
        uint32_t value = uint32_t(vl);
        for (int32_t i = 0; i < count; ++i, value += uint32_t(step))
            row[i] = uint8_t(value >> 16);
    }
}

void DrawTexturedSpan(uint8_t* row, const uint8_t* texels, int32_t rowLength, int32_t textureHeight, int32_t xl,
                      int32_t xr, int32_t ul, int32_t vl, int32_t ur, int32_t vr)
{
    uint8_t* bits;
    int32_t pitch, width, height;
    if (!row || !texels || rowLength <= 0 || textureHeight <= 0 || !Surface(&bits, &pitch, &width, &height))
        return;
    // A span that passes has at least one pixel on the row, so if either end is clipped below, the
    // two ends differ and the divisor is not zero.
    if (xr < 0 || xl >= width || xl > xr)
        return;
    if (xl < 0) {
        ul = Wrap(int64_t(ul) - (int64_t(ur) - ul) * xl / (xr - xl));
        xl = 0;
    }
    if (xr >= width) {
        ur = Wrap(int64_t(ul) + int64_t(width - 1 - xl) * (int64_t(ur) - ul) / (xr - xl));
        xr = width - 1;
    }
    const int32_t count = xr - xl + 1;
    // A 16.16 difference times this 16.16 reciprocal is a 32.32 step: 8.0 texels over 8 pixels is
    // 524288 x 8192, exactly 1 texel a pixel.
    const int64_t recip = EffectReciprocal(count);
    // u and v in 32.32, stepped per pixel; the texel address kept inside the texture.
    const int64_t du = (int64_t(ur) - ul) * recip, dv = (int64_t(vr) - vl) * recip;
    int64_t u = int64_t(uint64_t(uint32_t(ul)) << 16), v = int64_t(uint64_t(uint32_t(vl)) << 16);
    const int64_t last = int64_t(rowLength) * textureHeight - 1;
    for (int32_t i = 0; i < count; ++i, u += du, v += dv) {
        int64_t at = (v >> 32) * rowLength + (u >> 32);
        // The limit is on the address, not on each coordinate: with rows of 64 texels, u 70 and v
        // 2 give 198, which is column 6 of row 3.
        at = at < 0 ? 0 : at > last ? last : at;
        row[xl + i] = texels[at];
    }
}

void DrawRotatedDisc(int32_t cx, int32_t cy, int32_t r, int32_t rowLength, const uint8_t* texels,
                     int32_t textureHeight, int32_t tu, int32_t tv, float scale, int32_t angle)
{
    uint8_t* bits;
    int32_t pitch, width, height;
    if (!gEffectRecipTable || r < 0 || !Surface(&bits, &pitch, &width, &height))
        return;
    rowLength &= 0xFFFF;
    // Texels per pixel in 16.16: scale 32 and radius 64 give 32 x 1024 = 32768, half a texel. A
    // radius of 0 gives 0, so the one pixel drawn shows (tu, tv).
    const float s = scale * float(EffectReciprocal(r));
    // The cosine is the sine a quarter turn, 512 entries, further on; the masks wrap any angle
    // into the 2048.
    const float sn = gSineTable[angle & 2047], cs = gSineTable[(angle + 512) & 2047];
    const int64_t sc = std::lround(s * cs), ss = std::lround(s * sn);
    const int64_t u0 = int64_t(tu) << 16, v0 = int64_t(tv) << 16;
    auto span = [&](int32_t rowY, int32_t x0, int32_t x1) {
        if (rowY < 0 || rowY >= height)
            return;
        // Both ends are mapped from their offsets to the centre before clipping; DrawTexturedSpan
        // then cuts the columns, and only the rows are cut here.
        const int64_t dy = rowY - cy, a = x0 - cx, b = x1 - cx;
        DrawTexturedSpan(bits + ptrdiff_t(rowY) * pitch, texels, rowLength, textureHeight, x0, x1,
                         Wrap(u0 + a * sc + dy * ss), Wrap(v0 + a * ss - dy * sc), Wrap(u0 + b * sc + dy * ss),
                         Wrap(v0 + b * ss - dy * sc));
    };
    // Walks one eighth of the circle in integers; d tells when y must step in. Radius 3 visits (0,
    // 3) and (1, 2), giving rows 1, 3, 5, 7, 5, 3 and 1 pixels wide.
    int32_t x = 0, y = r, d = 1 - r;
    while (x <= y) {
        // Each step is mirrored into four rows, y and x above and below the centre, so a row can
        // be painted more than once.
        span(cy - y, cx - x, cx + x);
        span(cy - x, cx - y, cx + y);
        span(cy + x, cx - y, cx + y);
        span(cy + y, cx - x, cx + x);
        ++x;
        d += 2 * x + 1;
        if (d >= 0) {
            --y;
            d -= 2 * y;
        }
    }
}
