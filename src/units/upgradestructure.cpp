// The pad buildings: the controller's structure side (its loss, the tower-lost switch, the
// delivery drawing, the contacts of a landing), the charge clock and the productions of the
// five upgrade buildings.
#include "units/upgradestructure.h"

#include "mission/missionloop.h"
#include "net/session.h"
#include "platform/debuglog.h"
#include "platform/nodepool.h"
#include "platform/savestream.h"
#include "player/chat.h"
#include "render/modelnode.h"
#include "units/transportship.h"
#include "units/upgrade.h"
#include "world/objects/typecodes.h"
#include "world/sides/humanplayer.h"
#include "world/sides/player.h"
#include "world/objects/worldgrid.h"

#include <cstring>

namespace {
// The ticks a drawn delivery may run ahead of the last simulated one.
constexpr int32_t kMostDrawLead = 10;

// The player a charge or production runs for: the ticking player, or the owner between ticks.
Player* RunningPlayer(const WorldObject& o) { return gTickingPlayer ? gTickingPlayer : o.OwnerPlayer(); }

// The running player's call-ins; only the human players place units from buildings.
HumanPlayer* CallingHuman(const WorldObject& o)
{
    Player* p = RunningPlayer(o);
    // The cast is valid only behind the IsHuman test. For any other player, or none, the null
    // makes the placing methods answer 2.
    return p && p->IsHuman() ? static_cast<HumanPlayer*>(p) : nullptr;
}

}  // namespace

// ---- upgrade structures ----

UpgradeStructure::UpgradeStructure(uint8_t type, const float halfSize[3], float radius, int32_t partCount,
                                   StructurePart* parts, int32_t aimPointCount, Vec3* aimPoints,
                                   int32_t firePointCount, Vec3* firePoints, Transform* model)
    : Structure(type, halfSize, radius, partCount, parts, aimPointCount, aimPoints, firePointCount, firePoints, model)
{
    // AsChargingStructure looks for this flag before its cast, so both constructors have to set
    // it.
    m_flags |= kObjectBuilding;
    SetDebrisLists(type);
}

UpgradeStructure::UpgradeStructure(WorldObject* prototype) : Structure(prototype)
{
    m_flags |= kObjectBuilding;
    SetDebrisLists(m_type);
}

int UpgradeStructure::PlaceUpgrade(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch,
                                   uint16_t roll, Upgrade* owner, int onGround)
{
    // Both bits start clear on each placement: a charged bit left from an earlier use would let
    // the building produce at once and keep its new charge from being counted.
    m_upgradeFlags = 0;
    int placed = PlaceStructure(guid, position, heading, pitch, roll, onGround);
    m_pOwningUpgrade = owner;
    return placed;
}

// Unlike Recycle, this neither speaks nor calls StructureLost. The link is cut all the same, so
// the structure no longer reaches a controller that may be gone.
void UpgradeStructure::ReleaseSilently()
{
    Structure::Recycle();
    m_pOwningUpgrade = nullptr;
}

void UpgradeStructure::Recycle()
{
    // Only a building with no hit points left speaks; one taken away with hit points remaining
    // goes without the report.
    if (m_hitPoints < 1)
        Speak(1);
    // The controller is let go before it hears: its report may free the pad at once.
    Upgrade* owner = m_pOwningUpgrade;
    Structure::Recycle();
    if (owner) {
        m_pOwningUpgrade = nullptr;
        owner->StructureLost(this);
    }
}

void UpgradeStructure::SetTowerLost(int lost)
{
    if (lost)
        m_upgradeFlags |= kUpgradeTowerLost;
    else
        m_upgradeFlags &= uint8_t(~kUpgradeTowerLost);
    // Both values are cached copies of what the getters answer, and the getters read the bit. They
    // are fetched again after the bit changes, or the old values would stay in force.
    m_stat1 = GetStat1();
    m_armorClass = GetArmorClass();
}

int32_t UpgradeStructure::GetStat1()
{
    if (m_upgradeFlags & kUpgradeTowerLost)
        return 0;
    return WorldObject::GetStat1();
}

int32_t UpgradeStructure::GetArmorClass()
{
    Player* owner = OwnerPlayer();
    // While gIgnoreArmour is set, armour counts only when the owner is the ticking player. Between
    // ticks gTickingPlayer is null, so every owned building answers 0 then; one without an owner
    // goes on to the tests below.
    if (gIgnoreArmour && owner && owner != gTickingPlayer)
        return 0;
    if (m_upgradeFlags & kUpgradeTowerLost)
        return 0;
    return Structure::GetArmorClass();
}

void UpgradeStructure::Save(SaveStream& stream)
{
    // The flag byte goes ahead of the object's own record, and Load reads it back in that order.
    // Changing one side alone shifts everything read after it.
    stream.WriteByte(m_upgradeFlags);
    WorldObject::Save(stream);
}

int UpgradeStructure::Load(SaveStream& stream)
{
    uint8_t flags = 0;
    stream.ReadByte(&flags);
    if (stream.Failed()) {
        // A refused record gives its object back, as the object's own load does.
        DebugLog("Saved building of type %d could not be read\n", int(m_type));
        Recycle();
        return 0;
    }
    // Only the two known bits are ever set.
    m_upgradeFlags = flags & (kUpgradeTowerLost | kUpgradeCharged);
    return Structure::Load(stream);
}

// Walks the grid cells around the building and makes one pool record for each object it touches,
// with the contact point in the three values. New records go to the front, so the list runs
// opposite to the order of discovery. The caller owns the records and has to return them to the
// pool; null means no contact.
ObjectRecord* UpgradeStructure::FindContacts()
{
    CellNeighbourhood* around = gWorldGrid.GetNeighbourhood(m_position.x, m_position.z);
    if (!around)
        return nullptr;
    ObjectRecord* list = nullptr;
    for (ObjectRoot* head : around->cells) {
        // The head is a bare ObjectRoot and not an object, so the walk starts behind it; the cast
        // below would be wrong for the head itself.
        for (ObjectRoot* node = head->m_next; node; node = node->m_next) {
            auto* other = static_cast<WorldObject*>(node);
            if (other == this)
                continue;
            if (!(other->m_flags & kObjectUnit) && other->m_type != kTypeWreckage)
                continue;
            // Gates are passed over, and so are pad structures still being delivered: two of them
            // coming down side by side do not count as each other's contacts.
            if (other->m_type == kTypeGate || IsFallingUpgrade(*other))
                continue;
            Vec3 contact;
            if (!CollideWith(other, &contact))
                continue;
            auto* record = static_cast<ObjectRecord*>(gObjectRecordPool.Get());
            // With the pool empty the contacts found so far are still handed over, so the list may
            // be incomplete but is well formed.
            if (!record)
                return list;
            record->m_object = other;
            record->m_values[0] = contact.x;
            record->m_values[1] = contact.y;
            record->m_values[2] = contact.z;
            record->m_next = list;
            list = record;
        }
    }
    return list;
}

// In a network game a structure under delivery is drawn at a pose worked out for this frame. The
// pose is put into the model only for the Render call and the old matrix is restored after it, so
// m_position and the angles stay untouched. Everything else takes the ordinary StaticObject path.
void UpgradeStructure::UpdateRenderState()
{
    Upgrade* u = m_pOwningUpgrade;
    if (!gIsMultiplayer || !u || u->m_state != kUpgradeDelivering || !m_pModel) {
        StaticObject::UpdateRenderState();
        return;
    }
    float saved[12];
    std::memcpy(saved, m_pModel->m_matrix, sizeof saved);
    Matrix34 drawn;
    if (u->IsCarried()) {
        // A carried structure hangs from the ship, so it is drawn m_carryOffset below the ship's
        // position and not at its own.
        const Vec3& ship = u->m_pCarrier->m_position;
        BuildOrientationMatrix(&drawn, m_heading, m_pitch, m_roll,
                               Vec3{ship.x, ship.y - u->m_carryOffset, ship.z});
    } else {
        // The drawn state runs ahead of the simulated one by the frame's lead.
        int32_t dt = gLastRunTick - gGameTick;
        // With gLastRunTick 1007 and gGameTick 1000 the lead is 7 ticks, so a fall velocity of -50
        // draws the structure 350 lower. A lead of 14 is cut to 10, and a negative one becomes 0.
        dt = dt < 0 ? 0 : dt > kMostDrawLead ? kMostDrawLead : dt;
        const float t = float(dt);
        // The mask wraps each turned angle back into range, also when a negative spin takes the
        // sum below zero.
        BuildOrientationMatrix(&drawn, uint16_t((m_heading + u->m_fallSpin[0] * dt) & kAngleMask),
                               uint16_t((m_pitch + u->m_fallSpin[1] * dt) & kAngleMask),
                               uint16_t((m_roll + u->m_fallSpin[2] * dt) & kAngleMask),
                               Vec3{m_position.x + u->m_fallVelocity.x * t, m_position.y + u->m_fallVelocity.y * t,
                                    m_position.z + u->m_fallVelocity.z * t});
    }
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            m_pModel->m_matrix[row * 4 + column] = drawn.m[row][column];
    m_pModel->Render();
    std::memcpy(m_pModel->m_matrix, saved, sizeof saved);
}

// ---- charging structures ----

int ChargingStructure::PlaceUpgrade(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch,
                                    uint16_t roll, Upgrade* owner, int onGround)
{
    int placed = UpgradeStructure::PlaceUpgrade(guid, position, heading, pitch, roll, owner, onGround);
    Player* player = OwnerPlayer();
    // The duration is read from the owner's stats at placement. Without an owner, or with a
    // negative stat, it is 0, which the clock methods treat as nothing to wait for.
    m_chargeDuration = player ? player->GetStat(m_type, 5, 0) : 0;
    if (m_chargeDuration < 0)
        m_chargeDuration = 0;
    // The clock runs at once only for a building set on the ground during a mission. Otherwise the
    // start lies kChargeUnstarted ticks ahead, which ChargeStarted reports as not started until
    // StartCharge replaces it.
    m_chargeStart = gSessionState == kSessionMission && onGround ? gGameTick : gGameTick + kChargeUnstarted;
    return placed;
}

bool ChargingStructure::ChargeStarted() const { return m_chargeStart < kChargeUnstarted; }

void ChargingStructure::StartCharge() { m_chargeStart = gGameTick; }

int32_t ChargingStructure::ChargePercentLeft() const
{
    // No duration: nothing to wait for (and nothing to divide by).
    if (m_chargeDuration <= 0)
        return 0;
    // The difference is taken in 64 bits, which also keeps the multiplication by 100 below from
    // overflowing. A clock not yet started gives a negative value and so 100 percent.
    int64_t elapsed = int64_t(gGameTick) - m_chargeStart;
    if (elapsed >= m_chargeDuration)
        return 0;
    if (elapsed < 0)
        return 100;
    // With start 1000, duration 600 and tick 1150, 150 ticks have passed and 75 percent is left.
    // The division rounds the elapsed part down, so tick 1599 still gives 1; 0 appears only when
    // the charge is complete.
    return int32_t(100 - (elapsed * 100) / m_chargeDuration);
}

// Shortens the wait by a fraction of a full charge, moving the start back, and returns the
// fraction it could not use. With duration 600, start 1000 and tick 1400, 200 ticks are left. A
// fraction of 0.25 needs 150, moves the start to 850 and returns 0. A fraction of 0.5 needs 300,
// uses 200, moves the start to 800 and returns 100/600, about 0.17.
float ChargingStructure::AddCharge(float fraction)
{
    int64_t left = int64_t(m_chargeStart) - gGameTick + m_chargeDuration;
    if (left < 1 || m_chargeDuration <= 0)
        return fraction;
    int64_t need = int64_t(fraction * float(m_chargeDuration));
    if (need <= left) {
        int64_t start = m_chargeStart - need;
        // The start is held at 0 or above because Load refuses a negative one.
        m_chargeStart = int32_t(start < 0 ? 0 : start);
        return 0.0f;
    }
    int64_t start = m_chargeStart - left;
    m_chargeStart = int32_t(start < 0 ? 0 : start);
    return float(need - left) / float(m_chargeDuration);
}

void ChargingStructure::HandleUniverseTick()
{
    Structure::HandleUniverseTick();
    // Once a charge: the clock reached its end and the bit is still clear (a tick that was
    // skipped, or a start moved back past the present by a refund, completes it all the same).
    if (!(m_upgradeFlags & kUpgradeCharged) && m_hitPoints != 0 &&
        int64_t(m_chargeStart) + m_chargeDuration <= int64_t(gGameTick)) {
        // The unit counted as ready here is taken back in Recycle or ReleaseSilently if the
        // building goes while the charged bit is still set.
        if (Player* player = RunningPlayer(*this))
            player->AddReadyUnit(GetUnitType());
        m_upgradeFlags |= kUpgradeCharged;
    }
}

void ChargingStructure::Recycle()
{
    if (m_upgradeFlags & kUpgradeCharged) {
        if (Player* owner = OwnerPlayer())
            owner->UseReadyUnit(GetUnitType());
        // Clearing the bit keeps a second release from taking another ready unit off the owner's
        // count.
        m_upgradeFlags &= uint8_t(~kUpgradeCharged);
    }
    UpgradeStructure::Recycle();
}

void ChargingStructure::ReleaseSilently()
{
    if (m_upgradeFlags & kUpgradeCharged) {
        if (Player* owner = OwnerPlayer())
            owner->UseReadyUnit(GetUnitType());
        m_upgradeFlags &= uint8_t(~kUpgradeCharged);
    }
    UpgradeStructure::ReleaseSilently();
}

void ChargingStructure::Save(SaveStream& stream)
{
    stream.WriteInt(m_chargeStart);
    UpgradeStructure::Save(stream);
}

// The saved start is checked against gGameTick, so the game tick has to be restored before the
// buildings are loaded. On 0 the building has already been recycled.
int ChargingStructure::Load(SaveStream& stream)
{
    int32_t start = 0;
    stream.ReadInt(&start);
    if (stream.Failed()) {
        DebugLog("Saved building of type %d could not be read\n", int(m_type));
        Recycle();
        return 0;
    }
    // A clock started at the latest now, or one still waiting for its landing.
    const bool started = start >= 0 && start <= gGameTick;
    // At tick 1000 a start from 0 to 1000 passes as running, and one from kChargeUnstarted to
    // kChargeUnstarted + 1000 as waiting, since PlaceUpgrade adds the marker to the tick of
    // placement. A start of 1001 is refused.
    const bool waiting = start >= kChargeUnstarted && int64_t(start) <= int64_t(gGameTick) + kChargeUnstarted;
    if (!started && !waiting) {
        DebugLog("Saved building of type %d refused: its charge start %d does not fit\n", int(m_type), int(start));
        Recycle();
        return 0;
    }
    m_chargeStart = start;
    return UpgradeStructure::Load(stream);
}

bool ChargingStructure::MayProduce() const
{
    if (m_upgradeFlags & kUpgradeCharged)
        return true;
    // Another machine's player's production was decided there.
    return RunningPlayer(*this) != gLocalPlayer;
}

// The bit and the clock change together: with the old start kept, the next tick would find the
// charge complete and count a ready unit again.
void ChargingStructure::Produced()
{
    m_upgradeFlags &= uint8_t(~kUpgradeCharged);
    m_chargeStart = gGameTick;
}

int32_t ChargingStructure::PlaceUnits(int count, int arcWidth, float ringStep, int dryRun)
{
    HumanPlayer* human = CallingHuman(*this);
    int32_t r = human ? human->PlaceNewUnits(GetUnitType(), count, arcWidth, 6000.0f, ringStep, dryRun) : 2;
    // A dry run only asks whether the units would fit, so the charge is spent on a real placement
    // that answered 0.
    if (r == 0 && !dryRun)
        Produced();
    return r;
}

int32_t ChargingStructure::Produce(uint32_t, uint32_t, int dryRun)
{
    if (!m_pOwningUpgrade || !MayProduce())
        return 1;
    return PlaceUnits(1, 199, 1000.0f, dryRun);
}

// ---- the upgrade buildings ----

int32_t SoldierUpgradeBuilding::Produce(uint32_t a, uint32_t, int dryRun)
{
    if (!m_pOwningUpgrade || !MayProduce())
        return 1;
    return PlaceUnits(int(a), 128, 500.0f, dryRun);
}

int32_t BomberUpgradeBuilding::Produce(uint32_t a, uint32_t b, int dryRun)
{
    // No test of the controller: a bomber building produces on its own.
    if (!MayProduce())
        return 1;
    HumanPlayer* human = CallingHuman(*this);
    // Both call-in values are converted as whole numbers, not reinterpreted as float bits. The
    // results are those of PlaceUnits: 0 produced, 2 without a human player.
    int32_t r = human ? human->PlaceFreeBomber(m_position, float(a), float(b), dryRun) : 2;
    if (r == 0 && !dryRun)
        Produced();
    return r;
}

ChargingStructure* AsChargingStructure(WorldObject* object)
{
    // The cast is unchecked, so any type that IsUpgradeStructureType accepts and that carries the
    // building flag has to derive from ChargingStructure.
    if (!object || !IsUpgradeStructureType(object->m_type) || !(object->m_flags & kObjectBuilding))
        return nullptr;
    return static_cast<ChargingStructure*>(object);
}
