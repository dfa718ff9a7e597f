// STAND-IN until the command bundles are built.
#include "net/bundle.h"

#include "net/netgame.h"
#include "net/packet.h"
#include "platform/debuglog.h"
#include "platform/gameclock.h"
#include "world/sides/humanplayer.h"
#include "world/objects/tickmessage.h"

#include <cstring>

uint32_t BoundResumeWait(uint32_t waitMs, uint32_t ownMs)
{
    if (waitMs <= ownMs)
        return waitMs;
    uint32_t lacking = waitMs - ownMs;
    return ownMs + (lacking < kMaxResumeCatchUpMs ? lacking : kMaxResumeCatchUpMs);
}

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

void NetGame::SendUnitOrder(uint32_t guid, int32_t priority, int32_t kind, WorldObject*, const Vec3&, int, int32_t,
                            int, uint8_t, const Vec3&)
{
    RecordSend(64, -1, guid, priority * 256 + kind);
}

void NetGame::SendAavState(uint32_t guid, const Vec3*, int32_t mode, uint32_t)
{
    RecordSend(65, -1, guid, mode);
}

void NetGame::AppendToBundle(const uint8_t* record, uint32_t length)
{
    if (!m_pCurrentBundle) {
        m_pCurrentBundle = TakeBuffer();
        if (!m_pCurrentBundle)
            return;
        m_pCurrentBundle->m_data[0] = kBundleMark;
        m_pCurrentBundle->m_used = 1;
    }
    if (m_pCurrentBundle->m_used + length > m_pCurrentBundle->m_capacity) {
        QueueForEveryPeer(m_pCurrentBundle->m_used, m_pCurrentBundle->m_data, kQueueReliable);
        m_pCurrentBundle->m_used = 1;
        memset(m_pCurrentBundle->m_data + 1, 0, m_pCurrentBundle->m_capacity - 1);
        if (1 + length > m_pCurrentBundle->m_capacity)
            return;   // fits no bundle
    }
    memcpy(m_pCurrentBundle->m_data + m_pCurrentBundle->m_used, record, length);
    m_pCurrentBundle->m_used += length;
}

void NetGame::FlushBundle()
{
    if (m_stopped || !m_pCurrentBundle)
        return;
    QueueForEveryPeer(m_pCurrentBundle->m_used, m_pCurrentBundle->m_data, kQueueReliable);
    ReturnBuffer(m_pCurrentBundle);
    m_pCurrentBundle = nullptr;
}

void NetGame::ExecuteBundles()
{
    m_catchUpLeft = kMaxResumeCatchUpMs;
    for (int slot = 0; slot < 8; ++slot) {
        PacketBuffer* b = m_pBundleHeads[slot];
        m_pBundleHeads[slot] = m_pBundleTails[slot] = nullptr;
        while (b) {
            auto* next = static_cast<PacketBuffer*>(b->m_next);
            b->m_next = nullptr;
            ExecuteBundle(b);
            ReturnBuffer(b);
            b = next;
        }
    }
}

void NetGame::ExecuteBundle(PacketBuffer* bundle)
{
    if (!bundle || bundle->m_sender < 0 || bundle->m_sender > 7)
        return;
    auto* sender = static_cast<HumanPlayer*>(gPlayers[bundle->m_sender]);
    if (!sender || !sender->m_inGame)
        return;
    const uint8_t* d = bundle->m_data;
    uint32_t used = bundle->m_used < bundle->m_capacity ? bundle->m_used : bundle->m_capacity;
    for (uint32_t at = 1; at < used;) {
        uint8_t kind = d[at++];
        if (kind == kBundlePause) {
            if (!gGamePaused) {
                PauseGame();
                NotePauseTime();
            }
        } else if (kind == kBundleResume && used - at >= 4) {
            uint32_t wait = uint32_t(d[at]) | (uint32_t(d[at + 1]) << 8) | (uint32_t(d[at + 2]) << 16) |
                            (uint32_t(d[at + 3]) << 24);
            at += 4;
            // Every resume catches up with the host's pause, but those of one frame hold it
            // kMaxResumeCatchUpMs in all: a bundle of pause and resume pairs cannot freeze it.
            uint32_t own = GetPauseDuration();
            uint32_t bounded = BoundResumeWait(wait, own);
            if (bounded > own) {
                uint32_t extra = bounded - own < m_catchUpLeft ? bounded - own : m_catchUpLeft;
                m_catchUpLeft -= extra;
                bounded = own + extra;
            }
            ResumeGame(bounded);
            if (m_abortAfterResume) {
                m_abortAfterResume = 0;
                if (gLocalPlayer)
                    gLocalPlayer->AbortMission();
            }
        } else {
            // A record this machine does not know ends the walk of this bundle only.
            DebugLog("Bundle record %d from %d not handled\n", int(kind), int(bundle->m_sender));
            return;
        }
    }
}
