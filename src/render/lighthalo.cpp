// Light halos: the pool, their projection and clipped falloff terms, and the brightening.
#include "render/lighthalo.h"

#include "platform/newnew.h"
#include "render/graphicsoptions.h"
#include "render/palette.h"
#include "render/polybuffers.h"
#include "render/polygon.h"
#include "render/view.h"

#include <algorithm>
#include <cmath>

// Collects the frame's halos in a fixed pool and later brightens the finished picture round them.
// AddLightHalo projects the centre through the camera view, clips the rectangle and stores falloff
// terms; DrawLightHalos steps those terms across rows and columns and remaps pixels through the
// shade table. The pool must be allocated first and emptied by ResetLightHalos each frame, or the
// records run out and further halos are refused.
LightHaloPool* gLightHaloPool = nullptr;
int32_t gLightHaloRefusals = 0;

namespace {

constexpr int32_t kTopHaloRow = 47;   // the brightest ramp shift; later rows haze and blank

}  // namespace

int InitLightHaloPool()
{
    FreeLightHaloPool();
    gLightHaloPool = static_cast<LightHaloPool*>(PoolAlloc(sizeof(LightHaloPool)));
    if (!gLightHaloPool)
        return 0;
    gLightHaloPool->count = kLightHalos;
    gLightHaloPool->records = static_cast<LightHalo*>(PoolAlloc(sizeof(LightHalo) * kLightHalos));
    // The null just stored in records lets FreeLightHaloPool release the header alone and clear
    // the pointer, after which the other functions see no pool.
    if (!gLightHaloPool->records) {
        FreeLightHaloPool();
        return 0;
    }
    gLightHaloPool->nextFree = gLightHaloPool->records;
    return 1;
}

void FreeLightHaloPool()
{
    if (!gLightHaloPool)
        return;
    if (gLightHaloPool->records)
        PoolFree(gLightHaloPool->records);
    PoolFree(gLightHaloPool);
    gLightHaloPool = nullptr;
}

void ResetLightHalos()
{
    if (gLightHaloPool)
        gLightHaloPool->nextFree = gLightHaloPool->records;
}

int32_t LightHaloCount() { return gLightHaloPool ? int32_t(gLightHaloPool->nextFree - gLightHaloPool->records) : 0; }

int AddLightHalo(const Vec3& p, float R, float I, int32_t, int32_t)
{
    LightHaloPool* pool = gLightHaloPool;
    if (!gDynamicLighting || !pool)
        return 0;
    // Tested before visibility, so with a full pool even a halo off the view counts as a refusal.
    if (pool->nextFree >= pool->records + pool->count) {
        ++gLightHaloRefusals;
        return 0;
    }
    const float* m = gCameraView;
    const float z = m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11];
    // Written as a negated comparison so that a NaN depth is dropped too. Past it, the divisions
    // by z have a divisor above 100.
    if (!(z > 100.0f))
        return 1;
    const ViewParams& v = gViewParams;
    const float X = m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3];
    const float Y = m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7];
    const float sx = v.centreX - v.focal * X / z, sy = v.centreY - v.focal * v.aspect * Y / z;
    // A halo without a radius keeps the pixel under its centre as its mask rectangle.
    const float rx = R > 0.0f ? R * v.focal / z : 0.0f, ry = v.aspect * rx;
    const int32_t top = TruncateScreenCoord(sy - ry), bottom = TruncateScreenCoord(sy + ry) + 1;
    const int32_t left = TruncateScreenCoord(sx - rx), right = TruncateScreenCoord(sx + rx) + 1;
    const int32_t vt = v.topInt, vl = v.leftInt, vb = v.bottomInt, vr = v.rightInt;
    if (bottom < vt || top >= vb || right < vl || left >= vr)
        return 1;
    const int32_t t = std::max(top, vt), b = std::min(bottom, vb), l = std::max(left, vl), r = std::min(right, vr);
    // Catches rectangles that only touch an edge: bottom equal to vt passes the test above but
    // leaves t equal to b.
    if (t >= b || l >= r)
        return 1;

    // The record is taken only after every rejection, so unseen halos use up no room.
    LightHalo& h = *pool->nextFree++;
    // Rows and columns map to -1 .. 1 across the unclipped rectangle, so clipping cuts the halo
    // without reshaping it. With top 100, bottom 140 and t 120, hy is 0.05, uy is 0 and yValue is
    // the full R; at t 100, uy is -1 and yValue is 0.
    const float hy = 2.0f / float(bottom - top), hx = 2.0f / float(right - left);
    const float uy = hy * float(t - top) - 1.0f, ux = hx * float(l - left) - 1.0f;
    h.yValue = R - uy * uy * R;
    h.xValue = R - ux * ux * R;
    h.yDelta = -2.0f * R * hy * hy * float(t - top) + 2.0f * R * hy + hy * hy;
    h.xDelta = -2.0f * R * hx * hx * float(l - left) + 2.0f * R * hx + hx * hx;
    h.yDelta2 = -2.0f * R * hy * hy;
    h.xDelta2 = -2.0f * R * hx * hx;
    h.depth = z;
    h.peak = R;
    h.intensity = I;
    h.top = t, h.left = l, h.bottom = b, h.right = r;
    const MaskRect mask = {int16_t(t), int16_t(l), int16_t(b), int16_t(r)};
    AddMaskRect(0, &mask);
    return 1;
}

void DrawLightHalos(uint8_t* bits, int32_t pitch, const uint16_t* depth, int32_t depthWidth, int32_t width,
                    int32_t height)
{
    const LightHaloPool* pool = gLightHaloPool;
    if (!pool || !bits || !depth)
        return;
    const int32_t columns = std::min(width, depthWidth);
    // Each halo reads pixels already changed by earlier ones, so overlapping halos add up.
    for (const LightHalo* h = pool->records; h < pool->nextFree; ++h) {
        // No radius, no light: the halo only masks.
        if (!(h->peak > 0.0f) || !std::isfinite(h->intensity))
            continue;
        const float s = h->intensity / h->peak;
        float yv = h->yValue, yd = h->yDelta;
        for (int32_t y = h->top; y < h->bottom; ++y, yv += yd, yd += h->yDelta2) {
            // Skipped rows and columns still run the loop's increments, which keeps the falloff
            // terms in step with the position.
            if (y < 0 || y >= height)
                continue;
            uint8_t* row = bits + ptrdiff_t(y) * pitch;
            const uint16_t* d = depth + ptrdiff_t(y) * depthWidth;
            float xv = h->xValue, xd = h->xDelta;
            for (int32_t x = h->left; x < h->right; ++x, xv += xd, xd += h->xDelta2) {
                if (x < 0 || x >= columns)
                    continue;
                // Where both terms equal the peak, only the depth difference counts. With peak
                // 128, intensity 16 and a scene 32 units away, value is 96, s is 0.125 and the
                // shift is 12, giving table row 44.
                const float value = yv + xv - h->peak - std::fabs(float(d[x]) - h->depth);
                if (std::signbit(value) || std::isnan(value))
                    continue;
                // The shift stays within the shade table's ramp rows 0 .. 47.
                const float steps = std::floor(value * s);
                // Limited while still a float, because converting an out-of-range float to an
                // integer is undefined. A negative intensity gives negative shifts, down to row 0.
                const int32_t shift = steps < float(kTopHaloRow - 32) ? (steps > -32.0f ? int32_t(steps) : -32)
                                                                      : kTopHaloRow - 32;
                row[x] = gShadeTable[(32 + shift) * 256 + row[x]];
            }
        }
    }
}
