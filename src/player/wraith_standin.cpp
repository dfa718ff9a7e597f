// STAND-IN: the Wraith's contacts and hits (the unit's damage rule through its hit-point
// loss), its death and rebirth (hit points lost by subtraction; destroyed: no hit points,
// out of the world grid, the revive prompt and the death camera; reborn: placed again, back
// to driving and to the camera it left; its owner out: the death tick set), the citadel grab
// and replenishing (noted) and the overhead map's centring on it (nothing), until the
// Wraith's contact, death and rebirth, citadel and overhead map code is built.
#include "player/wraith.h"

#include "mission/missionloop.h"
#include "player/camera.h"
#include "player/input.h"
#include "render/depthgrid.h"
#include "render/terrainheight.h"
#include "weapons/energyshield.h"
#include "weapons/weapon.h"
#include "world/sides/humanplayer.h"
#include "world/objects/worldgrid.h"

void WraithUnit::TakeDamage(WorldObject* other, float, float, float, const Vec3*)
{
    if (m_hitPoints < 1 || !other || m_deathTick != -1)
        return;
    bool damaging = (other->m_flags & kObjectDamaging) || other->m_type == 54 || other->m_type == 66 ||
                    other->m_type == 67;
    if (!damaging)
        return;
    LoseHitPoints(ComputeDamage(other), other);
    if (m_hitPoints < 1) {
        Destroy(other);
        Destroyed();
    }
}

void WraithUnit::LoseHitPoints(int32_t damage, WorldObject*)
{
    if (damage <= 0)
        return;
    m_hitPoints -= damage;
    m_energyDrained += damage;
}

void WraithUnit::Destroyed()
{
    m_hitPoints = 0;
    m_powerShift = 0;
    m_powerShiftReleased = 0;
    m_energyDrained = 0;
    gWorldGrid.Unregister(this);
    ReleaseContacts();
    ClearCommands();
    if (IsLocalWraith() && gInputMode != kInputOutOfGame) {
        SetInputMode(kInputRevive);
        StartDeathCamera();
    }
}

void WraithUnit::StopContinuousWeapons(int group)
{
    // The shield collapses, the disruptor lets go, the spline and the flame in flight are
    // forgotten; the classes of those shots keep their own links.
    for (int g = 0; g < 2; ++g) {
        if (group != 2 && group != g)
            continue;
        int type = m_selectedTypes[g];
        if (type == 5 && m_pEnergyShield) {
            if (Weapon* shield = m_pWeapons[5])
                static_cast<ShieldLauncher*>(shield)->Collapse();
            if (EnergyShield* up = m_pEnergyShield) {
                m_pEnergyShield = nullptr;
                up->Recycle();
            }
        } else if (type == 10 && m_pWeapons[10]) {
            static_cast<ChargeLauncher*>(m_pWeapons[10])->Release();
        } else if (type == 14) {
            m_pActiveSpline = nullptr;
        } else if (type == 17) {
            m_pActiveFlame = nullptr;
        }
    }
}

void WraithUnit::StartDeathCamera()
{
    if (!gDeathCamera)
        return;
    float hover = gWraithHoverExtents[1];
    if (gCurrentCamera && (gCurrentCamera->mode == kCameraChase || gCurrentCamera->mode == kCameraCockpit))
        gDeathCamera->SetKeyPoints(Vec3{gCurrentCamera->x, gCurrentCamera->y, gCurrentCamera->z}, m_position,
                                   gCurrentCamera->heading, hover);
    else
        gDeathCamera->SetKeyPoints(m_renderPosition, m_position, m_renderHeading, hover);
    SetCurrentCamera(gDeathCamera);
}

void WraithUnit::Rebirth(const Vec3& position, uint16_t heading)
{
    Player* ticking = gTickingPlayer ? gTickingPlayer : OwnerPlayer();
    if (!ticking)
        return;
    Vec3 at = position;
    at.y = GetTerrainHeight(at.x, at.z) + GetDepthAt(at.x, at.z) + gWraithHoverExtents[1];
    Place(ticking->NewGlobalGuid(), at, heading, 0, 0);
    if (IsLocalWraith()) {
        ReturnToPreviousCamera();
        SetInputMode(kInputWraith);
    }
}

int32_t gCitadelGrabsNoted = 0;
int32_t gReplenishesNoted = 0;

void WraithUnit::GrabCitadel() { ++gCitadelGrabsNoted; }

void WraithUnit::OwnerOut() { m_deathTick = gGameTick; }

void WraithUnit::CentreView() {}

void WraithUnit::Replenish() { ++gReplenishesNoted; }
