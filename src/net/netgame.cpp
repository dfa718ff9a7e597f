/*
 * Sets up and tears down a multiplayer mission's network state, sorts incoming messages by their
 * first byte and runs the pause, resume and chat exchanges. HandleNetMessage applies tick messages
 * at once and copies the others into pool buffers, which go to a player's bundle list, to the
 * screen as chat, or to the inbox. Service empties the inbox once per call, and there the host
 * turns pause and resume requests into bundle records for everyone. A buffer belongs to one list
 * at a time and must return to the pool.
 */
#include "net/netgame.h"

#include "net/bundle.h"
#include "net/packet.h"
#include "net/playermsg.h"
#include "net/release.h"
#include "net/takeover.h"
#include "net/tickmsg.h"
#include "platform/gameclock.h"
#include "player/msglog.h"
#include "world/sides/humanplayer.h"

#include <cstring>

NetGame* gNetGame = nullptr;

NetGameBase::NetGameBase(int32_t, int32_t linkLatency) : m_linkLatency(linkLatency)
{
    m_packetPool.Init(20, kNodePacketBuffer, 10, kNetBufferSize);
}

NetGameBase::~NetGameBase()
{
    for (int slot = 0; slot < kPacketPeers; ++slot) {
        if (!gPlayers[slot])
            continue;
        ClearPlayerDpid(gPlayers[slot]);
        FreePlayerNetRecord(slot);
    }
    m_packetPool.FreeAll();
    if (gDirectPlay)
        gReleasePending = 1;
}

NetGame::NetGame(int32_t linkSpeed, int32_t linkLatency) : NetGameBase(linkSpeed, linkLatency)
{
    // These arrays are globals that outlive the object, so without this a new mission would start
    // with the previous one's peer states.
    for (int slot = 0; slot < kPacketPeers; ++slot) {
        gPeerTimeoutState[slot] = 0;
        gPeerQuittingHost[slot] = 0;
        gPlayerNetRecords[slot] = nullptr;
        gIdleAckTime[slot] = 0;
    }
    gLastSendTick = 0;
    gLocalHostQuitting = 0;
    ForgetEarlyEnds();
}

// Runs before the base destructor, so the buffers go back while the pool still exists.
NetGame::~NetGame()
{
    if (m_pCurrentBundle)
        ReturnBuffer(m_pCurrentBundle);
    m_pCurrentBundle = nullptr;
    if (m_pInboxHead)
        m_packetPool.PutList(m_pInboxHead);
    m_pInboxHead = m_pInboxTail = nullptr;
    for (int slot = 0; slot < 8; ++slot) {
        if (m_pBundleHeads[slot])
            m_packetPool.PutList(m_pBundleHeads[slot]);
        m_pBundleHeads[slot] = m_pBundleTails[slot] = nullptr;
    }
}

PacketBuffer* NetGame::TakeBuffer() { return static_cast<PacketBuffer*>(m_packetPool.Get()); }

void NetGame::ReturnBuffer(PacketBuffer* buffer)
{
    if (buffer)
        m_packetPool.Put(buffer);
}

void NetGame::AppendToInbox(PacketBuffer* buffer)
{
    // The list walks stop at a null link, so a link left from earlier use must not survive.
    buffer->m_next = nullptr;
    if (m_pInboxTail)
        m_pInboxTail->m_next = buffer;
    else
        m_pInboxHead = buffer;
    m_pInboxTail = buffer;
}

// The slot must be 0 to 7; it is not checked here.
void NetGame::AppendToBundles(int slot, PacketBuffer* buffer)
{
    buffer->m_next = nullptr;
    if (m_pBundleTails[slot])
        m_pBundleTails[slot]->m_next = buffer;
    else
        m_pBundleHeads[slot] = buffer;
    m_pBundleTails[slot] = buffer;
}

void NetGame::Service()
{
    SendPackets(this);
    ReadPackets(this);
    ProcessInbox();
    SendScoreUpdates();
}

void NetGame::ProcessInbox()
{
    for (PacketBuffer* b = m_pInboxHead; b; b = static_cast<PacketBuffer*>(b->m_next)) {
        // Session messages carry sender -1, so one that happens to begin with 'E' or 'F' cannot
        // pause or resume the game.
        if (b->m_sender < 0 || b->m_used == 0 || !gIsHost)
            continue;
        if (b->m_data[0] == 'E')
            PauseNow();
        else if (b->m_data[0] == 'F')
            ResumeNow();
    }
    if (m_pInboxHead)
        m_packetPool.PutList(m_pInboxHead);
    m_pInboxHead = m_pInboxTail = nullptr;
}

namespace {

// A one-byte request to the host's machine: by the host player's id, every peer when that
// id is 0.
void SendToHost(uint8_t request)
{
    if (!gHostPlayer)
        return;
    QueueForPlayerMachine(gHostPlayer->m_slot, 1, &request, kQueueReliable);
}

}  // namespace

void NetGame::RequestPause()
{
    if (gIsHost)
        PauseNow();
    else
        SendToHost('E');
}

void NetGame::RequestResume(int32_t abortAfter)
{
    // Set before ResumeNow, which reads it; on other machines it waits for the host's resume.
    m_abortAfterResume = abortAfter;
    if (gIsHost)
        ResumeNow();
    else
        SendToHost('F');
}

void NetGame::PauseNow()
{
    // A repeated request adds no second pause record.
    if (gGamePaused)
        return;
    PauseGame();
    NotePauseTime();
    uint8_t record = kBundlePause;
    AppendToBundle(&record, 1);
}

void NetGame::ResumeNow()
{
    if (!gGamePaused)
        return;
    uint32_t d = GetPauseDuration();
    // A request at 399 ms is dropped, not postponed: the game stays paused until another one
    // comes.
    if (d < 400)
        return;
    // The duration goes low byte first: 1000 ms (0x3E8) is sent as E8 03 00 00.
    uint8_t record[5] = {kBundleResume, uint8_t(d), uint8_t(d >> 8), uint8_t(d >> 16), uint8_t(d >> 24)};
    AppendToBundle(record, sizeof record);
    FlushBundle();
    ResumeGame(d);
    if (m_abortAfterResume) {
        m_abortAfterResume = 0;
        if (gLocalPlayer)
            gLocalPlayer->AbortMission();
    }
}

void HandleNetMessage(NetGame* net, const uint8_t* data, uint32_t length, int32_t senderDpid)
{
    if (!net || !data || length == 0)
        return;
    if (data[0] == kTickMark) {
        // Only a player's machine sends tick messages; its slot decides what it may send.
        int slot = senderDpid > 0 ? FindPlayerByDpid(senderDpid) : -1;
        if (slot < 0 || slot >= kHumanSlots)
            return;
        net->ReceiveTickMessage(data, length, slot);
        return;
    }
    PacketBuffer* b = net->TakeBuffer();
    if (!b)
        return;
    // An oversized message is dropped whole, never cut.
    if (length > b->m_capacity) {
        net->ReturnBuffer(b);
        return;
    }
    memcpy(b->m_data, data, length);
    b->m_used = length;
    if (senderDpid != 0) {
        // ClearPlayerDpid leaves -1 on players who left, so that id is refused before the search
        // could match one.
        int slot = senderDpid == -1 ? -1 : FindPlayerByDpid(senderDpid);
        if (slot < 0) {
            net->ReturnBuffer(b);
            return;
        }
        b->m_sender = slot;
    } else {
        b->m_sender = -1;
    }
    if (data[0] == 'A' && b->m_sender >= 0) {
        net->AppendToBundles(b->m_sender, b);
        return;
    }
    if (data[0] == 'G') {
        int slot = b->m_sender;
        auto* p = slot >= 0 && slot < 8 ? static_cast<HumanPlayer*>(gPlayers[slot]) : nullptr;
        // The text is at most 127 bytes after the tag: a length of 6 copies 5 and puts the
        // terminator at index 5.
        if (p && p->m_active && length - 1 <= kMaxChatText) {
            memcpy(p->m_messageText, data + 1, length - 1);
            p->m_messageText[length - 1] = '\0';
            ShowBanner(4000, "%s", p->m_messageText);
        }
        net->ReturnBuffer(b);
        return;
    }
    net->AppendToInbox(b);
}

void SendChatText(const char* text, int32_t targetDpid)
{
    if (!text)
        return;
    // The scan stops at 128 characters, enough to tell that a text is too long.
    size_t n = strnlen(text, kMaxChatText + 1);
    if (n == 0 || n > kMaxChatText || targetDpid == gLocalDpid)
        return;
    uint8_t message[1 + kMaxChatText];
    message[0] = 'G';
    memcpy(message + 1, text, n);
    if (targetDpid != 0) {
        int slot = targetDpid == -1 ? -1 : FindPlayerByDpid(targetDpid);
        // An id that matches no player sends nothing; only 0 reaches everyone.
        if (slot >= 0)
            QueuePacket(slot, uint32_t(1 + n), message, kQueueReliable);
        return;
    }
    QueueForEveryPeer(uint32_t(1 + n), message, kQueueReliable);
}

void ClearPlayerDpid(Player* player)
{
    if (!player || !player->IsHuman())
        return;
    auto* human = static_cast<HumanPlayer*>(player);
    if (human->m_networkId != -1)
        human->m_networkId = -1;
}
