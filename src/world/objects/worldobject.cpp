// The root of every world object: construction from prototypes, placement, recycling,
// sphere collisions, owner lists, helpers and the saved state common to all objects.
#include "world/objects/worldobject.h"

#include "host/hostsys.h"
#include "host/hostwindow.h"
#include "net/netgame.h"
#include "net/tickmsg.h"
#include "platform/debuglog.h"
#include "platform/errorreport.h"
#include "platform/savestream.h"
#include "player/chat.h"
#include "render/graphicsoptions.h"
#include "render/terrain.h"
#include "render/terrainheight.h"
#include "render/transform.h"
#include "units/unitstats.h"
#include "weapons/damagetable.h"
#include "weapons/effectobject.h"
#include "weapons/smokepuff.h"
#include "weapons/projectile.h"
#include "world/objects/guidindex.h"
#include "world/objects/mobileobject.h"
#include "world/objects/obbank.h"
#include "world/sides/player.h"
#include "world/objects/proximity.h"
#include "world/objects/worldgrid.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kOutlineSegments = 4;


// Where the world grid can hold an object (NaN is nowhere).
bool IsInGrid(const Vec3& p) { return p.x >= 0.0f && p.x < kWorldSize && p.z >= 0.0f && p.z < kWorldSize; }

bool IsComputerSlot(int slot) { return slot == 8 || slot == 9; }

}  // namespace

// Pool memory arrives unset, so each constructor runs this before anything else. BuildBoundingBox
// tests the outline pointers for null and would otherwise take garbage for arrays it already has.
// The grid cell number is left to its own initialiser, -1.
void WorldObject::ClearFields()
{
    m_type = 0;
    m_flags = 0;
    m_guid = 0;
    m_convertingPlayer = -1;
    m_conversionMeter = 0;
    m_position = {0.0f, 0.0f, 0.0f};
    m_heading = m_pitch = m_roll = 0;
    m_halfSize = {0.0f, 0.0f, 0.0f};
    m_radius = 0.0f;
    m_pSpheres = nullptr;
    m_pWorldSphereCentres = nullptr;
    m_sphereCount = 0;
    m_pOutline = nullptr;
    m_pWorldOutline = nullptr;
    m_outlineCount = 0;
    m_lastHitSegment = 0;
    m_pOwnerNext = nullptr;
    m_pOwnerPrev = nullptr;
    m_pGuidIndex = nullptr;
    m_indexedGuid = 0;
    m_pPrototype = nullptr;
    m_pModel = nullptr;
    m_hitPoints = 0;
    m_stat1 = 0;
    m_armorClass = 0;
    m_controllerTick = 0;
    m_controllerSlot = 0;
}

WorldObject::WorldObject()
{
    ClearFields();
    // BuildBoundingBox is virtual, but a call from a constructor runs this class's version even
    // when a derived object is being made.
    BuildBoundingBox();
}

WorldObject::WorldObject(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                         Transform* model)
{
    ClearFields();
    m_halfSize = {halfSize[0], halfSize[1], halfSize[2]};
    m_radius = radius;
    m_pSpheres = spheres;
    m_sphereCount = sphereCount;
    m_pModel = model;
    BuildBoundingBox();
}

// Copies type, flags, sizes and spheres as they stand now, so later changes to those prototype
// fields do not reach this clone. GUID, position and statistics stay zero until Place or Load
// fills them.
WorldObject::WorldObject(WorldObject* prototype)
{
    ClearFields();
    m_type = prototype->m_type;
    m_flags = prototype->m_flags;
    m_halfSize = prototype->m_halfSize;
    m_radius = prototype->m_radius;
    m_pSpheres = prototype->m_pSpheres;
    m_sphereCount = prototype->m_sphereCount;
    // The centres are allocated but not filled here. With no spheres the pointer stays null, which
    // TestContact takes as a sign to use the bounding sphere.
    if (m_sphereCount > 0)
        m_pWorldSphereCentres = static_cast<Vec3*>(PoolAlloc(sizeof(Vec3) * size_t(m_sphereCount)));
    BuildBoundingBox();
    m_pPrototype = prototype;
    m_pModel = prototype->m_pModel ? prototype->m_pModel->Clone() : nullptr;
}

// Leaves the grid and the owner list first, while the links and the GUID are still valid, so that
// neither list keeps a pointer to freed memory.
WorldObject::~WorldObject()
{
    m_hitPoints = 0;
    gWorldGrid.Unregister(this);
    UnlinkFromOwnerList();
    delete m_pModel;
    PoolFree(m_pWorldSphereCentres);
    PoolFree(m_pOutline);
    PoolFree(m_pWorldOutline);
    // A clone must not free the spheres: its prototype and the other clones still read the same
    // array.
    if (!m_pPrototype)
        PoolFree(m_pSpheres);
}

uint16_t WorldObject::GetHeading() { return m_heading; }

int16_t WorldObject::GetPose() { return 0; }

uint8_t WorldObject::GetType() { return m_type; }

// Sets up the object in dependency order: GUID, owner's colours, position and angles, matrix and
// world points, statistics, and the grid last. The statistics are looked up through the owner, and
// the owner comes from the GUID, so the GUID cannot be set later.
int WorldObject::Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll)
{
    if (!IsInGrid(position)) {
        // The GUID is set even for a refused object, so that the log can name it and Recycle can
        // report it to the right owner.
        SetGuid(guid);
        return RefusePlacement(position, "outside the world", 666);
    }

    SetGuid(guid);
    Player* owner = OwnerPlayer();
    if (m_pModel && owner)
        m_pModel->SetColourRemap(owner->m_shadeRemap);
    m_position = position;
    m_heading = heading & kAngleMask;
    m_pitch = pitch & kAngleMask;
    m_roll = roll & kAngleMask;
    UpdateMatrix();
    UpdateWorldPoints();
    m_hitPoints = GetMaxHitPoints();
    m_stat1 = GetStat1();
    m_armorClass = GetArmorClass();
    // The cell is chosen from the position, so this follows its assignment. IsInGrid has already
    // passed, which keeps Register from ending the process over the position.
    gWorldGrid.Register(this);
    return 1;
}

int WorldObject::RefusePlacement(const Vec3& position, const char* reason, int exitCode)
{
    if (gApplyingNetMessage) {
        // Logged before Recycle, which resets the GUID to 0.
        DebugLog("Placement refused: object %u of type %d %s at %f, %f\n", unsigned(m_guid), int(m_type), reason,
                 double(position.x), double(position.z));
        Recycle();
        return 0;
    }
    // This call does not come back, so no return value follows it.
    EndForContentError(exitCode, "Error", "An object of type %d was placed %s at %.1f, %.1f.\nExit code %d.",
                       int(m_type), reason, double(position.x), double(position.z), exitCode);
}

void WorldObject::UpdateMatrix() {}

void WorldObject::UpdateWorldPoints() {}

void WorldObject::SpawnDebris(int, const DebrisPart*, float, float, int) {}

// Takes the object out of the grid and the owner list, resets its state and puts it at the front
// of its prototype's free list. The object must not be in that list already, or it would be linked
// in twice and the chain would loop or break.
void WorldObject::Recycle()
{
    m_flags &= ~kObjectRecycleClears;
    m_hitPoints = 0;
    // The grid and the free list use the same m_prev and m_next links, so the cell list has to let
    // go of them before they are rewritten below.
    gWorldGrid.Unregister(this);
    UnlinkFromOwnerList();
    // The owner is looked up while the GUID still holds its slot. After SetGuid(0) the slot would
    // read as 0, and player 0 would be told instead.
    if (Player* owner = OwnerPlayer())
        owner->ObjectRecycled(m_type);
    m_position = {0.0f, 0.0f, 0.0f};
    m_heading = m_pitch = m_roll = 0;
    // The object has left its owner list by now, so this clears the number without entering GUID 0
    // in the player's index.
    SetGuid(0);
    // A prototype has no free list to return to and is just reset.
    if (m_pPrototype) {
        ObjectRoot* head = m_pPrototype;
        ObjectRoot* self = this;
        self->m_prev = head;
        self->m_next = head->m_next;
        if (head->m_next)
            head->m_next->m_prev = self;
        head->m_next = self;
    }
    m_conversionMeter = 0;
    m_convertingPlayer = -1;
}

// Answers 1 and fills contact at the first touching pair in array order, which need not be the
// nearest or deepest. The coarse test compares two bounding spheres at the stored positions; the
// precise one uses the position and centres passed in, with the collision spheres where both the
// array and a count exist.
int WorldObject::TestContact(WorldObject* other, const Vec3& otherPosition, const Vec3* otherCentres, Vec3* contact)
{
    bool precise;
    // A damaging object is tested precisely when it has no shooter or the shooter is a wraith or
    // citadel turret; other shots get the coarse test. Between other objects the coarse test is
    // used only when both belong to slots 8 or 9.
    if (other->m_flags & kObjectDamaging) {
        WorldObject* shooter = GetShooter(*other);
        precise = !shooter || shooter->m_type == kTypeWraith || shooter->m_type == kTypeCitadelTurret;
    } else {
        precise = !(IsComputerSlot(OwnerSlot()) && IsComputerSlot(other->OwnerSlot()));
    }

    if (!precise) {
        if (!SpheresTouch(m_position, m_radius, other->m_position, other->m_radius))
            return 0;
        ContactPoint(contact, other->m_position, other->m_radius, m_position, m_radius);
        return 1;
    }

    int ownCount = m_pWorldSphereCentres ? m_sphereCount : 0;
    int otherCount = otherCentres ? other->m_sphereCount : 0;
    // The bounding spheres weed out distant pairs before the sphere loops. Objects with one or two
    // own spheres go straight to those loops, so their result does not depend on m_radius here.
    if (ownCount != 1 && ownCount != 2 && !SpheresTouch(m_position, m_radius, otherPosition, other->m_radius))
        return 0;

    if (ownCount > 0) {
        for (int i = 0; i < ownCount; ++i) {
            const Vec3& ci = m_pWorldSphereCentres[i];
            float ri = m_pSpheres[i].radius;
            if (otherCount > 0) {
                for (int j = 0; j < otherCount; ++j) {
                    float rj = other->m_pSpheres[j].radius;
                    if (SpheresTouch(ci, ri, otherCentres[j], rj)) {
                        ContactPoint(contact, ci, ri, otherCentres[j], rj);
                        return 1;
                    }
                }
            } else if (SpheresTouch(otherPosition, other->m_radius, ci, ri)) {
                ContactPoint(contact, otherPosition, other->m_radius, ci, ri);
                return 1;
            }
        }
        return 0;
    }
    if (otherCount > 0) {
        for (int j = 0; j < otherCount; ++j) {
            float rj = other->m_pSpheres[j].radius;
            if (SpheresTouch(m_position, m_radius, otherCentres[j], rj)) {
                ContactPoint(contact, m_position, m_radius, otherCentres[j], rj);
                return 1;
            }
        }
        return 0;
    }
    // Reached only when neither side has collision spheres. The own count is then 0, so the
    // bounding test above has run and passed, and the two spheres are known to touch.
    ContactPoint(contact, m_position, m_radius, otherPosition, other->m_radius);
    return 1;
}

int WorldObject::CollideWith(WorldObject* other, Vec3* contact)
{
    return TestContact(other, other->m_position, other->m_pWorldSphereCentres, contact);
}

int WorldObject::TestCollision(WorldObject* mover, Vec3* contact, const Vec3*)
{
    // A mover is tested where it is drawn.
    if (mover->m_flags & kObjectMobile) {
        // The cast relies on the mobile flag being set on MobileObject instances alone.
        MobileObject* mobile = static_cast<MobileObject*>(mover);
        return TestContact(mover, mobile->m_renderPosition, mobile->m_pRenderSphereCentres, contact);
    }
    return TestContact(mover, mover->m_position, mover->m_pWorldSphereCentres, contact);
}

// May be called again after the sizes change: existing arrays are reused and only the local
// outline is rewritten. The world outline keeps its old values until TransformBoundingBox runs.
void WorldObject::BuildBoundingBox()
{
    if (!m_pOutline)
        m_pOutline = static_cast<OutlineSegment*>(PoolAlloc(sizeof(OutlineSegment) * kOutlineSegments));
    if (!m_pWorldOutline) {
        m_pWorldOutline = static_cast<OutlineSegment*>(PoolAlloc(sizeof(OutlineSegment) * kOutlineSegments));
        std::memset(static_cast<void*>(m_pWorldOutline), 0, sizeof(OutlineSegment) * kOutlineSegments);
    }
    m_outlineCount = kOutlineSegments;
    float x = m_halfSize.x, z = m_halfSize.z;
    // The four segments run round the footprint at local height 0, each starting where the last
    // ended. Half sizes of 10 and 20 give corners (-10, -20), (-10, 20), (10, 20) and (10, -20).
    m_pOutline[0] = {{-x, 0.0f, -z}, {-x, 0.0f, z}};
    m_pOutline[1] = {{-x, 0.0f, z}, {x, 0.0f, z}};
    m_pOutline[2] = {{x, 0.0f, z}, {x, 0.0f, -z}};
    m_pOutline[3] = {{x, 0.0f, -z}, {-x, 0.0f, -z}};
}

void WorldObject::HandleUniverseTick() {}

Vec3* WorldObject::GetPosition(Vec3* out)
{
    *out = m_position;
    return out;
}

void WorldObject::Animate() {}

void WorldObject::UpdateRenderState() {}

// An object without an owner or a statistics record gets 25 hit points, so it does not start at 0,
// which NextLiving skips as dead.
int32_t WorldObject::GetMaxHitPoints()
{
    Player* owner = OwnerPlayer();
    UnitStats* record = owner ? owner->GetStatsRecord(m_type) : nullptr;
    return record ? record->Get(kUnitStatHitPoints) : 25;
}

int32_t WorldObject::GetStat1()
{
    Player* owner = OwnerPlayer();
    UnitStats* record = owner ? owner->GetStatsRecord(m_type) : nullptr;
    return record ? record->Get(kUnitStatDamageReduction) : 0;
}

int32_t WorldObject::GetArmorClass()
{
    Player* owner = OwnerPlayer();
    // While gIgnoreArmour is set, only objects of the player being ticked keep their armour class;
    // the others report 0.
    if (gIgnoreArmour && owner != gTickingPlayer)
        return 0;
    UnitStats* record = owner ? owner->GetStatsRecord(m_type) : nullptr;
    return record ? record->Get(kUnitStatArmorClass) : 0;
}

// Walks on from this object's own next link, which survives unlinking, so it also works from an
// object just recycled. Exactly 0 hit points counts as dead; 0 comes back as null at the end of
// the list.
WorldObject* WorldObject::NextLiving()
{
    WorldObject* o = m_pOwnerNext;
    while (o && o->m_hitPoints == 0)
        o = o->m_pOwnerNext;
    return o;
}

void WorldObject::FollowWaypoints(MovementPath*) {}

void WorldObject::CommandMoveTo(Vec3&) {}

void WorldObject::Speak(int) {}

int WorldObject::IsUpgraded() { return 0; }

// Samples the ground at the centre and the four turned footprint corners, then sets the height so
// that the box's underside rests on the lowest sample. If that is 50 and the half height is 30, y
// becomes 80. Higher ground under the footprint may reach into the box; x and z are unchanged.
void WorldObject::LowestGroundUnder(Vec3* point, uint16_t heading)
{
    float s = SineOf(heading), c = CosineOf(heading);
    float lowest = GetTerrainHeight(point->x, point->z);
    static const float kCorners[4][2] = {{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}};
    for (const auto& corner : kCorners) {
        float lx = corner[0] * m_halfSize.x;
        float lz = corner[1] * m_halfSize.z;
        // Local x runs along (cos h, -sin h), local z (forward) along (sin h, cos h).
        float x = point->x + lx * c + lz * s;
        float z = point->z - lx * s + lz * c;
        float h = GetTerrainHeight(x, z);
        if (h < lowest)
            lowest = h;
    }
    point->y = lowest + m_halfSize.y;
}

// Load reads these fields back in the same order and widths, so a change here needs the same
// change there. Type and flags are not written: the object loaded into must already have them.
void WorldObject::Save(SaveStream& stream)
{
    stream.WriteUnsigned(m_guid);
    stream.WriteInt(m_convertingPlayer);
    stream.WriteInt(m_conversionMeter);
    float position[3] = {m_position.x, m_position.y, m_position.z};
    stream.WriteFloats(position, 3);
    stream.WriteShort(m_roll);
    stream.WriteShort(m_pitch);
    stream.WriteShort(m_heading);
    stream.WriteInt(m_hitPoints);
    stream.WriteInt(m_stat1);
    stream.WriteInt(m_armorClass);
}

int WorldObject::Load(SaveStream& stream)
{
    // Starts from the present GUID so that the variable has a defined value if the read fails.
    // SetGuid then keeps the player's index in step, which a direct write to m_guid would not.
    uint32_t guid = m_guid;
    stream.ReadUnsigned(&guid);
    SetGuid(guid);
    stream.ReadInt(&m_convertingPlayer);
    stream.ReadInt(&m_conversionMeter);
    float position[3] = {m_position.x, m_position.y, m_position.z};
    stream.ReadFloats(position, 3);
    m_position = {position[0], position[1], position[2]};
    stream.ReadShort(&m_roll);
    stream.ReadShort(&m_pitch);
    stream.ReadShort(&m_heading);
    stream.ReadInt(&m_hitPoints);
    stream.ReadInt(&m_stat1);
    stream.ReadInt(&m_armorClass);
    // One check after the last read covers the whole record. Values already stored from a broken
    // stream do no lasting harm because Recycle resets the position and GUID and takes the object
    // out of play.
    if (stream.Failed()) {
        DebugLog("Saved object of type %d could not be read\n", int(m_type));
        Recycle();
        return 0;
    }
    // The statistics feed the damage and rating arithmetic: a reduction is never negative
    // and an armour class is a row of the damage table.
    if (m_stat1 < 0 || m_armorClass < 0 || m_armorClass >= kArmourClasses) {
        DebugLog("Saved object %u of type %d refused: damage reduction %d or armour class %d out of range\n",
                 unsigned(m_guid), int(m_type), int(m_stat1), int(m_armorClass));
        Recycle();
        return 0;
    }
    if (!IsWorldPoint(m_position)) {
        DebugLog("Saved object %u of type %d lies at %f, %f, %f, no point of the world\n", unsigned(m_guid),
                 int(m_type), double(m_position.x), double(m_position.y), double(m_position.z));
        Recycle();
        return 0;
    }

    // Buildings, commanders, gates and checkpoints are not entered in the grid here, so the
    // stricter grid range is not demanded of them either.
    bool registers = !(m_flags & kObjectBuilding) && m_type != kTypeCommander && m_type != kTypeGate &&
                     m_type != kTypeCheckpoint;
    // A saved position the grid cannot hold refuses the saved game instead of ending the run.
    if (registers && !IsInGrid(m_position)) {
        DebugLog("Saved object %u of type %d lies outside the world at %f, %f\n", unsigned(m_guid), int(m_type),
                 double(m_position.x), double(m_position.z));
        Recycle();
        return 0;
    }

    if (m_type != kTypeCommander) {
        Player* owner = OwnerPlayer();
        if (m_pModel && owner)
            m_pModel->SetColourRemap(owner->m_shadeRemap);
        // As in Place, the matrix and world points are rebuilt from the loaded position and angles
        // before the grid can hand the object to a scan.
        UpdateMatrix();
        UpdateWorldPoints();
    }
    if (registers)
        gWorldGrid.Register(this);
    return 1;
}

void WorldObject::RelinkAfterLoad() {}

void WorldObject::DestroyAndRecycle(WorldObject* killer)
{
    // Destroy comes first because Recycle wipes the position, GUID and owner links.
    Destroy(killer);
    Recycle();
}

int WorldObject::IsInsideWorld() const
{
    // A radius of 100 keeps the centre at least 200 units from each edge. This is narrower than
    // the grid's own range, so an object can be registered and still fail this test.
    float margin = 2.0f * m_radius;
    return m_position.y >= -30000.0f && m_position.y <= 30000.0f && m_position.x >= margin &&
           m_position.x <= kWorldSize - margin && m_position.z >= margin && m_position.z <= kWorldSize - margin;
}

void WorldObject::TransformBoundingBox(const Matrix34& matrix)
{
    for (int i = 0; i < m_outlineCount; ++i) {
        TransformPoint(&m_pWorldOutline[i].start, matrix, m_pOutline[i].start);
        TransformPoint(&m_pWorldOutline[i].end, matrix, m_pOutline[i].end);
    }
}

// The object must not be in an owner list already: its old neighbours would go on pointing at it.
void WorldObject::LinkIntoOwnerList(WorldObject* head)
{
    m_pOwnerPrev = head;
    m_pOwnerNext = head->m_pOwnerNext;
    if (m_pOwnerNext)
        m_pOwnerNext->m_pOwnerPrev = this;
    head->m_pOwnerNext = this;
    // A list head and every member of its list share the player's index.
    if (head->m_pGuidIndex)
        head->m_pGuidIndex->Add(this);
}

void WorldObject::UnlinkFromOwnerList()
{
    // Only a listed object has a previous link; the next link of one already removed is stale.
    if (!m_pOwnerPrev)
        return;
    // Leaves the index while the GUID it was entered under is still in place.
    if (m_pGuidIndex)
        m_pGuidIndex->Remove(this);
    m_pOwnerPrev->m_pOwnerNext = m_pOwnerNext;
    if (m_pOwnerNext)
        m_pOwnerNext->m_pOwnerPrev = m_pOwnerPrev;
    m_pOwnerPrev = nullptr;
}

void WorldObject::SetGuid(uint32_t guid)
{
    // The index finds objects by GUID, so the entry is removed under the old number and added
    // under the new one. An unlisted object may still carry a leftover index pointer, hence the
    // test of the previous link.
    GuidIndex* index = m_pOwnerPrev ? m_pGuidIndex : nullptr;
    if (index)
        index->Remove(this);
    m_guid = guid;
    if (index)
        index->Add(this);
}

int WorldObject::EmitSmoke(const Vec3& point, int oneInN, int smokeKind)
{
    if (!GetGraphicsOption(kGraphicsOptionSmoke) || !IsNearCamera(*this))
        return 0;
    float margin = 2.0f * m_radius;
    // Written as a negated range test so that a NaN coordinate, which fails every comparison, is
    // refused too.
    if (!(point.y >= -30000.0f && point.y <= 30000.0f && point.x >= margin && point.x <= kWorldSize - margin &&
          point.z >= margin && point.z <= kWorldSize - margin))
        return 0;
    // Smoke is local to this machine: the C runtime's generator, never the shared table.
    if (oneInN != 0 && HostRand() * oneInN / 32768 != 0)
        return 0;
    SmokePuff* puff = static_cast<SmokePuff*>(TakeObject(kTypeSmokePuff, 0));
    if (!puff)
        return 0;
    if (!puff->Start(point, smokeKind))
        return 0;
    // The puff joins the active list only once Start has succeeded.
    puff->AddToList(&gActiveEffects);
    return 1;
}

// Spheres that just touch count as overlapping: radii of 100 and 150 refuse a distance of 250. The
// object does not skip itself, so if it is already in the grid close to the point it blocks its
// own placement. Objects beyond the 3 x 3 cells are not seen.
int WorldObject::IsSpaceFree(const Vec3& point) const
{
    float margin = 2.0f * m_radius;
    if (!(point.x >= margin && point.x <= kWorldSize - margin && point.z >= margin && point.z <= kWorldSize - margin))
        return 0;
    CellNeighbourhood* around = gWorldGrid.GetNeighbourhood(point.x, point.z);
    if (!around)
        return 0;
    for (ObjectRoot* head : around->cells)
        for (ObjectRoot* node = head->m_next; node; node = node->m_next) {
            const WorldObject* o = static_cast<const WorldObject*>(node);
            float r = o->m_radius + m_radius;
            if (r * r >= DistanceSquared(o->m_position, point))
                return 0;
        }
    return 1;
}

int WorldObject::CanPlaceAt(const Vec3& point) const
{
    // Shifting by 9 gives terrain cells of 512 units, finer than the grid's 4096: x = 5000 falls
    // in terrain cell 9, which spans 4608 to 5119.
    if (TerrainCellAt(int(point.x) >> 9, int(point.z) >> 9).flags & kTerrainBlocked)
        return 0;
    return IsSpaceFree(point);
}

// Each level adds 5 to a base set by the type: a soldier costs 20 at level 0 and 30 at level 2.
// Types not listed answer 0, and the level is used unchecked.
int32_t WorldObject::GetUpgradeCost(int level) const
{
    switch (m_type) {
    case kTypeSoldier:
        return (level + 4) * 5;
    case kTypeHeavyTank:
        return (level + 2) * 5;
    case kTypeAav:
        return (level + 6) * 5;
    case kTypeLightTank:
        return (level + 3) * 5;
    default:
        return 0;
    }
}

// Rebels choose by their tech level for this type: 0 and 1 take the human value, 2 and 3 the
// Imperium's. A missing rebel player, another level or a slot above 9 gives 0xFFFF, which callers
// must treat as no choice.
uint16_t WorldObject::PickBySide(uint16_t forHumans, uint16_t forImperium) const
{
    int slot = OwnerSlot();
    if (slot < 8)
        return forHumans;
    if (slot == 8)
        return forImperium;
    if (slot == 9) {
        Player* rebels = gPlayers[9];
        int level = rebels ? rebels->GetTechLevel(m_type) : -1;
        if (level == 0 || level == 1)
            return forHumans;
        if (level == 2 || level == 3)
            return forImperium;
    }
    return 0xFFFF;
}

bool WorldObject::IsLocallyOwned() const { return gLocalPlayer && OwnerSlot() == gLocalPlayer->m_slot; }

// Six bits can name slots up to 63 but there are ten players, so the bound keeps the lookup inside
// the array. GUID 73 gives slot 9. A recycled object has GUID 0 and therefore resolves to player
// 0, not to null.
Player* WorldObject::OwnerPlayer() const
{
    int slot = OwnerSlot();
    return slot < kPlayerSlots ? gPlayers[slot] : nullptr;
}
