// STAND-IN until time-outs and host take-over are built.
#include "net/takeover.h"

#include "net/netgame.h"
#include "net/packet.h"
#include "world/player.h"

int32_t gLocalHostQuitting = 0;
int32_t gPeerQuittingHost[8] = {};

void SendHostAnnouncement(int slot)
{
    uint8_t m[8] = {'H', 35, 0, 0, uint8_t(slot), uint8_t(slot >> 8), uint8_t(slot >> 16), uint8_t(slot >> 24)};
    QueueForEveryPeer(sizeof m, m, kQueueReliable);
}

void CheckPlayerTimeouts() {}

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
