// The boosters' labels and the energy building's states, draw and saved record.
#include "units/energybuilding.h"

#include "mission/missionloop.h"
#include "platform/debuglog.h"
#include "platform/savestream.h"
#include "render/modelnode.h"
#include "units/citadel.h"
#include "units/unitstats.h"
#include "units/upgrade.h"
#include "world/sides/player.h"

// Names the five boosters and runs the energy building, which turns its site's reserve into income
// for the site's owner. Placement chooses the first state, and the universe tick then moves it
// through starting, drawing, spent and idle as the reserve empties or refills. The state and the
// tick it is timed from are saved ahead of the base record and must be read back in the same
// order.
template <>
const char* SoldierBoosterBuilding::GetLabel() const
{
    return "INF BSTR";
}
template <>
const char* TankBoosterBuilding::GetLabel() const
{
    return "TNK BSTR";
}
template <>
const char* LightTankBoosterBuilding::GetLabel() const
{
    return "LTNK BSTR";
}
template <>
const char* AavBoosterBuilding::GetLabel() const
{
    return "AAV BSTR";
}
template <>
const char* BomberBoosterBuilding::GetLabel() const
{
    return "BMB BSTR";
}

EnergyBuilding::EnergyBuilding(const float halfSize[3], float radius, int32_t partCount, StructurePart* parts,
                               int32_t aimPointCount, Vec3* aimPoints, int32_t firePointCount, Vec3* firePoints,
                               Transform* model)
    : ChargingStructure(kTypeEnergyBuilding, halfSize, radius, partCount, parts, aimPointCount, aimPoints,
                        firePointCount, firePoints, model)
{
    m_flags |= kObjectBuilding | kObjectTargetUnit;
}

EnergyBuilding::EnergyBuilding(WorldObject* prototype) : ChargingStructure(prototype)
{
    m_flags |= kObjectBuilding | kObjectTargetUnit;
}

// Looked up afresh through the upgrade at each call, so a released building or a moved site is
// noticed on the next tick.
CitadelSite* EnergyBuilding::Site() const { return m_pOwningUpgrade ? m_pOwningUpgrade->m_pSite : nullptr; }

void EnergyBuilding::RunAnimation()
{
    auto* root = static_cast<ModelNode*>(m_pModel);
    // Stopping at the set frame comes first, so that the start follows from there; leaving idle in
    // the tick calls StartAnimations alone.
    ModelNode::StopAnimationsAt(root, kEnergyAnimationFrame);
    ModelNode::StartAnimations(root);
}

void EnergyBuilding::StopAnimation() { ModelNode::StopAnimations(static_cast<ModelNode*>(m_pModel)); }

int EnergyBuilding::PlaceUpgrade(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch,
                                 uint16_t roll, Upgrade* owner, int onGround)
{
    // The state and income below are set even when the base placement fails; its result is just
    // handed back.
    int placed = ChargingStructure::PlaceUpgrade(guid, position, heading, pitch, roll, owner, onGround);
    CitadelSite* site = Site();
    // An empty reserve outranks a standing pad: the building goes idle at once. Without a site
    // this test is skipped and the pad's state decides.
    if (site && site->m_claimValue == 0) {
        m_energyState = kEnergyIdle;
        StopAnimation();
    } else if (owner && owner->m_state == kUpgradeStanding) {
        m_energyState = kEnergyStarting;
        RunAnimation();
    } else {
        m_energyState = kEnergyWaiting;
    }
    m_stateTick = gGameTick;
    Player* player = OwnerPlayer();
    // The income is read once, so a later change of the owner's statistic does not alter the
    // transfers of a building already placed. Without an owner it is 0.
    m_incomePerTransfer = player ? player->GetStat(kTypeEnergyBuilding, kUnitStatSpeed, 0) : 0;
    return placed;
}

void EnergyBuilding::HandleUniverseTick()
{
    ChargingStructure::HandleUniverseTick();
    CitadelSite* site = Site();
    if (m_energyState == kEnergyIdle) {
        if (site && site->m_claimValue > 0) {
            m_energyState = kEnergyStarting;
            ModelNode::StartAnimations(static_cast<ModelNode*>(m_pModel));
        } else {
            // Idle with no reserve or no site ends the tick here, so no timer or transfer below
            // runs.
            StopAnimation();
            return;
        }
    }
    // A building without a site (released, or its controller lost it) draws nothing.
    if (!site)
        return;
    // Site() is null without an owning upgrade, so the site check above also guards this
    // dereference.
    if (m_energyState == kEnergyWaiting && m_pOwningUpgrade->m_state == kUpgradeStanding) {
        if (site->m_claimValue < 1) {
            m_energyState = kEnergyIdle;
            StopAnimation();
        } else {
            m_energyState = kEnergyStarting;
            RunAnimation();
        }
    }
    // Transfers fall on multiples of 30 of the game tick, not 30 ticks after placement, so energy
    // buildings pay on the same ticks.
    if (gGameTick % kEnergyTransferTicks == 0 &&
        (m_energyState == kEnergyStarting || m_energyState == kEnergyDrawing)) {
        // The smaller of the two keeps the reserve from going below zero: a reserve of 70 with an
        // income of 30 pays 30, 30 and 10, and is then spent.
        int32_t amount = site->m_claimValue < m_incomePerTransfer ? site->m_claimValue : m_incomePerTransfer;
        site->m_claimValue -= amount;
        if (site->m_owner)
            site->m_owner->EarnMoney(amount);
        if (site->m_claimValue == 0) {
            m_energyState = kEnergySpent;
            m_stateTick = gGameTick;
        }
    }
    if (m_energyState == kEnergyStarting && gGameTick - m_stateTick > kEnergyStateTicks) {
        m_energyState = kEnergyDrawing;
        m_stateTick = gGameTick;
    }
    // The animation runs on through the spent state. A reserve spent at tick 900 turns idle at
    // 1201, and a refill in between is not drawn on until the building has been idle.
    if (m_energyState == kEnergySpent && gGameTick - m_stateTick > kEnergyStateTicks) {
        m_energyState = kEnergyIdle;
        m_stateTick = gGameTick;
        StopAnimation();
    }
}

void EnergyBuilding::Save(SaveStream& stream)
{
    stream.WriteInt(m_energyState).WriteInt(m_stateTick);
    ChargingStructure::Save(stream);
}

int EnergyBuilding::Load(SaveStream& stream)
{
    int32_t state = -1, tick = 0;
    stream.ReadInt(&state).ReadInt(&tick);
    // A state tick later than the current one would make the elapsed time negative, so gGameTick
    // must already hold the saved game's tick when this runs.
    if (stream.Failed() || state < kEnergyWaiting || state > kEnergyIdle || tick > gGameTick) {
        DebugLog("Saved energy building refused: state %d, state tick %d\n", int(state), int(tick));
        Recycle();
        return 0;
    }
    m_energyState = state;
    m_stateTick = tick;
    if (!ChargingStructure::Load(stream))
        return 0;
    // The income of a transfer is not in the record: it is the owner's, as at placement.
    Player* player = OwnerPlayer();
    m_incomePerTransfer = player ? player->GetStat(kTypeEnergyBuilding, kUnitStatSpeed, 0) : 0;
    return 1;
}
