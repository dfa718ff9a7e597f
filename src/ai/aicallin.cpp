// The Imperium AI's hands: units called in on free ground near a point, defenders up to a
// site's caps, defence turrets round a citadel's tower, route orders, and what the rest of
// the game tells it: attacks on its citadels, its tower guns firing, the link notices that
// keep its groups' slots on their first units, and the relink after a saved game is loaded.
#include "ai/imperiumai.h"

#include "ai/aiworld.h"
#include "ai/imperiumsettings.h"
#include "mission/map.h"
#include "mission/missionloop.h"
#include "net/session.h"
#include "platform/debuglog.h"
#include "render/terrainheight.h"
#include "units/citadel.h"
#include "units/upgrade.h"
#include "units/aav.h"
#include "units/bomber.h"
#include "units/jammer.h"
#include "weapons/explosion.h"
#include "weapons/projectile.h"
#include "weapons/tprtexpl.h"
#include "world/maths/worldrandom.h"
#include "world/objects/obbank.h"
#include "world/objects/typecodes.h"
#include "world/paths/lineofsight.h"
#include "world/paths/localpath.h"
#include "world/paths/route.h"
#include "world/sides/citadelplayer.h"
#include "world/units/order.h"

#include <algorithm>

namespace {
// A call-in's search gives up at this ring radius.
constexpr float kCallInRadiusLimit = 5501.0f;
constexpr int kTriesPerRing = 5;
// A ring never grows by less than a terrain cell, so that a unit without a radius ends.
constexpr float kLeastRingGrowth = 512.0f;
constexpr float kAirCallInHeight = 3000.0f;
constexpr int kTurretTries = 10;
constexpr int kTurretSector = 512;

// The edges themselves count as outside, so a coordinate of exactly 0 fails.
bool InsideWorld(float x, float z) { return x > 0.0f && x < kWorldSize && z > 0.0f && z < kWorldSize; }

// The obstacle cell of a point (a point off the map has none that is free).
bool BlockedAt(const Vec3& p) { return IsObstacleCell(int(p.x) >> 9, int(p.z) >> 9) != 0; }

// A ground unit's cell must be free and open to at least one side.
bool OpenCell(const Vec3& p)
{
    // Shifting by 9 turns a world coordinate into an index of 512-unit cells: x = 1300 lies in
    // cell 2.
    int cx = int(p.x) >> 9, cz = int(p.z) >> 9;
    return !IsObstacleCell(cx, cz) && (!IsObstacleCell(cx - 1, cz) || !IsObstacleCell(cx + 1, cz) ||
                                       !IsObstacleCell(cx, cz - 1) || !IsObstacleCell(cx, cz + 1));
}

// The tower gun standing on the site's pad 0, or null.
WorldObject* TowerGun(CitadelSite* site)
{
    // Pad 0 may be read only when the site has pads in use. An upgrade of another kind on that pad
    // gives null.
    Upgrade* u = site && site->PadsInUse() > 0 ? site->m_pPadUpgrades[0] : nullptr;
    return u && u->GetKind() == kKindCitadelTurret ? u->GetStructure() : nullptr;
}

// The middle of the site's bounding box, at no height.
Vec3 BoxMiddle(const CitadelSite& site)
{
    return {(site.m_bounds.minX + site.m_bounds.maxX) * 0.5f, 0.0f, (site.m_bounds.minZ + site.m_bounds.maxZ) * 0.5f};
}

// The attack-statistics row of an attacking type; -1 for a kind that counts nothing.
int AttackKindOf(int type)
{
    // Both tank types share one row. The caller has to test for -1 before it uses the result as an
    // index.
    switch (type) {
    case kTypeWraith: return kAttackByWraith;
    case kTypeHeavyTank:
    case kTypeLightTank: return kAttackByTank;
    case kTypeAav: return kAttackByAav;
    case kTypeBomber: return kAttackByBomber;
    case kTypeSoldier: return kAttackBySoldier;
    case kTypeKsatStrike: return kAttackBySatellite;
    default: return -1;
    }
}

// The type an attack counts as: a projectile's shooter, a unit or a satellite strike
// itself, an explosion's source; -1 for nothing (wreckage, a shooter gone).
int AttackingType(const WorldObject& attacker)
{
    if (attacker.m_type == kTypeWreckage)
        return -1;
    if (attacker.m_flags & kObjectDamaging) {
        WorldObject* shooter = GetShooter(attacker);
        // The shooter counts only while its GUID still equals the one the projectile carries.
        // Otherwise the pointer may lead to an object that has ended or has since become another
        // one.
        if (!shooter || shooter->m_guid == 0 || shooter->m_guid != GetShooterGuid(attacker))
            return -1;
        return shooter->m_type;
    }
    if ((attacker.m_flags & kObjectUnit) || attacker.m_type == kTypeKsatStrike)
        return attacker.m_type;
    if (attacker.m_type == kTypeExplosion) {
        int source = static_cast<const Explosion&>(attacker).m_sourceType;
        return source == kTypeWreckage ? -1 : source;
    }
    return -1;
}

// The unit a saved GUID names now, or null (gone, or no unit).
Unit* UnitByGuid(uint32_t guid)
{
    // GUID 0 stands for no unit and is not looked up. The flag test has to come before the cast,
    // because the GUID may name an object that is no unit.
    WorldObject* o = guid ? FindObjectByGuid(guid) : nullptr;
    return o && (o->m_flags & kObjectUnit) ? static_cast<Unit*>(o) : nullptr;
}

}  // namespace

// Checks the side's means first, then takes a unit from the bank, searches rings of growing radius
// round the point, and places the unit at the first spot that passes. The cost is spent only once
// the unit is in the world, and each failure returns null with nothing spent.
Unit* ImperiumAi::CallInUnit(int type, const Vec3& near, bool checkLine, float radius)
{
    Player* side = TickingSide();
    if (!side || type < 0 || type > 255)
        return nullptr;
    int32_t cost = 0;
    // A draw of 0.5 or more leaves the cost at 0: such a call-in needs no funds and is free.
    if (DrawRandom() < 0.5f) {
        cost = side->GetUnitCost(type);
        if (!side->CanAfford(cost))
            return nullptr;
    }
    if (gIsMultiplayer && !IsTeamSimulatedHere(side->m_slot))
        return nullptr;
    // While task 2 is the current one, soldiers are the only type that may be called in.
    if (m_nCurrentTask == 2 && type != kTypeSoldier)
        return nullptr;

    // From here on the unit belongs to this function until it is placed, so each failing exit
    // below has to recycle it.
    auto* unit = static_cast<Unit*>(TakeObject(uint8_t(type), int16_t(side->GetStat(type, 3, 0))));
    if (!unit)
        return nullptr;
    // A negative radius asks for the default first ring, three times the unit's own radius. A
    // radius of 0 is kept and tries the point itself first.
    if (radius < 0.0f)
        radius = 3.0f * unit->m_radius;
    // With a unit radius of 100, growth would be 300 and is raised to 512. The default rings are
    // then 300, 812, 1324 and so on up to 5420, 11 rings of 5 tries each. The negated comparison
    // also catches a value that is not a number, which would otherwise keep the search from
    // ending.
    float growth = 3.0f * unit->m_radius;
    if (!(growth >= kLeastRingGrowth))
        growth = kLeastRingGrowth;

    const bool flies = IsAircraftType(type);
    bool found = false;
    Vec3 at = {0.0f, 0.0f, 0.0f};
    // A point off the map skips the search, so the call fails and the unit goes back.
    if (InsideWorld(near.x, near.z)) {
        while (!found && radius < kCallInRadiusLimit) {
            for (int i = 0; i < kTriesPerRing && !found; ++i) {
                float x = near.x, z = near.z;
                // A ring point off the map is no place to stand.
                if (radius != 0.0f && !RandomPointOnRing(near.x, near.z, radius, &x, &z))
                    continue;
                // The spot is snapped to the low corner of its 512-unit cell: x = 1300 becomes
                // 1024. Different random points in one cell therefore test the same spot.
                at.x = float(int32_t(x) & ~511);
                at.z = float(int32_t(z) & ~511);
                // The position is the middle of the body, so half its height is added to stand it
                // on the ground.
                at.y = GetTerrainHeight(at.x, at.z) + unit->m_halfSize.y;
                if (flies) {
                    at.y += kAirCallInHeight;
                    // Aircraft need only free space at their height; obstacle cells and the sight
                    // line do not matter to them, even when checkLine is set.
                    found = unit->IsSpaceFree(at) != 0;
                } else {
                    found = OpenCell(at) && unit->IsSpaceFree(at) && (!checkLine || IsGridLineClear(at, near));
                }
            }
            if (!found)
                radius += growth;
        }
    }
    if (!found) {
        unit->Recycle();
        return nullptr;
    }

    if (type == kTypeBomber) {
        // Straight into the air with no mission: the AI gives the bomber its orders.
        static_cast<BomberUnit*>(unit)->LaunchAt(side->NewGlobalGuid(), at, 0, 0, 0, -1.0f, -1.0f, nullptr);
        side->AddObject(unit);
    } else {
        // Other types arrive through a teleport flash, a second object from the bank. If none is
        // to be had, the unit has to go back too.
        auto* flash = static_cast<TeleportExplosion*>(TakeObject(kTypeTeleportExplosion, 0));
        if (!flash) {
            unit->Recycle();
            return nullptr;
        }
        if (!flash->TryTeleportIn(side->NewGlobalGuid(), at, 0, unit)) {
            // A refused teleport leaves both objects unplaced, so both are returned.
            unit->Recycle();
            flash->Recycle();
            return nullptr;
        }
        // The teleport has placed the unit and given it to the side; the side runs the flash.
        side->AddObject(flash);
    }
    // The task that asked writes the call-in to the trace.
    side->Spend(cost);
    return unit;
}

// Fills empty escort slots of the current task with new units, from the last slot down, and keeps
// the site's tally of units by kind in step. Returns how many were made. firstSlot is an index
// over the slots of all sites, so dividing it by the slots per site gives the site.
int ImperiumAi::CallInDefenders(int firstSlot, int count, int type, const Vec3& near, float radius, bool checkLine)
{
    const int site = firstSlot / kAiSiteSlots;
    if (firstSlot < 0 || site >= m_nSiteCount || m_nCurrentTask < 0 || m_nCurrentTask >= kAiTasks)
        return 0;
    const ImperiumSettings& s = gImperiumSettings;
    int32_t* kinds = m_pSiteUnitKinds[site];
    // The caps cut the request to the room left: with a cap of 10, 8 present and 5 asked for,
    // count becomes 2. At or over the cap it is zero or negative, and the loop ends at once with 0
    // made. A type without a case keeps the count asked for.
    switch (type) {
    case kTypeSoldier: count = std::min(count, s.m_defensiveSoldierCap - kinds[0]); break;
    case kTypeHeavyTank:
    case kTypeSwarmLightTank: count = std::min(count, s.m_defensiveTankCap - kinds[2]); break;
    case kTypeAav: count = std::min(count, s.m_defensiveAavCap - kinds[1]); break;
    default: break;
    }
    CitadelSite* target = m_pTaskTarget[m_nCurrentTask];
    // The budget is that of the task's target site when its id is valid, otherwise that of the
    // site the slots belong to. The unit tally stays with the latter in both cases.
    const int budgetSite = target && target->m_id >= 0 && target->m_id < m_nSiteCount ? target->m_id : site;
    int made = 0;
    Unit** slots = m_pEscortUnits[m_nCurrentTask];
    for (int k = kAiSiteSlots - 1; k >= 0; --k) {
        if (m_pCallinBudget[budgetSite] == 0 || made >= count)
            break;
        if (slots[k])
            continue;
        Unit* unit = CallInUnit(type, near, checkLine, radius);
        // A failed call-in leaves this slot empty and moves on to the next one, so no slot is
        // tried twice in one call.
        if (!unit)
            continue;
        slots[k] = unit;
        ++made;
        switch (type) {
        case kTypeSoldier: ++kinds[0]; break;
        case kTypeHeavyTank:
        case kTypeSwarmLightTank: ++kinds[2]; break;
        case kTypeAav: ++kinds[1]; break;
        // This type weighs as four tanks in the tally, so one of them takes four places from later
        // tank requests under the cap.
        case kTypeSwarmHeavyTank: kinds[2] += 4; break;
        default: break;
        }
    }
    return made;
}

// Looks for the first quarter round the tower without a turret and tries to fill it. Returns 1
// when a turret was placed, 0 when there is no valid task, no tower or the delay still runs, and
// -1 when the tower has no free slot, each quarter is held or the placing failed.
int ImperiumAi::PlaceTurretAtTower()
{
    if (m_nCurrentTask < 0 || m_nCurrentTask >= kAiTasks)
        return 0;
    CitadelSite* site = m_pTaskTarget[m_nCurrentTask];
    CitadelTurretUpgrade* tower = TowerUpgradeOf(site);
    if (gGameTick < m_nNextTurretTick || !tower)
        return 0;
    // A full tower also starts the delay, so that it is not looked at again on each call.
    if (tower->m_freeTurretSlots <= 0) {
        m_nNextTurretTick = NextCallInTick(gImperiumSettings.m_turretCallinDelay);
        return -1;
    }
    const Vec3 c = BoxMiddle(*site);
    bool held[4] = {};
    int turrets = 0;
    for (WorldObject* t : tower->m_pTurrets) {
        if (!t)
            continue;
        ++turrets;
        float dz = t->m_position.z - c.z;
        int a = AtanAngle((t->m_position.x - c.x) / dz);
        // The ratio alone cannot tell a direction from its opposite: offsets (100, 100) and (-100,
        // -100) both give 1. A negative dz therefore turns the angle by 1024, half of the 2048
        // units made up by four sectors of 512.
        if (dz < 0.0f)
            a = (a - 1024) & kAngleMask;
        // Both ends of a sector count as in it.
        for (int q = 0; q < 4; ++q)
            if (a >= q * kTurretSector && a <= (q + 1) * kTurretSector)
                held[q] = true;
    }
    // One call fills at most one quarter. If no turret can be placed there, the later quarters are
    // not tried in this call.
    for (int q = 0; q < 4; ++q)
        if (!held[q])
            return PlaceTowerTurret(q * kTurretSector, kTurretSector, true);
    DebugLog("AI: site %d has a turret in every quarter (%d turrets)\n", int(site->m_id), turrets);
    return -1;
}

// Picks a turret type to suit the last attacker, finds a free cell on the arc and sets the turret
// there, by teleport or directly. Returns 1 on success and -1 otherwise. Cost, delay and the
// tower's slot count change only on success, so a failed try may be repeated at once.
int ImperiumAi::PlaceTowerTurret(int startAngle, int arc, bool teleport)
{
    if (m_nCurrentTask < 0 || m_nCurrentTask >= kAiTasks)
        return -1;
    CitadelSite* site = m_pTaskTarget[m_nCurrentTask];
    CitadelTurretUpgrade* tower = TowerUpgradeOf(site);
    WorldObject* towerGun = tower ? tower->GetStructure() : nullptr;
    Player* side = TickingSide();
    if (!towerGun || !side)
        return -1;
    const Vec3 c = BoxMiddle(*site);
    const float dx = site->m_bounds.maxX - site->m_bounds.minX, dz = site->m_bounds.maxZ - site->m_bounds.minZ;
    // Half the diagonal of the site's box, so the ring passes through its corners: a box of 3000
    // by 4000 gives 2500.
    const float ring = FloatSqrt(dx * dx + dz * dz) * 0.5f;

    int gatlings = 0, sams = 0, others = 0;
    for (WorldObject* t : tower->m_pTurrets) {
        if (!t)
            continue;
        if (t->m_type == kTypeTurret)
            ++gatlings;
        else if (t->m_type == kTypeSamSite)
            ++sams;
        else
            ++others;
    }
    // The last attacker's kinds: AAV and bomber upgrade buildings and the missile launcher.
    CitadelPlayer* attacker = m_nLastAttackerTeam >= 0 && m_nLastAttackerTeam < kHumanSlots
                                  ? AsCitadelPlayer(gPlayers[m_nLastAttackerTeam])
                                  : nullptr;
    // Without a known attacker this is false for each kind, and the choice below then falls on
    // kTypeTurret.
    auto has = [attacker](int kind) { return attacker && attacker->m_buildingCounts[kind] > 0; };
    int type;
    // The cases run in order of priority. If the attacker has a bomber upgrade and the tower has
    // two gatlings but no SAM site, a SAM site is chosen. With both present, or neither, the draw
    // decides, unless the launcher case comes first.
    if (!has(kKindBomberUpgrade) && !has(kKindAavUpgrade) && !has(kKindBmsLauncher))
        type = kTypeTurret;
    else if (gImperiumSettings.m_enablePatriotSites && others == 0 && has(kKindBmsLauncher))
        type = kTypeLightTurret;
    else if (sams == 0 && gatlings > 0)
        type = kTypeSamSite;
    else if (sams > 0 && gatlings == 0)
        type = kTypeTurret;
    else
        type = DrawRandom() < 0.5f ? kTypeSamSite : kTypeTurret;

    const int32_t cost = side->GetStat(type, 8, 0);
    if (!side->CanAfford(cost))
        return -1;
    auto* turret = static_cast<WorldObject*>(TakeObject(uint8_t(type), int16_t(side->GetStat(type, 3, 0))));
    if (!turret)
        return -1;
    Vec3 at = {0.0f, 0.0f, 0.0f};
    bool found = false;
    for (int i = 0; i < kTurretTries && !found; ++i) {
        Vec3 p = c;
        // The arc is passed as its half width and its middle: start 512 and arc 512 give 256 and
        // 768, which covers 512 to 1024.
        RandomPointInArc(arc / 2, startAngle + arc / 2, ring, c, &p);
        // Unlike a called-in unit, a turret stands in the middle of its cell: 1300 becomes 1024 +
        // 256 = 1280.
        at.x = float((int32_t(p.x) & ~511) + 256);
        at.z = float((int32_t(p.z) & ~511) + 256);
        at.y = GetTerrainHeight(at.x, at.z) + turret->m_halfSize.y;
        found = !BlockedAt(at) && turret->IsSpaceFree(at);
    }
    if (!found) {
        turret->Recycle();
        return -1;
    }

    const uint32_t towerGuid = towerGun->m_guid;
    // The global holds the tower's GUID only while the turret is being placed. Each path below has
    // to set it back to 0, or a later placement would find this tower's GUID still there.
    gArmingTowerGuid = towerGuid;
    DebugLog("towerid=%x\n", unsigned(towerGuid));
    bool placed;
    if (teleport) {
        auto* flash = static_cast<TeleportExplosion*>(TakeObject(kTypeTeleportExplosion, 0));
        if (!flash) {
            gArmingTowerGuid = 0;
            turret->Recycle();
            return -1;
        }
        // The flash places the turret and gives it to the side, or, with its tower gone,
        // returns it to the bank; it plays either way.
        placed = flash->Start(side->NewGlobalGuid(), at, 0, turret, 0, towerGuid) != 0;
        // The side gets the flash even when the turret was not placed, because the flash still has
        // to play out. The turret must not be recycled here in that case.
        side->AddObject(flash);
        gArmingTowerGuid = 0;
        if (!placed)
            return -1;
    } else {
        placed = turret->Place(side->NewGlobalGuid(), at, 0, 0, 0) != 0;
        // Without a flash this function has to do the linking itself: the turret joins the tower's
        // list here and the side's objects below.
        if (placed)
            tower->AddTurret(turret);
        gArmingTowerGuid = 0;
        if (!placed) {
            turret->Recycle();
            return -1;
        }
        side->AddObject(turret);
    }
    m_nNextTurretTick = NextCallInTick(gImperiumSettings.m_turretCallinDelay);
    --tower->m_freeTurretSlots;
    side->Spend(cost);
    DebugLog("AI: tick %d turret type %d site %d at %d %d\n", int(gGameTick), type, int(site->m_id), int(at.x),
             int(at.z));
    return 1;
}

// Turns a route into move orders, for the unit alone or its whole column. Single player gets a
// chain of waypoints, multiplayer a single order to the route's last cell.
void ImperiumAi::GiveRouteOrders(Unit* unit, int orderArg, Route* route, bool wholeColumn)
{
    if (!unit || !route)
        return;
    auto give = [&](uint8_t cx, uint8_t cz) {
        // Route cells are 1024 units wide, twice a terrain cell: cell (3, 5) becomes x = 3072, z =
        // 5120.
        const Vec3 point = {float(cx) * 1024.0f, kAnyHeight, float(cz) * 1024.0f};
        if (wholeColumn)
            unit->PushOrderToColumn(orderArg, kOrderMoveTo, nullptr, &point);
        else
            unit->PushOrder(orderArg, kOrderMoveTo, nullptr, &point, 0, 0, 0);
    };
    const int cells = route->CellCount();
    if (cells < 1)
        return;
    if (gIsMultiplayer) {
        uint8_t x = 0, z = 0;
        route->LastCell(&x, &z);
        give(x, z);
        return;
    }
    // n runs on across the chunks and stops one short of the cell count, so the last cell gets no
    // order here: a route of 10 cells gives 9 orders, and one of a single cell gives none.
    int n = 0;
    for (RouteChunk* chunk = route->m_first; chunk; chunk = chunk->m_next) {
        // Each chunk is rewound, including those after the point where the orders stop, so the
        // route can be read from its start again.
        chunk->m_readIndex = 0;
        for (int i = 0; i < chunk->m_count && n < cells - 1; ++i, ++n)
            give(chunk->m_x[i], chunk->m_z[i]);
    }
}

void ImperiumAi::RecordAttack(CitadelSite* site, WorldObject* attacker)
{
    // The site has to be the one registered under its own id, because that id indexes the tables
    // below.
    if (!site || !attacker || site->m_id < 0 || site->m_id >= m_nSiteCount || !m_pOwnSites ||
        m_pOwnSites[site->m_id] != site)
        return;
    const int team = attacker->OwnerSlot();
    // Only human slots not allied with the Imperium count. The test also keeps team within the
    // columns of the statistics.
    if (team >= kHumanSlots || gAlliances[kImperiumSlot * kPlayerSlots + team])
        return;
    // The attack ticks move only while the site still has its tower gun. The attacker's team and
    // the statistics are recorded either way.
    if (TowerGun(site)) {
        m_pSiteAttackTick[site->m_id] = gGameTick;
        m_nLastAttackTick = gGameTick;
    }
    // PlaceTowerTurret reads this team to choose a turret type against its buildings.
    m_nLastAttackerTeam = team;
    int type = AttackingType(*attacker);
    int kind = type >= 0 ? AttackKindOf(type) : -1;
    if (kind >= 0)
        ++m_nAttackStats[kind][team];
}

void ImperiumAi::NoteTurretActivity(uint32_t guid)
{
    Player* imperium = gPlayers[kImperiumSlot];
    // Both bounds are needed: one limits the global site list, the other this AI's tables, and i
    // indexes both.
    for (int i = 0; i < gCitadelSiteCount && i < m_nSiteCount; ++i) {
        CitadelSite* site = gCitadelSites ? gCitadelSites[i] : nullptr;
        WorldObject* gun = site && site->m_owner == imperium ? TowerGun(site) : nullptr;
        if (gun && gun->m_guid == guid) {
            m_pSiteChangeTick[i] = gGameTick;
            return;
        }
    }
}

// Compares squared distances on the ground plane, which order the same as real ones and need no
// root. Returns null if no own site has an upgrade of this kind. Of two at equal distance the
// first found stays.
Upgrade* ImperiumAi::FindNearestUpgrade(const Vec3& point, int kind)
{
    Upgrade* best = nullptr;
    // The start value is the square of 262144, so an upgrade that far away or farther is not
    // found.
    float bestDistance = 68719476736.0f;   // 2^36
    for (int i = 0; i < m_nSiteCount; ++i) {
        CitadelSite* site = m_pOwnSites ? m_pOwnSites[i] : nullptr;
        // Pad 0, where TowerGun looks for the tower gun, is not searched, so a site with fewer
        // than two occupied pads has nothing to offer.
        if (!site || site->m_occupiedCount < 2)
            continue;
        // The pads below the occupied count, as the count keeps them; never past the pads.
        const int last = std::min<int>(site->m_occupiedCount - 1, site->PadsInUse() - 1);
        for (int pad = 1; pad <= last; ++pad) {
            Upgrade* u = site->m_pPadUpgrades[pad];
            if (!u || u->GetKind() != kind)
                continue;
            float d = DistanceSquaredXZ(site->m_padPoints ? site->m_padPoints[pad] : u->PadPoint(), point);
            if (d < bestDistance) {
                bestDistance = d;
                best = u;
            }
        }
    }
    return best;
}

// Where a group's slot holds a unit whose rear link is the given one, the slot is moved on to the
// given unit. Site slots are searched from the last down, then the hunt groups, and only the first
// match changes.
void ImperiumAi::SetRearLink(Unit* unit)
{
    if (!unit)
        return;
    for (int slot = m_nSiteCount * kAiSiteSlots - 1; slot >= 0; --slot) {
        // The reference lets the assignment below write into the table itself.
        Unit*& head = m_pSiteUnits[slot / kAiSiteSlots][slot % kAiSiteSlots];
        if (head && head->m_pRearLink == unit) {
            head = unit;
            return;
        }
    }
    for (auto& row : m_pHuntUnits)
        for (Unit*& head : row)
            if (head && head->m_pRearLink == unit) {
                head = unit;
                return;
            }
}

// Takes a unit out of the slot it heads and puts the unit behind it there, so the group keeps its
// slot. A unit that heads no slot changes nothing.
void ImperiumAi::ForgetLink(Unit* unit)
{
    if (!unit)
        return;
    for (int slot = m_nSiteCount * kAiSiteSlots - 1; slot >= 0; --slot) {
        Unit*& head = m_pSiteUnits[slot / kAiSiteSlots][slot % kAiSiteSlots];
        if (head == unit) {
            head = unit->m_pRearLink;
            if (!head)
                m_pSiteSlotBusy[slot / kAiSiteSlots][slot % kAiSiteSlots] = 0;
            // A site slot left without a unit also loses its busy mark. The hunt groups below have
            // no such mark to clear.
            return;
        }
    }
    for (auto& row : m_pHuntUnits)
        for (Unit*& head : row)
            if (head == unit) {
                head = unit->m_pRearLink;
                return;
            }
}

// Frees the site slot's busy mark but leaves the unit in the slot, so the group stays while its
// slot counts as idle. Hunt groups are not searched.
void ImperiumAi::FollowerIdle(Unit* unit)
{
    for (int slot = m_nSiteCount * kAiSiteSlots - 1; slot >= 0; --slot)
        if (unit && m_pSiteUnits[slot / kAiSiteSlots][slot % kAiSiteSlots] == unit) {
            m_pSiteSlotBusy[slot / kAiSiteSlots][slot % kAiSiteSlots] = 0;
            return;
        }
}

// Rebuilds the AI's object pointers from the saved GUIDs. It can work only when the loaded objects
// can already be found by GUID. Each pointer is overwritten, with null where nothing is found, so
// none from before the load survives.
void ImperiumAi::RelinkAfterLoad()
{
    Unit::RelinkAfterLoad();
    for (int i = 0; i < m_nSiteCount; ++i)
        for (int k = 0; k < kAiSiteSlots; ++k)
            m_pSiteUnits[i][k] = UnitByGuid(m_pSiteUnitGuids[i][k]);
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 8; ++k)
            m_pHuntUnits[r][k] = UnitByGuid(m_huntUnitGuids[r][k]);
    for (int t = 0; t < kAiTasks; ++t) {
        for (int k = 0; k < 8; ++k) {
            // The steps know a kept unit by its GUID: a unit not found keeps none.
            KeepUnit(m_pSquadUnits[t][k], m_nSquadGuids[t][k], UnitByGuid(m_nSquadGuids[t][k]));
            KeepUnit(m_pEscortUnits[t][k], m_nEscortGuids[t][k], UnitByGuid(m_nEscortGuids[t][k]));
            KeepUnit(m_pWaveUnits[t][k], m_nWaveGuids[t][k], UnitByGuid(m_nWaveGuids[t][k]));
            KeepUnit(m_pWaveUnits2[t][k], m_nWave2Guids[t][k], UnitByGuid(m_nWave2Guids[t][k]));
        }
        // A task's target may be any object, so it is looked up directly and not through
        // UnitByGuid, which would turn a target that is no unit into null.
        m_pTaskTargetObject[t] = m_nTaskTargetGuid[t] ? FindObjectByGuid(m_nTaskTargetGuid[t]) : nullptr;
    }
    m_pHuntObject = m_nHuntObjectGuid ? FindObjectByGuid(m_nHuntObjectGuid) : nullptr;
}
