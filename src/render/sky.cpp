// The sky: loading its bitmaps and mesh, and each frame's band and dome.
#include "render/sky.h"

#include "platform/debuglog.h"
#include "platform/hooks.h"
#include "platform/newnew.h"
#include "platform/textutil.h"
#include "render/hooks.h"
#include "render/pipeline.h"
#include "render/view.h"
#include "ui/display.h"
#include "ui/image.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

// Draws the sky from one mesh whose layout is fixed at load and whose points are set anew each
// frame. LoadSky releases the previous sky, loads the bitmaps, allocates the mesh arrays and has
// Wire tie polygon corners to vertex slots. DrawSky then places the points, transforms them into
// the slots, clips in depth, projects, clips to the view and puts the result at the head of the
// frame's list. The two on-flags decide which part of the mesh is drawn, and with both at 0 the
// mesh is not touched.
TextureRef gSkyMain = {0, 0, nullptr};
TextureRef gSkySecond = {0, 0, nullptr};
TextureRef gSkyHorizon = {0, 0, nullptr};
int32_t gSkyHorizonOn = 0;
int32_t gSkyDomeOn = 0;
float gSkyScroll = 0.0f;
int32_t gLastSkyTick1 = 0;

namespace {

// The 73 points are 32 for the band (four for each quad), 25 coarse ones and 16 fine ones; the
// other 9 of the 5 x 5 fine grid are shared with the coarse grid. The 36 quads are 8 + 12 + 16.
constexpr int kQuads = 36, kHorizonQuads = 8, kRingQuads = 12;
constexpr int kPoints = 73, kHorizonPoints = 32, kCoarsePoints = 25;
// Eight band widths come to about 84747.5, the circumference of a circle of radius kBandDepth;
// kBandStart is four widths, which centres the band when the heading adds no shift.
constexpr float kBandWidth = 10593.441f, kBandStart = 42373.766f, kBandDepth = 13488.0f;
constexpr float kWrap = 5000.0f;

// The mesh.
Polygon* sPolygons = nullptr;
float* sPoints = nullptr;
PolyVertex* sSlots = nullptr;
PolyVertex** sCorners = nullptr;
float* sUVs = nullptr;

void Release(void* p)
{
    if (p)
        PoolFree(p);
}

// Overwrites t without releasing its old pixels, so t must be empty on entry; a failed load leaves
// it as it was. On success t owns the pixels until FreeTexture.
bool LoadPart(TextureRef* t, const char* path)
{
    BitmapImage image;
    if (!LoadBitmapImage(&image, path))
        return false;
    *t = TextureRef{uint16_t(image.width), uint16_t(image.height), image.pixels};
    return true;
}

void FreeTexture(TextureRef* t)
{
    Release(t->pixels);
    *t = TextureRef{0, 0, nullptr};
}

// The value over 5000 brought back into range as subtracting 5000 in turn would, at once:
// no speed or tick count makes the frame loop.
float Wrapped(float v)
{
    // The negated test also catches NaN, which becomes 0; negative values pass through unchanged.
    if (!(v > kWrap))
        return v == v ? v : 0.0f;
    // Repeated subtraction would stop at 5000 itself, so 10000 gives 5000 and not 0. Infinity
    // makes fmod return NaN, which ends as 0.
    float r = std::fmod(v, kWrap);
    return r == 0.0f ? kWrap : (r == r ? r : 0.0f);
}

// The dome's drift along one axis of the camera's position.
float Drift(float position)
{
    const float u = position * 0.025f, q = u * 0.0002f;
    // k is the number of whole wraps, lowered by one below zero so that the remainder is not
    // negative: position -40000 gives u = -1000, q = -0.2 and k = -1, hence 4000 before the scroll
    // is added.
    int32_t k = TruncateScreenCoord(q);
    if (q < 0)
        --k;
    return Wrapped(u - kWrap * float(k) + gSkyScroll);
}

// Corners point into sSlots, so a vertex shared by several quads is transformed and projected once
// for all of them.
void Quad(int q, int a, int b, int c, int d)
{
    PolyVertex** v = sCorners + q * 4;
    v[0] = &sSlots[a], v[1] = &sSlots[b], v[2] = &sSlots[c], v[3] = &sSlots[d];
}

// The dome's coarse slot (r, c) and its 5 x 5 fine grid over the centre: even (r, c) are
// coarse slots, the others the fine ones in row order.
int Coarse(int r, int c) { return kHorizonPoints + 5 * r + c; }
int Fine(int r, int c)
{
    if (r % 2 == 0 && c % 2 == 0)
        return Coarse(1 + r / 2, 1 + c / 2);
    // Even rows add two new points (columns 1 and 3) and odd rows five, which gives these starts.
    // Fine(2, 3) is 32 + 25 + 7 + 1 = 65, while Fine(2, 2) is the coarse centre, slot 44.
    static const int kRowStart[5] = {0, 2, 7, 9, 14};
    const int inRow = r % 2 == 0 ? (c - 1) / 2 : c;
    return kHorizonPoints + kCoarsePoints + kRowStart[r] + inRow;
}

// The quad order of band, ring, centre is relied on by DrawSky, which picks the parts to draw as
// one contiguous range.
void Wire()
{
    for (int i = 0; i < kHorizonQuads; ++i)
        Quad(i, 4 * i, 4 * i + 1, 4 * i + 2, 4 * i + 3);
    int q = kHorizonQuads;
    // Only the border of the 4 x 4 coarse quads is made, 12 of 16; the fine grid below fills the 2
    // x 2 hole in the middle.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (r == 0 || r == 3 || c == 0 || c == 3)
                Quad(q++, Coarse(r, c), Coarse(r, c + 1), Coarse(r + 1, c + 1), Coarse(r + 1, c));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            Quad(q++, Fine(r, c), Fine(r, c + 1), Fine(r + 1, c + 1), Fine(r + 1, c));
    for (int i = 0; i < kQuads; ++i) {
        Polygon& p = sPolygons[i];
        p = Polygon{};
        const bool horizon = i < kHorizonQuads, ring = !horizon && i < kHorizonQuads + kRingQuads;
        p.flags = horizon ? kPolyTextured | kPolyColourKey : kPolyTextured | kPolyPerspective;
        p.texture = horizon ? &gSkyHorizon : ring ? &gSkySecond : &gSkyMain;
    }
}

void SetPoint(int i, float x, float y, float z)
{
    sPoints[i * 3] = x, sPoints[i * 3 + 1] = y, sPoints[i * 3 + 2] = z;
}

void SetUVs(int q, float u0, float v0, float u1, float v1, float u2, float v2, float u3, float v3)
{
    float* uv = sUVs + q * 8;
    uv[0] = u0, uv[1] = v0, uv[2] = u1, uv[3] = v1, uv[4] = u2, uv[5] = v2, uv[6] = u3, uv[7] = v3;
}

}  // namespace

int LoadSky(const char* name)
{
    FreeSkyBitmaps();
    char safe[128], path[200];
    MakeSafeFileName(name ? name : "", safe, sizeof safe);
    snprintf(path, sizeof path, "%s\\skies\\%s.bmp", "grids", safe);
    // The second bitmap is tried only after the main one has loaded; otherwise gSkyDomeOn keeps
    // the 0 that FreeSkyBitmaps gave it.
    if (LoadPart(&gSkyMain, path)) {
        snprintf(path, sizeof path, "%s\\skies\\%s2.bmp", "grids", safe);
        // The ring takes its texture coordinates from the main bitmap's size.
        gSkyDomeOn = LoadPart(&gSkySecond, path) && gSkySecond.width >= gSkyMain.width &&
                     gSkySecond.height >= gSkyMain.height && gSkyMain.width > 0 && gSkyMain.height > 0;
    }
    snprintf(path, sizeof path, "%s\\skies\\%st.bmp", "grids", safe);
    gSkyHorizonOn = LoadPart(&gSkyHorizon, path) && gSkyHorizon.width > 0 && gSkyHorizon.height > 0;

    sPolygons = static_cast<Polygon*>(PoolAlloc(sizeof(Polygon) * kQuads));
    sPoints = static_cast<float*>(PoolAlloc(sizeof(float) * 3 * kPoints));
    sSlots = static_cast<PolyVertex*>(PoolAlloc(sizeof(PolyVertex) * kPoints));
    sCorners = static_cast<PolyVertex**>(PoolAlloc(sizeof(PolyVertex*) * 4 * kQuads));
    sUVs = static_cast<float*>(PoolAlloc(sizeof(float) * 8 * kQuads));
    // Arrays that were allocated stay held until the next FreeSkyBitmaps. Clearing both flags is
    // what keeps DrawSky off the incomplete mesh, as sPolygons alone may be non-null.
    if (!sPolygons || !sPoints || !sSlots || !sCorners || !sUVs) {
        gSkyHorizonOn = gSkyDomeOn = 0;
        return 0;
    }
    Wire();

    gSkyScroll = 0.0f;
    gLastSkyTick1 = GameTick();
    if (gLastSkyTick1 < 0 || gLastSkyTick1 > 0x40000000)
        DebugLog("gLastSkyTick1: %d\n", gLastSkyTick1);
    // The tick history restarts with every entry at 1, so the time spent loading does not enter
    // the first scroll step.
    gTickDeltaIndex = 0;
    for (float& d : gTickDeltas)
        d = 1.0f;
    return 1;
}

void FreeSkyBitmaps()
{
    FreeTexture(&gSkyMain);
    FreeTexture(&gSkySecond);
    FreeTexture(&gSkyHorizon);
    gSkyHorizonOn = gSkyDomeOn = 0;
    // Each pointer is nulled after its release, so a repeated call frees nothing twice and DrawSky
    // sees that there is no mesh.
    for (void** p : {reinterpret_cast<void**>(&sPolygons), reinterpret_cast<void**>(&sPoints),
                     reinterpret_cast<void**>(&sSlots), reinterpret_cast<void**>(&sCorners),
                     reinterpret_cast<void**>(&sUVs)}) {
        Release(*p);
        *p = nullptr;
    }
}

void DrawSky()
{
    if (!sPolygons || (!gSkyHorizonOn && !gSkyDomeOn))
        return;
    CameraPose camera;
    gGameStateHooks.GetCurrentCamera(&camera);
    const int32_t h = camera.heading, p = camera.pitch, r = camera.roll;

    if (gSkyHorizonOn) {
        // All copies look alike, so only the part of a copy matters: k = 128 moves the band left
        // by half a width, and a shift of 256 would look the same as 0.
        const int32_t k = h % 256;
        float x0 = -(float(k) * 0.00390625f * kBandWidth + kBandStart);
        for (int i = 0; i < kHorizonQuads; ++i) {
            const float x1 = x0 + kBandWidth;
            SetPoint(4 * i, x1, -1000, kBandDepth);
            SetPoint(4 * i + 1, x0, -1000, kBandDepth);
            SetPoint(4 * i + 2, x0, 1000, kBandDepth);
            SetPoint(4 * i + 3, x1, 1000, kBandDepth);
            x0 = x1;
        }
        float m[12];
        // The heading is passed as 0 because the sideways shift above already stands for it. The
        // position is the origin, so moving the camera brings the band no nearer.
        SetCameraView(m, 0, 0, 0, int16_t(r), int16_t(p), 0);
        TransformPoints(m, sPoints, sPoints + kHorizonPoints * 3, sSlots);
        const float w = gSkyHorizon.width, ht = gSkyHorizon.height;
        // Coordinates stay 0.1 texel inside the bitmap's edges.
        for (int q = 0; q < kHorizonQuads; ++q)
            SetUVs(q, 0.1f, 0.1f, w - 0.1f, 0.1f, w - 0.1f, ht - 0.1f, 0.1f, ht - 0.1f);
    }
    if (gSkyDomeOn) {
        float d = 0.0f;
        for (float t : gTickDeltas)
            d += t;
        // Written so that a NaN sum becomes 0 as well as a negative one.
        if (!(d > 0.0f))
            d = 0.0f;
        gSkyScroll = Wrapped(gSkyScroll + d * 0.05f * *gRenderHooks.skySpeed * 0.25f);
        const float A = Drift(gViewFrustum.position[0]), B = Drift(gViewFrustum.position[2]);
        // The centre's quads are 5000 wide and all show the same whole bitmap, so when a drift
        // wraps by 5000 the centre lands on an identical quad.
        const float X0 = -(A + 20000.0f), Z0 = -(15000.0f + B);
        for (int row = 0; row < 5; ++row)
            for (int c = 0; c < 5; ++c)
                SetPoint(Coarse(row, c), X0 + 10000.0f * float(c), 2000, Z0 + 10000.0f * float(row));
        // Points with both indices even are coarse slots set just above; the fine grid starts at
        // Coarse(1, 1), hence the extra 10000.
        for (int row = 0; row < 5; ++row)
            for (int c = 0; c < 5; ++c)
                if (row % 2 || c % 2)
                    SetPoint(Fine(row, c), X0 + 10000.0f + 5000.0f * float(c), 2000, Z0 + 10000.0f + 5000.0f * float(row));
        float m[12];
        SetCameraView(m, 0, 0, 0, int16_t(r), int16_t(p - 45), int16_t(h));
        TransformPoints(m, sPoints + kHorizonPoints * 3, sPoints + kPoints * 3, sSlots + kHorizonPoints);
        const float W = gSkyMain.width, H = gSkyMain.height;
        for (int q = kHorizonQuads; q < kQuads; ++q)
            SetUVs(q, 0.1f, 0.1f, 0.1f, H - 0.1f, W - 0.1f, H - 0.1f, W - 0.1f, 0.1f);
    }
    // Wire leaves these fields empty, so they must be filled before the clipping below.
    for (int q = 0; q < kQuads; ++q) {
        sPolygons[q].count = 4;
        sPolygons[q].vertices = sCorners + q * 4;
        sPolygons[q].attrib = sUVs + q * 8;
        sPolygons[q].next = nullptr;
    }

    const int first = gSkyHorizonOn ? 0 : kHorizonQuads, end = gSkyDomeOn ? kQuads : kHorizonQuads;
    // Taken before the depth clip, so that the vertices added to the batch during it can be told
    // apart and projected too.
    PolyVertex* made = gBatchVertices.next;
    // Runs on camera-space vertices, before projection divides by depth. The band's depth of 13488
    // lies just inside the far limit of 14000.
    Polygon* list = ClipPolygonsToDepthRange(sPolygons + first, end - first, 10.0f, 14000.0f, gBatchCursors);
    const ViewParams& v = gViewParams;
    ProjectVertices(sSlots, sSlots + kPoints, v.centreX, v.centreY, v.focal, v.aspect);
    if (made)
        ProjectVertices(made, gBatchVertices.next, v.centreX, v.centreY, v.focal, v.aspect);
    PremultiplyPolygonUVs(list);
    Polygon *head, *tail;
    CullAndClipToView(list, &head, &tail);
    PrependToFramePolygons(head, tail);
}
