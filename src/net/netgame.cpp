// STAND-IN until the multiplayer code is built.
#include "net/netgame.h"

#include "world/tickmessage.h"

#include <cstring>

NetGame* gNetGame = nullptr;
int gIsMultiplayer = 0;
int gIsHost = 1;
int gReceivingNetMessage = 0;

void NetGame::SendCommand(const TickMessage* m)
{
    if (!m)
        return;
    SentCommand c = {};
    c.tick = m->m_tick;
    c.kind = m->m_kind;
    c.sizeClass = m->m_sizeClass;
    c.owner = m->m_owner;
    c.firstGuid = m->m_firstGuid;
    if (m->DataSize())
        memcpy(c.data, m->Data(), m->DataSize());
    m_sentCommands.push_back(c);
}

void NetGame::SendKill(uint32_t victimGuid, uint32_t killerGuid)
{
    if (victimGuid & 0x80000000u)
        return;
    m_sentKills.emplace_back(victimGuid, killerGuid);
}

void NetGame::SendHitPoints(uint32_t guid, int32_t hitPoints) { m_sentHitPoints.emplace_back(guid, hitPoints); }
