// Unit buildings: the rebels' production through their commander, the spawning of the
// other sides' buildings near a living human Wraith (at most eight units), the bomber
// building's launches at citadel structures, the commander's release and the saved record.
#include "units/unitbuilding.h"

#include "mission/level.h"
#include "mission/map.h"
#include "mission/missionloop.h"
#include "net/session.h"
#include "net/takeover.h"
#include "platform/debuglog.h"
#include "platform/savestream.h"
#include "render/terrainheight.h"
#include "units/citadel.h"
#include "units/commander.h"
#include "units/unitstats.h"
#include "units/upgrade.h"
#include "units/bomber.h"
#include "units/jammer.h"
#include "world/maths/worldrandom.h"
#include "world/objects/obbank.h"
#include "world/objects/typecodes.h"
#include "world/objects/worldrules.h"
#include "world/sides/citadelplayer.h"
#include "world/sides/humanplayer.h"
#include "world/sides/player.h"

namespace {
constexpr float kAimRingStep = 2500.0f;

bool InsideWorld(const Vec3& p) { return p.x > 0.0f && p.x < kWorldSize && p.z > 0.0f && p.z < kWorldSize; }

// A living human Wraith within reach of the point.
bool WraithInReach(const Vec3& at)
{
    // A dead Wraith doesn't count, and empty, inactive or non-human slots are passed over.
    for (int slot = 0; slot < kHumanSlots; ++slot) {
        Player* p = gPlayers[slot];
        if (!p || !p->m_active || !p->IsHuman())
            continue;
        const WorldObject* w = reinterpret_cast<const WorldObject*>(static_cast<HumanPlayer*>(p)->m_pWraith);
        if (w && w->m_hitPoints > 0 && ApproxDistance(w->m_position.x, w->m_position.z, at.x, at.z) < kWraithReach)
            return true;
    }
    return false;
}

// The structure of the k-th occupied pad of the site (k drawn from the occupied count);
// null when the pad or its structure is missing.
WorldObject* PadStructure(CitadelSite* site)
{
    // With 3 occupied pads and a draw of 0.5, k is 2 and the second pad holding an upgrade is
    // chosen. Empty pads don't lower k. If fewer upgrades are found than the count says, the loop
    // can end with null.
    int k = int(float(site->m_occupiedCount) * DrawRandom()) + 1;
    for (int pad = 0; pad < site->m_padCount && pad < kCitadelPads; ++pad) {
        Upgrade* u = site->m_pPadUpgrades[pad];
        if (u && --k == 0)
            return u->GetStructure();
    }
    return nullptr;
}

}  // namespace

template <uint8_t Type, uint8_t Spawned>
WorldObject* UnitBuildingOf<Type, Spawned>::TakeSpawnUnit()
{
    // The player being ticked comes before the owner, so the variant follows whoever runs the
    // building at the moment.
    Player* p = gTickingPlayer ? gTickingPlayer : OwnerPlayer();
    const int variant = p ? p->GetStat(Spawned, kUnitStatModelVariant, 0) : 0;
    return static_cast<WorldObject*>(TakeObject(Spawned, int16_t(variant)));
}

template <uint8_t Type, uint8_t Spawned>
int32_t UnitBuildingOf<Type, Spawned>::Rate() const
{
    // The default branch serves the bomber building. A further building type needs its own case,
    // or it would take the bomber rate.
    switch (Type) {
    case kTypeSoldierBuilding: return gSoldierRate;
    case kTypeTankBuilding: return gTankRate;
    case kTypeAavBuilding: return gAavRate;
    default: return gBomberRate;
    }
}

// The template members are defined in this source file, so each pairing used elsewhere has to be
// instantiated here to link.
template class UnitBuildingOf<kTypeSoldierBuilding, kTypeSoldier>;
template class UnitBuildingOf<kTypeTankBuilding, kTypeHeavyTank>;
template class UnitBuildingOf<kTypeAavBuilding, kTypeAav>;
template class UnitBuildingOf<kTypeBomberBuilding, kTypeBomber>;

// ---- construction and placement ----

UnitBuilding::UnitBuilding(uint8_t type, const float halfSize[3], float radius, int32_t partCount,
                           StructurePart* parts, int32_t aimPointCount, Vec3* aimPoints, int32_t firePointCount,
                           Vec3* firePoints, Transform* model)
    : Structure(type, halfSize, radius, partCount, parts, aimPointCount, aimPoints, firePointCount, firePoints, model)
{
    m_flags |= kObjectBuilding | kObjectGetsCommander;
    SetDebrisLists(type);
}

UnitBuilding::UnitBuilding(WorldObject* prototype) : Structure(prototype)
{
    m_flags |= kObjectBuilding | kObjectGetsCommander;
    SetDebrisLists(m_type);
}

// Deleted with every other object at teardown: its commander's squads may be gone already,
// so the commander is deleted without unlinking them.
UnitBuilding::~UnitBuilding() { delete m_pCommander; }

int UnitBuilding::Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll)
{
    if (!PlaceStructure(guid, position, heading, pitch, roll, 1))
        return 0;
    // The tick is 0 and not -1, so a newly placed building still has to wait until the game tick
    // passes its rate.
    m_lastSpawnTick = 0;
    m_spawnCount = 0;
    return 1;
}

void UnitBuilding::ReleaseCommander()
{
    // The commander is deleted only when RemoveBuilding() reports 0 or less, and its neighbours
    // are unlinked before that. In either case this building lets go of it and forgets its
    // citadels.
    if (m_pCommander && m_pCommander->RemoveBuilding(m_type) <= 0) {
        m_pCommander->UnlinkNeighbours();
        delete m_pCommander;
    }
    m_pCommander = nullptr;
    m_citadelMask = 0;
}

void UnitBuilding::Recycle()
{
    // The commander is released before the base recycle, while the building can still be asked for
    // its owner.
    if (IsRebelOwned())
        ReleaseCommander();
    Structure::Recycle();
}

// ---- spawning ----

bool UnitBuilding::HasWaited() const
{
    // A tick of -1 means no wait at all. Otherwise the wait must be exceeded: with a last spawn at
    // 1000 and a rate of 300, the first true comes at tick 1301. The sum is made in 64 bits so
    // that a large rate can't overflow it.
    return m_lastSpawnTick == -1 || int64_t(gGameTick) > int64_t(m_lastSpawnTick) + Rate();
}

void UnitBuilding::HandleUniverseTick()
{
    // The commander thinks on every tick, also while the building is still waiting to spawn.
    if (IsRebelOwned() && m_pCommander)
        m_pCommander->Think();
    if (!HasWaited()) {
        Structure::HandleUniverseTick();
        return;
    }
    SpawnStep();
}

bool UnitBuilding::FindSpawnSpot(WorldObject* unit, Vec3* spot)
{
    // The ring lies outside the longer half side, so a spot clears the building whichever way it
    // faces. The tries are limited, and after a failure the spot holds the last rejected point.
    const float radius = (m_halfSize.x > m_halfSize.z ? m_halfSize.x : m_halfSize.z) + kSpawnRingMargin;
    for (int i = 0; i < kSpawnSpotTries; ++i) {
        float x = m_position.x, z = m_position.z;
        RandomPointOnRing(m_position.x, m_position.z, radius, &x, &z);
        *spot = {x, GetTerrainHeight(x, z) + unit->m_halfSize.y, z};
        if (unit->IsSpaceFree(*spot))
            return true;
    }
    return false;
}

void UnitBuilding::SpawnStep()
{
    Structure::HandleUniverseTick();
    if (IsRebelOwned()) {
        // In multiplayer only the host produces rebel units, and it stops once it is quitting.
        if (gIsMultiplayer && (!gIsHost || gLocalHostQuitting))
            return;
        if (!m_pCommander)
            return;
        // A soldier building may add up to four members in one step and the others one. The first
        // -1 ends the loop. If that is the very first try, the last spawn tick stays as it was and
        // the next tick tries again.
        const int attempts = m_type == kTypeSoldierBuilding ? 4 : 1;
        for (int i = 0; i < attempts; ++i) {
            if (m_pCommander->SpawnSquadMember(this) == -1)
                break;
            m_lastSpawnTick = gGameTick;
        }
        return;
    }
    if (gIsMultiplayer && !IsLocallyOwned())
        return;
    // This counts units spawned since placement, not those still alive. Nothing here lowers it, so
    // a building is finished after eight.
    if (m_spawnCount >= uint32_t(kMostSpawnedUnits))
        return;
    // This gap applies on top of the rate tested by HasWaited(), so the longer of the two decides.
    if (m_lastSpawnTick != -1 && gGameTick - m_lastSpawnTick <= kSpawnGapTicks)
        return;
    if (!WraithInReach(m_position) || !InsideWorld(m_position))
        return;
    Player* owner = OwnerPlayer();
    WorldObject* unit = owner ? TakeSpawnUnit() : nullptr;
    if (!unit)
        return;
    Vec3 spot;
    // No free spot this tick: the unit goes back and the building tries again later.
    if (!FindSpawnSpot(unit, &spot) || !unit->Place(owner->NewGlobalGuid(), spot, 0, 0, 0)) {
        unit->Recycle();
        return;
    }
    owner->AddObject(unit);
    // Only a unit that was really placed restarts the wait and uses up one of the eight.
    m_lastSpawnTick = gGameTick;
    m_spawnCount += 1;
}

// False means there is nothing to aim at and the caller returns with its wait unchanged. True with
// a null target makes the caller start a new wait.
bool BomberBuilding::ChooseTarget(WorldObject** target)
{
    *target = nullptr;
    if (m_citadelMask == 0) {
        // Without assigned citadels, the draw gives 0 or 1, so about half the turns pass with no
        // target.
        if (int(2.0f * DrawRandom()) != 0)
            return true;
        CitadelSite* best = nullptr;
        // Starting from the limit distance means that only a site nearer than gBomberBuildingDist
        // can win.
        float bestD = float(gBomberBuildingDist);
        for (int slot = 0; slot < kHumanSlots; ++slot) {
            CitadelPlayer* p = gPlayers[slot] && gPlayers[slot]->m_active ? AsCitadelPlayer(gPlayers[slot]) : nullptr;
            for (CitadelSite* s = p ? p->m_claimedCitadels.m_pNext : nullptr; s; s = s->m_pNext) {
                float d = ApproxDistance(s->m_centreX, s->m_centreZ, m_position.x, m_position.z);
                if (d < bestD) {
                    bestD = d;
                    best = s;
                }
            }
        }
        if (best)
            *target = PadStructure(best);
        return true;
    }
    int count = 0;
    auto candidate = [&](const CitadelSite* s) {
        // The mask has one bit per site id: id 5 is bit 32. Ids outside 0..31 are refused before
        // the shift, which would be undefined for them. Unowned and allied sites don't count.
        return s && s->m_owner && s->m_id >= 0 && s->m_id < 32 && (m_citadelMask & (1u << s->m_id)) &&
               !IsAllied(OwnerSlot(), s->m_owner->m_slot);
    };
    for (int i = 0; i < gCitadelSiteCount; ++i)
        count += candidate(gCitadelSites[i]) ? 1 : 0;
    if (count == 0)
        return false;
    // The second pass uses the same test as the count, so the k-th match exists. With 4 candidates
    // and a draw of 0.6, k is 3.
    int k = int(float(count) * DrawRandom()) + 1;
    for (int i = 0; i < gCitadelSiteCount; ++i)
        if (candidate(gCitadelSites[i]) && --k == 0) {
            *target = PadStructure(gCitadelSites[i]);
            break;
        }
    return true;
}

void BomberBuilding::HandleUniverseTick()
{
    // Only the host launches bombers, so the other machines leave here at once.
    if (!gIsHost || gLocalHostQuitting)
        return;
    if (!HasWaited()) {
        Structure::HandleUniverseTick();
        return;
    }
    WorldObject* target = nullptr;
    if (!ChooseTarget(&target))
        return;
    // With no target this time the wait starts again, so the building doesn't draw a new one on
    // every tick.
    if (!target || !InsideWorld(m_position)) {
        m_lastSpawnTick = gGameTick;
        return;
    }
    Player* runner = gTickingPlayer ? gTickingPlayer : OwnerPlayer();
    WorldObject* unit = runner ? TakeSpawnUnit() : nullptr;
    if (!unit)
        return;
    Vec3 spot;
    // The wait isn't restarted on this path, so the launch is tried again on the next tick.
    if (!FindSpawnSpot(unit, &spot)) {
        unit->Recycle();
        return;
    }
    Vec3 aim = target->m_position;
    // The draw gives 0, 1 or 2: the target itself, or a random point 2500 or 5000 away from it. A
    // target outside the world is aimed at directly.
    const int m = int(3.0f * DrawRandom());
    if (m != 0 && InsideWorld(target->m_position))
        RandomPointOnRing(target->m_position.x, target->m_position.z, float(m) * kAimRingStep, &aim.x, &aim.z);
    static_cast<BomberUnit*>(unit)->LaunchAt(runner->NewGlobalGuid(), spot, 0, 0, 0, aim.x, aim.z, nullptr);
    runner->AddObject(unit);
    m_lastSpawnTick = gGameTick;
}

// ---- saved state ----

void UnitBuilding::Save(SaveStream& stream)
{
    Structure::Save(stream);
    stream.WriteInt(m_lastSpawnTick).WriteUnsigned(m_citadelMask).WriteInt(int32_t(m_spawnCount));
    // The mark tells Load() whether a commander's record follows, so it has to be written before
    // it.
    stream.WriteInt(m_pCommander ? 1 : 0);
    if (m_pCommander)
        m_pCommander->Save(stream);
}

int UnitBuilding::Load(SaveStream& stream)
{
    if (!Structure::Load(stream))
        return 0;
    // Everything is read into locals and checked before any of these members change.
    int32_t last = -1, count = 0, hasCommander = 0;
    uint32_t mask = 0;
    stream.ReadInt(&last).ReadUnsigned(&mask).ReadInt(&count).ReadInt(&hasCommander);
    const char* fault = nullptr;
    if (stream.Failed())
        fault = "its fields could not be read";
    else if (count < 0 || count > kMostSpawnedUnits)
        fault = "its spawn count lies outside 0..8";
    else if (hasCommander != 0 && hasCommander != 1)
        fault = "its commander mark is neither 0 nor 1";
    else if (last < -1 || last > gGameTick)
        fault = "its last spawn lies in the future";
    // The commander's record is read only after the fields have passed, since a bad mark would
    // leave the stream at an unknown place.
    if (!fault && hasCommander) {
        m_pCommander = new CommanderUnit(m_position);
        if (!m_pCommander || !m_pCommander->Load(stream))
            fault = "its commander could not be loaded";
    }
    if (fault) {
        DebugLog("Saved unit building of type %d refused: %s\n", int(m_type), fault);
        // The commander is released directly and the base recycle called, because this class's own
        // Recycle() releases it only for a rebel-owned building.
        ReleaseCommander();
        Structure::Recycle();
        return 0;
    }
    m_lastSpawnTick = last;
    m_citadelMask = mask;
    m_spawnCount = uint32_t(count);
    return 1;
}

void UnitBuilding::RelinkAfterLoad()
{
    // The commander relinks before the building does, and a building without one goes straight to
    // the base.
    if (m_pCommander)
        m_pCommander->RelinkAfterLoad();
    Structure::RelinkAfterLoad();
}
