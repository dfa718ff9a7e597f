// The Wraith's commands: what each time-stamped command does when its tick comes, on every
// machine alike, and the speed burst and turret lock they switch.
#include "player/wraith.h"

#include "mission/missionloop.h"
#include "net/session.h"
#include "player/forceeffect.h"
#include "player/hudmenu.h"
#include "player/hudmessages.h"
#include "weapons/weapon.h"
#include "world/sides/player.h"
#include "world/objects/tickmessage.h"
#include "world/objects/weaponrecord.h"

namespace {

// Messages go to the machine whose player runs the command.
bool TickingIsLocal(const WraithUnit& wraith)
{
    // Outside a player's tick there is no ticking player, so the Wraith itself is asked instead.
    return gTickingPlayer ? gTickingPlayer == gLocalPlayer : wraith.IsLocalWraith();
}

void PostLine1(const char* text)
{
    if (gHudMessages)
        gHudMessages->Post(text, 1);
}

float BaseSpeed(const WraithUnit& wraith)
{
    // Without a player the base speed is 0, which makes both speed formulas below give 0 as well.
    Player* p = gTickingPlayer ? gTickingPlayer : wraith.OwnerPlayer();
    return p ? float(p->GetStat(kTypeWraith, 5, 0)) : 0.0f;
}

}  // namespace

void WraithUnit::SelectType(int group, int type)
{
    // A type byte outside the table, or a type not carried, selects the cannon.
    if (type < 0 || type >= kWraithWeaponSlots || !m_pWeapons[type])
        type = 0;
    // Index and pointer change together: StopContinuousWeapons goes by the index, while the end of
    // firing goes by the pointer, which is null if even slot 0 is empty.
    m_selectedTypes[group] = type;
    m_pSelectedWeapons[group] = m_pWeapons[type];
}

// The second trigger is let go and its weapon stopped first, since TANK_FIRE_WEAPON2 is refused
// while m_powerShift is set. The speed becomes 2.8 times the base: 50 gives 140.
void WraithUnit::PowerShiftOn()
{
    m_heldBits &= ~kWraithFire2;
    StopContinuousWeapons(1);
    float base = BaseSpeed(*this);
    m_powerShift = 1;
    m_speed = base * 1.8f + base;
}

// The speed falls back to the base plus half of it times m_speedFactor: a base of 50 with a factor
// of 1 gives 75.
void WraithUnit::PowerShiftOff()
{
    float base = BaseSpeed(*this);
    m_powerShift = 0;
    m_speed = base * 0.5f * m_speedFactor + base;
    m_powerShiftReleased = 1;
}

// The flag is tested before it is set, so the message comes only when the lock changes. The
// matrices and points are rebuilt after the centring to take up the new angle.
void WraithUnit::LockTurret()
{
    if (TickingIsLocal(*this) && !(m_stateFlags & kWraithTurretLocked))
        PostLine1("turret locked forward");
    m_stateFlags |= kWraithTurretLocked;
    CentreTurret();
    UpdateMatrix();
    UpdateRenderMatrix();
    UpdateRenderPoints();
}

// Only the flag is cleared, so the turret stays at its present angle until something turns it.
void WraithUnit::FreeTurret()
{
    if (TickingIsLocal(*this) && (m_stateFlags & kWraithTurretLocked))
        PostLine1("turret free to rotate");
    m_stateFlags &= ~kWraithTurretLocked;
}

void WraithUnit::ExecuteCommand(TickMessage* command)
{
    // A Wraith without hit points ignores each command, teleports and moves included; it comes
    // back through Rebirth.
    if (m_hitPoints <= 0 || !command)
        return;
    switch (command->m_kind) {
    case TANK_MOVE: {
        if (command->GetByte(0) == 0)
            break;
        if (!gIsMultiplayer || IsLocalWraith()) {
            ApplyMoveState(command);
            break;
        }
        // A remote Wraith glides from where it is shown to the new state.
        Vec3 p = m_position;
        // The shown place is the world position plus the correction still to run: at 100 with 3
        // ticks left of 2 each, it is drawn at 106. It must be worked out before ApplyMoveState
        // replaces m_position.
        float n = float(m_smoothingTicksLeft);
        Vec3 shown{p.x + n * m_smoothingCorrection.x, p.y + n * m_smoothingCorrection.y,
                   p.z + n * m_smoothingCorrection.z};
        ApplyMoveState(command);
        float ticks = float(gMoveSmoothingTicks);
        // The gap is split evenly over the ticks: 12 units over 4 ticks is 3 a tick.
        m_smoothingCorrection = {(shown.x - m_position.x) / ticks, (shown.y - m_position.y) / ticks,
                                 (shown.z - m_position.z) / ticks};
        // One tick less than the full count, so the Wraith is already a step along the way when
        // next drawn.
        m_smoothingTicksLeft = gMoveSmoothingTicks - 1;
        break;
    }
    case TANK_TELEPORT:
        ApplyMoveState(command);
        DrawnFromWorld();
        // ApplyControls returns at once while kWraithTeleporting is set, so clearing it here lets
        // the driving go on.
        m_stateFlags &= ~(kWraithTeleporting | kWraithSendTeleport);
        UpdateRenderMatrix();
        UpdateRenderPoints();
        break;
    case TANK_FIRE_WEAPON1:
        m_heldBits |= kWraithFire1;
        m_fire1StartTick = gGameTick;
        break;
    case TANK_FIRE_WEAPON2:
        // The second trigger does nothing during the speed burst, and PowerShiftOn has already let
        // it go.
        if (!m_powerShift) {
            m_heldBits |= kWraithFire2;
            m_fire2StartTick = gGameTick;
        }
        break;
    case TANK_END_FIRE1:
    case TANK_END_FIRE2:
    case TANK_END_BOTH_FIRE:
        // Group 0 is the first trigger and group 1 the second. An end for one trigger skips the
        // other group, and TANK_END_BOTH_FIRE goes through both.
        for (int group = 0; group < 2; ++group) {
            if ((command->m_kind == TANK_END_FIRE1 && group == 1) || (command->m_kind == TANK_END_FIRE2 && group == 0))
                continue;
            uint32_t bit = group == 0 ? kWraithFire1 : kWraithFire2;
            int32_t start = group == 0 ? m_fire1StartTick : m_fire2StartTick;
            // Pressed and let go within this tick: it still fires once.
            if ((m_heldBits & bit) && start == gGameTick)
                m_tappedTriggers |= bit;
            // Cleared only after the tap test, which needs to see the bit still held.
            m_heldBits &= ~bit;
            StopContinuousWeapons(group);
            if (Weapon* w = m_pSelectedWeapons[group]) {
                w->m_firedMark = 0;
                if (gForceFeedbackPresent && w->m_pRecord && w->m_pRecord->m_forceEffect)
                    w->m_pRecord->m_forceEffect->Stop();
            }
        }
        break;
    case TANK_R_NEXT_SPECIAL_WEAPON:
    case TANK_R_PREV_SPECIAL_WEAPON: {
        // The old weapon is stopped before the selection changes, because StopContinuousWeapons
        // looks at the type selected at that moment.
        StopContinuousWeapons(1);
        int type = command->m_kind == TANK_R_NEXT_SPECIAL_WEAPON ? NextWeaponSlot(this) : PrevWeaponSlot(this);
        m_selectedTypes[1] = type;
        m_pSelectedWeapons[1] = WeaponOfType(type);
        if (TickingIsLocal(*this))
            ShowHudMenuBriefly();
        break;
    }
    case TANK_R_NTH_SPECIAL_WEAPON:
        StopContinuousWeapons(1);
        // The byte is not checked here; SelectType turns a bad or empty slot into 0.
        SelectType(1, command->GetByte(0));
        break;
    case TANK_L_NEXT_SPECIAL_WEAPON: {
        StopContinuousWeapons(0);
        // Empty slots are skipped going up. Running off the end leaves type equal to the slot
        // count, and the remainder below makes that 0.
        int type = m_selectedTypes[0] + 1;
        while (type < kWraithWeaponSlots && !WeaponOfType(type))
            ++type;
        SelectType(0, type % kWraithWeaponSlots);
        break;
    }
    case TANK_L_PREV_SPECIAL_WEAPON: {
        StopContinuousWeapons(0);
        const int slots = kWraithWeaponSlots;
        // From slot 0 this wraps to the last slot. The loop then goes down past empty slots and
        // stops at 0 at the latest.
        int type = ((m_selectedTypes[0] + slots - 1) % slots + slots) % slots;
        while (type > 0 && !WeaponOfType(type))
            --type;
        SelectType(0, type);
        break;
    }
    case TANK_L_NTH_SPECIAL_WEAPON:
        StopContinuousWeapons(0);
        SelectType(0, command->GetByte(0));
        break;
    case TANK_POWER_SHIFT_ON:
        PowerShiftOn();
        break;
    case TANK_POWER_SHIFT_OFF:
        PowerShiftOff();
        break;
    case TANK_SET_TURRET_LOCK_ON:
        LockTurret();
        break;
    case TANK_SET_TURRET_LOCK_OFF:
        FreeTurret();
        break;
    case TANK_GRAB_CITADEL:
        GrabCitadel();
        break;
    // Both groups are stopped, and held bits and the two look axes are zeroed, so no input from
    // before the clear acts afterwards.
    case TANK_CLEAR:
        StopContinuousWeapons(0);
        StopContinuousWeapons(1);
        m_heldBits = m_effectiveBits = 0;
        m_axis2 = m_axis3 = 0;
        break;
    case TANK_SET_GUN_ANGLES:
        // World and drawn angles are set alike, so the gun is not left drawn at an older angle;
        // the matrix is rebuilt from them.
        m_gunPitch = m_drawnGunPitch = command->GetShort(0);
        m_turretYaw = m_drawnTurretYaw = command->GetShort(2);
        UpdateMatrix();
        break;
    case TANK_REPAIR_SELF:
        Replenish();
        break;
    case TANK_SET_CAMERA:
        m_cameraMode = command->GetByte(0);
        break;
    default:
        // TANK_TOGGLE_SUPER_ARMOR, TANK_JUMP_TO_OVERHEAD and unknown codes do nothing.
        break;
    }
}
