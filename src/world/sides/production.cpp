// The human player's production: call-in requests from its buildings, towers and free units
// (run for real or dry), new units teleported in ahead of the vehicle it drives, the free
// bomber's run, and the result codes told to the local player.
#include "world/objects/typecodes.h"
#include "world/sides/humanplayer.h"

#include "mission/map.h"
#include "net/session.h"
#include "render/terrainheight.h"
#include "units/aav.h"
#include "units/bomber.h"
#include "units/jammer.h"
#include "weapons/tprtexpl.h"
#include "world/sides/commandsupport.h"
#include "world/paths/lineofsight.h"
#include "world/paths/localpath.h"
#include "world/objects/obbank.h"
#include "world/maths/worldrandom.h"

#include <cstdio>

namespace {

// The player's standing buildings that produce a type: its upgrade buildings and boosters;
// the light tank's boosters are not counted.
int ProducingBuildings(const HumanPlayer& p, int type)
{
    // Finds the building type's index in the kind table, which is also its index in the player's
    // building counts. A type missing from the table counts as 0.
    auto count = [&p](int buildingType) {
        for (int kind = 0; kind < kBuildingKinds; ++kind)
            if (gBuildingKindTypes[kind] == buildingType)
                return p.m_buildingCounts[kind];
        return 0;
    };
    switch (type) {
    case kTypeSoldier: return count(kTypeSoldierUpgradeBuilding) + count(kTypeSoldierBoosterBuilding);
    case kTypeHeavyTank: return count(kTypeTankUpgradeBuilding) + count(kTypeTankBoosterBuilding);
    case kTypeAav: return count(kTypeAavUpgradeBuilding) + count(kTypeAavBoosterBuilding);
    case kTypeBomber: return count(kTypeBomberUpgradeBuilding) + count(kTypeBomberBoosterBuilding);
    case kTypeKsatStrike: return count(kTypeBmsLauncher);
    case kTypeLightTank: return count(kTypeLightTankUpgradeBuilding);
    default: return 0;
    }
}

// The free-unit field of a type, or null.
int32_t* FreeUnitsOf(HumanPlayer& p, int type)
{
    switch (type) {
    case kTypeSoldier: return &p.m_freeUnits[kFreeSoldiers];
    case kTypeHeavyTank: return &p.m_freeUnits[kFreeHeavyTanks];
    case kTypeLightTank: return &p.m_freeUnits[kFreeLightTanks];
    case kTypeAav: return &p.m_freeUnits[kFreeAavs];
    case kTypeBomber: return &p.m_freeUnits[kFreeBombers];
    default: return nullptr;
    }
}

// The unit counts charged against the command points this tick, by type.
int32_t* ChargedCountOf(HumanPlayer& p, int type)
{
    switch (type) {
    case kTypeSoldier: return &p.m_unitCounts[0];
    case kTypeHeavyTank: return &p.m_unitCounts[1];
    case kTypeLightTank: return &p.m_unitCounts[2];
    case kTypeAav: return &p.m_unitCounts[3];
    // A null makes PlaceNewUnits leave both the charged count and the command points as they are.
    default: return nullptr;
    }
}

// A cell the obstacle map marks (cells outside the map count as obstacles).
bool ObstacleAt(int cx, int cz)
{
    if (cx < 0 || cx > 255 || cz < 0 || cz > 255)
        return true;
    return IsObstacleCell(cx, cz) != 0;
}

// An object back at the head of its prototype's free list.
void ReturnToBank(WorldObject* o)
{
    if (o)
        o->Recycle();
}

}  // namespace

void HumanPlayer::TellProductionResult(int result, int type)
{
    // Commands run on every machine, but only the one whose local player asked shows the refusal.
    if (!IsLocalPlayer(this))
        return;
    char text[kHudMessageSize];
    switch (result) {
    case 1: PostLine("Production not ready"); break;
    case 2:
        PlayLocalSound(48);
        PostLine("Production needed");
        break;
    case 3: PostLine("No turrets available"); break;
    case 4: PostLine("Citadel too far "); break;
    case 5: PostLine("Citadel needed"); break;
    case 6: PostLine("No room to place unit"); break;
    case 7:
        snprintf(text, sizeof text, "Unit costs $%d to produce", int(GetUnitCost(type)));
        PostLine(text);
        break;
    case 8:
        PlayLocalSound(50);
        // A bomber refused for command points gives the sound alone; the line is kept for these
        // four types.
        if (type == kTypeSoldier || type == kTypeHeavyTank || type == kTypeAav || type == kTypeLightTank)
            PostLine("Max Command Points");
        break;
    case 9: PostLine("Production Jammed"); break;
    case 10: PostLine("No Target Selected"); break;
    default: break;
    }
}

// Serves a call-in by one of two routes and answers 1 for success or 0 after telling the reason.
// Turrets go to the nearest tower with a free slot; other types go to a charged building first and
// to the player's free units if that fails. The meaning of a and b follows the type: the point for
// a turret, the target for a bomber, and for free soldiers a is how many come. A dry run makes the
// same choices but spends no money and no free unit.
int HumanPlayer::RequestProduction(int type, int32_t a, int32_t b, int dryRun)
{
    int32_t price = GetUnitCost(type);
    int r = 2;
    if (type >= kTypeTurret && type <= kTypeHeavyTurret) {
        // Serves first as the range limit and then as the nearest distance so far. With pads at
        // 9000 and 12000, the first lowers it to 9000 and the second is passed over.
        float best = 14000.0f;
        CitadelTurretUpgrade* candidate = nullptr;
        bool seenTower = false, inRange = false, cannotPay = false;
        const WorldObject* vehicle = m_pControlledVehicle;
        for (CitadelSite* site = m_claimedCitadels.m_pNext; site && !cannotPay; site = site->m_pNext) {
            CitadelTurretUpgrade* tower = TowerOf(site);
            if (!tower)
                continue;
            seenTower = true;
            // Distance is measured from the controlled vehicle, so without one no pad is in range
            // and an owned tower gives result 4.
            for (int pad = 0; pad < PadPointCount(site) && vehicle; ++pad) {
                const Vec3& point = site->m_padPoints[pad];
                float distance = ApproxDistance(point.x, point.z, vehicle->m_position.x, vehicle->m_position.z);
                if (distance > best)
                    continue;
                // Noted before the slot test, so that a full tower in range can be told apart from
                // one too far away.
                inRange = true;
                // A full tower does not lower the best distance, so a farther one with a free slot
                // can still win.
                if (tower->m_freeTurretSlots == 0)
                    continue;
                // The price is the same at every tower, so one failed test settles the whole
                // search.
                if (!CanAfford(price)) {
                    r = 7;
                    cannotPay = true;
                    break;
                }
                candidate = tower;
                best = distance;
            }
        }
        if (!cannotPay) {
            if (candidate) {
                r = candidate->PlaceDefenceTurret(uint8_t(type), float(a), float(b), dryRun);
                if (r == 0 && !dryRun)
                    Spend(price);
            } else {
                // No tower at all gives 5, a tower in range without a free slot 3, and towers that
                // are all beyond 14000 give 4.
                r = !seenTower ? 5 : inRange ? 3 : 4;
            }
        }
    } else {
        if (ProducingBuildings(*this, type) == 0) {
            r = 2;
        } else if (!CanAfford(price)) {
            r = 7;
        } else {
            int32_t busy = 0;
            bool started = false;
            Upgrade* nearest = nullptr;
            float nearestDistance = 0.0f;
            for (CitadelSite* site = m_claimedCitadels.m_pNext; site && !started; site = site->m_pNext) {
                int pads = site->m_padCount < kCitadelPads ? site->m_padCount : kCitadelPads;
                // Starts at pad 1 because pad 0 belongs to the citadel's tower, which the turret
                // branch serves.
                for (int pad = 1; pad < pads && !started; ++pad) {
                    Upgrade* u = site->m_pPadUpgrades[pad];
                    if (!u || u->GetUnitType() != type)
                        continue;
                    // Holds the charge left at the last matching building looked at; the test
                    // after the loops uses it to answer "not ready".
                    busy = u->ChargePercentLeft();
                    if (busy != 0)
                        continue;
                    if (type == kTypeBomber) {
                        // The ready bomber building nearest the target flies.
                        const WorldObject* s = u->m_pStructure;
                        float dx = s ? s->m_position.x - float(a) : 0.0f, dz = s ? s->m_position.z - float(b) : 0.0f;
                        // Squared distances are enough for comparing. Bomber buildings are only
                        // noted here, since the nearest is known only after every site has been
                        // seen; Produce then runs once, below.
                        float d = dx * dx + dz * dz;
                        if (!nearest || d < nearestDistance) {
                            nearest = u;
                            nearestDistance = d;
                        }
                        continue;
                    }
                    // A refusal does not end the search: the next charged building is tried, and r
                    // keeps the latest answer.
                    r = u->Produce(uint32_t(a), uint32_t(b), dryRun);
                    if (r == 0) {
                        if (!dryRun)
                            Spend(price);
                        started = true;
                    }
                }
            }
            if (nearest) {
                r = nearest->Produce(uint32_t(a), uint32_t(b), dryRun);
                if (r == 0 && !dryRun)
                    Spend(price);
                started = r == 0;
            }
            if (!started && busy != 0)
                r = 1;
        }
        // Free units when the buildings cannot serve.
        int32_t* free = FreeUnitsOf(*this, type);
        // Only lack of money, lack of a building or a building still charging opens the way to
        // free units. Any other refusal, such as one from Produce, stands.
        if ((r == 7 || r == 2 || r == 1) && free) {
            if (!IsLocalPlayer(this) && *free <= 0)
                *free = 1;   // another machine's call-in is served: its own count holds
            if (*free != 0) {
                if (type == kTypeSoldier) {
                    // The whole group of a soldiers costs a single free unit, taken off below.
                    r = PlaceNewUnits(kTypeSoldier, a, 128, 6000.0f, 500.0f, dryRun);
                } else if (type == kTypeBomber) {
                    Vec3 start = {0.0f, 0.0f, 0.0f};
                    // A target on the world's edge may leave no start inside it: no room.
                    if (RandomPointOnRing(float(a), float(b), 15000.0f, &start.x, &start.z))
                        r = PlaceFreeBomber(start, float(a), float(b), dryRun);
                    else
                        r = 6;
                } else {
                    r = PlaceNewUnits(type, 1, 199, 6000.0f, 1000.0f, dryRun);
                }
                if (r == 0 && !dryRun)
                    --*free;
            }
        }
    }
    if (r == 0)
        return 1;
    TellProductionResult(r, type);
    return 0;
}

// Brings in up to count units one by one, each taken from the bank, given a spot and handed to a
// teleport explosion. If the bank or the search for room fails after at least one unit has
// arrived, the answer is still 0: when the third of five finds no room, two stay and the call
// counts as a success. A jammed teleport is the exception and answers 9 at once.
int HumanPlayer::PlaceNewUnits(int type, int count, int arcWidth, float baseDistance, float distanceStep, int dryRun)
{
    // The tighter of the two allowances counts: 300 points left with a unit allowance of 200 gives
    // 200.
    int32_t limit = m_commandPointsLeft < m_unitAllowanceLeft ? m_commandPointsLeft : m_unitAllowanceLeft;
    int32_t cost = GetStat(type, 20, 0);
    int placed = 0;
    // The vehicle the units come in ahead of: the ticking player's (this player whenever a
    // command runs).
    HumanPlayer* ticking =
        gTickingPlayer && gTickingPlayer->IsHuman() ? static_cast<HumanPlayer*>(gTickingPlayer) : this;
    const WorldObject* vehicle = ticking->m_pControlledVehicle;
    for (int i = 0; i < count; ++i) {
        // In a network game only the dry run tests the allowance. The real command runs on all
        // machines, and a refusal by the local one alone would leave them with different units.
        if (IsLocalPlayer(this) && (!gIsMultiplayer || dryRun) && limit < cost)
            return placed == 0 ? 8 : 0;
        // Leaves before an object is taken or a spot drawn, so a dry run says nothing about room
        // or jamming.
        if (dryRun)
            return 0;
        auto* o = static_cast<WorldObject*>(TakeObject(uint8_t(type), int16_t(GetStat(type, 3, 0))));
        if (!o)
            return placed == 0 ? 6 : 0;
        Vec3 spot = {0.0f, 0.0f, 0.0f};
        bool found = false;
        if (type == kTypeAav && IsTargetValid()) {
            // An AAV comes in over its target; round a bomber target, at some distance.
            const WorldObject* t = m_pRememberedTarget;
            spot = t->m_position;
            if (t->m_type == kTypeBomber)
                RandomPointOnRing(t->m_position.x, t->m_position.z, 4000.0f, &spot.x, &spot.z);
            // This spot is used without the search or the free-space test below.
            spot.y = GetCellHeight(spot.x, spot.z) + 3000.0f;
            found = true;
        } else if (vehicle) {
            float r = distanceStep;
            int attempts = 0, ring = 0;
            while (!found && ring < 10) {
                // Ten misses widen the band: for soldiers r goes 500, 1000, 1500 and so on, scaled
                // by the random draw and added to the base of 6000. The pass that widens also
                // draws a point, so each later band gets eleven tries.
                if (attempts >= 10) {
                    r += distanceStep;
                    ++ring;
                    attempts = 0;
                } else {
                    ++attempts;
                }
                uint16_t heading = VehicleAimHeading(vehicle);
                float distance = baseDistance + r * DrawRandom();
                Vec3 p;
                RandomPointInArc(arcWidth, heading, distance, vehicle->m_position, &p);
                // Moves the point to the centre of its 512-unit cell: 1300 becomes 1024 + 256 =
                // 1280. The obstacle tests below work on whole cells.
                p.x = float((int32_t(p.x) & ~511) + 256);
                p.z = float((int32_t(p.z) & ~511) + 256);
                bool open;
                if (type == kTypeAav) {
                    p.y = GetTerrainHeight(p.x, p.z) + 3000.0f;
                    // An AAV arrives in the air, so ground obstacles do not matter and only the
                    // free-space test can refuse the point.
                    open = true;
                } else {
                    int cx = int32_t(p.x) >> 9, cz = int32_t(p.z) >> 9;
                    // The cell must be clear and have at least one clear neighbour among its four
                    // sides, or the unit would arrive walled in.
                    open = !ObstacleAt(cx, cz) && !(ObstacleAt(cx - 1, cz) && ObstacleAt(cx + 1, cz) &&
                                                    ObstacleAt(cx, cz - 1) && ObstacleAt(cx, cz + 1));
                    // Applies only when the units come in ahead of this player's own Wraith: a
                    // point cut off from it on the grid is refused.
                    if (open && vehicle == m_pWraith && m_pWraith && !IsGridLineClear(p, m_pWraith->m_position))
                        open = false;
                    if (open)
                        p.y = GetTerrainHeight(p.x, p.z) + o->m_halfSize.y;
                }
                // The test is made by the unit itself, which is why it is taken from the bank
                // before a spot is known.
                if (open && o->IsSpaceFree(p)) {
                    spot = p;
                    found = true;
                }
            }
            if (ring >= 10)
                found = false;   // the tenth ring ends the search, even on a spot it found
        }
        if (!found) {
            // The unit was never placed or listed, so it has to go back to the bank on each
            // failure path from here on.
            ReturnToBank(o);
            return placed == 0 ? 6 : 0;
        }
        auto* flash = static_cast<TeleportExplosion*>(TakeObject(kTypeTeleportExplosion, 0));
        if (!flash) {
            ReturnToBank(o);
            return placed == 0 ? 6 : 0;
        }
        // Drawn only when both unit and explosion are in hand, so the failures above use up no
        // GUID.
        uint32_t guid = NewGlobalGuid();
        if (!flash->TryTeleportIn(guid, spot, 0, o)) {
            ReturnToBank(o);
            ReturnToBank(flash);
            return 9;
        }
        // The teleport has placed the unit and given it to this player.
        AddObject(flash);
        // Points are charged for each unit that arrives, so a group cut short pays only for those
        // placed.
        if (int32_t* charged = ChargedCountOf(*this, type)) {
            ++*charged;
            m_commandPointsLeft -= cost;
        }
        ++placed;
    }
    if (!dryRun)
        UseReadyUnit(type);
    return 0;
}

int HumanPlayer::PlaceFreeBomber(const Vec3& start, float targetX, float targetZ, int dryRun)
{
    int32_t cost = GetStat(kTypeBomber, 20, 0);
    int32_t limit = m_commandPointsLeft < m_unitAllowanceLeft ? m_commandPointsLeft : m_unitAllowanceLeft;
    // A bomber may overdraw the command points by up to 500.
    if (IsLocalPlayer(this) && (!gIsMultiplayer || dryRun) && limit + 500 < cost)
        return 8;
    // As with the other units, a dry run ends before anything is taken from the bank.
    if (dryRun)
        return 0;
    auto* bomber = static_cast<BomberUnit*>(TakeObject(kTypeBomber, int16_t(GetStat(kTypeBomber, 3, 0))));
    if (!bomber)
        return 6;
    // The call-in's run (once called StartRun): a point, no object.
    bomber->LaunchAt(NewGlobalGuid(), start, 0, 0, 0, targetX, targetZ, nullptr);
    // Linked only after LaunchAt has received the new GUID, since the player's index files its
    // objects by GUID.
    AddObject(bomber);
    // This may fall below zero, because of the overdraft allowed above.
    m_commandPointsLeft -= cost;
    UseReadyUnit(kTypeBomber);
    return 0;
}
