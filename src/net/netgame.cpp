// STAND-IN until the multiplayer code is built.
#include "net/netgame.h"

#include "world/tickmessage.h"

#include <cstring>

NetGame* gNetGame = nullptr;
int gIsMultiplayer = 0;
int gIsHost = 1;
int gReceivingNetMessage = 0;
int gHostLeaving = 0;

int IsLinkBusy(int) { return 0; }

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
