// The squad commander: squads and quotas, the choice of squad and spot for a new unit, the
// squads' attacks, and the rebels' commanders of mission start.
#include "units/commander.h"

#include "mission/level.h"
#include "mission/map.h"
#include "mission/missionloop.h"
#include "platform/savestream.h"
#include "render/terrainheight.h"
#include "units/unitbuilding.h"
#include "units/citadel.h"
#include "units/upgrade.h"
#include "weapons/tprtexpl.h"
#include "world/maths/worldrandom.h"
#include "world/objects/obbank.h"
#include "world/paths/lineofsight.h"
#include "world/paths/localpath.h"
#include "world/objects/typecodes.h"
#include "world/sides/player.h"
#include "world/units/order.h"

#include <cmath>
#include <cstdlib>

namespace {

// Runs the rebels' unit buildings through unseen commanders that sort new units into squads and
// send full squads to attack. SetUpRebelCommanders makes a commander for each building with a
// quota type. SpawnSquadMember finds a target, checks the quota and picks a squad, then
// SpawnUnitForSquad places the unit and links it in, while Think launches the attacks. A squad is
// a chain that starts at m_pSquadHeads and runs along m_pRearLink; m_squadSizes is only a count of
// it, renewed by RecountSquads. Squads below m_defenceSquads stay to defend and those from there
// on attack.
constexpr uint32_t kCommanderFlags = 0x3860;
// A chain longer than any squad can be is cut there (a damaged link never loops forever).
constexpr int kMaxChain = 4096;
// Spots for new units: 25 tries at each reach, closing in by the unit's radius down to 500.
constexpr int kSpotTries = 25;
constexpr float kSoldierReach = 1200.0f, kVehicleReach = 4000.0f, kLeastReach = 500.0f;
constexpr int kSpawnArc = 170;

// The quota index of a building type (soldier, tank, AAV building), -1 for others.
int QuotaIndex(int buildingType)
{
    // The difference is used as an index into m_quotas, so the three building type codes must stay
    // consecutive and in this order.
    return buildingType >= kTypeSoldierBuilding && buildingType <= kTypeAavBuilding ? buildingType - kTypeSoldierBuilding
                                                                                   : -1;
}

const SquadSettings* SettingsOf(int buildingType)
{
    switch (buildingType) {
    case kTypeSoldierBuilding: return &gSoldierBuildingSquads;
    case kTypeTankBuilding: return &gTankBuildingSquads;
    case kTypeAavBuilding: return &gAavBuildingSquads;
    default: return nullptr;
    }
}

bool Marked(int x, int z) { return IsObstacleCell(x, z) != 0; }

}  // namespace

CommanderUnit::CommanderUnit(const Vec3& position)
{
    m_position = position;
    ResetCommander();
}

void CommanderUnit::ResetCommander()
{
    Reset();
    m_type = kTypeCommander;
    m_flags = kCommanderFlags;
    for (int s = 0; s < kCommanderSquads; ++s) {
        m_pSquadHeads[s] = nullptr;
        m_squadHeadGuids[s] = 0;
        m_squadSizes[s] = 0;
        m_squadAttacking[s] = 0;
    }
    for (int32_t& q : m_quotas)
        q = 0;
    m_scanRange = kCommanderSightRange;
    m_buildingCount = m_buildingCountCopy = 0;
    m_defenceSquads = m_defenceSquadSize = m_attackSquadSize = 0;
    // A random start in the past keeps the commanders from all thinking on the same tick: with -20
    // the first thought comes at tick 12.
    m_thinkTick = -int32_t(32.0f * DrawRandom());
}

CommanderUnit* GetAttachedCommander(const WorldObject& object)
{
    // The flag has to be tested before the cast, since only objects that carry it are treated as
    // unit buildings.
    if (!(object.m_flags & kObjectGetsCommander))
        return nullptr;
    return static_cast<const UnitBuilding&>(object).m_pCommander;
}

void SetUpRebelCommanders()
{
    Player* rebels = gPlayers[kRebelSlot];
    if (!rebels)
        return;
    for (WorldObject* o = rebels->m_listC.m_pOwnerNext; o; o = o->m_pOwnerNext) {
        if (QuotaIndex(o->m_type) < 0)
            continue;
        auto* building = static_cast<UnitBuilding*>(o);
        auto* commander = new CommanderUnit(building->m_position);
        if (!commander)
            continue;
        // The building must be counted before the setup, because AddBuildingQuota scales by the
        // count: 1 gives the full 9/9 of the level's settings, where 0 would give 10/9.
        commander->AddBuilding();
        commander->SetGuid(rebels->NewGlobalGuid());
        commander->SetupForBuilding(o->m_type);
        building->m_pCommander = commander;
    }
}

// ---- buildings, quotas and settings ----

void CommanderUnit::AddBuilding()
{
    ++m_buildingCount;
    m_buildingCountCopy = m_buildingCount;
}

int32_t CommanderUnit::RemoveBuilding(int buildingType)
{
    const int i = QuotaIndex(buildingType);
    // The quarter is rounded down, so a quota of 10 drops to 8 and one of 3 stays at 3.
    if (i >= 0)
        m_quotas[i] -= m_quotas[i] / 4;
    return --m_buildingCount;
}

void CommanderUnit::AddBuildingQuota(int buildingType, int32_t defenceSquads, int32_t defenceSize,
                                     int32_t attackSize, int32_t quota)
{
    const int i = QuotaIndex(buildingType);
    // A defence squad setting of -1 clears the squad settings for the whole commander, but the
    // quota of this building type only.
    if (defenceSquads == -1) {
        m_defenceSquads = m_defenceSquadSize = m_attackSquadSize = 0;
        if (i >= 0)
            m_quotas[i] = 0;
        return;
    }
    // Each further building adds a smaller share: the first 9/9, the second 8/9, and the ninth and
    // later ones 1/9. Integer division rounds down, so a setting of 4 adds 3 for the second
    // building. The quota below is added in full.
    const int32_t s = 10 - std::min(m_buildingCount, 9);
    m_defenceSquads += defenceSquads * s / 9;
    m_defenceSquadSize += defenceSize * s / 9;
    m_attackSquadSize += attackSize * s / 9;
    if (i >= 0)
        m_quotas[i] += quota;
}

void CommanderUnit::SetupForBuilding(int buildingType)
{
    if (const SquadSettings* s = SettingsOf(buildingType))
        AddBuildingQuota(buildingType, s->m_defenseSquads, s->m_defenseGuysPerSquad, s->m_attackGuysPerSquad,
                         s->m_totalGuys);
}

// ---- squads ----

void CommanderUnit::RecountSquads()
{
    for (int s = 0; s < kCommanderSquads; ++s) {
        int n = 0;
        for (Unit* u = m_pSquadHeads[s]; u && n < kMaxChain; u = u->m_pRearLink)
            ++n;
        m_squadSizes[s] = n;
        if (n == 0)
            m_squadAttacking[s] = 0;
    }
}

void CommanderUnit::UnlinkNeighbours()
{
    // SpawnUnitForSquad makes the commander the front link of each new head, so the heads have to
    // drop it when the commander goes.
    for (Unit* head : m_pSquadHeads)
        if (head)
            head->ForgetLink(this);
}

void CommanderUnit::SetRearLink(Unit* unit)
{
    if (!unit)
        return;
    // The unit is expected to be second in a squad; it takes the place of the head in front of it.
    // A unit that follows no head changes nothing.
    for (Unit*& head : m_pSquadHeads)
        if (head && head->m_pRearLink == unit) {
            head = unit;
            return;
        }
}

void CommanderUnit::ForgetLink(Unit* unit)
{
    for (int s = 0; s < kCommanderSquads; ++s)
        if (unit && m_pSquadHeads[s] == unit) {
            // The next unit in the chain inherits the squad, and the attack mark stays as long as
            // somebody is left.
            m_pSquadHeads[s] = unit->m_pRearLink;
            if (!m_pSquadHeads[s])
                m_squadAttacking[s] = 0;
            return;
        }
}

void CommanderUnit::FollowerIdle(Unit* unit)
{
    for (int s = 0; s < kCommanderSquads; ++s)
        if (unit && m_pSquadHeads[s] == unit) {
            // Clearing the mark lets the squad take new units again and lets Think send it out
            // once more.
            m_squadAttacking[s] = 0;
            return;
        }
}

void CommanderUnit::Think()
{
    // The body runs at most once in 32 ticks.
    if (gGameTick < m_thinkTick + 32)
        return;
    m_thinkTick = gGameTick;
    RecountSquads();
    // With all five squads on defence there is none left to attack.
    if (!HasTarget() || m_defenceSquads >= kCommanderSquads)
        return;
    int32_t defenders = 0;
    for (int s = 0; s < m_defenceSquads; ++s)
        defenders += m_squadSizes[s];
    // No squad attacks until the defence is complete. The total counts, not each squad: two squads
    // of 4 need 8 defenders, however they are divided.
    if (defenders < m_defenceSquadSize * m_defenceSquads)
        return;
    for (int s = std::max(m_defenceSquads, 0); s < kCommanderSquads; ++s) {
        Unit* head = m_pSquadHeads[s];
        if (!head || m_squadSizes[s] < m_attackSquadSize || m_squadAttacking[s])
            continue;
        // The order goes to the head for its whole column, and the mark set after it keeps later
        // thoughts from repeating it.
        head->PushOrderToColumn(1, kOrderAttack, m_pTarget, &m_pTarget->m_position);
        m_squadAttacking[s] = 1;
    }
}

WorldObject* CommanderUnit::CitadelTarget(const UnitBuilding& building) const
{
    const int ticking = gTickingPlayer ? gTickingPlayer->m_slot : building.OwnerSlot();
    CitadelSite* best = nullptr;
    float bestD = 0.0f;
    // The citadel mask has one bit for each site, so only the first 32 sites can be chosen.
    for (int i = 0; i < gCitadelSiteCount && i < 32; ++i) {
        CitadelSite* site = gCitadelSites[i];
        if (!site || !site->m_owner || !(building.m_citadelMask & (1u << i)))
            continue;
        const int owner = site->m_owner->m_slot;
        // The alliance table is one row of kPlayerSlots for each player, so both slots are checked
        // against that size before it is read. Allied sites are passed over.
        if (ticking < kPlayerSlots && owner < kPlayerSlots && gAlliances[ticking * kPlayerSlots + owner])
            continue;
        const float d = ApproxDistance(site->m_centreX, site->m_centreZ, building.m_position.x, building.m_position.z);
        if (!best || d < bestD) {
            best = site;
            bestD = d;
        }
    }
    if (!best)
        return nullptr;
    // Picks one of the occupied pads at random, counted from 1: with 3 occupied and a draw of 0.5,
    // k is 2 and the second pad with an upgrade is taken. If there are fewer such pads than k, the
    // result is null.
    const int k = int(float(best->m_occupiedCount) * DrawRandom()) + 1;
    int seen = 0;
    for (Upgrade* pad : best->m_pPadUpgrades)
        if (pad && ++seen == k)
            return pad->GetStructure();
    return nullptr;
}

int CommanderUnit::SpawnSquadMember(UnitBuilding* building)
{
    if (!building)
        return -1;
    // The target search is given the commander itself, so the commander is first moved to the
    // building it is acting for.
    m_position = building->m_position;
    WorldObject* target = FindNearestTarget(*this);
    if (!target) {
        // With nothing in sight, only a building with a citadel mask can still get a target;
        // without a target no unit is made.
        if (building->m_citadelMask == 0)
            return -1;
        target = CitadelTarget(*building);
        if (!target)
            return -1;
    }
    m_pTarget = target;
    m_targetGuid = target->m_guid;

    const int index = QuotaIndex(building->m_type);
    if (index < 0)
        return -1;
    const int unitType = index == 0 ? 22 : index == 1 ? 23 : 24;
    RecountSquads();
    int32_t count = 0;
    // The chains are walked again because m_squadSizes counts units of every type, while the quota
    // is for this one type over all squads.
    for (Unit* head : m_pSquadHeads) {
        int n = 0;
        for (Unit* u = head; u && n < kMaxChain; u = u->m_pRearLink, ++n)
            count += u->m_type == unitType ? 1 : 0;
    }
    if (count >= m_quotas[index])
        return -1;

    // Defence comes first, and the smallest squad wins: sizes 4, 2 and 3 give squad 1. Ties go to
    // the lower index.
    int squad = 0;
    for (int s = 1; s < m_defenceSquads && s < kCommanderSquads; ++s)
        if (!m_squadAttacking[s] && m_squadSizes[s] < m_squadSizes[squad])
            squad = s;
    // Once the chosen defence squad is full, the unit joins the first later squad that is not
    // attacking. That squad's size is not checked, so it keeps growing until Think sends it out.
    if (m_squadSizes[squad] >= m_defenceSquadSize) {
        squad = -1;
        for (int s = std::max(m_defenceSquads, 0); s < kCommanderSquads; ++s)
            if (!m_squadAttacking[s]) {
                squad = s;
                break;
            }
        if (squad < 0)
            return -1;
    }
    return SpawnUnitForSquad(squad, unitType, building, target->m_position) ? squad : -1;
}

Unit* CommanderUnit::SpawnUnitForSquad(int squad, int unitType, UnitBuilding* building, const Vec3& point)
{
    if (squad < 0 || squad >= kCommanderSquads || !building)
        return nullptr;
    // From here on the unit is out of the bank, so a failure has to return it there or leave that
    // to the flash.
    Unit* unit = static_cast<Unit*>(building->TakeSpawnUnit());
    if (!unit)
        return nullptr;
    float reach = unitType == kTypeSoldier ? kSoldierReach : kVehicleReach;
    const Vec3& at = building->m_position;
    const float ground = GetTerrainHeight(at.x, at.z);
    const int heading = building->m_heading & kAngleMask;
    const int bearing = BearingTo(point.x - at.x, point.z - at.z);
    const int facing = std::abs(bearing - heading) > 512 ? (heading - 1024) & kAngleMask : heading;

    Vec3 spot = {};
    bool found = false;
    // The first pass always runs; later ones run while the reach is above 500. A soldier of radius
    // 100 is tried at 1200, 1100 and so on down to 500, which makes eight passes.
    for (bool first = true; !found && (first || reach > kLeastReach); first = false) {
        if (!first)
            reach -= unit->m_radius;
        for (int t = 0; t < kSpotTries && !found; ++t) {
            RandomPointInArc(kSpawnArc, facing, building->m_radius + reach, at, &spot);
            const int cx = int(spot.x) >> 9, cz = int(spot.z) >> 9;
            // The spot is moved to the centre of its 512-unit cell: x 1300 becomes 1024 + 256 =
            // 1280.
            spot.x = float((int(spot.x) & ~511) + 256);
            spot.z = float((int(spot.z) & ~511) + 256);
            spot.y = GetTerrainHeight(spot.x, spot.z) + unit->m_halfSize.y;
            // A free cell whose four side neighbours are all obstacles is refused too, as the unit
            // would be shut in.
            if (Marked(cx, cz) || (Marked(cx - 1, cz) && Marked(cx + 1, cz) && Marked(cx, cz - 1) && Marked(cx, cz + 1)))
                continue;
            // Spots 4000 or more below the building's ground are refused; higher ones pass this
            // test.
            if (ground - spot.y >= 4000.0f)
                continue;
            found = unit->IsSpaceFree(spot) && IsGridLineClear(spot, at);
        }
    }
    Player* ticking = gTickingPlayer ? gTickingPlayer : building->OwnerPlayer();
    // The flash is taken only when there is a spot and a player to own it, so a failed search
    // takes nothing more from the bank.
    auto* flash = found && ticking ? static_cast<TeleportExplosion*>(TakeObject(kTypeTeleportExplosion, 0)) : nullptr;
    if (!flash) {
        // No spot (or no flash to bring it in): the unit goes back to the bank.
        unit->Recycle();
        return nullptr;
    }
    // The flash places the unit and gives it to the ticking player, or returns it to the
    // bank; it plays either way.
    const int in = flash->Start(ticking->NewLocalGuid(), spot, 0, unit, 0, 0);
    ticking->AddObject(flash);
    if (!in)
        return nullptr;
    unit->GiveTargetOrderByGuid(0, building->m_guid);
    Unit* head = m_pSquadHeads[squad];
    // New units join at the front: adding C to the chain A, B gives C, A, B. The old head must be
    // linked behind the unit before the head pointer is replaced, or the rest of the squad would
    // be lost.
    if (head) {
        head->SetFrontLink(unit);
        unit->SetRearLink(head);
    }
    unit->SetFrontLink(this);
    m_pSquadHeads[squad] = unit;
    ++m_squadSizes[squad];
    return unit;
}

// ---- saved games ----

void CommanderUnit::Save(SaveStream& stream)
{
    Unit::Save(stream);
    // Pointers mean nothing in a saved game, so the heads are written as GUIDs, with 0 for an
    // empty squad.
    for (Unit* head : m_pSquadHeads)
        stream.WriteUnsigned(head ? head->m_guid : 0);
    stream.WriteInts(m_squadSizes, kCommanderSquads);
    stream.WriteInts(m_squadAttacking, kCommanderSquads);
    stream.WriteInts(m_quotas, 3);
    stream.WriteInt(m_defenceSquads).WriteInt(m_defenceSquadSize).WriteInt(m_attackSquadSize);
    stream.WriteInt(m_buildingCount).WriteInt(m_buildingCountCopy).WriteInt(m_thinkTick);
}

int CommanderUnit::Load(SaveStream& stream)
{
    if (!Unit::Load(stream))
        return 0;
    // The reads must keep the order of the writes in Save.
    for (uint32_t& guid : m_squadHeadGuids)
        stream.ReadUnsigned(&guid);
    stream.ReadInts(m_squadSizes, kCommanderSquads);
    stream.ReadInts(m_squadAttacking, kCommanderSquads);
    stream.ReadInts(m_quotas, 3);
    stream.ReadInt(&m_defenceSquads).ReadInt(&m_defenceSquadSize).ReadInt(&m_attackSquadSize);
    stream.ReadInt(&m_buildingCount).ReadInt(&m_buildingCountCopy).ReadInt(&m_thinkTick);
    if (stream.Failed() || m_defenceSquads < 0 || m_defenceSquads > kCommanderSquads || m_defenceSquadSize < 0 ||
        m_attackSquadSize < 0 || m_buildingCount < 0 || m_buildingCountCopy < 0)
        return 0;
    for (int s = 0; s < kCommanderSquads; ++s)
        if (m_squadSizes[s] < 0 || (m_squadAttacking[s] != 0 && m_squadAttacking[s] != 1))
            return 0;
    for (int32_t q : m_quotas)
        if (q < 0)
            return 0;
    // The objects may not all be loaded yet, so the heads stay null until RelinkAfterLoad looks up
    // the GUIDs read above.
    for (Unit*& head : m_pSquadHeads)
        head = nullptr;
    m_type = kTypeCommander;
    m_scanRange = kCommanderSightRange;
    return 1;
}

void CommanderUnit::RelinkAfterLoad()
{
    Unit::RelinkAfterLoad();
    for (int s = 0; s < kCommanderSquads; ++s) {
        WorldObject* o = m_squadHeadGuids[s] ? FindObjectByGuid(m_squadHeadGuids[s]) : nullptr;
        // The flag is checked before the cast, so a GUID that now names something other than a
        // unit empties the squad.
        m_pSquadHeads[s] = o && (o->m_flags & kObjectUnit) ? static_cast<Unit*>(o) : nullptr;
        m_squadHeadGuids[s] = 0;
        if (!m_pSquadHeads[s]) {
            m_squadSizes[s] = 0;
            m_squadAttacking[s] = 0;
        }
    }
}
