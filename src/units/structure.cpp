// The structure base: its world arrays, face collision, nearest aim point, armour, fires
// and smoke, destruction into a wreck or debris, placement and the saved state.
#include "units/structure.h"

#include "host/hostsys.h"
#include "mission/missionloop.h"
#include "platform/debuglog.h"
#include "platform/newnew.h"
#include "player/chat.h"
#include "render/modelnode.h"
#include "sound/soundman.h"
#include "units/upgrade.h"
#include "weapons/effectobject.h"
#include "weapons/explosion.h"
#include "weapons/fireeffect.h"
#include "weapons/projectile.h"
#include "weapons/shatter.h"
#include "weapons/wreckage.h"
#include "world/objects/obbank.h"
#include "world/objects/objtype.h"
#include "world/objects/typecodes.h"
#include "world/sides/player.h"
#include "world/objects/proximity.h"

#include <cstring>

namespace {

// Set on prototypes and clones alike, while kCloneFlags below goes on clones alone, so a prototype
// does not gain the target flag from these constructors.
constexpr uint32_t kStructureFlags = 0x80;
constexpr uint32_t kCloneFlags = kObjectTargetUnit;
constexpr int16_t kDeathSoundEven = 28;
constexpr int16_t kDeathSoundOdd = 27;
constexpr float kFireSize = 1200.0f;
constexpr float kFireHeight = 800.0f;

// Wreck size classes: the first whose vertex and face counts both hold the model.
constexpr int kWreckClassCount = 3;
// Each pair is {vertices, faces}, smallest class first. A model of 30 vertices and 18 faces fails
// the first pair on its vertices and lands in class 1.
constexpr int kWreckClasses[kWreckClassCount][2] = {{20, 20}, {55, 55}, {126, 220}};

// Gives raw pool memory: no constructor runs, so the caller must fill the elements. A count of
// zero or less yields null just as a failed allocation does, and the callers answer both by
// setting their count to 0.
template <typename T>
T* AllocArray(int32_t n)
{
    return n > 0 ? static_cast<T*>(PoolAlloc(sizeof(T) * size_t(n))) : nullptr;
}

// The model's matrix is twelve floats, row after row, with the translation at indices 3, 7 and 11.
// An object without a model gets its matrix from its angles and position instead.
void ObjectMatrix(const WorldObject& o, Matrix34* out)
{
    if (o.m_pModel) {
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                out->m[row][column] = o.m_pModel->m_matrix[row * 4 + column];
        return;
    }
    BuildOrientationMatrix(out, o.m_heading, o.m_pitch, o.m_roll, o.m_position);
}

// For directions only: the fourth column, the translation, is left out. Normals sent through
// TransformPoint would be shifted by the object's position.
void Rotate(Vec3* out, const Matrix34& m, const Vec3& v)
{
    *out = {m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z, m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z,
            m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z};
}

float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The vertex and face counts of a whole model tree.
void CountModel(Transform* model, int* vertices, int* faces)
{
    *vertices = *faces = 0;
    auto* root = static_cast<ModelNode*>(model);
    // Passing the root to NextInSubtree keeps the walk inside this tree. Nodes without a part add
    // nothing, and a null model leaves both counts at 0.
    for (ModelNode* n = root; n; n = NextInSubtree(n, root)) {
        if (n->m_pPart) {
            *vertices += n->m_pPart->m_vertexCount;
            *faces += n->m_pPart->m_faceCount;
        }
    }
}

// Returns kWreckClassCount when no class holds the model. Destroy takes that value as "no wreck"
// and must test it before asking the bank.
int WreckClass(Transform* model)
{
    int vertices, faces;
    CountModel(model, &vertices, &faces);
    for (int k = 0; k < kWreckClassCount; ++k)
        if (vertices <= kWreckClasses[k][0] && faces <= kWreckClasses[k][1])
            return k;
    return kWreckClassCount;
}

}  // namespace

// ---- construction ----

Structure::Structure(uint8_t type, const float halfSize[3], float radius, int32_t partCount, StructurePart* parts,
                     int32_t aimPointCount, Vec3* aimPoints, int32_t firePointCount, Vec3* firePoints,
                     Transform* model)
    : StaticObject(halfSize, radius, nullptr, 0, model), m_partCount(partCount), m_pParts(parts),
      m_pFirePoints(firePoints), m_firePointCount(firePointCount), m_pFirePointFree(AllocArray<int32_t>(firePointCount)),
      m_pAimPoints(aimPoints), m_aimPointCount(aimPointCount), m_ownsArrays(1)
{
    m_type = type;
    m_flags |= kStructureFlags;
    // Null means either no fire points or a failed allocation. Setting the count to 0 covers both,
    // since the loops over the free marks are bounded by it.
    if (!m_pFirePointFree)
        m_firePointCount = 0;
    for (int32_t i = 0; i < m_firePointCount; ++i)
        m_pFirePointFree[i] = 1;
}

// A clone shares the model-space arrays of its prototype's faces and allocates only what depends
// on its own placement. The prototype must therefore outlive its clones, as UpdateWorldPoints
// reads the shared corners and normals each time it runs.
Structure::Structure(WorldObject* prototype) : StaticObject(prototype), m_ownsArrays(0)
{
    auto* source = static_cast<Structure*>(prototype);
    m_flags |= kStructureFlags | kCloneFlags;
    m_partCount = source->m_partCount;
    m_pParts = AllocArray<StructurePart>(m_partCount);
    if (!m_pParts)
        m_partCount = 0;
    for (int32_t i = 0; i < m_partCount; ++i) {
        StructurePart& part = m_pParts[i];
        const StructurePart& shared = source->m_pParts[i];
        // Copies pointers, not arrays. The three world arrays must be replaced right after it, or
        // the clone would write into the prototype's and later free them.
        part = shared;
        part.worldCorners = AllocArray<Vec3>(shared.cornerCount);
        part.worldEdgeNormals = AllocArray<Vec3>(shared.cornerCount);
        part.edgeConstants = AllocArray<float>(shared.cornerCount);
        if (shared.cornerCount > 0 && (!part.worldCorners || !part.worldEdgeNormals || !part.edgeConstants))
            part.cornerCount = 0;   // the face stays out of the tests
    }
    m_aimPointCount = source->m_aimPointCount;
    // Only the room is made here; UpdateWorldPoints fills the aim points and fire points from the
    // prototype's once the clone has a place.
    m_pAimPoints = AllocArray<Vec3>(m_aimPointCount);
    if (!m_pAimPoints)
        m_aimPointCount = 0;
    m_firePointCount = source->m_firePointCount;
    m_pFirePoints = AllocArray<Vec3>(m_firePointCount);
    m_pFirePointFree = AllocArray<int32_t>(m_firePointCount);
    if (!m_pFirePoints || !m_pFirePointFree)
        m_firePointCount = 0;
    for (int32_t i = 0; i < m_firePointCount; ++i)
        m_pFirePointFree[i] = 1;
}

Structure::~Structure()
{
    // The prototype frees its faces whole. A clone frees just the three world arrays of each face
    // and the face table, because the remaining pointers in a face belong to the prototype.
    if (m_ownsArrays) {
        FreeStructureParts(m_pParts, m_partCount);
    } else if (m_pParts) {
        for (int32_t i = 0; i < m_partCount; ++i) {
            PoolFree(m_pParts[i].worldCorners);
            PoolFree(m_pParts[i].worldEdgeNormals);
            PoolFree(m_pParts[i].edgeConstants);
        }
        PoolFree(m_pParts);
    }
    // These three arrays are separate allocations in prototype and clone alike, so they are freed
    // outside the branch.
    PoolFree(m_pAimPoints);
    PoolFree(m_pFirePoints);
    PoolFree(m_pFirePointFree);
}

void Structure::SetDebrisLists(uint8_t type)
{
    m_pDebrisCountsA = gObjectTypes[type].wreckPieceCounts;
    m_pDebrisListsA = gObjectTypes[type].wreckPieceLists;
    m_pDebrisCountsB = nullptr;
    m_pDebrisListsB = nullptr;
}

// ---- world arrays and queries ----

void Structure::UpdateWorldPoints()
{
    // The prototype's arrays hold model space and it is never placed.
    if (m_ownsArrays)
        return;
    // The prototype supplies the model-space aim and fire points. The faces do not need it, as
    // each clone's face already points at the shared model-space corners and normals.
    auto* model = static_cast<Structure*>(m_pPrototype);
    Matrix34 m;
    ObjectMatrix(*this, &m);
    for (int32_t i = 0; i < m_partCount; ++i) {
        StructurePart& part = m_pParts[i];
        // Normals are only rotated, while corners are also moved. The constants below are computed
        // from the world results, so they must come after this loop.
        Rotate(&part.worldNormal, m, part.normal);
        for (int j = 0; j < part.cornerCount; ++j) {
            Rotate(&part.worldEdgeNormals[j], m, part.edgeNormals[j]);
            TransformPoint(&part.worldCorners[j], m, part.corners[j]);
        }
        // The plane is kept as normal · p = constant, and one corner is enough because a face is
        // flat. A roof with normal (0, 1, 0) and a corner at height 50 gets the constant 50.
        part.planeConstant = part.cornerCount > 0 ? Dot(part.worldNormal, part.worldCorners[0]) : 0.0f;
        for (int j = 0; j < part.cornerCount; ++j)
            part.edgeConstants[j] = Dot(part.worldCorners[j], part.worldEdgeNormals[j]);
    }
    // Without a prototype the faces are still brought up to date, but the aim and fire points have
    // no source and stay as they are.
    if (!model)
        return;
    for (int32_t i = 0; i < m_aimPointCount && i < model->m_aimPointCount; ++i)
        TransformPoint(&m_pAimPoints[i], m, model->m_pAimPoints[i]);
    for (int32_t i = 0; i < m_firePointCount && i < model->m_firePointCount; ++i)
        TransformPoint(&m_pFirePoints[i], m, model->m_pFirePoints[i]);
}

// The argument works both ways: it brings in the asker's point and takes away the answer. A caller
// must fill it first, or the choice of aim point rests on whatever it held.
Vec3* Structure::GetPosition(Vec3* out)
{
    // Without aim points the structure's own position answers.
    if (m_aimPointCount <= 0 || !m_pAimPoints) {
        *out = m_position;
        return out;
    }
    // Copied before the search because *out is overwritten with the answer.
    const Vec3 from = *out;
    int best = 0;
    float bestD = DistanceSquared(from, m_pAimPoints[0]);
    for (int32_t i = 1; i < m_aimPointCount; ++i) {
        float d = DistanceSquared(from, m_pAimPoints[i]);
        // Strictly less, so of two aim points at the same distance the one with the lower index
        // wins.
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    *out = m_pAimPoints[best];
    return out;
}

// Three answers in order: 0 while armour is ignored for owners other than the player being ticked,
// 11 for a structure worn down to half, else the base class's own.
int32_t Structure::GetArmorClass()
{
    Player* owner = OwnerPlayer();
    if (gIgnoreArmour && owner && owner != gTickingPlayer)
        return 0;
    // Doubled in 64 bits so that large hit points cannot overflow. With a maximum of 1000, 500
    // gives 1000 <= 1000 and class 11, while 501 gives 1002 and the ordinary class. A structure at
    // 0 hit points also gets the ordinary one.
    if (m_hitPoints > 0 && owner && 2 * int64_t(m_hitPoints) <= int64_t(GetMaxHitPoints()))
        return 11;
    return WorldObject::GetArmorClass();
}

int Structure::GetOwnerVariant(Player* player) { return player ? player->GetStat(m_type, 3, 0) : 0; }

// ---- collision ----

int Structure::FaceContact(WorldObject* other, const Vec3& otherPosition, const OutlineSegment* segments,
                           Vec3* contact)
{
    // The cheap test first: objects whose bounding spheres are apart never reach the faces.
    // Squared distances spare the root.
    float reach = m_radius + other->m_radius;
    if (DistanceSquared(m_position, otherPosition) > reach * reach)
        return 0;
    // Precise means the outline is tested against the faces; otherwise touching spheres are
    // contact enough. Falling upgrades and anvils take the coarse way, as do objects with an owner
    // slot of 8 or more, soldiers excepted.
    bool precise = !IsFallingUpgrade(*this) && other->m_type != kTypeAnvil &&
                   (other->OwnerSlot() < 8 || other->m_type == kTypeSoldier);
    // For damaging objects this replaces the choice above instead of refining it. Only the shooter
    // counts: none, a Wraith or a citadel turret makes the test precise, and shots of others touch
    // at the sphere.
    if (other->m_flags & kObjectDamaging) {
        const WorldObject* shooter = GetShooter(*other);
        precise = !shooter || shooter->m_type == kTypeWraith || shooter->m_type == kTypeCitadelTurret;
    }
    // Between the centres in proportion to the radii: also the point of a precise touch by
    // an object larger than the structure, so that no contact is left without a point.
    if (!precise || other->m_radius > m_radius) {
        ContactPoint(contact, m_position, m_radius, otherPosition, other->m_radius);
        return 1;
    }
    // Cleared before the search so that a miss does not leave the segment of an earlier hit. The
    // coarse branch above returns before this and leaves the old value.
    other->m_lastHitSegment = -1;
    if (!segments)
        return 0;
    // The first segment that meets a face ends the search, so the contact depends on the order of
    // segments and faces and need not be the nearest one.
    for (int s = 0; s < other->m_outlineCount; ++s) {
        for (int32_t f = 0; f < m_partCount; ++f) {
            const StructurePart& part = m_pParts[f];
            if (part.cornerCount <= 0)
                continue;
            const CollisionFace face = {part.cornerCount, part.worldCorners, part.worldNormal};
            if (IntersectSegmentFace(segments[s].start, segments[s].end, face, contact)) {
                other->m_lastHitSegment = s;
                return 1;
            }
        }
    }
    return 0;
}

// Tests the other object where the simulation has it. Its outline is first rebuilt from its
// current matrix, since FaceContact reads the segments as they stand.
int Structure::CollideWith(WorldObject* other, Vec3* contact)
{
    Matrix34 m;
    if (other->m_flags & kObjectMobile)
        m = static_cast<MobileObject*>(other)->m_matrix;
    else
        ObjectMatrix(*other, &m);
    if (other->m_pWorldOutline)
        other->TransformBoundingBox(m);
    return FaceContact(other, other->m_position, other->m_pWorldOutline, contact);
}

// Tests a mobile object at its drawn pose instead of its simulated one, with the render outline
// rebuilt for it. Other objects have no drawn pose here and use their world outline.
int Structure::TestCollision(WorldObject* mover, Vec3* contact, const Vec3*)
{
    if (!(mover->m_flags & kObjectMobile))
        return FaceContact(mover, mover->m_position, mover->m_pWorldOutline, contact);
    auto* mobile = static_cast<MobileObject*>(mover);
    Matrix34 drawn;
    BuildOrientationMatrix(&drawn, mobile->m_renderHeading, mobile->m_renderPitch, mobile->m_renderRoll,
                           mobile->m_renderPosition);
    mobile->TransformCorners(drawn);
    return FaceContact(mover, mobile->m_renderPosition, mobile->m_pRenderOutline, contact);
}

// ---- fires ----

int Structure::WantedFires() const
{
    int32_t most = const_cast<Structure*>(this)->GetMaxHitPoints();
    // The division drops the fraction. With a maximum of 1000, 300 hit points give 2400 / 1000 = 2
    // and so 2 fires; 499 give 1; 500 give 0. Full health gives -4, which the clamp below lifts to
    // 0.
    int wanted = most > 0 ? 4 - int((int64_t(m_hitPoints) * 8) / most) : 0;
    if (wanted < 0)
        wanted = 0;
    if (wanted > m_firePointCount)
        wanted = m_firePointCount;
    return wanted > kStructureFires ? kStructureFires : wanted;
}

void Structure::StartFires(int wanted)
{
    // Scales a 15-bit draw to a slot from 0 to 3: 20000 gives 80000 >> 15 = 2. The walk wraps with
    // & 3, which holds only while kStructureFires is 4.
    int slot = (HostRand() * 4) >> 15;
    // Each slot is visited at most twice: a fire the bank cannot give ends the walk.
    for (int step = 0; step < 2 * kStructureFires && wanted > m_burningCount; ++step, slot = (slot + 1) & 3) {
        if (m_pFires[slot])
            continue;
        // Takes the lowest free fire point. With none left no slot can be filled, so the whole
        // walk ends.
        int point = 0;
        while (point < m_firePointCount && !m_pFirePointFree[point])
            ++point;
        if (point >= m_firePointCount)
            return;
        auto* fire = static_cast<FireEffect*>(static_cast<EffectObject*>(TakeObject(kTypeFire, 0)));
        if (!fire)
            return;
        if (!fire->Start(m_pFirePoints[point], kFireSize, kFireHeight, -1))
            continue;
        fire->AddToList(&gActiveEffects);
        // The point's mark, the slot and the count change together. EndFires and ClearFires rely
        // on a taken point having its fire in a slot and on the count matching the filled slots.
        m_pFirePointFree[point] = 0;
        m_pFires[slot] = fire;
        ++m_burningCount;
    }
}

void Structure::EndFires(int wanted)
{
    int slot = (HostRand() * 4) >> 15;
    for (int step = 0; step < kStructureFires && m_burningCount > wanted; ++step, slot = (slot + 1) & 3) {
        FireEffect* fire = m_pFires[slot];
        if (!fire)
            continue;
        // A fire does not carry the index of its point, so the point is found again by its exact x
        // and z. Height is not compared.
        for (int32_t p = 0; p < m_firePointCount; ++p)
            if (m_pFirePoints[p].x == fire->m_position.x && m_pFirePoints[p].z == fire->m_position.z)
                m_pFirePointFree[p] = 1;
        fire->BurnDown();
        m_pFires[slot] = nullptr;
        --m_burningCount;
    }
}

// With extinguish unset the fires are merely forgotten, as placement and loading do; with it set
// they are put out first, as Recycle does. The points and the count are reset either way.
void Structure::ClearFires(bool extinguish)
{
    for (FireEffect*& fire : m_pFires) {
        if (fire && extinguish)
            fire->Extinguish();
        fire = nullptr;
    }
    for (int32_t p = 0; p < m_firePointCount; ++p)
        m_pFirePointFree[p] = 1;
    m_burningCount = 0;
}

void Structure::HandFiresTo(Wreckage* wreck)
{
    // TakeFires works on the slots and the count themselves; the marks of the fire points are
    // unknown to it and are freed here.
    wreck->TakeFires(m_pFires, &m_burningCount);
    for (int32_t p = 0; p < m_firePointCount; ++p)
        m_pFirePointFree[p] = 1;
}

void Structure::HandleUniverseTick()
{
    if (!IsNearCamera(*this))
        return;
    // The number of fires is settled every 16th tick only, so damage shows in the flames after up
    // to 15 ticks more.
    if (gGameTick % 16 == 0) {
        int wanted = WantedFires();
        if (wanted > m_burningCount)
            StartFires(wanted);
        else if (wanted < m_burningCount)
            EndFires(wanted);
    }
    // Even slots smoke on even ticks and odd slots on odd ones: at tick 7 slots 3 and 1 may smoke,
    // at tick 8 slots 2 and 0.
    for (int slot = kStructureFires - 1; slot >= 0; --slot)
        if ((slot & 1) == (gGameTick & 1) && m_pFires[slot])
            EmitSmoke(m_pFires[slot]->m_position, 10, 1);
}

// ---- life and death ----

int Structure::PlaceStructure(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                              int onGround)
{
    // A copy, because LowestGroundUnder moves the point and the caller's position is const.
    Vec3 at = position;
    if (onGround)
        LowestGroundUnder(&at, heading);
    ClearFires(false);
    return WorldObject::Place(guid, at, heading, pitch, roll);
}

void Structure::Recycle()
{
    ClearFires(true);
    WorldObject::Recycle();
}

int Structure::Load(SaveStream& stream)
{
    ClearFires(false);
    return WorldObject::Load(stream);
}

void Structure::Destroy(WorldObject* killer)
{
    CreditKill(killer);
    if (gSoundMan)
        gSoundMan->PlaySoundAt((gGameTick & 1) ? kDeathSoundOdd : kDeathSoundEven, &m_position, 1.0f,
                               kSoundAttenuate | kSoundPan, 0);
    int vertices, faces;
    CountModel(m_pModel, &vertices, &faces);
    // One piece of debris for every five vertices: 83 vertices make 16. Below five the division
    // would ask for none.
    if (vertices >= 5) {
        Matrix34 m;
        ObjectMatrix(*this, &m);
        ShatterIntoDebris(this, m_pModel, m, 0.0f, 40.0f, 0.0f, vertices / 5, -1);
    }
    Player* owner = OwnerPlayer();
    const int variant = GetOwnerVariant(owner);
    // The variant indexes the type's debris tables, so one outside them must lead to no debris at
    // all, both here and in the wreck's cargo.
    const bool hasVariant = variant >= 0 && variant < gObjectTypes[m_type].variantCount;
    auto debris = [&](int32_t* counts, DebrisPart** lists) {
        if (counts && lists && hasVariant)
            StaticObject::SpawnDebris(counts[variant], lists[variant], 0.0f, 100.0f, 0);
    };

    // Decides between two ends: blown apart at once, with the debris thrown now, or a wreck that
    // carries the debris as cargo. The kind of killer can only turn this on, never off.
    bool blownApart = IsFallingUpgrade(*this);
    if (killer) {
        uint8_t k = killer->m_type;
        if (k == kTypeKsatStrike || k == kTypeAnvil)
            blownApart = true;
        if (k == kTypeExplosion) {
            int kind = int(static_cast<Explosion*>(killer)->m_damageKind);
            blownApart = blownApart || kind == 4 || kind == 10;
        }
    }
    if (blownApart) {
        Explode(2, 0, 0xFFFF);
        debris(m_pDebrisCountsA, m_pDebrisListsA);
        debris(m_pDebrisCountsB, m_pDebrisListsB);
        return;
    }

    // The bank keeps wrecks of the first three size classes: a larger model leaves none.
    const int wreckClass = WreckClass(m_pModel);
    // An owner is required because the wreck takes its guid from the owner and joins the owner's
    // objects.
    auto* wreck = owner && wreckClass < kWreckClassCount
                      ? static_cast<Wreckage*>(
                            static_cast<WorldObject*>(TakeObject(kTypeWreckage, int16_t(wreckClass))))
                      : nullptr;
    if (!wreck) {
        // No wreck to take them: the fires die down where they are.
        for (FireEffect*& fire : m_pFires)
            if (fire) {
                fire->BurnDown();
                fire = nullptr;
            }
        m_burningCount = 0;
        return;
    }
    wreck->SetModel(m_pModel, m_pSpheres, m_sphereCount);
    wreck->Start(owner->NewLocalGuid(), m_position, m_heading, m_pitch, m_roll, 0.0f, 0.0f, 0.0f, 0, 5, 1714, m_guid,
                 0);
    // The debris is not thrown here but handed over with the wreck. A list that is not set, or a
    // variant out of range, goes over as 0 and null.
    wreck->SetCargo(m_pDebrisCountsA && hasVariant ? m_pDebrisCountsA[variant] : 0,
                    m_pDebrisListsA && hasVariant ? m_pDebrisListsA[variant] : nullptr,
                    m_pDebrisCountsB && hasVariant ? m_pDebrisCountsB[variant] : 0,
                    m_pDebrisListsB && hasVariant ? m_pDebrisListsB[variant] : nullptr, 18, 0.0f, 100.0f, 0.0f);
    HandFiresTo(wreck);
    owner->AddObject(wreck);
}
