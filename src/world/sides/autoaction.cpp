// The automatic call-in and the random power-ups: the action the one key would take now
// (worked out every fourth tick and shown by the head-up display), its command carried out
// through the ordinary commands, the table ranking call-ins against each class of target,
// and the power-ups dropped near the Wraith at the level's intervals.
#include "world/sides/humanplayer.h"

#include "ai/teamsim.h"
#include "mission/level.h"
#include "mission/missionloop.h"
#include "net/netgame.h"
#include "net/session.h"
#include "platform/debuglog.h"
#include "render/terrain.h"
#include "render/terrainheight.h"
#include "weapons/powerup.h"
#include "world/sides/commandsupport.h"
#include "world/objects/obbank.h"
#include "world/units/order.h"
#include "world/objects/tickmessage.h"
#include "world/units/unit.h"
#include "world/objects/worldgrid.h"

#include <cstring>

// Turns the player's situation into one action code and carries that code out. UpdateAutoAction
// weighs unit group, citadel sites, remembered target and ready call-ins, and leaves the result in
// m_autoAction; AutoCallIn reads it later and checks the target again. Both walk the same option
// table, with m_readyUnits and the command points as the gate. The power-up half runs apart from
// this: UpdatePowerUpDrop keeps the timer, PickPowerUp draws a kind, DropPowerUps searches for
// ground, and SpawnPowerUp, which CreatePowerUp also uses, starts the object here or sends a
// request.
int32_t gNoRemotePowerUps = 0;

namespace {

// Class 0 doubles as the row used when there is no target.
constexpr int kTargetClasses = 14;
// The longest row has six options, so the zero-filled tail ends each row before the slots run out.
constexpr int kOptionSlots = 10;

// The call-in options against each target class, in order of preference; 0 ends a row.
const uint8_t kCallInOptions[kTargetClasses][kOptionSlots] = {
    {6, 7, 2, 3, 4, 1}, {6, 3, 2, 4, 1},    {6, 2, 1, 4, 3},    {6, 4, 3, 2, 1}, {7, 4, 2, 1, 6, 3},
    {7, 4, 2, 1, 6, 3}, {1, 5, 3, 4, 2, 9}, {3, 5, 4, 1, 2},    {9, 5, 1, 3, 4, 2}, {3, 4, 2, 1},
    {3, 2, 1},          {2, 4, 3, 1},       {5, 1, 9, 3, 4, 2}, {2, 4, 1, 3, 5, 9}};

// The type a call-in class brings in.
constexpr int kClassTypes[10] = {0, 22, 51, 23, 24, 25, 26, 27, 28, 67};

// A null object, a type past the table or a class outside 0..13 gives 0, so the result can index
// kCallInOptions directly.
int TargetClassOf(const WorldObject* o)
{
    int c = o && o->m_type < kObjectTypeCount ? gObjectTypes[o->m_type].targetClass : 0;
    return c >= 0 && c < kTargetClasses ? c : 0;
}

// An own, damaged target of one of these classes gets a repair action (12, or 16 when it is in the
// unit group) ahead of selection.
bool IsRepairClass(int c) { return c == 12 || c == 13 || c == 8; }

bool BelowMaximum(WorldObject* o) { return o->m_hitPoints < o->GetMaxHitPoints(); }

// The smaller of the local player's two command-point figures.
int32_t LocalCommandPoints()
{
    // With 0 points a call-in passes the cost test just when it costs nothing. The IsHuman test
    // must come before the cast below.
    if (!gLocalPlayer || !gLocalPlayer->IsHuman())
        return 0;
    auto* p = static_cast<HumanPlayer*>(gLocalPlayer);
    // A call-in has to fit both figures: 500 points left with an allowance of 300 gives 300, so a
    // cost of 400 is refused.
    return p->m_commandPointsLeft < p->m_unitAllowanceLeft ? p->m_commandPointsLeft : p->m_unitAllowanceLeft;
}

bool InGroup(const HumanPlayer& p, uint32_t guid)
{
    // Bounded by the array size as well as the count, so a count that is too large cannot read
    // past m_groupGuids.
    for (int i = 0; i < p.m_groupCount && i < kUnitGroupSize; ++i)
        if (p.m_groupGuids[i] == guid)
            return true;
    return false;
}

bool AlliedWith(const HumanPlayer& p, const WorldObject* t)
{
    int owner = t->OwnerSlot();
    // gAlliances is a flat table with one row of kPlayerSlots entries per player, read here from
    // p's row. An owner slot past the table counts as not allied, and the test also keeps the
    // index inside the row.
    return owner < kPlayerSlots && gAlliances[p.m_slot * kPlayerSlots + owner] != 0;
}

// A power-up taken from the bank for the player at the point: spawned here when the
// player's decisions run here, else asked of the machine that runs them (which numbers it
// and tells everyone) and given back; the local player hears it either way.
WorldObject* SpawnPowerUp(Player* owner, Powerup* p, const Vec3& point, int32_t kind, int32_t value, int falling,
                          bool here)
{
    int mode = falling ? 3 : 2;
    WorldObject* made = nullptr;
    if (here) {
        // A kind the power-up refuses has sent it back to the bank.
        if (p->Start(owner->NewGlobalGuid(), point, kind, value, uint8_t(mode))) {
            // The player takes the power-up into its objects after Start has accepted it; a
            // refused one is already back in the bank and must not be added.
            owner->AddObject(p);
            made = p;
        }
    } else {
        // The request carries the player's slot in the GUID's place.
        if (gNetGame)
            gNetGame->SendPowerUp(uint32_t(owner->m_slot), point, kind, value, uint8_t(mode));
        p->Recycle();
    }
    if (IsLocalPlayer(owner))
        PlayLocalSound(24);
    // Null means refused or merely requested from another machine, so a caller on a remote machine
    // cannot read it as failure.
    return made;
}

}  // namespace

// The stages run in order of precedence and return at the first match: unit group, citadel site
// under the Wraith, repair or selection of the target, then the call-in table. Moving a stage
// changes which action wins when several apply.
void HumanPlayer::UpdateAutoAction()
{
    if (!m_pControlledVehicle) {
        m_autoAction = 0;
        return;
    }
    // These three counts are worked out afresh from a nearby tower on each run. Clearing them
    // first withdraws the turret call-ins once the player has moved away or has a group.
    m_readyUnits[6] = m_readyUnits[7] = m_readyUnits[8] = 0;
    WorldObject* t = IsTargetValid() ? m_pRememberedTarget : nullptr;

    if (m_groupCount > 0) {
        // 15 sends the group to a point and stands when there is no valid target. A target
        // replaces it: 14 if not allied, 16 for a damaged repair-class member of the group or an
        // allied object that is no player unit, otherwise 13.
        m_autoAction = 15;
        if (t) {
            int type = t->m_type;
            if (!AlliedWith(*this, t))
                m_autoAction = 14;
            else if (t->OwnerSlot() == m_slot && InGroup(*this, m_rememberedTargetGuid) &&
                     IsRepairClass(TargetClassOf(t)) && BelowMaximum(t))
                m_autoAction = 16;
            else if (!IsPlayerUnitType(type))
                m_autoAction = 16;
            else
                m_autoAction = 13;
        }
        return;
    }

    bool inTower = m_pControlledVehicle->m_type == kTypeCitadelTurret;
    bool towerFound = false;
    for (int i = 0; i < gCitadelSiteCount; ++i) {
        CitadelSite* site = gCitadelSites[i];
        if (!site)
            continue;
        // May be null for a site without a tower, hence the tests of tower before each use.
        CitadelTurretUpgrade* tower = TowerOf(site);
        if (!inTower && m_pWraith) {
            float x = m_pWraith->m_position.x, z = m_pWraith->m_position.z;
            if (x >= site->m_claimLowerX && x <= site->m_claimUpperX && z >= site->m_claimLowerZ &&
                z <= site->m_claimUpperZ) {
                // Own site with a tower: offered while the Wraith lacks hit points or primary
                // ammunition, so a full Wraith falls through to the later choices.
                if (site->m_owner == this && tower &&
                    (BelowMaximum(m_pWraith) || m_pWraith->PrimaryAmmunition() < m_pWraith->PrimaryFullLoad())) {
                    m_autoAction = 11;
                    return;
                }
                // A site can be grabbed when nobody owns it, or when the ticking player owns it
                // but it has no tower.
                if (!site->m_owner || (site->m_owner == gTickingPlayer && !tower)) {
                    m_autoAction = 10;
                    return;
                }
            }
        }
        // The first suitable tower in site order supplies the counts. The loop still goes on
        // afterwards, because a later site may hold the Wraith and yield action 10 or 11.
        if (site->m_owner == this && tower && tower->m_freeTurretSlots != 0 && !towerFound) {
            // Sitting in this tower's own turret counts as near; otherwise one pad point closer
            // than 14000 units is enough.
            bool near = inTower && TowerTurretOf(site) == m_pControlledVehicle;
            for (int pad = 0; pad < PadPointCount(site) && !near; ++pad)
                near = ApproxDistance(site->m_padPoints[pad].x, site->m_padPoints[pad].z,
                                      m_pControlledVehicle->m_position.x, m_pControlledVehicle->m_position.z) < 14000.0f;
            if (near) {
                towerFound = true;
                // The turret options share the tower's free slots: with 3 free, each count reads
                // 3, and using one slot lowers them all at the next run.
                m_readyUnits[6] = m_readyUnits[7] = m_readyUnits[8] = tower->m_freeTurretSlots;
            }
        }
    }

    bool allied = false;
    int targetClass = 0;
    if (t) {
        allied = AlliedWith(*this, t);
        targetClass = TargetClassOf(t);
        // Tested before selection, since an own damaged turret could match the next test too and
        // would then give 13.
        if (t->OwnerSlot() == m_slot && IsRepairClass(targetClass) && BelowMaximum(t)) {
            m_autoAction = 12;
            return;
        }
        int type = t->m_type;
        if (allied && (IsPlayerUnitType(type) || type == kTypeTurret || type == kTypeSamSite ||
                       type == kTypeCitadelTurret)) {
            m_autoAction = 13;
            return;
        }
    }
    m_autoAction = 0;
    if (allied)
        return;
    // The first option that is ready and affordable wins. In row 3 (6, 4, 3, 2, 1) with no free
    // turret slot, 6 is skipped; if 4 costs more than the points left, 3 is tried next. Options 6,
    // 7 and 9 need no points here.
    for (int i = 0; i < kOptionSlots && kCallInOptions[targetClass][i] != 0; ++i) {
        int option = kCallInOptions[targetClass][i];
        if (m_readyUnits[option] == 0)
            continue;
        if (option == 6 || option == 7 || option == 9 ||
            (option <= 5 && GetStat(kClassTypes[option], 8, 0) <= LocalCommandPoints())) {
            m_autoAction = option;
            return;
        }
    }
}

void HumanPlayer::AutoCallIn(uint16_t callX, uint16_t callZ, uint16_t moveX, uint16_t moveZ)
{
    // The coordinates arrive halved to fit 16 bits, so 1000 stands for 2000 world units and odd
    // positions cannot be expressed.
    Vec3 call = {2.0f * float(callX), 0.0f, 2.0f * float(callZ)};
    Vec3 move = {2.0f * float(moveX), kAnyHeight, 2.0f * float(moveZ)};
    // These codes need no target, so they are settled before the target is looked up.
    switch (m_autoAction) {
    case 10:
        if (m_pWraith)
            m_pWraith->GrabCitadel();
        return;
    case 11:
        if (m_pWraith)
            m_pWraith->Replenish();
        return;
    case 13:
        if (gLocalPlayer)
            gLocalPlayer->SendTick(PLAYER_SELECT_UNIT);
        return;
    case 15:
        for (int i = 0; i < m_groupCount && i < kUnitGroupSize; ++i) {
            WorldObject* member = m_pGroupMembers[i];
            // The stored pointer may now refer to a different object, so its GUID must still match
            // the one noted for the group. The flag test guards the cast to Unit.
            if (!member || member->m_guid != m_groupGuids[i] || !(member->m_flags & kObjectUnit))
                continue;
            auto* u = static_cast<Unit*>(member);
            u->EnsureOrderPriority(2);
            u->PushOrder(2, kOrderMoveTo, nullptr, &move, 0, 0, 0);
            if (IsLocalAndTicking(this))
                PlayLocalSound(23);
        }
        // Done after the loop, which still reads the members and their GUIDs.
        EmptyUnitGroup(this);
        return;
    default: break;
    }

    // Looked up again because the stored action may date from an earlier tick, and the target may
    // since have gone or changed sides.
    WorldObject* t = IsTargetValid() ? m_pRememberedTarget : nullptr;
    bool allied = t && AlliedWith(*this, t);
    if (t && m_groupCount > 0) {
        if (m_autoAction == 14) {
            if (!allied)
                OrderUnitGroup(this, t, true);
            return;
        }
        // If the target is no longer allied, this falls through to the call-in table instead of
        // giving the order.
        if (m_autoAction == 16 && allied) {
            OrderUnitGroup(this, t, false);
            return;
        }
    }
    if (t && m_autoAction == 12 && t->OwnerSlot() == m_slot && IsRepairClass(TargetClassOf(t))) {
        for (int i = 0; i < gCitadelSiteCount; ++i) {
            CitadelSite* site = gCitadelSites[i];
            if (!site)
                continue;
            // Clamped to the size of the pad array. The first damaged structure found ends the
            // search; if there is none, control goes on to the call-in table.
            int pads = site->m_padCount < kCitadelPads ? site->m_padCount : kCitadelPads;
            for (int pad = 0; pad < pads; ++pad) {
                Upgrade* u = site->m_pPadUpgrades[pad];
                if (u && u->m_pStructure && BelowMaximum(u->m_pStructure)) {
                    Repair(i, pad);
                    return;
                }
            }
        }
    }

    int targetClass = t ? TargetClassOf(t) : 0;
    // Network commands go out through the local human player when there is one, even if this call
    // is for another player.
    HumanPlayer* local =
        gLocalPlayer && gLocalPlayer->IsHuman() ? static_cast<HumanPlayer*>(gLocalPlayer) : this;
    // The row is walked afresh, so the ready counts and points of this moment decide, not the
    // option stored in m_autoAction.
    for (int i = 0; i < kOptionSlots && kCallInOptions[targetClass][i] != 0; ++i) {
        int option = kCallInOptions[targetClass][i];
        switch (option) {
        case 1:
            if (m_readyUnits[1] != 0 && GetStat(22, 8, 0) <= LocalCommandPoints()) {
                // In a network game the call-in travels as a command; otherwise production is
                // requested directly. The other options split the same way.
                if (gIsMultiplayer)
                    local->SendTickByteGUID(PLAYER_CALL_SOLDIER, 3, 6);
                else
                    RequestProduction(22, 3, 0, 0);
                return;
            }
            break;
        case 2:
        case 3:
        case 4: {
            int type = kClassTypes[option];
            uint8_t kind = option == 2 ? PLAYER_CALL_LIGHTTANK : option == 3 ? PLAYER_CALL_AI_TANK : PLAYER_CALL_AAV;
            if (m_readyUnits[option] != 0 && GetStat(type, 8, 0) <= LocalCommandPoints()) {
                if (gIsMultiplayer)
                    local->SendTickGUID(kind, 2);
                else
                    RequestProduction(type, 0, 0, 0);
                return;
            }
            break;
        }
        case 5:
            if (m_readyUnits[5] != 0 && !allied) {
                if (!t) {
                    if (IsLocalPlayer(this))
                        PostLine("NO TARGET FOUND");
                } else if (gIsMultiplayer) {
                    uint32_t x, z;
                    // The float's bits are copied unchanged into the command word, so 1000.75
                    // arrives whole, while the direct request below truncates it to 1000.
                    memcpy(&x, &t->m_position.x, 4);
                    memcpy(&z, &t->m_position.z, 4);
                    local->SendTickPosGUID(PLAYER_CALL_BOMBER, x, z, 2);
                } else {
                    RequestProduction(25, int32_t(t->m_position.x), int32_t(t->m_position.z), 0);
                }
                return;
            }
            break;
        case 6:
        case 7:
            // Turrets go to the call point passed in, not to the target, and spend a free tower
            // slot count rather than being tested against command points.
            if (m_readyUnits[option] != 0) {
                if (gIsMultiplayer) {
                    uint32_t x, z;
                    memcpy(&x, &call.x, 4);
                    memcpy(&z, &call.z, 4);
                    local->SendTickPosGUID(option == 6 ? PLAYER_CALL_TURRET : PLAYER_CALL_SAMS, x, z, 2);
                } else {
                    RequestProduction(kClassTypes[option], int32_t(call.x), int32_t(call.z), 0);
                }
                return;
            }
            break;
        case 9:
            // The strike goes out and the walk goes on.
            if (t) {
                if (gIsMultiplayer) {
                    uint32_t x, z;
                    memcpy(&x, &t->m_position.x, 4);
                    memcpy(&z, &t->m_position.z, 4);
                    local->SendTickPosGUID(PLAYER_CALL_KILLER_SAT, x, z, 2);
                } else {
                    RequestProduction(67, int32_t(t->m_position.x), int32_t(t->m_position.z), 0);
                }
            }
            break;
        default: break;
        }
    }
}

int HumanPlayer::PickPowerUp(int32_t* kind, int32_t* value, int weaponCheck)
{
    if (m_powerUpTotalWeight == 0)
        return 0;
    // Weighted draw: with weights 10, 30 and 60 a draw of 0.35 gives r = 35; the running sums are
    // 10, then 40, so kind 1 is picked. The strict comparison below means a kind of weight 0
    // cannot be chosen.
    int32_t r = int32_t(float(m_powerUpTotalWeight) * DrawRandom());
    int32_t sum = 0;
    int picked = -1;
    for (int k = 0; k < kPowerUpKinds; ++k) {
        sum += m_powerUps[k].weight;
        if (sum > r) {
            picked = k;
            break;
        }
    }
    if (picked < 0)
        return 0;
    *kind = picked;
    *value = m_powerUps[picked].value;
    // Kind 4 must also hit a fitted weapon: a random slot is drawn, and an empty one or one out of
    // range returns 0. The outputs are already written by then, so callers must go by the return
    // value.
    if (weaponCheck && picked == 4) {
        int slot = int32_t(DrawRandom() * 19.0f);
        return m_pWraith && slot >= 0 && slot < kWraithWeaponSlots && m_pWraith->m_pWeapons[slot] ? 1 : 0;
    }
    return 1;
}

WorldObject* HumanPlayer::DropPowerUps(int falling, int32_t spread, float nearest, float farthest, int32_t kind,
                                       int32_t value)
{
    if (!m_pWraith || m_pWraith->m_hitPoints <= 0)
        return nullptr;
    bool here = !gIsMultiplayer || IsTeamSimulatedHere(m_slot);
    if (!here && gNoRemotePowerUps) {
        DebugLog("NOt creating remote Powerups for %d\n", int(m_slot));
        return nullptr;
    }
    // Taken before the search because the object's own size and space test are needed to judge a
    // point. From here on, each failure has to give it back.
    auto* p = static_cast<Powerup*>(TakeObject(kTypePowerup, 0));
    if (!p)
        return nullptr;
    Vec3 point = {};
    bool found = false;
    for (int attempt = 0; attempt < 10 && !found; ++attempt) {
        // The spread is centred on the aim heading: with 2048 a draw of 0.25 gives 512 - 1024, an
        // offset of -512.
        int heading = int(VehicleAimHeading(m_pWraith)) + int32_t(DrawRandom() * float(spread)) - spread / 2;
        float distance = nearest + DrawRandom() * (farthest - nearest);
        point.x = m_pWraith->m_position.x + SineOf(heading) * distance;
        point.z = m_pWraith->m_position.z + CosineOf(heading) * distance;
        // Must precede the height, normal and cell lookups, which would otherwise be asked about a
        // point off the map.
        if (!WorldGrid::IsInWorld(point.x, point.z))
            continue;
        point.y = GetTerrainHeight(point.x, point.z) + p->m_halfSize.y;
        float normal[3];
        GetTerrainNormal(normal, point.x, point.z);
        // Terrain cells are 512 units wide, so x = 1300 falls in column 2.
        const TerrainCell& cell = TerrainCellAt(int32_t(point.x) >> 9, int32_t(point.z) >> 9);
        // Any flag bit of the mask, an occupied space or ground that is too steep rejects the
        // point and uses up one of the ten attempts.
        found = !(cell.flags & 0x56) && p->IsSpaceFree(point) && normal[1] > 0.85f;
    }
    if (!found) {
        p->Recycle();
        return nullptr;
    }
    return SpawnPowerUp(this, p, point, kind, value, falling, here);
}

// Uses the given point as it is, without the ground search or the gNoRemotePowerUps test of
// DropPowerUps.
WorldObject* Player::CreatePowerUp(const Vec3& point, int32_t kind, int32_t value, int falling)
{
    auto* p = static_cast<Powerup*>(TakeObject(kTypePowerup, 0));
    if (!p)
        return nullptr;
    return SpawnPowerUp(this, p, point, kind, value, falling, !gIsMultiplayer || IsTeamSimulatedHere(m_slot));
}

// In a network game just the machine running this player's decisions keeps the timer. Drops also
// wait until the Wraith is alive and under the player's direct control.
void HumanPlayer::UpdatePowerUpDrop()
{
    if ((gIsMultiplayer && !IsTeamSimulatedHere(m_slot)) || !gUseRandomPowerUps || gGameTick <= m_nextPowerUpTick ||
        !m_pWraith || m_pControlledVehicle != m_pWraith || !m_inGame || m_pWraith->m_hitPoints <= 0)
        return;
    int32_t kind = 0, value = 0;
    // When no kind is picked, the drop is skipped but the timer still restarts below. A failed
    // drop leaves the timer alone, and the retry draws a new kind.
    if (PickPowerUp(&kind, &value, 1) &&
        !DropPowerUps(1, 2048, float(m_powerUpMinDistance), float(m_powerUpMaxDistance), kind, value))
        return;   // no room this tick: tried again next tick
    // With a minimum of 300 and a maximum of 900, a draw of 0.5 sets the next drop 600 ticks
    // ahead.
    m_nextPowerUpTick =
        gGameTick + m_powerUpMinInterval + int32_t(DrawRandom() * float(m_powerUpMaxInterval - m_powerUpMinInterval));
}
