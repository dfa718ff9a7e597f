// The human player's commands: the body of every kind a player command carries, run at its
// tick on every machine (what only the local player should see or hear happens only for
// it), and the per-frame sampling that turns the head-up display's target into commands.
#include "world/sides/humanplayer.h"

#include "mission/level.h"
#include "mission/missionloop.h"
#include "mission/script.h"
#include "net/session.h"
#include "platform/debuglog.h"
#include "player/camera.h"
#include "player/headsup.h"
#include "player/target.h"
#include "player/hudmenu.h"
#include "player/input.h"
#include "player/overhead.h"
#include "render/terrainheight.h"
#include "weapons/tprtexpl.h"
#include "world/sides/commandsupport.h"
#include "world/objects/obbank.h"
#include "world/objects/tickmessage.h"
#include "world/units/unit.h"
#include "world/objects/worldrules.h"

#include <cstdio>

namespace {

constexpr uint8_t kTypeTeleportFlash = 60;
constexpr uint32_t kFlagTargetable = 0x40 | 0x80 | 0x100 | 0x2000000;
constexpr int32_t kMaxGroup = 9;

}  // namespace

void HumanPlayer::SetCameraSubject(WorldObject* object)
{
    m_pCameraSubject = object;
    if (IsLocalPlayer(this) && gOrbitCamera)
        gOrbitCamera->SetSubject(object);
}

// Control passes from the vehicle driven now to another.
static void HandOver(HumanPlayer* p, WorldObject* to)
{
    if (PilotControls* from = VehicleControls(p->m_pControlledVehicle))
        from->ReleaseControls();
    p->m_pControlledVehicle = to;
    if (PilotControls* next = VehicleControls(to))
        next->TakeControls();
    p->SetCameraSubject(to);
}

static void PostTowerLocation(const WorldObject* turret)
{
    char text[kHudMessageSize];
    snprintf(text, sizeof text, "CITADEL TOWER LOCATION: %c %d", GridLetter(turret->m_position.x),
             GridNumber(turret->m_position.z));
    PostLine(text);
}

// The local player's view moves into a citadel gun.
static void ViewFromTower(CitadelTurret* turret, int16_t stopSound)
{
    if (gSoundMan)
        gSoundMan->StopSound(stopSound, 0);
    if (gCitadelGunCamera) {
        gCitadelGunCamera->SetTarget(turret);
        SetCurrentCamera(gCitadelGunCamera);
    }
}

void HumanPlayer::ReturnToWraith()
{
    if (m_pControlledVehicle != m_pWraith)
        HandOver(this, m_pWraith);
    m_inOverheadMap = 0;
    if (!IsLocalPlayer(this))
        return;
    if (gInputMode == kInputOverheadMap)
        ResetOverheadMapSelection();
    if (gSoundMan)
        gSoundMan->PlaySound(12, 0.0f, 0.88f, 0.0f, 1, 0);
    ReturnToPreviousCamera();
    SetInputMode(kInputWraith);
    SetHudView(0);
    if (IsHudMenuOpen()) {
        int32_t dx = 0, dy = 0;
        ClampMouseToMenuRect(&dx, &dy);
    }
    PlayLocalSound(16);
    PostLine("RETURNED TO WRAITH");
}

void HumanPlayer::Repair(int index, int pad)
{
    if (gTrainingSoundGroup == 2 && ((index == 0 && pad == 1) || (index == 1 && (pad == 1 || pad == 2))))
        gScriptFlags[index * pad] = 1;
    CitadelSite* site = CitadelAt(index);
    if (!site || site->m_owner != this)
        return;
    Upgrade* u = UpgradeOnPad(site, pad);
    if (!u)
        return;
    int32_t maxHitPoints = u->GetMaxHitPoints();
    // A price or maximum of 0 gives no rate: nothing can be repaired for money.
    float rate = maxHitPoints > 0 ? 0.6f * float(u->GetPrice(this)) / float(maxHitPoints) : 0.0f;
    if (!(rate > 0.0f))
        return;
    int32_t missing = maxHitPoints - u->m_pendingRepair - u->GetHitPoints();
    if (missing <= 0)
        return;
    int32_t price = int32_t(float(missing) * rate);
    int32_t amount = missing;
    if (price > m_money) {
        price = m_money;
        amount = int32_t(float(m_money) / rate);
    }
    if (amount <= 0)
        return;
    u->AddRepair(amount);
    Spend(price);
    if (IsLocalPlayer(this)) {
        char text[kHudMessageSize];
        snprintf(text, sizeof text, "Fixed for $%d", int(price));
        PostLine(text);
    }
}

namespace {

bool WraithHasHitPoints(const HumanPlayer* p) { return p->m_pWraith && p->m_pWraith->m_hitPoints != 0; }

}  // namespace

void EmptyUnitGroup(HumanPlayer* p)
{
    for (int i = 0; i < kUnitGroupSize; ++i) {
        p->m_pGroupMembers[i] = nullptr;
        p->m_groupGuids[i] = 0;
        p->m_groupTicks[i] = 0;
    }
    p->m_groupCount = 0;
}

// The engage or target order to every group member that still holds its GUID, then the
// group is emptied.
void OrderUnitGroup(HumanPlayer* p, WorldObject* target, bool engage)
{
    for (int i = 0; i < p->m_groupCount && i < kUnitGroupSize; ++i) {
        WorldObject* m = p->m_pGroupMembers[i];
        if (!m || m->m_guid != p->m_groupGuids[i] || !(m->m_flags & kObjectUnit))
            continue;
        if (engage)
            static_cast<Unit*>(m)->OrderEngage(2, target);
        else
            static_cast<Unit*>(m)->GiveTargetOrder(2, target);
        if (IsLocalAndTicking(p))
            PlayLocalSound(23);
    }
    EmptyUnitGroup(p);
}

void HumanPlayer::ExecuteTickKind(TickMessage* m)
{
    switch (m->m_kind) {
    case PLAYER_QUIT_GAME: QuitGame(1); return;

    case PLAYER_CALL_UPGRADE: {
        if (!gIsMultiplayer && !WraithHasHitPoints(this))
            return;
        int kind = m->GetByte(0);
        CitadelSite* site = CitadelAt(m->GetByte(1));
        if (!site || kind >= kUpgradeKinds)
            return;
        if (site->m_owner != gTickingPlayer) {
            if (IsLocalPlayer(gTickingPlayer))
                PostLine("You don't own this citadel");
            return;
        }
        int16_t result = site->CallUpgrade(kind, -1);
        if (IsLocalPlayer(gTickingPlayer))
            ShowUpgradeMessage(result, kind);
        return;
    }

    case PLAYER_CALL_SOLDIER:
    case PLAYER_CALL_AI_TANK:
    case PLAYER_CALL_LIGHTTANK:
    case PLAYER_CALL_AAV:
    case PLAYER_CALL_BOMBER:
    case PLAYER_CALL_KILLER_SAT:
    case PLAYER_CALL_TURRET:
    case PLAYER_CALL_SAMS:
    case PLAYER_CALL_ABM: {
        if (!gIsMultiplayer && !WraithHasHitPoints(this))
            return;
        int32_t x = int32_t(m->GetFloat(0)), z = int32_t(m->GetFloat(4));
        switch (m->m_kind) {
        case PLAYER_CALL_SOLDIER: RequestProduction(22, m->GetByte(0), 0, 0); break;
        case PLAYER_CALL_AI_TANK: RequestProduction(23, 0, 0, 0); break;
        case PLAYER_CALL_LIGHTTANK: RequestProduction(51, 0, 0, 0); break;
        case PLAYER_CALL_AAV: RequestProduction(24, 0, 0, 0); break;
        case PLAYER_CALL_BOMBER: RequestProduction(25, x, z, 0); break;
        case PLAYER_CALL_KILLER_SAT: RequestProduction(67, x, z, 0); break;
        case PLAYER_CALL_TURRET: RequestProduction(26, x, z, 0); break;
        case PLAYER_CALL_SAMS: RequestProduction(27, x, z, 0); break;
        default: RequestProduction(28, x, z, 0); break;
        }
        return;
    }

    case PLAYER_CALL_JAMMER: {
        if (!gIsMultiplayer && !WraithHasHitPoints(this))
            return;
        int32_t price = GetStat(49, 8, 0);
        if (IsDrivenHere() && !CanAfford(price)) {
            if (IsLocalPlayer(this)) {
                PlayLocalSound(23);
                char text[kHudMessageSize];
                snprintf(text, sizeof text, "Jammer costs $%d to produce", int(price));
                PostLine(text);
            }
            return;
        }
        Vec3 point = {m->GetFloat(0), 0.0f, m->GetFloat(4)};
        // A point off the map has nowhere to stand.
        if (!(point.x > 0.0f && point.x < kWorldSize && point.z > 0.0f && point.z < kWorldSize))
            return;
        auto* jammer = static_cast<WorldObject*>(TakeObject(49, int16_t(GetStat(49, 3, 0))));
        if (!jammer)
            return;   // nothing to stand there: nothing is paid
        Spend(price);
        if (!jammer->Place(NewGlobalGuid(), point, 0, 0, 0)) {
            jammer->Recycle();
            return;
        }
        AddObject(jammer);
        if (gSoundMan)
            gSoundMan->PlaySound(7, DistanceSquaredToListener(point), 1.0f, 0.0f, 0, 0);
        return;
    }

    case PLAYER_AUTO_CALL_IN:
        if (!WraithHasHitPoints(this) || (gIsMultiplayer && !IsDrivenHere()))
            return;
        AutoCallIn(uint16_t(m->GetShort(0)), uint16_t(m->GetShort(2)), uint16_t(m->GetShort(4)),
                   uint16_t(m->GetShort(6)));
        return;

    case PLAYER_LEAVE_TANK: {
        if (!m_pWraith || m_pControlledVehicle != m_pWraith || m_inOverheadMap || !WraithHasHitPoints(this))
            return;
        bool rising = false, pending = false;
        CitadelSite* ready = nullptr;
        for (CitadelSite* site = m_claimedCitadels.m_pNext; site && !ready; site = site->m_pNext) {
            if (TowerReady(site))
                ready = site;
            else if (Upgrade* tower = TowerOf(site))
                (tower->m_state == kUpgradeStanding ? rising : pending) = true;
        }
        if (ready) {
            CitadelTurret* turret = TowerTurretOf(ready);
            HandOver(this, turret);
            if (IsLocalAndTicking(this)) {
                SetHudView(1);
                ViewFromTower(turret, 12);
                PlayLocalSound(16);
                SetInputMode(kInputCitadelGun);
                PostTowerLocation(turret);
            }
        } else if (IsLocalAndTicking(this)) {
            PostLine(rising || pending ? "NO CITADELS ONLINE" : "YOU OWN NO CITADEL TOWERS");
        }
        return;
    }

    case PLAYER_RETURN_TO_TANK: ReturnToWraith(); return;

    case PLAYER_CHANGE_AGENT: {
        if (!WraithHasHitPoints(this) || m_pControlledVehicle == m_pWraith || m_inOverheadMap)
            return;
        CitadelSite* current = CitadelOfTurret(this, m_pControlledVehicle);
        if (!current)
            return;
        CitadelSite* next = current;
        do {
            next = next->m_pNext ? next->m_pNext : m_claimedCitadels.m_pNext;
        } while (next != current && !TowerReady(next));
        if (next == current)
            return;
        CitadelTurret* turret = TowerTurretOf(next);
        HandOver(this, turret);
        if (IsLocalAndTicking(this)) {
            ViewFromTower(turret, 26);
            PlayLocalSound(16);
            PostTowerLocation(turret);
        }
        return;
    }

    case PLAYER_SHIFT_EYES: {
        if (!m_inOverheadMap || !WraithHasHitPoints(this))
            return;
        int index = m->GetShort(0);
        CitadelSite* site = index == -1 ? nullptr : CitadelAt(index);
        CitadelTurret* turret = site && site->m_owner == this ? TowerTurretOf(site) : nullptr;
        SetCameraSubject(turret ? static_cast<WorldObject*>(turret) : m_pWraith);
        m_cameraSubjectTick = gGameTick;
        return;
    }

    case PLAYER_REBIRTH:
    case PLAYER_REBIRTH_STARTING_LOC:
    case PLAYER_REBIRTH_CLOSEST_CITADEL:
    case PLAYER_REBIRTH_NEWEST_CITADEL: {
        if (IsLocalPlayer(this) && gReviveChoice == 3)
            gReviveChoice = m->m_kind == PLAYER_REBIRTH_CLOSEST_CITADEL   ? 0
                            : m->m_kind == PLAYER_REBIRTH_NEWEST_CITADEL ? 1
                                                                          : 2;
        if (!m_pWraith)
            return;
        if (gIsMultiplayer && m_pWraith->m_hitPoints != 0) {
            if (m->m_kind == PLAYER_REBIRTH)
                DebugLog("Forcing hitpoints to 0\n");
            m_pWraith->m_hitPoints = 0;
            m_pWraith->Destroyed();
        }
        if (m_pWraith->m_hitPoints > 0)
            return;
        if (m_lives <= 0) {
            if (gIsMultiplayer && IsLocalPlayer(this))
                RequestMissionExit();
            return;
        }
        --m_lives;
        uint16_t heading = uint16_t(m->GetShort(0));
        Vec3 at = m_pWraith->m_rebirthPosition;
        CitadelSite* chosen = nullptr;
        if (m->m_kind == PLAYER_REBIRTH_CLOSEST_CITADEL) {
            float best = 0.0f;
            for (CitadelSite* site = m_claimedCitadels.m_pNext; site; site = site->m_pNext) {
                Vec3 c = site->GetCentre();
                float dx = c.x - m_pWraith->m_position.x, dz = c.z - m_pWraith->m_position.z;
                float d = dx * dx + dz * dz;
                if (!chosen || d < best) {
                    chosen = site;
                    best = d;
                }
            }
        } else if (m->m_kind == PLAYER_REBIRTH_NEWEST_CITADEL) {
            for (CitadelSite* site = m_claimedCitadels.m_pNext; site; site = site->m_pNext)
                if (!chosen || site->m_claimTick > chosen->m_claimTick)
                    chosen = site;
        }
        if (chosen) {
            at = chosen->GetCentre();
            at.y = GetTerrainHeight(at.x, at.z);
        } else if (m->m_kind != PLAYER_REBIRTH) {
            // The start location of the player's colour scheme, also when no citadel is held.
            int start = m_colourScheme < kMapHumanStarts ? m_colourScheme : 0;
            at = gHumanStarts[start];
            heading = gHumanStartHeadings[start];
        }
        m_pWraith->Rebirth(at, heading);
        return;
    }

    case PLAYER_SELL_UPGRADE: {
        CitadelSite* site = CitadelAt(m->GetByte(0));
        int pad = m->GetByte(1);
        if (WraithHasHitPoints(this) && site && site->m_owner == this && UpgradeOnPad(site, pad))
            site->RecycleUpgrade(pad);
        return;
    }

    case PLAYER_REPAIR_UPGRADE: Repair(m->GetByte(0), m->GetByte(1)); return;

    case PLAYER_SELL_UNIT_BACK: {
        if (!WraithHasHitPoints(this))
            return;
        WorldObject* o = FindObject(uint32_t(m->GetInt(0)));
        if (!o || (o->m_flags & kObjectTeleportingOut))
            return;
        if (!(o->m_flags & kObjectOnPad)) {
            if (o->m_type == 31) {
                if (gSoundMan)
                    gSoundMan->PlaySound(23, DistanceSquaredToListener(o->m_position), 1.0f, 0.0f, 0, 0);
                return;
            }
            int32_t maxHitPoints = o->GetMaxHitPoints();
            // Nothing to refund for an object without a maximum.
            float fraction = maxHitPoints > 0 ? float(o->m_hitPoints) / float(maxHitPoints) : 0.0f;
            if (o->m_type == 22)
                fraction *= 0.33333334f;
            AddMoney(int32_t(float(GetUnitCost(o->m_type)) * fraction));
        }
        auto* flash = static_cast<TeleportExplosion*>(TakeObject(kTypeTeleportFlash, 0));
        if (!flash)
            return;
        uint32_t guid = NewLocalGuid();
        flash->Start(guid, o->m_position, 0, o, 1, 0);
        AddObject(flash);
        return;
    }

    case PLAYER_UNSET_TARGET:
        m_pRememberedTarget = nullptr;
        m_rememberedTargetGuid = 0;
        if (m_pWraith && m_pControlledVehicle == m_pWraith) {
            m_pWraith->m_pTarget = nullptr;
            m_pWraith->m_targetGuid = 0;
        }
        return;

    case PLAYER_UPDATE_TARGET: {
        if (!WraithHasHitPoints(this))
            return;
        uint32_t guid = uint32_t(m->GetInt(0));
        WorldObject* o = FindObjectByGuid(guid);
        if (o && (o->m_flags & kFlagTargetable)) {
            m_pRememberedTarget = o;
            m_rememberedTargetGuid = guid;
        } else {
            m_pRememberedTarget = nullptr;
            m_rememberedTargetGuid = 0;
        }
        if (m_pWraith && m_pControlledVehicle == m_pWraith) {
            m_pWraith->m_pTarget = m_pRememberedTarget;
            m_pWraith->m_targetGuid = m_rememberedTargetGuid;
        }
        return;
    }

    case PLAYER_SELECT_UNIT: {
        if (!WraithHasHitPoints(this))
            return;
        WorldObject* t = m_pRememberedTarget;
        if (IsTargetValid() && t->m_type == 25)
            return;
        if (!IsTargetValid()) {
            EmptyUnitGroup(this);
            if (IsLocalAndTicking(this))
                PlayLocalSound(23);
            return;
        }
        if (m_groupCount > kUnitGroupSize)
            m_groupCount = kUnitGroupSize;
        for (int i = 0; i < m_groupCount; ++i) {
            if (m_groupGuids[i] != m_rememberedTargetGuid)
                continue;
            RemoveGroupMember(i);
            return;
        }
        bool own = int(m_rememberedTargetGuid & 63) == m_slot;
        if (own && m_groupCount < kMaxGroup) {
            if (t->m_flags & kObjectUnit) {
                m_pGroupMembers[m_groupCount] = t;
                m_groupGuids[m_groupCount] = m_rememberedTargetGuid;
                m_groupTicks[m_groupCount] = gGameTick;
                ++m_groupCount;
                if (IsLocalAndTicking(this))
                    PlayLocalSound(23);
            } else {
                OrderUnitGroup(this, t, false);
            }
            return;
        }
        if (m_groupCount == 0)
            return;
        int owner = t->OwnerSlot();
        if ((owner < kPlayerSlots && gAlliances[m_slot * kPlayerSlots + owner]) || !IsUnitButNotLocalWraith(*t))
            return;
        OrderUnitGroup(this, t, true);
        return;
    }

    case PLAYER_JUMP_TO_OVERHEAD: {
        if (!WraithHasHitPoints(this) || m_inOverheadMap)
            return;
        m_pWraith->CentreView();
        if (m_pControlledVehicle && m_pControlledVehicle != m_pWraith) {
            CitadelSite* site = CitadelOfTurret(this, m_pControlledVehicle);
            m_rememberedTower = site ? site->m_id : -1;
            HandOver(this, m_pWraith);
        } else {
            m_rememberedTower = -1;
        }
        m_inOverheadMap = 1;
        if (IsLocalPlayer(this))
            EnterOverheadMap();
        return;
    }

    case PLAYER_LEAVE_OVERHEAD: {
        if (!m_inOverheadMap)
            return;
        int mode = m->GetByte(0);
        CitadelSite* target = mode == 3 && m_rememberedTower != -1 ? CitadelAt(m_rememberedTower)
                              : mode == 2                          ? CitadelAt(m->GetByte(1))
                                                                   : nullptr;
        if (target && (target->m_owner != this || !TowerReady(target)))
            target = nullptr;
        m_inOverheadMap = 0;
        if (!target) {
            SetCameraSubject(m_pWraith);
            if (IsLocalPlayer(this)) {
                PlayLocalSound(73);
                ResetOverheadMapSelection();
                ReturnToPreviousCamera();
                SetInputMode(kInputWraith);
                SetHudView(0);
            }
            return;
        }
        CitadelTurret* turret = TowerTurretOf(target);
        HandOver(this, turret);
        if (IsLocalPlayer(this)) {
            if (gSoundMan)
                gSoundMan->StopSound(12, 0);
            PlayLocalSound(73);
            ResetOverheadMapSelection();
            ViewFromTower(turret, 12);
            SetInputMode(kInputCitadelGun);
            SetHudView(1);
        }
        return;
    }

    case PLAYER_SET_ALLIES:
    case PLAYER_UNSET_ALLIES: {
        uint8_t mask = m->GetByte(0);
        int32_t value = m->m_kind == PLAYER_SET_ALLIES ? 1 : 0;
        for (int i = 0; i < 8; ++i)
            if (mask & (1u << i))
                gAlliances[m_slot * kPlayerSlots + i] = value;
        if (!value)
            gAlliances[m_slot * kPlayerSlots + m_slot] = 1;
        return;
    }

    default: return;
    }
}

void Player::SampleControls(int32_t tick)
{
    if (!IsHuman())
        return;
    auto* self = static_cast<HumanPlayer*>(this);
    if (gTargetGuid != self->m_rememberedTargetGuid) {
        if (gTargetGuid == 0)
            SendTick(PLAYER_UNSET_TARGET);
        else
            SendTickInt(PLAYER_UPDATE_TARGET, int32_t(gTargetGuid));
    }
    int issued = 0;
    if (self->m_pWraith)
        issued = self->m_pWraith->SendMoveState(tick);
    if (self->m_pControlledVehicle != self->m_pWraith)
        if (PilotControls* other = VehicleControls(self->m_pControlledVehicle))
            issued = other->SendMoveState(tick);
    if (self->m_inOverheadMap && self->m_pCameraSubject != self->m_pWraith && self->m_pWraith &&
        self->m_pWraith->m_heldBits) {
        SendTickShort(PLAYER_SHIFT_EYES, -1);
        issued = 1;
    }
    if (gIsMultiplayer && !issued)
        SendTick(PLAYER_NOTE_TIME);
}
