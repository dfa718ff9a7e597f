// STAND-IN until the Imperium's call-ins, placements and attack records are built: the
// attack notice keeps the site, the attacker and the tick it is told of; the relink after a
// load counts itself; a call-in brings the unit in at once and paid, on the first free cell
// of the point or of rings round it (eight headings a ring); the defenders fill the task's
// escort slots, from the last, within the site's caps and call-in budget; a tower turret is
// a gatling turret the tower's defence-turret placement raises in the arc's middle; the
// route orders and the group-head links are as the tasks need them.
#include "ai/imperiumai.h"

#include "ai/imperiumsettings.h"
#include "ai/imperiumtasks.h"
#include "mission/missionloop.h"
#include "net/session.h"
#include "render/terrainheight.h"
#include "units/citadel.h"
#include "units/upgrade.h"
#include "units/vehicles.h"
#include "world/objects/obbank.h"
#include "world/objects/objtype.h"
#include "world/paths/lineofsight.h"
#include "world/paths/localpath.h"
#include "world/paths/route.h"
#include "world/sides/imperiumplayer.h"
#include "world/units/order.h"

#include <cmath>

void ImperiumAi::RecordAttack(CitadelSite* site, WorldObject* attacker)
{
    m_pLastAttackedSite = site;
    m_pLastAttacker = attacker;
    m_lastAttackTick = gGameTick;
    ++m_attacksRecorded;
}

void ImperiumAi::RelinkAfterLoad() { ++m_relinks; }

namespace {

constexpr float kLastRing = 5501.0f;

bool Inside(float x, float z) { return x > 0.0f && x < kWorldSize && z > 0.0f && z < kWorldSize; }

}  // namespace

Unit* ImperiumAi::CallInUnit(int type, const Vec3& near, bool checkLine, float radius)
{
    ImperiumPlayer* imperium = ImperiumSide();
    if (!imperium || type < 0 || type >= kObjectTypeCount || !Inside(near.x, near.z))
        return nullptr;
    const int32_t cost = imperium->GetUnitCost(type);
    if (!imperium->CanAfford(cost))
        return nullptr;
    const auto variant = int16_t(imperium->GetStat(type, 3, 0));
    // A type the mission made no prototype for is refused: the bank may not make one now.
    const int slot = PrototypeSlot(uint8_t(type), variant);
    if (slot < 0 || !gObjectTypes[type].prototypes[slot])
        return nullptr;
    auto* unit = static_cast<Unit*>(static_cast<WorldObject*>(TakeObject(uint8_t(type), variant)));
    if (!unit)
        return nullptr;
    const float step = 3.0f * unit->m_radius > 512.0f ? 3.0f * unit->m_radius : 512.0f;
    const bool flies = type == 24 || type == 25;
    bool found = false;
    Vec3 spot = near;
    for (float r = radius < 0.0f ? step : radius; !found && r < kLastRing; r += step) {
        for (int k = 0; k < 8 && !found; ++k) {
            Vec3 p = near;
            if (r > 0.0f) {
                p.x += r * CosineOf(k * 256);
                p.z += r * SineOf(k * 256);
            }
            if (!Inside(p.x, p.z))
                continue;
            p.x = float((int32_t(p.x) & ~511) + 256);
            p.z = float((int32_t(p.z) & ~511) + 256);
            p.y = GetTerrainHeight(p.x, p.z) + unit->m_halfSize.y + (flies ? 3000.0f : 0.0f);
            if (!flies && (IsObstacleCell(int32_t(p.x) >> 9, int32_t(p.z) >> 9) ||
                           (checkLine && !IsGridLineClear(p, near))))
                continue;
            if (unit->IsSpaceFree(p)) {
                spot = p;
                found = true;
            }
            if (r == 0.0f)
                break;
        }
    }
    const uint32_t guid = found ? imperium->NewGlobalGuid() : 0;
    if (found && type == 25) {
        static_cast<BomberUnit*>(unit)->StartRun(guid, spot, spot.x, spot.z);
    } else if (!found || !unit->Place(guid, spot, 0, 0, 0)) {
        unit->Recycle();
        return nullptr;
    }
    imperium->AddObject(unit);
    imperium->Spend(cost);
    return unit;
}

int ImperiumAi::CallInDefenders(int firstSlot, int count, int type, const Vec3& near, float radius, bool checkLine)
{
    const int site = firstSlot / kAiSiteSlots;
    if (site < 0 || site >= m_nSiteCount || m_nCurrentTask < 0 || m_nCurrentTask >= kAiTasks)
        return 0;
    const ImperiumSettings& s = gImperiumSettings;
    int32_t* kinds = m_pSiteUnitKinds[site];
    if (type == 22)
        count = count < s.m_defensiveSoldierCap - kinds[0] ? count : s.m_defensiveSoldierCap - kinds[0];
    else if (type == 23 || type == 50)
        count = count < s.m_defensiveTankCap - kinds[2] ? count : s.m_defensiveTankCap - kinds[2];
    else if (type == 24)
        count = count < s.m_defensiveAavCap - kinds[1] ? count : s.m_defensiveAavCap - kinds[1];
    int made = 0;
    for (int k = 7; k >= 0 && made < count && m_pCallinBudget[site] != 0; --k) {
        Unit*& slot = m_pEscortUnits[m_nCurrentTask][k];
        if (slot)
            continue;
        slot = CallInUnit(type, near, checkLine, radius);
        if (!slot)
            continue;
        ++made;
        if (type == 22)
            ++kinds[0];
        else if (type == 24)
            ++kinds[1];
        else if (type == 23 || type == 50)
            ++kinds[2];
        else if (type == 52)
            kinds[2] += 4;
    }
    return made;
}

int ImperiumAi::PlaceTurretAtTower()
{
    CitadelSite* site = m_nCurrentTask >= 0 && m_nCurrentTask < kAiTasks ? m_pTaskTarget[m_nCurrentTask] : nullptr;
    CitadelTurretUpgrade* tower = TowerUpgradeOf(site);
    if (!tower || gGameTick < m_nNextTurretTick)
        return 0;
    if (tower->m_freeTurretSlots <= 0) {
        m_nNextTurretTick = NextCallInTick(gImperiumSettings.m_turretCallinDelay);
        return -1;
    }
    return PlaceTowerTurret((kDefenceTurretSlots - tower->m_freeTurretSlots) * 512, 512, true);
}

int ImperiumAi::PlaceTowerTurret(int startAngle, int arc, bool)
{
    CitadelSite* site = m_nCurrentTask >= 0 && m_nCurrentTask < kAiTasks ? m_pTaskTarget[m_nCurrentTask] : nullptr;
    CitadelTurretUpgrade* tower = TowerUpgradeOf(site);
    ImperiumPlayer* imperium = ImperiumSide();
    if (!tower || tower->m_freeTurretSlots <= 0)
        return -1;
    const int32_t cost = imperium->GetStat(26, 8, 0);
    if (!imperium->CanAfford(cost))
        return -1;
    const CitadelRect& box = site->m_bounds;
    const bool boxed = box.maxX > box.minX && box.maxZ > box.minZ;
    const Vec3 centre = boxed ? Vec3{(box.minX + box.maxX) * 0.5f, 0.0f, (box.minZ + box.maxZ) * 0.5f} : ClaimMiddle(*site);
    const float dx = boxed ? box.maxX - box.minX : site->m_claimUpperX - site->m_claimLowerX;
    const float dz = boxed ? box.maxZ - box.minZ : site->m_claimUpperZ - site->m_claimLowerZ;
    const float ring = 0.5f * std::sqrt(dx * dx + dz * dz);
    const int heading = startAngle + arc / 2;
    if (tower->PlaceDefenceTurret(26, centre.x + ring * CosineOf(heading), centre.z + ring * SineOf(heading), 0) != 0)
        return -1;
    m_nNextTurretTick = NextCallInTick(gImperiumSettings.m_turretCallinDelay);
    imperium->Spend(cost);
    return 1;
}

void ImperiumAi::GiveRouteOrders(Unit* unit, int orderArg, Route* route, bool wholeColumn)
{
    if (!unit || !route)
        return;
    const int cells = route->CellCount();
    int i = 0;
    for (RouteChunk* c = route->StartWalk(); c; c = c->NextCell(), ++i) {
        const bool last = i == cells - 1;
        // One order a cell but the last; a network game gives the last alone.
        if (gIsMultiplayer ? !last : last)
            continue;
        const Vec3 p = {float(c->m_x[c->m_readIndex]) * 1024.0f, kAnyHeight, float(c->m_z[c->m_readIndex]) * 1024.0f};
        if (wholeColumn)
            unit->PushOrderToColumn(orderArg, kOrderMoveTo, nullptr, &p);
        else
            unit->PushOrder(orderArg, kOrderMoveTo, nullptr, &p, 0, 0, 0);
    }
}

void ImperiumAi::SetRearLink(Unit* unit)
{
    for (int i = m_nSiteCount * kAiSiteSlots - 1; i >= 0; --i) {
        Unit*& slot = m_pSiteUnits[i / kAiSiteSlots][i % kAiSiteSlots];
        if (slot && slot->m_pRearLink == unit) {
            slot = unit;
            return;
        }
    }
    for (auto& row : m_pHuntUnits)
        for (Unit*& slot : row)
            if (slot && slot->m_pRearLink == unit) {
                slot = unit;
                return;
            }
}

void ImperiumAi::ForgetLink(Unit* unit)
{
    for (int i = m_nSiteCount * kAiSiteSlots - 1; i >= 0; --i) {
        Unit*& slot = m_pSiteUnits[i / kAiSiteSlots][i % kAiSiteSlots];
        if (slot == unit) {
            slot = unit->m_pRearLink;
            if (!slot)
                m_pSiteSlotBusy[i / kAiSiteSlots][i % kAiSiteSlots] = 0;
            return;
        }
    }
    for (auto& row : m_pHuntUnits)
        for (Unit*& slot : row)
            if (slot == unit) {
                slot = unit->m_pRearLink;
                return;
            }
}
