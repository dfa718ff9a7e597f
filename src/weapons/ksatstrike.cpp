/*
 * Drops a beam strike onto the terrain and draws it as a column of light. Each tick the strike
 * takes its height over the ground, marks the terrain near half height, sets the beam's width from
 * that height, then moves down and reports itself to the objects it touches. The width also sets
 * the speed of the lower half of the fall, so it must be set before the move. The beam is the
 * strike's model and finds its place through a pointer back to the strike. Below the ground the
 * strike is recycled with its beam at full size.
 */
#include "weapons/ksatstrike.h"

#include "mission/missionloop.h"
#include "render/crater.h"
#include "render/lighthalo.h"
#include "render/pipeline.h"
#include "render/terrainheight.h"
#include "world/objects/typecodes.h"
#include "world/objects/worldgrid.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr uint32_t kStrikeFlags = 0x400 | 0x800 | 0x1000000;
constexpr float kHalfHeight = 5000.0f;
constexpr float kFullWidth = 1000.0f;
constexpr float kBeamHeight = 10000.0f;
// Fractions of the beam's width from its centre line; the outermost strips are half as wide as the
// inner ones.
constexpr float kColumns[7] = {-0.5f, -0.4f, -0.2f, 0.0f, 0.2f, 0.4f, 0.5f};
// Top row 0-6, bottom row 7-13.
constexpr int16_t kQuads[6][4] = {{7, 0, 1, 8}, {6, 13, 12, 5}, {8, 1, 2, 9}, {9, 2, 3, 10}, {4, 11, 10, 3}, {5, 12, 11, 4}};
constexpr uint32_t kEdgeFlags = 0x818;
constexpr uint32_t kInnerFlags = 0x20000018;

}  // namespace

// Widest at half height and narrowing to nothing at both ends: height 5000 gives 1000, 1250 and
// 8750 give 500, and 0 gives 0.
float KsatBeamWidth(float height)
{
    // Beyond 10000 the root's argument would be negative: the beam is gone there.
    float a = std::clamp(1.0f - std::fabs(height - kHalfHeight) / kHalfHeight, 0.0f, 1.0f);
    return kFullWidth * std::sqrt(a);
}

// ---- KsatBeam ----

KsatBeam::KsatBeam()
{
    for (int i = 0; i < 6; ++i) {
        EffectPolygon& p = m_polygons[i];
        p.count = 4;
        for (int k = 0; k < 4; ++k)
            p.indices[k] = kQuads[i][k];
        // All six polygons share one vertex array, which each Render rewrites.
        p.vertices = m_screen;
        // The first two quads are the outer strips, columns 0-1 and 5-6.
        p.flags = i < 2 ? kEdgeFlags : kInnerFlags;
    }
    SetSize(kFullWidth, kBeamHeight);
}

// Neither the size nor the strike is carried over; the strike that gets the clone as its model
// sets the link.
KsatBeam* KsatBeam::Clone() { return new KsatBeam; }

void KsatBeam::SetSize(float width, float height)
{
    m_width = width;
    m_height = height;
    for (int c = 0; c < 7; ++c) {
        m_vertices[c] = {kColumns[c] * width, 0.5f * height, 0.0f};
        m_vertices[c + 7] = {kColumns[c] * width, -0.5f * height, 0.0f};
    }
}

void KsatBeam::Render()
{
    if (!m_pStrike)
        return;
    const Vec3& at = m_pStrike->m_renderPosition;
    Vec3 ground = {at.x, GetTerrainHeight(at.x, at.z), at.z};
    AddLightHalo(ground, m_width, 15.0f, 0, 0);
    float foot[3] = {ground.x, ground.y, ground.z};
    // Projects in place: foot becomes screen x, screen y and depth. The halo was added before
    // this, so it does not depend on the test below.
    float scale = ProjectPoint(foot);
    if (!(foot[2] > 10.0f))
        return;
    float top[3] = {at.x, std::max(at.y + 0.5f * m_height, ground.y), at.z};
    ProjectPoint(top);
    // A top behind the camera has no usable screen height, so the beam is drawn to far above the
    // view.
    float topY = top[2] > 0.0f ? top[1] : -32000.0f;
    float halfWidth = 0.5f * m_width * scale;
    float depth = std::min(foot[2], 65535.0f);
    // The foot is rounded: the columns nearer the edges stand a little higher.
    const float lift[7] = {SineOf(170), SineOf(341) - SineOf(170), 0.0f, 0.0f, 0.0f, SineOf(341) - SineOf(170),
                           SineOf(170)};
    for (int c = 0; c < 7; ++c) {
        float x = foot[0] + 2.0f * kColumns[c] * halfWidth;
        m_screen[c] = {x, topY, depth, 0.0f};
        m_screen[c + 7] = {x, foot[1] - lift[c] * halfWidth * 0.25f, depth, 0.0f};
    }
    // The centre switches between 0xB0 and 0xB1 every 8 ticks, and mid follows with 0xB7 and 0xB8.
    const uint8_t centre = uint8_t(0xB0 + ((gGameTick >> 3) & 1));
    const uint8_t mid = uint8_t((centre + 0xBF) / 2);
    // Per column: the edge polygons' translucency, and the inner ones' colours.
    const uint8_t columnValue[7] = {0x11, 0xBF, mid, centre, mid, 0xBF, 0x11};
    for (int i = 0; i < 6; ++i) {
        EffectPolygon& p = m_polygons[i];
        for (int k = 0; k < 4; ++k) {
            // Top and bottom vertices of a column share a value: index 12 gives column 5.
            int column = p.indices[k] % 7;
            p.values[k] = i < 2 ? (column == 0 || column == 6 ? 0x11 : 0x1F) : columnValue[column];
        }
        p.next = nullptr;
        AddEffectPolygon(&p);
    }
}

// ---- KsatStrike ----

KsatStrike::KsatStrike(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                       Transform* model)
    : MobileObject(halfSize, radius, spheres, sphereCount, model)
{
    m_type = kTypeKsatStrike;
    m_flags |= kStrikeFlags;
    if (KsatBeam* beam = Beam())
        beam->m_pStrike = this;
}

KsatStrike::KsatStrike(WorldObject* prototype) : MobileObject(prototype)
{
    m_type = kTypeKsatStrike;
    m_flags |= kStrikeFlags;
    // The link must name this strike, not the prototype's, or the beam would be drawn at the wrong
    // place.
    if (KsatBeam* beam = Beam())
        beam->m_pStrike = this;
}

// Null when the model is missing or of another type, so callers test it.
KsatBeam* KsatStrike::Beam() const { return dynamic_cast<KsatBeam*>(m_pModel); }

void KsatStrike::HandleUniverseTick()
{
    const float h = m_position.y - GetTerrainHeight(m_position.x, m_position.z);
    // The band is 300 high, the length of a step above half height, so over level ground the
    // strike is in it for about one tick.
    if (h > 4850.0f && h < 5150.0f)
        StampCraterMark(m_position.x, m_position.z, 500);
    if (h < 0.0f) {
        Recycle();
        return;
    }
    if (KsatBeam* beam = Beam())
        beam->SetSize(KsatBeamWidth(h), kBeamHeight);
    Move();
}

void KsatStrike::Move()
{
    Vec3 previous = m_position;
    // Taken off the grid while the position is still the old one, and registered again after the
    // move.
    gWorldGrid.Unregister(this);
    const float ground = GetTerrainHeight(m_position.x, m_position.z);
    const KsatBeam* beam = Beam();
    float width = beam ? beam->m_width : 0.0f;
    if (m_position.y > ground + kHalfHeight)
        m_position.y -= 300.0f;
    else
        m_position.y -= (0.02f + 0.00098f * width) * 150.0f;
    UpdateMatrix();
    UpdateWorldPoints();
    gWorldGrid.Register(this);
    HandleCollisions(previous);
    for (PoolNode* node = m_pContacts; node; node = node->m_next) {
        auto* record = static_cast<ObjectRecord*>(node);
        // The point is copied out of the contact record; the records are released only after the
        // loop.
        Vec3 point = {record->m_values[0], record->m_values[1], record->m_values[2]};
        record->m_object->TakeDamage(this, 0.0f, 0.0f, 0.0f, &point);
    }
    ReleaseContacts();
}

void KsatStrike::Recycle()
{
    // The beam is put back to full size before the object is handed back, so a later use does not
    // start with the narrow beam of the end.
    if (KsatBeam* beam = Beam())
        beam->SetSize(kFullWidth, kBeamHeight);
    MobileObject::Recycle();
}
