// STAND-IN: the drawing of billboards and billboard models, until billboard projection and
// billboard-model drawing are built. Nothing is queued; the spin is kept, and the pictures
// load and draw at once on the screen as they will.
#include "render/billboard.h"
#include "render/billboardmodel.h"

#include "render/pipeline.h"
#include "render/polybuffers.h"
#include "render/raster.h"
#include "render/view.h"
#include "ui/display.h"
#include "ui/image.h"
#include "world/util3d.h"

#include <cstdlib>

float gBillboardSpinSin = 0.0f;
float gBillboardSpinCos = 1.0f;

void SetBillboardSpin(int16_t angle)
{
    gBillboardSpinSin = SineOf(angle);
    gBillboardSpinCos = CosineOf(angle);
}

void Billboard::Project(const float*) {}

void BillboardModel::Render() {}

void Billboard::LoadBitmap(float size, const char* name)
{
    BitmapImage image;
    if (!LoadLevelBitmapImage(&image, name))
        exit(151617);   // a picture the game needs is missing: no message
    m_texture.width = uint16_t(image.width);
    m_texture.height = uint16_t(image.height);
    m_texture.pixels = image.pixels;
    SetSizeFloat(size);
}

namespace {

void DrawAtOnce(Billboard& b, float x, float y, int16_t angle, uint8_t* bits, int32_t pitch, const float* depth,
                int32_t width, int32_t height)
{
    float c = CosineOf(angle), s = SineOf(angle);
    float hw = b.m_size / 2.0f, hh = b.m_height / 2.0f;
    const float corners[4][2] = {{x + c * hw - s * hh, y + c * hh + s * hw},
                                 {x + c * hw + s * hh, y + s * hw - c * hh},
                                 {x - c * hw + s * hh, y - s * hw - c * hh},
                                 {x - c * hw - s * hh, y + c * hh - s * hw}};
    float tw = float(b.m_texture.width), th = float(b.m_texture.height);
    const float uv[8] = {tw - 0.1f, th - 0.1f, tw - 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, th - 0.1f};
    for (int i = 0; i < 4; ++i) {
        b.m_vertices[i] = {corners[i][0], corners[i][1], depth ? *depth : 1.0f, depth ? 1.0f / *depth : 1.0f};
        b.m_vertexPtrs[i] = &b.m_vertices[i];
    }
    for (int i = 0; i < 8; ++i)
        b.m_uv[i] = uv[i];
    Polygon& p = b.m_polygon;
    p.flags = depth ? kBillboardDefaultFlags : (kPolyTextured | kPolyColourKey);
    p.count = 4;
    p.vertices = b.m_vertexPtrs;
    p.attrib = b.m_uv;
    p.texture = &b.m_texture;
    p.next = nullptr;
    Polygon* head = &p;
    Polygon* tail = &p;
    ClipPolygonsToScreen(&head, &tail, gViewParams.left, gViewParams.top, gViewParams.right, gViewParams.bottom,
                         gBatchCursors);
    if (!head || !bits)
        return;
    uint16_t* depthBuffer = depth ? GetDepthBuffer() : nullptr;
    if (depth && !depthBuffer)
        return;
    RasterizePolygons(bits, pitch, depthBuffer, depth ? gScreenWidth : 0, head, width, height);
}

}  // namespace

void Billboard::DrawNow(float x, float y, int16_t angle, uint8_t* bits, int32_t pitch, int32_t width, int32_t height)
{
    DrawAtOnce(*this, x, y, angle, bits, pitch, nullptr, width, height);
}

void Billboard::DrawNowAtDepth(float x, float y, int16_t angle, uint8_t* bits, int32_t pitch, float depth,
                               int32_t width, int32_t height)
{
    DrawAtOnce(*this, x, y, angle, bits, pitch, &depth, width, height);
}
