// What the human player's commands share: the local player's sounds and message lines, the
// vehicle the player drives and its aim, the towers of the claimed citadels, the citadel and
// pad indices a command carries, and the grid reference of a position.
#pragma once
#include <cstdint>

#include "mission/map.h"
#include "player/hudmessages.h"
#include "player/wraith.h"
#include "sound/soundman.h"
#include "units/citadel.h"
#include "units/citadelturret.h"
#include "units/upgrade.h"
#include "world/sides/pilotcontrols.h"
#include "world/sides/humanplayer.h"

inline bool IsLocalPlayer(const Player* p) { return p && p == gLocalPlayer; }
// The local player is also the one whose tick runs.
inline bool IsLocalAndTicking(const Player* p) { return IsLocalPlayer(p) && gTickingPlayer == gLocalPlayer; }

// A sound at the listener, at full volume.
inline void PlayLocalSound(int16_t id)
{
    if (gSoundMan)
        gSoundMan->PlaySound(id, 0.0f, 1.0f, 0.0f, 0, 0);
}

inline void PostLine(const char* text, int line = 1)
{
    if (gHudMessages)
        gHudMessages->Post(text, line);
}

// The vehicle's aim: its heading plus the Wraith's turret heading or the citadel gun's.
inline uint16_t VehicleAimHeading(const WorldObject* vehicle)
{
    if (!vehicle)
        return 0;
    uint32_t turret = 0;
    if (vehicle->m_type == kTypeWraith)
        turret = uint16_t(static_cast<const WraithUnit*>(vehicle)->m_turretYaw);
    else if (vehicle->m_type == kTypeCitadelTurret)
        turret = uint16_t(static_cast<const CitadelTurret*>(vehicle)->m_turretRelYaw);
    return uint16_t((uint32_t(vehicle->m_heading) + turret) & 2047);
}

// The tower upgrade (pad 0) of a citadel, or null.
inline CitadelTurretUpgrade* TowerOf(const CitadelSite* site)
{
    Upgrade* u = site && site->m_padCount > 0 ? site->m_pPadUpgrades[0] : nullptr;
    return u && u->GetKind() == 0 ? static_cast<CitadelTurretUpgrade*>(u) : nullptr;
}

// The citadel turret standing on the tower, or null.
inline CitadelTurret* TowerTurretOf(const CitadelSite* site)
{
    Upgrade* tower = TowerOf(site);
    WorldObject* s = tower ? tower->m_pStructure : nullptr;
    return s && s->m_type == kTypeCitadelTurret ? static_cast<CitadelTurret*>(s) : nullptr;
}

// A tower that has landed and risen fully.
inline bool TowerReady(const CitadelSite* site)
{
    Upgrade* tower = TowerOf(site);
    CitadelTurret* turret = TowerTurretOf(site);
    return tower && tower->m_state == kUpgradeStanding && turret && turret->IsRaised();
}

// The pad points of a citadel (a site without them has none to walk).
inline int PadPointCount(const CitadelSite* site) { return site->m_padPoints ? site->m_padCount : 0; }

// The citadel of an index a command carries, or null for an index the map does not have.
inline CitadelSite* CitadelAt(int index)
{
    return index >= 0 && index < gCitadelSiteCount ? gCitadelSites[index] : nullptr;
}

// The upgrade on a pad of the citadel, or null for a pad it does not have.
inline Upgrade* UpgradeOnPad(const CitadelSite* site, int pad)
{
    int pads = site ? (site->m_padCount < kCitadelPads ? site->m_padCount : kCitadelPads) : 0;
    return pad >= 0 && pad < pads ? site->m_pPadUpgrades[pad] : nullptr;
}

// The claimed citadel whose tower turret the object is, or null.
inline CitadelSite* CitadelOfTurret(const HumanPlayer* p, const WorldObject* turret)
{
    for (CitadelSite* site = p->m_claimedCitadels.m_pNext; site; site = site->m_pNext)
        if (turret && TowerTurretOf(site) == turret)
            return site;
    return nullptr;
}

// The engage (or, with engage false, the target) order of priority 2 to every member of the
// player's unit group that still holds its GUID, with the local player's sound for each;
// then the group is emptied.
void OrderUnitGroup(HumanPlayer* p, WorldObject* target, bool engage);
void EmptyUnitGroup(HumanPlayer* p);

// The grid reference of a position: a letter from 'J' at x = 0 to 'A', a number 1..10.
inline char GridLetter(float x) { return char('J' - int32_t(10.0f * x / 131072.0f)); }
inline int GridNumber(float z) { return 1 + int32_t(10.0f * z / 131072.0f); }
