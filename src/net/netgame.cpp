// STAND-IN until the multiplayer code is built.
#include "net/netgame.h"

#include "host/hosttime.h"
#include "platform/gameclock.h"
#include "world/humanplayer.h"
#include "world/tickmessage.h"

#include <cstring>

NetGame* gNetGame = nullptr;
int gIsMultiplayer = 0;
int gIsHost = 1;
int gReceivingNetMessage = 0;
int gHostLeaving = 0;

int IsLinkBusy(int) { return 0; }

int32_t gTimeoutChecks = 0;
uint32_t gStartDelay = 0;
int gClockSynchResult = 1;

void CheckPlayerTimeouts() { ++gTimeoutChecks; }

int CountPlayersInGame()
{
    int n = 0;
    for (int slot = 0; slot < kHumanSlots; ++slot) {
        auto* h = static_cast<HumanPlayer*>(gPlayers[slot]);
        n += h && h->m_active && h->m_inGame && !h->m_dropped;
    }
    return n;
}

int IsNotHost() { return !gIsHost; }
void SayNotHost() { gHostLeaving = 1; }
void CloseDirectPlay() {}

namespace {
int StartClock()
{
    gGameClockBase = HostTimeMs();
    gStartDelay = 100;
    return gClockSynchResult;
}
}  // namespace

int HostClockSynch() { return StartClock(); }
int ClientClockSynch() { return StartClock(); }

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
