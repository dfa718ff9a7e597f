// STAND-IN until time-outs and host take-over are built.
#include "net/takeover.h"

#include "net/netgame.h"
#include "net/packet.h"
#include "net/session.h"
#include "world/sides/humanplayer.h"

int32_t gLocalHostQuitting = 0;
int32_t gPeerQuittingHost[8] = {};

void SendHostAnnouncement(int slot)
{
    uint8_t m[8] = {'H', 35, 0, 0, uint8_t(slot), uint8_t(slot >> 8), uint8_t(slot >> 16), uint8_t(slot >> 24)};
    QueueForEveryPeer(sizeof m, m, kQueueReliable);
}

void CheckPlayerTimeouts() {}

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
void SayNotHost() { gLocalHostQuitting = 1; }

void NetGame::SendIAmHost(int slot)
{
    SendHostAnnouncement(slot);
    // The new host's computer-side objects must not reuse GUIDs the old host handed out
    // but never announced.
    for (int side : {kImperiumSlot, kRebelSlot})
        if (gPlayers[side])
            gPlayers[side]->m_sharedGuidCounter += 256;
}

void NetGame::SendDropRequest(int slot) { RecordSend(36, -1, 0, slot); }
