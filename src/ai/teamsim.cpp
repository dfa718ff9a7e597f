// Which machine runs a side's decisions.
#include "ai/teamsim.h"

#include "net/netgame.h"
#include "world/sides/player.h"

uint32_t gArmingTowerGuid = 0;

bool IsTeamSimulatedHere(int slot)
{
    if (gLocalPlayer && slot == gLocalPlayer->m_slot)
        return true;
    return (slot == kImperiumSlot || slot == kRebelSlot) && gIsHost;
}
