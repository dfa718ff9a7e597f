// Billboards: set-up, options and sizes.
#include "render/billboard.h"

#include <cmath>

// Points a polygon record at vertices, coordinates and a texture held in the same object, so the
// pointers hold only while the object stays in place. Options accumulate in the record's flags,
// and the texture's dimensions must be stored before SetSizeFloat derives the height from them.
Billboard::Billboard()
    : m_vertices(), m_uv(), m_uv2(), m_texture{0, 0, nullptr}, m_polygon(), m_size(0.0f), m_height(0.0f),
      m_radius(0.0f)
{
    for (int i = 0; i < 4; ++i)
        m_vertexPtrs[i] = &m_vertices[i];
    m_polygon.vertices = m_vertexPtrs;
    m_polygon.attrib = m_uv;
    m_polygon.texture = &m_texture;
    m_polygon.next = nullptr;
    m_polygon.flags = kBillboardDefaultFlags;
}

Billboard* CreateBillboard() { return new Billboard; }

Billboard* Billboard::SetOptions(uint32_t bits, TextureRef* texture2, const uint8_t* shadeTable,
                                 const uint8_t* blendTable)
{
    m_polygon.flags |= bits & ~uint32_t(0x04);
    // Runs after the bits are merged, so translucency wins even if the caller also asked for depth
    // writing.
    if (bits & kPolyTranslucent)
        m_polygon.flags &= ~kPolyDepthWrite;
    if (bits & kPolyShadeTable)
        m_polygon.shadeTable = shadeTable ? shadeTable : gIdentityTable;
    if (bits & (kPolyLightMap | kPolyBlendDefault))
        m_polygon.blendTable = blendTable ? blendTable : gZeroTable;
    if (bits & kPolyDepthRelief)
        m_polygon.texture2 = texture2;
    return this;
}

void Billboard::SetSize(int16_t textureWidth, int16_t textureHeight, float size)
{
    m_texture.width = textureWidth;
    m_texture.height = textureHeight;
    SetSizeFloat(size);
}

void Billboard::SetSizeFloat(float size)
{
    m_size = size;
    // A texture without width has no height to keep in proportion.
    m_height = m_texture.width ? float(m_texture.height) * (1.0f / float(m_texture.width)) * size : 0.0f;
    // The radius depends on the size alone: 10 gives the root of 150, about 12.2.
    m_radius = sqrtf(size * size + 2.0f * (size / 2.0f) * (size / 2.0f));
}
