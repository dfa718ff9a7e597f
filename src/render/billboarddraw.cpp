// Drawing billboards and billboard models: projection into the draw buckets, drawing at a
// screen position at once, the spin, loading a bitmap, the colour; the sequence frame a
// billboard model shows.
#include "render/billboard.h"
#include "platform/hooks.h"
#include "render/billboardmodel.h"

#include "render/bitmapexit.h"
#include "render/drawbuckets.h"
#include "render/graphicsoptions.h"
#include "render/hooks.h"
#include "render/palette.h"
#include "render/pipeline.h"
#include "render/raster.h"
#include "render/terrain.h"
#include "render/terrainheight.h"
#include "render/view.h"
#include "ui/display.h"
#include "ui/image.h"
#include "ui/sequence.h"
#include "world/maths/util3d.h"

// Turns a billboard into a clipped, textured quad by two routes. Project takes a world position
// through the camera view and queues the result in the draw buckets, while DrawNow and
// DrawNowAtDepth take a pixel position and rasterise before returning. Both routes overwrite the
// billboard's own vertices, texture coordinates and flags. BillboardModel::Render comes before the
// first route: it picks the sequence frame and the lighting, then calls Project. The spin is
// shared by all projected quads, and its initial sine 0 and cosine 1 mean no turn.
float gBillboardSpinSin = 0.0f;
float gBillboardSpinCos = 1.0f;

namespace {

bool Drawable(const TextureRef& t) { return t.pixels && t.width && t.height; }

// The polygon of the four corners, clipped to the bounds on the frame's batch cursors; the
// polygon left, or null.
Polygon* ClipQuad(Billboard& b, float left, float top, float right, float bottom)
{
    Polygon& p = b.m_polygon;
    p.count = 4;
    p.vertices = b.m_vertexPtrs;
    p.attrib = b.m_uv;
    // Cleared so that the clipper receives a list of exactly this one polygon.
    p.next = nullptr;
    Polygon* head = &p;
    Polygon* tail = nullptr;
    ClipPolygonsToScreen(&head, &tail, left, top, right, bottom, gBatchCursors);
    return head;
}

// DrawNow's corners and texels: at angle 0 vertex 0 is the bottom right, then the top
// right, the top left and the bottom left; texel row 0 along the top.
void PlaceOnScreen(Billboard& b, float x0, float y0, int16_t angle, float depth)
{
    // Size and height count as pixels here. At angle 0, a 20 by 10 quad at (100, 50) gets the
    // corners (110, 55), (110, 45), (90, 45) and (90, 55).
    const float c = CosineOf(angle), s = SineOf(angle), hw = b.m_size / 2, hh = b.m_height / 2;
    const float corners[4][2] = {{x0 + c * hw - s * hh, y0 + c * hh + s * hw},
                                 {x0 + c * hw + s * hh, y0 + s * hw - c * hh},
                                 {x0 - c * hw + s * hh, y0 - s * hw - c * hh},
                                 {x0 - c * hw - s * hh, y0 + c * hh - s * hw}};
    for (int i = 0; i < 4; ++i) {
        b.m_vertices[i].x = corners[i][0];
        b.m_vertices[i].y = corners[i][1];
        b.m_vertices[i].z = depth;
    }
    const float tw = b.m_texture.width, th = b.m_texture.height;
    // The inset of 0.1 keeps the coordinates inside the texture: a width of 64 runs from 0.1 to
    // 63.9.
    const float uv[8] = {tw - 0.1f, th - 0.1f, tw - 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, th - 0.1f};
    for (int i = 0; i < 8; ++i)
        b.m_uv[i] = uv[i];
}

// Drawn at once: clipped to the view's exact edges and to the target, then rasterised.
void DrawAtOnce(Billboard& b, uint8_t* bits, int32_t pitch, uint16_t* depth, int32_t depthWidth, int32_t width,
                int32_t height)
{
    const ViewParams& v = gViewParams;
    // The bounds are the overlap of view and target: a view ending at 640 over a target 320 wide
    // is cut at 320.
    const float right = v.right < float(width) ? v.right : float(width);
    const float bottom = v.bottom < float(height) ? v.bottom : float(height);
    const float left = v.left > 0.0f ? v.left : 0.0f, top = v.top > 0.0f ? v.top : 0.0f;
    Polygon* p = ClipQuad(b, left, top, right, bottom);
    if (p)
        RasterizePolygons(bits, pitch, depth, depthWidth, p, width, height);
}

}  // namespace

void SetBillboardSpin(int16_t angle)
{
    gBillboardSpinSin = SineOf(angle);
    gBillboardSpinCos = CosineOf(angle);
}

void Billboard::LoadBitmap(float size, const char* name)
{
    BitmapImage image;
    if (!LoadLevelBitmapImage(&image, name))
        ExitForMissingBitmap(name, kExitBillboardBitmap);
    // The texture goes in first, because SetSizeFloat reads its proportions. A failed load never
    // gets here, as the exit call does not return.
    m_texture = TextureRef{uint16_t(image.width), uint16_t(image.height), image.pixels};
    SetSizeFloat(size);
}

void Billboard::SetColour(int32_t value)
{
    // The bits stay set until the flags are cleared or replaced. The translucent bit among them
    // also keeps Project from adding fog.
    m_polygon.flags |= 0x4800;
    for (PolyVertex& v : m_vertices)
        v.w = float(value);
}

void Billboard::Project(const float position[3])
{
    if (!Drawable(m_texture))
        return;
    const float* m = gCameraView;
    const float px = position[0], py = position[1], pz = position[2];
    const float z = m[8] * px + m[9] * py + m[10] * pz + m[11];
    // Written as a negated range test so that a NaN depth is rejected too. The lower limit also
    // keeps the division by z below away from zero.
    if (!(z > 10.0f && z < float(gHorizonDistance + 512)))
        return;
    const ViewParams& v = gViewParams;
    const float p = v.focal / z;
    const float X = (m[0] * px + m[1] * py + m[2] * pz + m[3]) * p;
    const float Y = (m[4] * px + m[5] * py + m[6] * pz + m[7]) * p;
    // Half extents in pixels: with focal 400, depth 200 and size 50, p is 2 and w is 50.
    const float w = m_size * p * 0.5f, h = m_height * p * 0.5f, A = v.aspect;
    const float c = gBillboardSpinCos, s = gBillboardSpinSin;
    const float offsets[4][2] = {{-w, h}, {w, h}, {w, -h}, {-w, -h}};
    for (int i = 0; i < 4; ++i) {
        const float u = offsets[i][0], vv = offsets[i][1];
        // The aspect scales the vertical part before the turn, so the quad rotates in pixel space
        // and keeps its shape.
        const float dx = c * u - s * A * vv, dy = s * u + c * A * vv;
        m_vertices[i].x = v.centreX - (X + dx);
        m_vertices[i].y = v.centreY - (Y * A + dy);
        m_vertices[i].z = z;
    }
    const float W = float(m_texture.width) - 0.5f, H = float(m_texture.height) - 0.5f;
    const bool mirror = m_polygon.flags & kBillboardMirror;
    // The offsets are subtracted from the centre, so with no spin and a positive aspect vertex 0
    // is the upper right corner. It takes the last texel row, which puts row 0 along the bottom,
    // the opposite of PlaceOnScreen.
    const float uv[8] = {W, H, 0.5f, H, 0.5f, 0.5f, W, 0.5f};
    const float mirrored[8] = {0.5f, H, W, H, W, 0.5f, 0.5f, 0.5f};
    for (int i = 0; i < 8; ++i)
        m_uv[i] = mirror ? mirrored[i] : uv[i];
    if ((m_polygon.flags & kPolyDepthRelief) && m_polygon.texture2) {
        const float W2 = float(m_polygon.texture2->width) - 0.5f, H2 = float(m_polygon.texture2->height) - 0.5f;
        // These coordinates do not follow the mirror flag; the second texture is laid out the same
        // way in both cases.
        const float uv2[8] = {0.5f, H2, W2, H2, W2, 0.5f, 0.5f, 0.5f};
        for (int i = 0; i < 8; ++i)
            m_uv2[i] = uv2[i];
        m_polygon.attrib2 = m_uv2;
    }
    // The flags persist between calls, so fog has to be switched off as well as on when the
    // billboard moves nearer.
    if (TruncateScreenCoord(z) > gFogStartDepth && !(m_polygon.flags & kPolyTranslucent))
        m_polygon.flags |= kPolyFog;
    else
        m_polygon.flags &= ~kPolyFog;
    float left, top, right, bottom;
    GetViewClipBounds(&left, &top, &right, &bottom);
    Polygon* clipped = ClipQuad(*this, left, top, right, bottom);
    if (clipped)
        AddToDrawBuckets(position, m_radius, clipped, clipped);
}

void Billboard::DrawNow(float x, float y, int16_t angle, uint8_t* bits, int32_t pitch, int32_t width, int32_t height)
{
    if (!Drawable(m_texture) || !bits)
        return;
    PlaceOnScreen(*this, x, y, angle, 0.0f);
    // Replaces every flag, including those from SetOptions, so a billboard that is projected
    // afterwards needs its options set again.
    m_polygon.flags = kPolyTextured | kPolyColourKey;
    DrawAtOnce(*this, bits, pitch, nullptr, 0, width, height);
}

void Billboard::DrawNowAtDepth(float x, float y, int16_t angle, uint8_t* bits, int32_t pitch, float depth,
                               int32_t width, int32_t height)
{
    if (!Drawable(m_texture) || !bits || !gDepthBuffer)
        return;
    PlaceOnScreen(*this, x, y, angle, depth);
    m_polygon.flags = kBillboardDefaultFlags;
    // The game view's depth buffer is as wide as the screen and no taller than its mode.
    const int32_t h = height < gDepthBufferHeight ? height : gDepthBufferHeight;
    const int32_t w = width < gDepthBufferWidth ? width : gDepthBufferWidth;
    DrawAtOnce(*this, bits, pitch, gDepthBuffer, gDepthBufferWidth, w, h);
}

void BillboardModel::Render()
{
    // Nothing to show without a sequence.
    if (!m_pSequence)
        return;
    const float P[3] = {m_matrix[3], m_matrix[7], m_matrix[11]};
    int32_t view = 0;
    if (m_pSequence->m_angleCount > 1 && m_pOwner) {
        CameraPose camera;
        gGameStateHooks.GetCurrentCamera(&camera);
        // Half a turn (1024) reverses the bearing from camera to sprite, and subtracting the
        // heading leaves the camera's direction as the owner sees it. A negative result survives
        // the cast to 16 bits, since 65536 is a whole number of turns: -100 becomes 65436, which
        // is 1948 within a turn.
        view = Atan2Angle(P[0] - camera.x, P[2] - camera.z) + 1024 - gRenderHooks.GetHeading(m_pOwner);
    }
    if (!m_pSequence->DrawFrame(&m_billboard, uint16_t(view), uint32_t(GameTick() - m_startTick - 1), m_frameRate))
        return;
    if (m_renderFlags & kRenderFullBright) {
        // An earlier lit render may have left this flag set.
        m_billboard.ClearFlags(kPolyShadeTable);
    } else {
        // Without terrain cells the level is 0. SetOptions uses the identity table if the shade
        // row is null.
        SetLightLevel(gTerrainCells ? GetTerrainLightLevel(P[0], P[1], P[2]) : 0);
        m_billboard.SetOptions(kPolyShadeTable, nullptr, m_pShadeRow, nullptr);
    }
    m_billboard.Project(P);
}
