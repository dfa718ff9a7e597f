// Mobile objects: world matrix, render copies, collision queries with their exclusion
// rules, interpolation of the drawn state and debris.
#include "world/objects/mobileobject.h"

#include <cstring>

#include "mission/missionloop.h"
#include "platform/nodepool.h"
#include "player/wraith.h"
#include "render/transform.h"
#include "units/gate.h"
#include "units/upgrade.h"
#include "weapons/explosion.h"
#include "weapons/projectile.h"
#include "weapons/wreckage.h"
#include "world/objects/debris.h"
#include "world/objects/worldgrid.h"

namespace {

// Gives moving objects two sets of position, angles and sphere centres: the simulated one and a
// drawn one that follows it. Place, Load and UpdateRenderState snap the drawn set to the simulated
// one, while InterpolateRenderState eases it there over several ticks. The render matrix must be
// rebuilt before the render points, which are transformed by it. HandleCollisions gathers contacts
// around the simulated position; TestCollision compares drawn positions. Contact records come from
// a shared pool and go back to it on placing, loading, recycling and destruction.
constexpr int kOutlineSegments = 4;


// An angle difference brought into -1024..1024.
int SignedAngle(int angle)
{
    angle &= kAngleMask;
    // A masked difference of 2000 becomes -48, so a turn takes the short way round.
    return angle > 1024 ? angle - 2048 : angle;
}

void MatrixFromModel(Matrix34* out, const Transform& model)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            out->m[row][column] = model.m_matrix[row * 4 + column];
}

// Where another object is drawn and its sphere centres there: movers by their render copies.
const Vec3& DrawnPosition(WorldObject* object)
{
    // The constructors below set this flag; it stands in for a type check before the downcast.
    if (object->m_flags & kObjectMobile)
        return static_cast<MobileObject*>(object)->m_renderPosition;
    return object->m_position;
}

const Vec3* DrawnCentres(WorldObject* object)
{
    // Must choose by the same flag as DrawnPosition, or the centres and the position would belong
    // to different states.
    if (object->m_flags & kObjectMobile)
        return static_cast<MobileObject*>(object)->m_pRenderSphereCentres;
    return object->m_pWorldSphereCentres;
}

// Whether other->CollideWith(mover) is sure to answer 0, read from other's bounding sphere
// without the call. Only for the types whose classes keep WorldObject's sphere test (heavy
// tanks, wreckage and scenery: TankUnit, Wreckage and Scenery override no CollideWith), and
// only where that test begins with the bounding spheres, which it skips for an object of
// one or two world spheres tested precisely. A miss there returns 0 with no other effect.
bool MissesByBoundingSphere(const WorldObject& other, const WorldObject& mover)
{
    if (other.m_type != kTypeHeavyTank && other.m_type != kTypeWreckage && other.m_type != kTypeScenery)
        return false;
    if (other.m_pWorldSphereCentres && (other.m_sphereCount == 1 || other.m_sphereCount == 2))
        return false;
    // The simulated positions are used here, not the drawn ones, because this stands in for
    // CollideWith and not for TestCollision.
    return !SpheresTouch(other.m_position, other.m_radius, mover.m_position, mover.m_radius);
}

}  // namespace

MobileObject::MobileObject()
{
    m_flags |= kObjectMobile;
    AllocateRenderArrays();
}

MobileObject::MobileObject(WorldObject* prototype)
    : WorldObject(prototype)
{
    m_flags |= kObjectMobile;
    AllocateRenderArrays();
}

MobileObject::MobileObject(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                           Transform* model)
    : WorldObject(halfSize, radius, spheres, sphereCount, model)
{
    m_flags |= kObjectMobile;
    AllocateRenderArrays();
}

MobileObject::~MobileObject()
{
    ReleaseContacts();
    PoolFree(m_pRenderSphereCentres);
    PoolFree(m_pRenderOutline);
}

// Sizes the sphere array by m_sphereCount, so the base constructor must have set that first. A
// failed allocation leaves a null pointer, which the users of both arrays check for.
void MobileObject::AllocateRenderArrays()
{
    if (m_sphereCount > 0) {
        size_t bytes = sizeof(Vec3) * size_t(m_sphereCount);
        m_pRenderSphereCentres = static_cast<Vec3*>(PoolAlloc(bytes));
        if (m_pRenderSphereCentres)
            std::memset(static_cast<void*>(m_pRenderSphereCentres), 0, bytes);
    }
    size_t outlineBytes = sizeof(OutlineSegment) * kOutlineSegments;
    m_pRenderOutline = static_cast<OutlineSegment*>(PoolAlloc(outlineBytes));
    if (m_pRenderOutline)
        std::memset(static_cast<void*>(m_pRenderOutline), 0, outlineBytes);
}

// Hands the whole list back at once. Clearing the pointer makes a second call harmless, which
// matters because Recycle and the destructor may both get here.
void MobileObject::ReleaseContacts()
{
    if (m_pContacts)
        gObjectRecordPool.PutList(m_pContacts);
    m_pContacts = nullptr;
}

// Pushes at the head, so the latest contact comes first. When the pool yields no record the
// contact is dropped without notice to the caller.
void MobileObject::AddContact(WorldObject* other, const Vec3& point)
{
    if (ObjectRecord* record = static_cast<ObjectRecord*>(gObjectRecordPool.Get())) {
        record->m_object = other;
        record->m_values[0] = point.x;
        record->m_values[1] = point.y;
        record->m_values[2] = point.z;
        record->m_next = m_pContacts;
        m_pContacts = record;
    }
}

void MobileObject::SnapRenderState()
{
    m_renderPosition = m_position;
    m_renderHeading = m_heading;
    m_renderPitch = m_pitch;
    m_renderRoll = m_roll;
}

// Answers with the drawn heading, which can lag behind m_heading while the object is being eased.
uint16_t MobileObject::GetHeading() { return m_renderHeading; }

int MobileObject::Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll)
{
    if (!WorldObject::Place(guid, position, heading, pitch, roll))
        return 0;
    // A zero stamp makes the next InterpolateRenderState see a long gap, once the run is more than
    // 10 ticks old, and snap instead of gliding from the old place.
    m_renderStamp = 0;
    SnapRenderState();
    UpdateRenderMatrix();
    UpdateRenderPoints();
    ReleaseContacts();
    return 1;
}

void MobileObject::UpdateMatrix()
{
    BuildOrientationMatrix(&m_matrix, m_heading, m_pitch, m_roll, m_position);
}

// Needs m_matrix up to date, so UpdateMatrix has to run first.
void MobileObject::UpdateWorldPoints()
{
    if (m_flags & kObjectWorldSpheresFrozen)
        return;
    if (m_pWorldSphereCentres && m_pSpheres) {
        for (int i = 0; i < m_sphereCount; ++i)
            TransformPoint(&m_pWorldSphereCentres[i], m_matrix, m_pSpheres[i].centre);
    }
    // The freeze request takes effect after this pass: the centres are computed one last time,
    // then the check at the top keeps them as they are.
    if (m_flags & kObjectFreezeWorldSpheres)
        m_flags |= kObjectWorldSpheresFrozen;
}

void MobileObject::SpawnDebris(int count, const DebrisPart* parts, float speedOffsetA, float speedOffsetB, int)
{
    // The debris takes the simulated matrix, not the drawn one, and the spin comes from the tick,
    // so no random number is drawn for it.
    BreakIntoWreckage(*this, m_matrix, count, parts, speedOffsetA, speedOffsetB, 0, kSpinFromTick);
}

void MobileObject::Recycle()
{
    ReleaseContacts();
    WorldObject::Recycle();
}

// Compares bounding spheres first, then the finer spheres of whichever side has them, stopping at
// the first pair that touches. The contact may be filled in even when the answer is 0, because the
// approach test comes last; callers may use it only after a nonzero answer.
int MobileObject::TestCollision(WorldObject* mover, Vec3* contact, const Vec3* previousPosition)
{
    const Vec3& ownPosition = m_renderPosition;
    const Vec3& moverPosition = DrawnPosition(mover);
    if (!SpheresTouch(ownPosition, m_radius, moverPosition, mover->m_radius))
        return 0;

    const Vec3* ownCentres = m_pRenderSphereCentres;
    const Vec3* moverCentres = DrawnCentres(mover);
    // An object lacking either its centres or its sphere records counts as having no spheres and
    // is represented by its bounding sphere.
    int ownCount = ownCentres && m_pSpheres ? m_sphereCount : 0;
    int moverCount = moverCentres && mover->m_pSpheres ? mover->m_sphereCount : 0;
    bool touched = false;
    // With no finer spheres on either side, the bounding spheres that already touched settle it.
    if (ownCount == 0 && moverCount == 0) {
        ContactPoint(contact, ownPosition, m_radius, moverPosition, mover->m_radius);
        touched = true;
    } else if (ownCount == 0) {
        for (int j = 0; j < moverCount && !touched; ++j) {
            float rj = mover->m_pSpheres[j].radius;
            if (SpheresTouch(ownPosition, m_radius, moverCentres[j], rj)) {
                ContactPoint(contact, ownPosition, m_radius, moverCentres[j], rj);
                touched = true;
            }
        }
    } else if (moverCount == 0) {
        for (int i = 0; i < ownCount && !touched; ++i) {
            float ri = m_pSpheres[i].radius;
            if (SpheresTouch(moverPosition, mover->m_radius, ownCentres[i], ri)) {
                ContactPoint(contact, moverPosition, mover->m_radius, ownCentres[i], ri);
                touched = true;
            }
        }
    } else {
        for (int i = 0; i < ownCount && !touched; ++i) {
            float ri = m_pSpheres[i].radius;
            for (int j = 0; j < moverCount && !touched; ++j) {
                float rj = mover->m_pSpheres[j].radius;
                if (SpheresTouch(ownCentres[i], ri, moverCentres[j], rj)) {
                    ContactPoint(contact, ownCentres[i], ri, moverCentres[j], rj);
                    touched = true;
                }
            }
        }
    }
    // The approach test below is strict: a mover now 9 units away that was 10 away gives 81 < 100
    // and touches, while one that kept its distance does not.
    if (!touched)
        return 0;
    // Only a mover that comes closer touches.
    return DistanceSquared(moverPosition, ownPosition) < DistanceSquared(*previousPosition, ownPosition);
}

void MobileObject::HandleUniverseTick() { Move(); }

void MobileObject::UpdateRenderState()
{
    SnapRenderState();
    UpdateRenderMatrix();
    UpdateRenderPoints();
    if (m_pModel)
        m_pModel->Render();
}

void MobileObject::Save(SaveStream& stream) { WorldObject::Save(stream); }

int MobileObject::Load(SaveStream& stream)
{
    if (!WorldObject::Load(stream))
        return 0;
    m_renderStamp = 0;
    SnapRenderState();
    // A commander gets only the snapped position and angles here; its render matrix and points are
    // not rebuilt by this call.
    if (m_type != kTypeCommander) {
        UpdateRenderMatrix();
        UpdateRenderPoints();
    }
    ReleaseContacts();
    return 1;
}

// Asks first what this object's own type ignores, then what the other's type is ignored by. A case
// in the first switch that finds no reason breaks out to the second, so both sets of rules apply.
// The answer is not symmetric: swapping the two objects can change it.
int MobileObject::IsExcludedFromCollisions(WorldObject* other)
{
    uint8_t own = m_type;
    uint8_t type = other->m_type;
    switch (own) {
    case kTypeBomber:
    case kTypeBomb:
    case kTypeBomberMissile:
        if (type == kTypeAav || type == kTypeBomber || type == kTypeBomb || type == kTypeBomberMissile)
            return 1;
        break;
    case kTypeCitadelTurret:
    case kTypeBmsLauncher:
        // Both must be falling upgrades; one falling onto a settled one still collides.
        if (IsFallingUpgrade(*this) && IsFallingUpgrade(*other))
            return 1;
        break;
    case kTypeExplosion:
    case kTypeBigExplosion:   // the nuke's centre blast, an explosion too
        if (ExplosionSparesOwnSide(*this) && other->OwnerSlot() == OwnerSlot())
            return 1;
        if (type == kTypeBomb)
            return 1;
        break;
    case kTypeWreckage: {
        uint32_t source = static_cast<Wreckage*>(this)->m_sourceGuid;
        // Wreckage passes through the object it broke from and, by the next test, through pieces
        // of the same source. The second switch covers the source's side of the first rule.
        if (other->m_guid == source)
            return 1;
        if (type == kTypeWreckage && static_cast<Wreckage*>(other)->m_sourceGuid == source)
            return 1;
        break;
    }
    default:
        break;
    }
    switch (type) {
    case kTypeMoleMine:
        // Only the unit that laid the mine is spared.
        return GetShooter(*other) == this;
    case kTypeMine: {
        int mineOwner = other->OwnerSlot();
        int ownOwner = OwnerSlot();
        // The alliance table has ten entries per row, so slots from 10 up must be kept out of the
        // index. Mine owner 3 and own slot 4 read entry 34.
        bool friendly = mineOwner < 10 && ownOwner < 10 && gAlliances[mineOwner * 10 + ownOwner] != 0;
        // A friendly mine is ignored by units but still hit by blasts.
        return friendly && !IsBlast(*this);
    }
    case kTypeTeleporter:
        return own != kTypeWraith;
    case kTypeGate:
        return GetGateState(*other) == kGateLowered;
    case kTypeWreckage:
        return static_cast<Wreckage*>(other)->m_sourceGuid == m_guid;
    default:
        return 0;
    }
}

// Records every neighbour that CollideWith reports and returns 1 if the move brought this object
// closer to at least one of them. Objects teleporting in neither collide nor are collided with.
int MobileObject::HandleCollisions(const Vec3& previousPosition)
{
    if (m_flags & kObjectTeleportingIn)
        return 0;
    CellNeighbourhood* around = gWorldGrid.GetNeighbourhood(m_position.x, m_position.z);
    if (!around)
        return 0;
    int closer = 0;
    // Returning false keeps the visit going, so all neighbours are examined and several contacts
    // can be recorded in one call.
    VisitNeighbourhood(*around, [&](ObjectRoot* node) {
        WorldObject* other = static_cast<WorldObject*>(node);
        if (other == this || (other->m_flags & kObjectTeleportingIn))
            return false;
        // A cheap rejection ahead of the exclusion rules and the call to CollideWith; it may drop
        // only pairs that CollideWith would answer with 0.
        if (MissesByBoundingSphere(*other, *this))
            return false;
        if (IsExcludedFromCollisions(other))
            return false;
        Vec3 contact;
        if (!other->CollideWith(this, &contact))
            return false;
        AddContact(other, contact);
        // Objects ignored by queries are still recorded as contacts, but they do not count towards
        // the result.
        if (!(other->m_flags & kObjectIgnoredByQueries) &&
            DistanceSquared(other->m_position, m_position) < DistanceSquared(other->m_position, previousPosition))
            closer = 1;
        return false;
    });
    return closer;
}

WorldObject* MobileObject::FindColliderFiltered(const Vec3& previousPosition, Vec3* contact, WorldObject* preferred)
{
    // The preferred object is tested first and wins over any neighbour, then is passed on as the
    // one to skip so that it is not tested twice. It must not be null, and the wraith rules are
    // not applied to it.
    if (preferred->TestCollision(this, contact, &previousPosition))
        return preferred;
    return FirstColliderAround(previousPosition, contact, preferred, m_type == kTypeWraith);
}

WorldObject* MobileObject::FindCollider(const Vec3& previousPosition, Vec3* contact)
{
    return FirstColliderAround(previousPosition, contact, nullptr, false);
}

WorldObject* MobileObject::FirstColliderAround(const Vec3& previousPosition, Vec3* contact, const WorldObject* skip,
                                               bool wraithPasses)
{
    CellNeighbourhood* around = gWorldGrid.GetNeighbourhood(m_position.x, m_position.z);
    if (!around)
        return nullptr;
    WorldObject* found = nullptr;
    VisitNeighbourhood(*around, [&](ObjectRoot* node) {
        WorldObject* other = static_cast<WorldObject*>(node);
        if (other == this || other == skip || (other->m_flags & kObjectIgnoredByQueries))
            return false;
        // The cast to WraithUnit below relies on the caller setting wraithPasses only for a
        // wraith. Off the ground it passes soldiers, and it passes wreckage marked passable in
        // either state.
        if (wraithPasses) {
            if (other->m_type == kTypeSoldier && !(static_cast<WraithUnit*>(this)->m_stateFlags & kWraithOnGround))
                return false;
            if (other->m_type == kTypeWreckage && static_cast<Wreckage*>(other)->m_passable)
                return false;
        }
        if (!other->TestCollision(this, contact, &previousPosition))
            return false;
        found = other;
        // Returning true ends the visit, so the result is the first collider in visiting order,
        // not the nearest.
        return true;
    });
    return found;
}

void MobileObject::Move() {}

void MobileObject::InterpolateRenderState()
{
    int32_t now = gLastRunTick;
    int32_t elapsed = now - m_renderStamp;
    m_renderStamp = now;
    // After more than 10 ticks without an update, easing would start from a stale place, so the
    // drawn state jumps.
    if (elapsed > 10) {
        SnapRenderState();
        return;
    }
    // The ticks left until the drawn state should arrive. With gConvergeTicks 4 and a gap of 12,
    // one tick after the frame's tick the lead is 3 and the step 12/3 = 4; next the lead is 2 and
    // the step 8/2 = 4; then the lead is 1 and the snap covers the last 4. Snapping at 1 or less
    // also keeps the division below from seeing zero or a negative lead.
    float lead = gConvergeTicks - float(now - gFrameSimTick);
    if (lead <= 1.0f) {
        SnapRenderState();
        return;
    }
    float f = 1.0f / lead;
    m_renderPosition.x += (m_position.x - m_renderPosition.x) * f;
    m_renderPosition.y += (m_position.y - m_renderPosition.y) * f;
    m_renderPosition.z += (m_position.z - m_renderPosition.z) * f;

    // The difference is wrapped before scaling: from 2040 to 8 it is 16, not -2032, so half the
    // way is 8 and the heading ends at 2048, masked to 0. The cast drops fractions, which the
    // final snap makes up.
    int heading = m_renderHeading + int(float(SignedAngle(m_heading - m_renderHeading)) * f);
    int pitch = m_renderPitch + int(float(SignedAngle(m_pitch - m_renderPitch)) * f);
    int roll = m_renderRoll + int(float(SignedAngle(m_roll - m_renderRoll)) * f);
    m_renderHeading = uint16_t(heading & kAngleMask);
    // Pitch and roll are kept in the signed range, unlike the heading. The next difference is
    // masked again, so the wrap causes no jump.
    m_renderPitch = uint16_t(SignedAngle(pitch));
    m_renderRoll = uint16_t(SignedAngle(roll));
}

// Writes the drawn pose straight into the model instance, as three rows of four with the position
// in the last column. Without a model there is nothing to write, and UpdateRenderPoints builds its
// own matrix.
void MobileObject::UpdateRenderMatrix()
{
    if (!m_pModel)
        return;
    Matrix34 render;
    BuildOrientationMatrix(&render, m_renderHeading, m_renderPitch, m_renderRoll, m_renderPosition);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            m_pModel->m_matrix[row * 4 + column] = render.m[row][column];
}

// Reads the model's matrix back, so it must follow UpdateRenderMatrix or the centres lag behind
// the drawn position.
void MobileObject::UpdateRenderPoints()
{
    if (m_flags & kObjectRenderSpheresFrozen)
        return;
    if (m_pRenderSphereCentres && m_pSpheres && m_sphereCount > 0) {
        // The drawn matrix is the model instance's; an object without one is drawn where it
        // is rendered, with the same orientation formula.
        Matrix34 render;
        if (m_pModel)
            MatrixFromModel(&render, *m_pModel);
        else
            BuildOrientationMatrix(&render, m_renderHeading, m_renderPitch, m_renderRoll, m_renderPosition);
        for (int i = 0; i < m_sphereCount; ++i)
            TransformPoint(&m_pRenderSphereCentres[i], render, m_pSpheres[i].centre);
    }
    // As with the world spheres, this pass is the last before the centres are frozen.
    if (m_flags & kObjectFreezeRenderSpheres)
        m_flags |= kObjectRenderSpheresFrozen;
}

void MobileObject::TransformCorners(const Matrix34& matrix)
{
    if (!m_pRenderOutline || !m_pOutline)
        return;
    // The render outline has room for kOutlineSegments segments, so m_outlineCount must not exceed
    // that.
    for (int i = 0; i < m_outlineCount; ++i) {
        TransformPoint(&m_pRenderOutline[i].start, matrix, m_pOutline[i].start);
        TransformPoint(&m_pRenderOutline[i].end, matrix, m_pOutline[i].end);
    }
}

// Keeps the drawn position two radii inside the map edges: with radius 50, x and z must lie
// between 100 and kWorldSize - 100. The height has only the fixed limits, whatever the radius.
int MobileObject::IsRenderInsideWorld() const
{
    float margin = 2.0f * m_radius;
    const Vec3& p = m_renderPosition;
    return p.y >= -30000.0f && p.y <= 30000.0f && p.x >= margin && p.x <= kWorldSize - margin && p.z >= margin &&
           p.z <= kWorldSize - margin;
}
