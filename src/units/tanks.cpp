// The tank variants' weapons, the swarm light tank's volleys and the swarm heavy tank's
// escorts.
#include "units/tanks.h"

#include "ai/imperiumai.h"
#include "net/session.h"
#include "platform/debuglog.h"
#include "platform/savestream.h"
#include "render/modelnode.h"
#include "units/unitstats.h"
#include "weapons/weapon.h"
#include "world/objects/typecodes.h"
#include "world/paths/route.h"
#include "world/sides/imperiumplayer.h"
#include "world/sides/player.h"
#include "world/units/order.h"

namespace {
// An escort's waypoint is its route cell's corner at any height.
constexpr float kRouteCellUnits = 1024.0f;
constexpr float kWaypointHeight = 32768.0f;

Vec3 CellWaypoint(const RouteChunk* chunk, int i)
{
    return {float(chunk->m_x[i]) * kRouteCellUnits, kWaypointHeight, float(chunk->m_z[i]) * kRouteCellUnits};
}

float DistanceSquaredToCell(const Vec3& at, const RouteChunk* chunk, int i)
{
    const Vec3 p = CellWaypoint(chunk, i);
    const float dx = p.x - at.x, dz = p.z - at.z;
    return dx * dx + dz * dz;
}

// The chunk holding the cell nearest (x-z) to the point; the first chunk when none is.
RouteChunk* ChunkNearest(Route* route, const Vec3& at)
{
    // A route without chunks gives null here, so the callers test IsEmpty first. Of equally near
    // cells the first one wins.
    RouteChunk* best = route->m_first;
    float bestD = 0.0f;
    bool found = false;
    for (RouteChunk* c = route->m_first; c; c = c->m_next)
        for (int i = 0; i < c->m_count; ++i) {
            const float d = DistanceSquaredToCell(at, c, i);
            if (!found || d < bestD) {
                best = c;
                bestD = d;
                found = true;
            }
        }
    return best;
}

}  // namespace

template <uint8_t Type, uint8_t HaloKind>
void TankVariant<Type, HaloKind>::SetHaloKind(uint8_t kind)
{
    if (auto* model = static_cast<ModelNode*>(this->m_pModel))
        model->m_haloKind = kind;
}

// SetHaloKind is defined in this source file, so other files can link only to the combinations
// instantiated here; a new variant needs its own line.
template class TankVariant<kTypeSwarmLightTank, 8>;
template class TankVariant<kTypeLightTank, 4>;
template class TankVariant<kTypeSwarmHeavyTank, 6>;

// ---- the light tanks ----

void PlayerLightTank::MakeWeapons(Player* owner)
{
    DeleteGuns();
    if (!owner)
        return;
    auto variant = int16_t(owner->GetStat(m_type, kUnitStatModelVariant, 0));
    bool boosted = IsUpgraded() != 0;
    m_pPrimaryGun = MakeGun(this, variant, OwnerRecord(owner, kRecordLightTank, boosted), 1, 1, 0, 1);
    m_pSecondaryGun = MakeGun(this, variant, OwnerRecord(owner, kRecordLightTankMissile, boosted), 15, 1, 0, 1);
}

void SwarmLightTank::MakeWeapons(Player* owner)
{
    DeleteGuns();
    if (!owner)
        return;
    auto variant = int16_t(owner->GetStat(m_type, kUnitStatModelVariant, 0));
    WeaponRecord* gun = OwnerRecord(owner, kRecordLightTank, false);
    m_pPrimaryGun = MakeGun(this, variant, gun, PickBySide(1, 163), 5, 5, 1);
    m_pSecondaryGun = MakeGun(this, variant, gun, 1, 5, 5, 1);
}

void SwarmLightTank::OrderAttack(WorldObject* target)
{
    TankUnit::OrderAttack(target);
    m_gunReady = 0;
}

// Notes the gun's own readiness for the heavy tank's EscortStep, but a linked tank reports ready
// only once m_volleyReady is set too. One escort still loading thus holds back the whole volley.
int SwarmLightTank::IsGunReady(int32_t tick)
{
    const int ready = TankUnit::IsGunReady(tick);
    m_gunReady = ready;
    return ready && (!m_linked || m_volleyReady);
}

// ---- the swarm heavy tank ----

SwarmHeavyTank::~SwarmHeavyTank() { DeleteRoutesAndThirdGun(); }

// Clearing the pointers matters because Recycle calls this as well as the destructor; without it a
// second call would delete the same objects again.
void SwarmHeavyTank::DeleteRoutesAndThirdGun()
{
    delete m_pRouteOut;
    delete m_pRouteBack;
    delete m_pThirdGun;
    m_pRouteOut = m_pRouteBack = nullptr;
    m_pThirdGun = nullptr;
}

void SwarmHeavyTank::MakeWeapons(Player* owner)
{
    DeleteGuns();
    delete m_pThirdGun;
    m_pThirdGun = nullptr;
    if (!owner)
        return;
    auto variant = int16_t(owner->GetStat(m_type, kUnitStatModelVariant, 0));
    const bool boosted = IsUpgraded() != 0;
    m_pThirdGun = MakeGun(this, variant, OwnerRecord(owner, kRecordHeavyTank, boosted), 1, 3, 0, 1);
    m_pSecondaryGun = MakeGun(this, variant, OwnerRecord(owner, kRecordHeavyTankMissile, boosted), 15, 1, 0, 0);
    WeaponRecord* own = owner->IsImperium() ? static_cast<ImperiumPlayer*>(owner)->m_pMindGunRecord : nullptr;
    m_pPrimaryGun = MakeGun(this, variant, own, 20, 1, 0, 0);
}

// Access to a slot goes through here, since the pointer may outlast its tank. The guid is read
// through that pointer, so the object's memory must still be readable.
SwarmLightTank* SwarmHeavyTank::Escort(int slot) const
{
    SwarmLightTank* e = m_escorts[slot];
    return e && e->m_guid == m_escortGuids[slot] && m_escortGuids[slot] != 0 ? e : nullptr;
}

// The routes are copied, so the caller keeps its own; with none given both stay empty and escorts
// get just the attack order. Escorts are called in only if the state is kEscortsDeploy, which this
// does not set.
void SwarmHeavyTank::StartAssault(WorldObject* target, Route* route)
{
    delete m_pRouteOut;
    delete m_pRouteBack;
    m_pRouteOut = new Route;
    m_pRouteBack = new Route;
    if (route && m_pRouteOut && m_pRouteBack) {
        m_pRouteOut->CopyFrom(*route);
        m_pRouteBack->CopyReversed(*route);
    }
    m_pAssaultTarget = target;
    m_assaultTargetGuid = target ? target->m_guid : 0;
    PushOrder(0, kOrderGuardActive, target, nullptr, 0, 0, 0);
}

// Only an Imperium owner with an AI can call in an escort. On failure the slot is emptied, so
// Escort gives null and a later step can try again.
void SwarmHeavyTank::SpawnEscort(int slot)
{
    Player* owner = OwnerPlayer();
    ImperiumAi* ai = owner && owner->IsImperium() ? static_cast<ImperiumPlayer*>(owner)->m_pAi : nullptr;
    Unit* unit = ai ? ai->CallInUnit(kTypeSwarmLightTank, m_position, false, -1.0f) : nullptr;
    auto* escort = unit && unit->m_type == kTypeSwarmLightTank ? static_cast<SwarmLightTank*>(unit) : nullptr;
    m_escorts[slot] = escort;
    m_escortGuids[slot] = escort ? escort->m_guid : 0;
}

// The attack goes on the stack before the moves, so the escort drives its waypoints first and
// attacks afterwards. In multiplayer the route's last cell stands in for the whole list of
// waypoints.
void SwarmHeavyTank::DispatchEscort(int slot)
{
    SwarmLightTank* e = Escort(slot);
    if (!e)
        return;
    e->PushOrder(1, kOrderAttack, m_pAssaultTarget, nullptr, 0, 0, 0);
    if (!m_pRouteOut || m_pRouteOut->IsEmpty())
        return;
    if (gIsMultiplayer) {
        RouteChunk* last = m_pRouteOut->m_last;
        const Vec3 p = CellWaypoint(last, last->m_count - 1);
        e->PushOrder(1, kOrderMoveTo, nullptr, &p, 0, 0, 0);
        return;
    }
    for (RouteChunk* c = ChunkNearest(m_pRouteOut, e->m_position); c; c = c->m_next)
        for (int i = 0; i < c->m_count; ++i) {
            // The route's last cell is left out. This break leaves just the inner loop, but c is
            // the last chunk here, so the outer loop ends too.
            if (c == m_pRouteOut->m_last && i == c->m_count - 1)
                break;
            const Vec3 p = CellWaypoint(c, i);
            e->PushOrder(1, kOrderMoveTo, nullptr, &p, 0, 0, 0);
        }
}

// Pushes the way back from the tank's end toward the escort, so the waypoints pushed last, nearest
// the escort, come first. The escort's own chunk is left out; if both are in the same chunk, no
// waypoint is pushed.
void SwarmHeavyTank::RecallEscort(int slot)
{
    SwarmLightTank* e = Escort(slot);
    if (!e)
        return;
    e->EnsureOrderPriority(1);
    e->PushOrder(1, kOrderGuardActive, nullptr, nullptr, 0, 0, 0);
    if (!m_pRouteBack || m_pRouteBack->IsEmpty())
        return;
    RouteChunk* from = ChunkNearest(m_pRouteBack, m_position);
    RouteChunk* to = ChunkNearest(m_pRouteBack, e->m_position);
    for (RouteChunk* c = from; c && c != to; c = c->m_next)
        for (int i = 0; i < c->m_count; ++i) {
            const Vec3 p = CellWaypoint(c, i);
            e->PushOrder(1, kOrderMoveTo, nullptr, &p, 0, 0, 0);
        }
}

void SwarmHeavyTank::Think()
{
    TankUnit::Think();
    if (m_guid)
        EscortStep();
}

// Runs the escorts through deploy, formation and regroup, with formation and regroup alternating
// as escorts are lost and replaced. Losing the target ends in released, where this does nothing
// more until Recycle sets deploy again.
void SwarmHeavyTank::EscortStep()
{
    if (m_escortState == kEscortsReleased)
        return;
    if (!m_pAssaultTarget || m_pAssaultTarget->m_guid != m_assaultTargetGuid) {
        m_pAssaultTarget = nullptr;
        m_assaultTargetGuid = 0;
        for (int s = 0; s < kEscortCount; ++s)
            if (SwarmLightTank* e = Escort(s)) {
                e->EnsureOrderPriority(0);
                e->m_linked = 0;
            }
        m_escortState = kEscortsReleased;
        return;
    }
    int alive = 0;
    for (int s = 0; s < kEscortCount; ++s)
        alive += Escort(s) ? 1 : 0;
    // With no escort left the tank turns its own top order into an attack. Deploy is excepted,
    // because there the slots are still empty.
    if ((m_escortState == kEscortsFormation || m_escortState == kEscortsRegroup) && alive == 0) {
        m_escortState = kEscortsReleased;
        if (m_pOrders) {
            m_pOrders->m_kind = kOrderAttack;
            BeginOrder();
        }
        return;
    }
    switch (m_escortState) {
    case kEscortsDeploy: {
        // This reflects the last call made, not all of them. If an earlier slot failed but a later
        // one succeeded, the assault starts with a gap, and the next formation step finds it and
        // regroups.
        bool lastCalled = true;
        for (int s = 0; s < kEscortCount; ++s)
            if (!Escort(s)) {
                SpawnEscort(s);
                lastCalled = Escort(s) != nullptr;
            }
        if (lastCalled) {
            for (int s = 0; s < kEscortCount; ++s)
                DispatchEscort(s);
            m_escortState = kEscortsFormation;
        }
        break;
    }
    case kEscortsFormation:
        if (alive == kEscortCount) {
            int ready = 1;
            for (int s = 0; s < kEscortCount; ++s) {
                Escort(s)->m_linked = 1;
                ready &= Escort(s)->m_gunReady ? 1 : 0;
            }
            // A second pass is needed because ready is final only after every escort has been
            // asked; they all get the same answer.
            for (int s = 0; s < kEscortCount; ++s)
                Escort(s)->m_volleyReady = ready;
        } else {
            for (int s = 0; s < kEscortCount; ++s)
                if (SwarmLightTank* e = Escort(s)) {
                    RecallEscort(s);
                    e->m_linked = 0;
                }
            m_escortState = kEscortsRegroup;
        }
        break;
    case kEscortsRegroup: {
        float farthest = 0.0f;
        for (int s = 0; s < kEscortCount; ++s)
            if (SwarmLightTank* e = Escort(s))
                farthest = std::max(farthest, DistanceSquaredXZ(e->m_position, m_position));
        // Replacements wait until the farthest survivor is back within the regroup distance; both
        // sides are squared to match DistanceSquaredXZ.
        if (farthest >= kRegroupDistance * kRegroupDistance)
            break;
        for (int s = 0; s < kEscortCount; ++s) {
            if (!Escort(s))
                SpawnEscort(s);
            else
                Escort(s)->EnsureOrderPriority(1);
            DispatchEscort(s);
            if (m_pThirdGun) {
                Matrix34 gun;
                GunWorldMatrix(&gun);
                m_pThirdGun->FireAngles(uint16_t(m_turretYaw), uint16_t(m_turretPitch), m_roll, gun);
                // The salvo gives its round back; an unlimited gun is left unlimited (a
                // rise from -1 would leave it empty).
                if (m_pThirdGun->m_ammunition >= 0)
                    m_pThirdGun->m_ammunition += 1;
            }
            // Looked up again because the call above may have failed. Survivors are restored along
            // with newcomers, and a slot still empty sends the next formation step back to
            // regroup.
            if (SwarmLightTank* e = Escort(s)) {
                e->m_hitPoints = e->GetMaxHitPoints();
                e->m_stat1 = e->GetStat1();
            }
        }
        m_escortState = kEscortsFormation;
        break;
    }
    default:
        break;
    }
}

// The escorts outlive the tank: they are unlinked, so their guns no longer wait for a volley that
// nobody would release, and sent on against the assault target.
void SwarmHeavyTank::Destroy(WorldObject* killer)
{
    TankUnit::Destroy(killer);
    for (int s = 0; s < kEscortCount; ++s) {
        if (SwarmLightTank* e = Escort(s)) {
            e->m_linked = 0;
            e->EnsureOrderPriority(1);
            e->PushOrder(0, kOrderAttack, m_pAssaultTarget, nullptr, 0, 0, 0);
        }
        m_escorts[s] = nullptr;
        m_escortGuids[s] = 0;
    }
}

// Unlike Destroy, this takes the escorts along. The state returns to deploy so that a reused tank
// can call in new ones.
void SwarmHeavyTank::Recycle()
{
    DeleteRoutesAndThirdGun();
    m_pAssaultTarget = nullptr;
    m_assaultTargetGuid = 0;
    m_escortState = kEscortsDeploy;
    for (int s = 0; s < kEscortCount; ++s) {
        if (SwarmLightTank* e = Escort(s))
            e->Recycle();
        m_escorts[s] = nullptr;
        m_escortGuids[s] = 0;
    }
    TankUnit::Recycle();
}

void SwarmHeavyTank::Save(SaveStream& stream)
{
    TankUnit::Save(stream);
    stream.WriteInt(m_pThirdGun ? 1 : 0);
    if (m_pThirdGun)
        m_pThirdGun->Save(stream);
}

int SwarmHeavyTank::Load(SaveStream& stream)
{
    if (!TankUnit::Load(stream))
        return 0;
    int32_t flag = 0;
    stream.ReadInt(&flag);
    const char* fault = stream.Failed() ? "its third gun's mark could not be read"
                        : flag != 0 && flag != 1 ? "its third gun's mark is neither 0 nor 1"
                                                 : nullptr;
    if (!fault && flag) {
        // A third gun the loading player's records cannot make still has its state read.
        Gun empty(this, nullptr, kNoFireSound, Vec3{}, Vec3{}, 0, 0, 1, 0, nullptr);
        // The throwaway gun takes in the saved bytes, so whatever follows in the stream is still
        // read from the right place.
        if (!(m_pThirdGun ? m_pThirdGun : &empty)->Load(stream))
            fault = "its third gun could not be read";
    }
    if (fault) {
        // The log line comes before Recycle so that it still shows the tank's own guid and type.
        DebugLog("Saved tank %u of type %d refused: %s\n", unsigned(m_guid), int(m_type), fault);
        Recycle();
        return 0;
    }
    // Save writes neither escorts nor routes, so a loaded tank carries on without them and
    // EscortStep stays inactive.
    m_escortState = kEscortsReleased;
    return 1;
}
