// The spline gun's shot: the chain's links, its wriggling step toward the target, the latch
// and the drain, the chain's recycle, and the tube drawn along each segment's curve.
#include "weapons/splineshot.h"

#include "mission/missionloop.h"
#include "net/session.h"
#include "platform/debuglog.h"
#include "platform/errorreport.h"
#include "platform/nodepool.h"
#include "player/wraith.h"
#include "render/builtmesh.h"
#include "render/modelnode.h"
#include "render/polygon.h"
#include "render/terrainheight.h"
#include "sound/soundman.h"
#include "ui/image.h"
#include "ui/namedbitmap.h"
#include "units/unitstats.h"
#include "weapons/damagetable.h"
#include "world/objects/objtype.h"
#include "world/objects/typecodes.h"
#include "world/objects/weaponrecord.h"
#include "world/objects/worldgrid.h"
#include "world/sides/player.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

// Fired segments form a doubly linked chain: m_pPrevLink leads back to the shooter, m_pNextLink
// forward to the oldest segment or the object it has latched on to, and the shooter's head pointer
// names the newest. Each tick drops a chain target whose GUID no longer matches, then steps,
// collides and, on contact, drains the touched object and hands it to the segments behind as their
// target. A used-up segment takes those ahead of it along, so the chain shortens from the front.
// Drawing reads the same links to find each curve's ends, and needs BuildSplineBasisTable to have
// run first.
float gSplineBasis[kSplineRings][4];

namespace {
constexpr uint16_t kLatchSound = 0;
constexpr float kTubeRadius = 30.0f;
constexpr float kGroundClearance = 80.0f;
// The triangle of a ring, before it is turned.
constexpr float kRingPoints[3][2] = {{0.0f, -1.0f}, {-0.866f, 0.5f}, {0.866f, 0.5f}};

// Links may name a shooter, a latched object or a segment that has since been recycled, so chain
// walks go through this cast and stop where it gives null. It reads m_type and m_guid through the
// stored pointer, which means a recycled segment's memory must stay readable while a link still
// points at it.
SplineShot* AsSegment(WorldObject* o) { return IsSplineSegment(o) ? static_cast<SplineShot*>(o) : nullptr; }

// Where the shooter keeps its newest segment; null for shooters without one.
WorldObject** SplineHeadOf(WorldObject* shooter)
{
    // The address of the pointer is returned, not its value, so that callers can both read the
    // newest segment and replace or clear it.
    if (shooter && shooter->m_type == kTypeWraith)
        return &static_cast<WraithUnit*>(shooter)->m_pActiveSpline;
    return nullptr;
}

// The segment's two ends: the world centres of its spheres (its position without them).
void SegmentEnds(const SplineShot& s, Vec3* a, Vec3* b)
{
    // The spheres lie behind and ahead of the centre on the segment's own z axis, so a is the rear
    // end and b the front. Without them both ends fall on one point.
    if (s.m_pWorldSphereCentres && s.m_sphereCount >= 2) {
        *a = s.m_pWorldSphereCentres[0];
        *b = s.m_pWorldSphereCentres[1];
    } else {
        *a = *b = s.m_position;
    }
}

// The shooter's gun point: below and ahead of its centre, through its gun frame.
Vec3 GunPoint(WorldObject* shooter)
{
    // Half sizes of (40, 60, 80) give the local point (0, -30, 40). A shooter that is neither a
    // wraith nor mobile has no matrix to turn it by, and its plain centre is used.
    const Vec3 local = {0.0f, -shooter->m_halfSize.y * 0.5f, shooter->m_halfSize.z * 0.5f};
    Vec3 out = shooter->m_position;
    if (shooter->m_type == kTypeWraith)
        TransformPoint(&out, static_cast<WraithUnit*>(shooter)->m_gunMatrix, local);
    else if (shooter->m_flags & kObjectMobile)
        TransformPoint(&out, static_cast<MobileObject*>(shooter)->m_matrix, local);
    return out;
}

}  // namespace

// Evaluates the weights once, so that drawing a ring costs only a weighted sum of four points. Row
// 4 (t = 0.5) is 0.125, 0.375, 0.375, 0.125. Rows 0 and 8 put their whole weight on the first and
// last control point, which makes the tube reach exactly to both.
void BuildSplineBasisTable()
{
    for (int i = 0; i < kSplineRings; ++i) {
        // The divisor is kSplineRings - 1 written out; with another ring count the last row would
        // no longer land on t = 1.
        float t = float(i) / 8.0f, u = 1.0f - t;
        gSplineBasis[i][0] = u * u * u;
        gSplineBasis[i][1] = 3.0f * t * u * u;
        gSplineBasis[i][2] = 3.0f * t * t * u;
        gSplineBasis[i][3] = t * t * t;
    }
}

// A GUID of zero marks an object that is not in play, so a recycled segment fails the test
// although its type is unchanged.
bool IsSplineSegment(const WorldObject* o) { return o && o->m_type == kTypeSplineShot && o->m_guid != 0; }

SplineShot* MakeSplineShotPrototype(int16_t variant)
{
    const ObjectTypeInfo& row = gObjectTypes[kTypeSplineShot];
    // A variant outside the row, or a row without names, falls back to the default bitmap name.
    const char* name = row.modelNames && variant >= 0 && variant < row.variantCount ? row.modelNames[variant]
                                                                                    : "spline.bmp";
    char path[64];
    snprintf(path, sizeof path, "bitmaps\\%s", name);
    NamedBitmap* bitmap = FindOrLoadNamedBitmap(path);
    if (!bitmap)
        EndForContentError(kExitSplineBitmap, "Error", "The spline gun's bitmap %s cannot be loaded.\n%s", path,
                           GameFileProblem());
    auto* spheres = static_cast<CollisionSphere*>(PoolAlloc(sizeof(CollisionSphere) * 2));
    auto* tube = new BuiltMeshNode(kSplineTubeVertices, kSplineTubeFaces);
    // Both allocations are checked together, and the mesh for its part and face capacity too, so
    // that a partial failure releases what was obtained and returns null.
    if (!spheres || !tube || !tube->m_pPart || tube->m_faceCapacity < kSplineTubeFaces) {
        PoolFree(spheres);
        delete tube;
        return nullptr;
    }
    tube->m_renderFlags = kRenderFullBright;
    for (int f = 0; f < kSplineTubeFaces; ++f)
        tube->m_pPart->m_pFaces[f].texture = bitmap;
    // The two spheres have half the segment's radius and touch at its centre. A draw of 0.5 gives
    // r = 23: spheres of radius 11.5 centred at z = -11.5 and 11.5.
    float r = DrawRandom() * 14.0f + 16.0f;
    spheres[0] = {{0.0f, 0.0f, -r * 0.5f}, r * 0.5f};
    spheres[1] = {{0.0f, 0.0f, r * 0.5f}, r * 0.5f};
    const float half[3] = {r, r, r};
    auto* shot = new SplineShot(half, r, spheres, tube);
    if (!shot) {
        PoolFree(spheres);
        delete tube;
    }
    return shot;
}

SplineShot::SplineShot(const float halfSize[3], float radius, CollisionSphere* spheres, BuiltMeshNode* tube)
    : Projectile(halfSize, radius, spheres, 2, tube)
{
    m_type = kTypeSplineShot;
    SetUpTube();
}

// A clone draws its own size instead of keeping the prototype's. The textures are copied before
// SetUpTube, which takes the texture coordinates from the size of face 0's texture.
SplineShot::SplineShot(WorldObject* prototype) : Projectile(prototype)
{
    float r = DrawRandom() * 14.0f + 16.0f;
    m_halfSize = {r, r, r};
    m_radius = r;
    // The clone's mesh keeps the prototype's texture.
    auto* own = static_cast<BuiltMeshNode*>(m_pModel);
    auto* source = static_cast<BuiltMeshNode*>(prototype->m_pModel);
    if (own && own->m_pPart && source && source->m_pPart && own->m_faceCapacity >= kSplineTubeFaces)
        for (int f = 0; f < kSplineTubeFaces; ++f)
            own->m_pPart->m_pFaces[f].texture = source->m_pPart->m_pFaces[f].texture;
    SetUpTube();
}

// The base destructors run after this body and may still work on the model, so the part has to let
// go of the member array here.
SplineShot::~SplineShot()
{
    // The tube's vertices are this object's own array.
    if (auto* tube = static_cast<BuiltMeshNode*>(m_pModel))
        if (tube->m_pPart)
            tube->m_pPart->m_pSourceVertices = nullptr;
}

// Wires the mesh once: the faces point at vertex slots and never change, while UpdateRenderState
// rewrites only the positions in m_tubeVertices. It must run for each object, since the part has
// to read that object's own array.
void SplineShot::SetUpTube()
{
    auto* tube = static_cast<BuiltMeshNode*>(m_pModel);
    // A mesh that is missing or too small leaves before m_hasMesh is set, and UpdateRenderState
    // then draws nothing.
    if (!tube || !tube->m_pPart || tube->m_faceCapacity < kSplineTubeFaces ||
        tube->m_vertexCapacity < kSplineTubeVertices) {
        m_pModel = tube;
        return;
    }
    ModelPart* part = tube->m_pPart;
    part->m_owner = 0;
    part->m_pSourceVertices = m_tubeVertices;
    part->m_vertexCount = kSplineTubeVertices;
    part->m_faceCount = kSplineTubeFaces;
    const TextureRef* texture = part->m_pFaces[0].texture;
    // Coordinates are in texels, the last one being size - 1: a 64 by 32 bitmap gives w = 63 and h
    // = 31. Without a texture they are all zero.
    const float w = texture ? float(texture->width - 1) : 0.0f, h = texture ? float(texture->height - 1) : 0.0f;
    // Each side of a section is two triangles spread over the whole texture.
    const float uv[2][6] = {{0.0f, 0.0f, w, 0.0f, 0.0f, h}, {w, 0.0f, w, h, 0.0f, h}};
    int f = 0;
    for (int s = 0; s + 1 < kSplineRings; ++s) {
        for (int k = 0; k < kSplineRingVertices; ++k) {
            // The modulo closes the ring. Section 2, side 2 has a0 = 8, a1 = 6, b0 = 11, b1 = 9,
            // giving the triangles (8, 6, 11) and (6, 9, 11) as faces 16 and 17. Both keep the
            // same winding.
            int a0 = s * 3 + k, a1 = s * 3 + (k + 1) % 3, b0 = a0 + 3, b1 = a1 + 3;
            const int corners[2][3] = {{a0, a1, b0}, {a1, b1, b0}};
            for (int t = 0; t < 2; ++t, ++f) {
                Polygon& face = part->m_pFaces[f];
                face.count = 3;
                face.flags = kPolyTextured;
                for (int c = 0; c < 3; ++c) {
                    part->m_ppFaceVertexPtrs[f * 3 + c] = part->m_pVertexSlots + corners[t][c];
                    part->m_pFaceUVs[f * 6 + c * 2] = uv[t][c * 2];
                    part->m_pFaceUVs[f * 6 + c * 2 + 1] = uv[t][c * 2 + 1];
                }
            }
        }
    }
    tube->m_hasMesh = 1;
}

void SplineShot::Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t,
                      WeaponRecord* record, WorldObject* shooter)
{
    // The object may have flown before, so its old links are cleared ahead of the base call; a
    // shot that fails to start then stays unlinked.
    m_pPrevLink = m_pNextLink = m_pChainTarget = nullptr;
    m_chainTargetGuid = 0;
    Projectile::Fire(guid, position, heading, pitch, 0, record, shooter);
    if (!m_guid)
        return;
    // The third column of the matrix is the forward axis. This direction holds until a chain
    // target gives another.
    m_direction = {m_matrix.m[0][2], m_matrix.m[1][2], m_matrix.m[2][2]};
    m_pPrevLink = shooter;
    if (WorldObject** head = SplineHeadOf(shooter)) {
        // Only a live segment still joined to this shooter continues the chain.
        SplineShot* previous = AsSegment(*head);
        if (previous && previous->m_pPrevLink == shooter) {
            // The new segment goes in between the shooter and the former newest one, and takes
            // over its chain target with the GUID, so a shot fired after the latch heads for the
            // same object at once.
            m_pNextLink = previous;
            previous->m_pPrevLink = this;
            m_pChainTarget = previous->m_pChainTarget;
            m_chainTargetGuid = previous->m_chainTargetGuid;
        }
        *head = this;
    }
    m_waveSign = 1;
    // Random offsets and periods keep neighbouring segments from swinging in step. A draw of 0.5
    // on both axes means no wave; the period is in ticks and starts at 4.
    m_waveOffset = {DrawRandom() * 1400.0f - 700.0f, DrawRandom() * 400.0f - 200.0f, 0.0f};
    m_wavePeriod = uint16_t(int(DrawRandom() * 16.0f) + 4);
}

void SplineShot::SetTargetTowardGun(WorldObject* from, WorldObject* target, uint32_t guid)
{
    // The walk ends at the shooter or at a broken link, neither of which is a live segment. A
    // shooter passed as the start therefore changes nothing.
    for (SplineShot* s = AsSegment(from); s; s = AsSegment(s->m_pPrevLink)) {
        s->m_pChainTarget = target;
        s->m_chainTargetGuid = guid;
    }
}

void SplineShot::HandleUniverseTick()
{
    // A changed GUID means that the object is gone or its memory holds another one now. The whole
    // chain forgets it in both directions, whichever segment notices first, so no later segment
    // steers at the newcomer.
    if (m_pChainTarget && m_pChainTarget->m_guid != m_chainTargetGuid) {
        SetTargetTowardGun(this, nullptr, 0);
        SplineShot* front = this;
        for (SplineShot* s = AsSegment(m_pNextLink); s; s = AsSegment(s->m_pNextLink)) {
            s->m_pChainTarget = nullptr;
            s->m_chainTargetGuid = 0;
            front = s;
        }
        // The loop stopped at the frontmost segment, whose forward link can only be the latched
        // object or a dead segment by now; clearing it frees the chain's end.
        if (!IsSplineSegment(front->m_pNextLink))
            front->m_pNextLink = nullptr;
    }
    Move();
}

void SplineShot::Step()
{
    if (m_pChainTarget && m_pChainTarget->m_guid == m_chainTargetGuid) {
        Vec3 aim = m_pShooter ? m_pShooter->m_position : m_position;   // as seen from the shooter
        m_pChainTarget->GetPosition(&aim);
        Vec3 d = {aim.x - m_position.x, aim.y - m_position.y, aim.z - m_position.z};
        float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // A segment exactly on its target keeps its old direction, which avoids a division by
        // zero.
        if (length > 0.0f) {
            m_direction = {d.x / length, d.y / length, d.z / length};
            m_heading = uint16_t(Atan2Angle(m_direction.x, m_direction.z) & kAngleMask);
        }
    }
    float speed = GetSpeed();
    Vec3 step = {m_direction.x * speed, m_direction.y * speed, m_direction.z * speed};
    // Only a segment with something ahead of it wriggles; the free front end flies straight.
    if (m_pNextLink) {
        int half = m_wavePeriod / 2;
        // The sideways push changes sign every half period. With a period of 10 and an x offset of
        // 700, the segment shifts 70 units a tick for 5 ticks to one side, then the same back. The
        // heading turns the offset so that it lies across the flight.
        if (half > 0 && (gGameTick - m_launchTick) % half == 0)
            m_waveSign ^= 1;
        float s = SineOf(m_heading), c = CosineOf(m_heading);
        const Vec3& o = m_waveOffset;
        float k = (m_waveSign ? 1.0f : -1.0f) / float(m_wavePeriod ? m_wavePeriod : 1);
        step.x += (c * o.x + s * o.z) * k;
        step.y += o.y * k;
        step.z += (-s * o.x + c * o.z) * k;
    }
    m_velocity = step;
    m_position.x += step.x;
    m_position.y += step.y;
    m_position.z += step.z;
    // The floor is looked up at the new x and z, and lifts the position without altering
    // m_velocity.
    float floor = GetTerrainHeight(m_position.x, m_position.z) + kGroundClearance;
    if (m_position.y < floor)
        m_position.y = floor;
    // The matrix comes before the world points, and both before Move's collision test and the
    // drawing, which depend on the sphere centres at the new place.
    UpdateMatrix();
    UpdateWorldPoints();
}

void SplineShot::Move()
{
    Step();
    if (IsInsideWorld() && !IsExpired()) {
        // The segment is out of the grid while its contacts are worked through and goes back in
        // only if it survives them.
        gWorldGrid.Unregister(this);
        HandleCollisions(m_position);
        for (PoolNode* node = m_pContacts; node; node = node->m_next) {
            auto* record = static_cast<ObjectRecord*>(node);
            WorldObject* other = record->m_object;
            Vec3 point = {record->m_values[0], record->m_values[1], record->m_values[2]};
            // The touched object takes its damage first. If that leaves it without hit points, the
            // segment's own TakeDamage returns at once: no drain, no latch, and the segment flies
            // on.
            other->TakeDamage(this, 0.0f, 0.0f, 0.0f, &point);
            TakeDamage(other, 0.0f, 0.0f, 0.0f, &point);
            if (!m_guid)
                return;   // used up: its contacts went with it
        }
        ReleaseContacts();
        gWorldGrid.Register(this);
        return;
    }
    // Out of the world or spent: it lets go of what is behind it.
    if (SplineShot* behind = AsSegment(m_pPrevLink)) {
        // Cutting this link leaves the segments behind as a chain of their own, with the next one
        // as its front. They also lose the chain target, while Recycle takes the segments ahead.
        behind->m_pNextLink = nullptr;
    } else if (WorldObject** head = SplineHeadOf(m_pPrevLink)) {
        if (*head == this)
            *head = nullptr;
    }
    SetTargetTowardGun(m_pPrevLink, nullptr, 0);
    Recycle();
}

void SplineShot::TakeDamage(WorldObject* touched, float, float, float, const Vec3* impactPoint)
{
    if (!touched || !touched->m_guid || touched->m_hitPoints <= 0 || m_hitPoints <= 0)
        return;
    // The drain into the shooter.
    int32_t amount = 0;
    // This building yields its full hit-point stat times the damage, whatever its armour. For
    // others a multiplier of 1.5, damage 20 and m_stat1 of 5 drain 25; a result of zero or less
    // drains nothing.
    if (touched->m_type == kTypeHealthBuilding) {
        Player* owner = touched->OwnerPlayer();
        const UnitStats* stats = owner ? owner->GetStatsRecord(kTypeHealthBuilding) : nullptr;
        int32_t health = stats ? stats->Get((touched->IsUpgraded() ? kUnitStatUpgraded : 0) + kUnitStatHitPoints) : 0;
        amount = health * GetDamage();
    } else {
        amount = int32_t(DamageMultiplier(GetDamageKind(), touched->m_armorClass) * float(GetDamage())) -
                 touched->m_stat1;
    }
    WorldObject* shooter = m_pShooter;
    // The GUID check keeps the drain from healing another object that has taken over the shooter's
    // memory.
    if (amount > 0 && shooter && shooter->m_guid == m_shooterGuid && shooter->m_hitPoints > 0) {
        int32_t most = shooter->GetMaxHitPoints();
        int64_t sum = int64_t(shooter->m_hitPoints) + amount;
        // The 64-bit sum cannot overflow. With a maximum of 100, a shooter at 90 gaining 25 ends
        // at 100, and one already at 120 stays there.
        shooter->m_hitPoints = int32_t(sum > most ? (most > shooter->m_hitPoints ? most : shooter->m_hitPoints) : sum);
    }
    // The latch: everything behind follows the touched object from now on.
    if (touched != m_pChainTarget) {
        SetTargetTowardGun(m_pPrevLink, touched, touched->m_guid);
        if (gSoundMan)
            gSoundMan->PlaySound(kLatchSound, DistanceSquaredToListener(m_position), 1.0f, 0, 0, 0);
    }
    const Vec3 at = impactPoint ? *impactPoint : m_position;
    SplineShot* behind = AsSegment(m_pPrevLink);
    if (!m_pPrevLink || behind) {
        // The segment behind becomes the new front, joined straight to the touched object, before
        // this one is recycled. Recycle clears a neighbour's link only where it still names the
        // segment, so the new link survives.
        if (behind)
            behind->m_pNextLink = touched;
        m_pPrevLink = nullptr;
        Detonate(at, touched, 0);
        Recycle();
        return;
    }
    // The newest segment stays as the chain's base at the gun.
    Detonate(at, touched, 0);
}

void SplineShot::Recycle()
{
    // Iteratively along the chain toward the front, stopping at the first link that is not a
    // live segment: a long chain needs no deep recursion.
    SplineShot* s = this;
    for (int guard = 0; s && guard < 100000; ++guard) {
        // The next segment is saved before the links are wiped. The base Recycle is called by its
        // qualified name, because the virtual one would start this walk again.
        SplineShot* ahead = AsSegment(s->m_pNextLink);
        if (WorldObject** head = SplineHeadOf(s->m_pPrevLink))
            if (*head == s)
                *head = nullptr;
        if (SplineShot* behind = AsSegment(s->m_pPrevLink))
            if (behind->m_pNextLink == s)
                behind->m_pNextLink = nullptr;
        s->m_pPrevLink = s->m_pNextLink = s->m_pChainTarget = nullptr;
        s->m_chainTargetGuid = 0;
        s->Projectile::Recycle();
        s = ahead;
    }
}

// The curve starts at p[0], ends at p[3] and is pulled toward the segment's own ends in between.
// Neighbours compute the same midpoint for their shared joint, one as p[3] and the other as p[0],
// so the tubes meet without a gap.
void SplineShot::ControlPoints(Vec3 p[4]) const
{
    Vec3 a, b;
    SegmentEnds(*this, &a, &b);
    p[1] = a;
    p[2] = b;
    if (!m_pPrevLink) {
        p[0] = a;
    } else if (const SplineShot* behind = AsSegment(m_pPrevLink)) {
        Vec3 ba, bb;
        SegmentEnds(*behind, &ba, &bb);
        p[0] = Midpoint(bb, a);
    } else {
        p[0] = GunPoint(m_pPrevLink);
    }
    // With nothing live ahead the curve simply stops at the segment's front end.
    if (!m_pNextLink || !m_pNextLink->m_guid || m_pNextLink->m_hitPoints <= 0) {
        p[3] = b;
    } else if (const SplineShot* ahead = AsSegment(m_pNextLink)) {
        Vec3 aa, ab;
        SegmentEnds(*ahead, &aa, &ab);
        p[3] = Midpoint(b, aa);
    } else {
        Vec3 aim = m_pShooter ? m_pShooter->m_position : m_position;   // as seen from the shooter
        m_pNextLink->GetPosition(&aim);
        p[3] = Midpoint(b, aim);
    }
}

void SplineShot::UpdateRenderState()
{
    if (gIsMultiplayer)
        InterpolateRenderState();
    else
        SnapRenderState();
    UpdateRenderMatrix();
    UpdateRenderPoints();
    auto* tube = static_cast<BuiltMeshNode*>(m_pModel);
    if (!tube || !tube->m_hasMesh)
        return;
    Vec3 p[4];
    ControlPoints(p);
    // The ring's triangle rolled by the spin about the tube's axis, then turned by the heading.
    const int spin = int((64 * gGameTick) & kAngleMask);
    // The triangle is turned by spin and heading only, so the rings stand upright even where the
    // cable climbs or dives.
    const float ss = SineOf(spin), sc = CosineOf(spin), hs = SineOf(m_heading), hc = CosineOf(m_heading);
    Vec3 ring[3];
    for (int k = 0; k < 3; ++k) {
        float x = kRingPoints[k][0] * sc - kRingPoints[k][1] * ss;
        float y = kRingPoints[k][0] * ss + kRingPoints[k][1] * sc;
        ring[k] = {x * hc, y, -x * hs};
    }
    Vec3 world[kSplineTubeVertices];
    // The box starts inverted, so the first vertex sets both bounds.
    Vec3 low = {FLT_MAX, FLT_MAX, FLT_MAX}, high = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (int i = 0; i < kSplineRings; ++i) {
        const float* w = gSplineBasis[i];
        Vec3 c = {p[0].x * w[0] + p[1].x * w[1] + p[2].x * w[2] + p[3].x * w[3],
                  p[0].y * w[0] + p[1].y * w[1] + p[2].y * w[2] + p[3].y * w[3],
                  p[0].z * w[0] + p[1].z * w[1] + p[2].z * w[2] + p[3].z * w[3]};
        for (int k = 0; k < 3; ++k) {
            Vec3& v = world[i * 3 + k];
            v = {c.x + kTubeRadius * ring[k].x, c.y + kTubeRadius * ring[k].y, c.z + kTubeRadius * ring[k].z};
            low = {std::fmin(low.x, v.x), std::fmin(low.y, v.y), std::fmin(low.z, v.z)};
            high = {std::fmax(high.x, v.x), std::fmax(high.y, v.y), std::fmax(high.z, v.z)};
        }
    }
    // The mesh sits at its box's centre, its vertices relative to it.
    Vec3 centre = Midpoint(low, high);
    for (int i = 0; i < kSplineTubeVertices; ++i) {
        m_tubeVertices[i * 3] = world[i].x - centre.x;
        m_tubeVertices[i * 3 + 1] = world[i].y - centre.y;
        m_tubeVertices[i * 3 + 2] = world[i].z - centre.z;
    }
    ModelPart* part = tube->m_pPart;
    part->m_extents[0] = (high.x - low.x) * 0.5f;
    part->m_extents[1] = (high.y - low.y) * 0.5f;
    part->m_extents[2] = (high.z - low.z) * 0.5f;
    // The radius is half the box's diagonal: extents of 30, 40 and 120 give 130.
    part->m_radius = std::sqrt(part->m_extents[0] * part->m_extents[0] + part->m_extents[1] * part->m_extents[1] +
                               part->m_extents[2] * part->m_extents[2]);
    // The vertices already have world orientation, so the matrix only moves them to the centre, in
    // elements 3, 7 and 11.
    const float identity[12] = {1, 0, 0, centre.x, 0, 1, 0, centre.y, 0, 0, 1, centre.z};
    for (int i = 0; i < 12; ++i)
        tube->m_matrix[i] = identity[i];
    tube->Render();
}
