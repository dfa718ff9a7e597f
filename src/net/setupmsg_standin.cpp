// STAND-IN until the set-up messages are built: admission, records that take and give up
// slots, SESSION_JOIN answered, the refusals and SESSION_GONE, players destroyed.
#include "net/setupmsg.h"

#include "host/hosttime.h"
#include "mission/carry.h"
#include "net/connect.h"
#include "net/mpscreen.h"
#include "net/session.h"
#include "net/setuptimer.h"
#include "render/graphicsoptions.h"
#include "world/sides/humanplayer.h"

#include <cstring>

// Set when slot 0 is first taken. Until then the timer must not read an untaken slot 0 as a lost
// session.
int32_t gHostHeard = 0;
int32_t gGameConfigDone = 0;
int32_t gLevelConfigDone = 0;

namespace {

// Call sites of the send-failure log.
constexpr int kSendSiteRefusal = 30;
constexpr int kSendSiteRecord = 31;

constexpr uint32_t kPlayerDataPasswordSize = 32;

constexpr uint8_t kUnsetByte = 255;

// Range, presence and IsHuman are tested in that order, so the downcast happens only for a human
// player. Callers get null for everything else.
HumanPlayer* SlotPlayer(int slot)
{
    if (slot < 0 || slot >= kSessionSlots || !gPlayers[slot] || !gPlayers[slot]->IsHuman())
        return nullptr;
    return static_cast<HumanPlayer*>(gPlayers[slot]);
}

// Little-endian and built byte by byte, so it works at any alignment: 2C 01 00 00 gives 300.
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// Keeps the low 16 bits only, low byte first: 258 is written as 02 01.
void Put16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// A carried value as one byte of the record; unset travels as 255.
uint8_t CarriedByte(int32_t v) { return v == kCarryUnset ? kUnsetByte : uint8_t(v); }

void SendMessage(HostNetId to, const uint8_t* message, uint32_t size, int site)
{
    // Without a session object the message is dropped silently; otherwise the result of the send
    // is passed on together with the call site.
    if (gDirectPlay)
        ReportSendError(gDirectPlay->Send(HostNetId(gLocalDpid), to, 0, message, size), site);
}

void SendRefusal(HostNetId to, uint8_t type) { SendMessage(to, &type, kSessionRefusalSize, kSendSiteRefusal); }

// The slot's record (SESSION_PLAYER) to a player, or to every player (0).
void SendRecord(HostNetId to, int slot)
{
    // The array starts uninitialised. FillPlayerRecord clears and fills from byte 1 on, so the
    // type written to byte 0 survives it.
    uint8_t record[kPlayerRecordSize];
    record[0] = SESSION_PLAYER;
    FillPlayerRecord(record, slot);
    SendMessage(to, record, sizeof record, kSendSiteRecord);
}

// The configuration a player is sent: the record of every taken slot.
void SendTakenRecords(HostNetId to)
{
    for (int slot = 0; slot < kSessionSlots; ++slot)
        if (HumanPlayer* p = SlotPlayer(slot); p && p->m_inGame)
            SendRecord(to, slot);
}

// Messages that end a client's join or tell it where it sits come from the host's machine:
// the session's server player.
bool FromServerPlayer(HostNetId sender)
{
    // A failed flag query counts as "not the server", so a sender the session cannot identify is
    // turned away.
    uint32_t flags = 0;
    return gDirectPlay && gDirectPlay->GetPlayerFlags(sender, &flags) == DP_OK && (flags & HOSTNET_PLAYER_SERVER);
}

// Goes by the stored host player's network id, where FromServerPlayer asks the session object. It
// is therefore false until a record has put the host in its slot.
bool FromHostPlayer(HostNetId sender)
{
    const auto* host = static_cast<const HumanPlayer*>(gHostPlayer);
    return host && host->IsHuman() && host->m_inGame && host->m_networkId == int32_t(sender);
}

// A player takes the slot.
void TakeSlot(int slot, int32_t id, const char* name)
{
    HumanPlayer* p = SlotPlayer(slot);
    if (!p)
        return;
    if (slot == 0)
        gHostHeard = 1;
    gSlotTakenTime[slot] = HostTimeMs();
    // Zero means "not heard yet": DropSilentClients then skips the 120 s silence limit and applies
    // the 240 s limit counted from gSlotTakenTime, giving a newcomer longer to speak.
    gLastHeardTime[slot] = 0;
    p->SetIdentity(id, name, nullptr);
    p->m_open = 1;
    ResetCampaignPlayerRecord(slot);
    // A confirmation left by the slot's former holder would make the launch pass over the new one.
    gdoneplayerconfig[slot] = 0;
}

// The size test has to come first, because the password and the horizon are read at fixed places
// in the data. Wrong size, wrong password and no free slot are answered with a refusal; a session
// that is not in set-up gets no answer.
void AdmitNewPlayer(const HostNetSystemMessage& m)
{
    const HostNetId id = m.id;
    if (m.dataSize != kPlayerDataSize) {
        SendRefusal(id, SESSION_WRONG_VERSION);
        return;
    }
    // Exactly the host's password, letter case and all; the data need not be terminated.
    const char* password = reinterpret_cast<const char*>(m.data + kPlayerDataPasswordAt);
    size_t length = strnlen(password, kPlayerDataPasswordSize);
    // Lengths are compared before bytes, so a mere prefix fails: "gate" (4) does not pass for
    // "gates" (5).
    if (length != strnlen(gSessionPassword, sizeof gSessionPassword) || memcmp(password, gSessionPassword, length)) {
        SendRefusal(id, SESSION_WRONG_PASSWORD);
        return;
    }
    // The nearer horizon of the two machines is the game's (kept within the option's range).
    int32_t horizon = int32_t(Get32(m.data));
    if (horizon < GetGraphicsOption(kGraphicsOptionHorizon))
        SetGraphicsOption(kGraphicsOptionHorizon, horizon);
    if (gSessionState != kSessionSetUp)
        return;
    // A player that already sits in a slot keeps it and is only sent the records again. A match on
    // a slot that is not in the game counts as no match, and the search below runs.
    int slot = FindPlayerByDpid(int32_t(id));
    if (slot >= 0 && !SlotPlayer(slot)->m_inGame)
        slot = -1;
    // The loop stops as soon as slot is set, so the lowest open, untaken slot wins.
    for (int s = 0; slot < 0 && s < kSessionSlots; ++s)
        if (HumanPlayer* p = SlotPlayer(s); p && !p->m_inGame && p->m_open)
            slot = s;
    // The search covers all session slots, but only those below gSlotCount may be used. With
    // gSlotCount 4 and slot 5 the first free one, nothing lower is free, so the game is full.
    if (slot < 0 || slot >= gSlotCount) {
        SendRefusal(id, SESSION_FULL);
        return;
    }
    if (!SlotPlayer(slot)->m_inGame) {
        char name[kHumanNameSize];
        CopyPeerText(name, sizeof name, m.name, sizeof m.name);
        TakeSlot(slot, int32_t(id), name);
    }
    // The newcomer's own record goes first because a joining client accepts it before it knows the
    // host. The taken records follow from slot 0 upward, so the host's is in place before those
    // the client accepts only from the host. The last send tells everyone else about the newcomer.
    SendRecord(id, slot);
    SendTakenRecords(id);
    SendRecord(0, slot);
    // Makes the next timer pass send the slot bits and work out again whether the session can
    // still be joined.
    gSlotsChanged = 1;
}

void ForgetPlayer(HostNetId id)
{
    // A client acts only on the loss of the host; it leaves other players' slots alone here.
    if (!gIsHost) {
        if (FromHostPlayer(id))
            static_cast<HumanPlayer*>(gHostPlayer)->ClearIdentity();
        return;
    }
    // The host's own slot is never given up this way.
    for (int slot = 1; slot < kSessionSlots; ++slot) {
        HumanPlayer* p = SlotPlayer(slot);
        if (p && p->m_inGame && p->m_networkId == int32_t(id)) {
            p->ClearIdentity();
            gSlotsChanged = 1;
        }
    }
}

int HandleJoin(uint32_t size, HostNetId sender, int senderSlot)
{
    if (size < kSessionJoinSize)
        return 0;
    if (gLaunching || !gIsHost)
        return 1;
    const int32_t id = int32_t(Get32(gSessionMessage + 4));
    // The id inside the message must match the real sender, and that sender must already hold a
    // slot. Anyone else is told the session is gone.
    if (gSessionState == kSessionSetUp && id == int32_t(sender) && senderSlot >= 0) {
        if (SlotPlayer(senderSlot)->m_inGame)
            SendRecord(sender, senderSlot);
        SendTakenRecords(sender);
    } else {
        SendRefusal(sender, SESSION_GONE);
    }
    return 1;
}

int HandlePlayerRecord(uint32_t size, HostNetId sender)
{
    // The size test guards the fixed-offset reads below. During a launch, or outside joining and
    // set-up, the record is ignored but still answered with 1.
    if (size < kPlayerRecordSize)
        return 0;
    if (gLaunching || (gSessionState != kSessionJoining && gSessionState != kSessionSetUp))
        return 1;
    const uint8_t* m = gSessionMessage;
    const int slot = m[kRecordSlotAt];
    HumanPlayer* p = SlotPlayer(slot);
    if (slot > 7 || !p)
        return 1;
    const int32_t id = int32_t(Get32(m + kRecordIdAt));
    const int32_t slotCount = int32_t(Get32(m + kRecordSlotCountAt));
    // A client stores this count as its own gSlotCount, so values below 2 or above the slot table
    // are rejected before anything changes.
    if (slotCount < 2 || slotCount > kSessionSlots)
        return 0;
    // Whose record it is: the host takes one only from the player it describes; a client
    // takes its own only from the host's machine.
    if (gIsHost && id != int32_t(sender))
        return 0;
    if (!gIsHost && id == gLocalDpid && !FromServerPlayer(sender))
        return 0;
    bool take = false;
    if (!p->m_inGame) {
        // A client that was dropped may still be sending its record. SESSION_GONE tells it that it
        // has lost its place.
        if (gIsHost) {
            SendRefusal(sender, SESSION_GONE);
            return 1;
        }
        // Before the host is known, a client takes only slot 0's record and, while joining, its
        // own. Other slots need a sender already known as the host.
        if (slot != 0 && !FromHostPlayer(sender) && !(gSessionState == kSessionJoining && id == gLocalDpid))
            return 1;
        take = true;
    } else if (p->m_networkId != id) {
        if (gIsHost) {
            SendRefusal(sender, SESSION_GONE);
            return 1;
        }
        if (!FromHostPlayer(sender))
            return 1;
        // The host now names another player for this slot, so the old holder is cleared before the
        // new one is entered.
        p->ClearIdentity();
        take = true;
    }
    if (take) {
        char name[kHumanNameSize];
        CopyPeerText(name, sizeof name, m + kRecordNameAt, kRecordNameSize);
        TakeSlot(slot, id, name);
        // The client's own record ends its join: it fixes the slot count and the local player and
        // moves the state to set-up.
        if (id == gLocalDpid) {
            gSlotCount = slotCount;
            if (gMultiplayerScreen)
                gMultiplayerScreen->m_slotCount = slotCount;
            gLocalPlayer = p;
            gSessionState = kSessionSetUp;
        }
    }
    // The host repeats its own picture of the slot to everyone.
    if (gIsHost && p->m_inGame)
        SendRecord(0, slot);
    return 1;
}

int HandleRefusal(uint8_t type, HostNetId sender)
{
    if (gIsHost || gSessionState != kSessionJoining)
        return 1;
    if (!FromServerPlayer(sender))
        return 0;
    // HandleSessionMessage passes only three types here, so the last branch can only be the wrong
    // password.
    gSessionState = type == SESSION_FULL ? kSessionRefusedFull
                    : type == SESSION_WRONG_VERSION ? kSessionRefusedVersion
                                                     : kSessionRefusedPassword;
    return 1;
}

int HandleGone(HostNetId sender)
{
    if (gIsHost)
        return 1;
    if (!FromServerPlayer(sender))
        return 0;
    // In set-up, clearing slot 0 is enough, since ConfigTimer then leaves the session. A joining
    // client is moved to a refused state instead.
    if (gSessionState == kSessionSetUp) {
        if (HumanPlayer* host = SlotPlayer(0))
            host->ClearIdentity();
        MultiMessage("Game no longer available");
    } else if (gSessionState == kSessionJoining) {
        gSessionState = kSessionRefusedFull;
        MultiMessage("Game no longer available");
    }
    return 1;
}

}  // namespace

void FillPlayerRecord(uint8_t* message, int slot)
{
    // Byte 0 belongs to the caller. A slot without a human stays all zero, including its slot
    // count, which HandlePlayerRecord does not accept.
    memset(message + 1, 0, kPlayerRecordSize - 1);
    const HumanPlayer* p = SlotPlayer(slot);
    if (!p)
        return;
    memcpy(message + kRecordNameAt, p->m_name, strnlen(p->m_name, kHumanNameSize - 1));
    Put32(message + kRecordIdAt, uint32_t(p->m_networkId));
    message[kRecordSlotAt] = uint8_t(slot);
    Put16(message + kRecordReadyAt, uint32_t(p->m_ready));
    const int32_t* v = gCampaignPlayerRecords[slot].m_values;
    Put32(message + kRecordMoneyAt, uint32_t(v[kRecordMoney]));
    message[kRecordLivesAt] = uint8_t(v[kRecordLives]);
    // The four free-unit counts, then the light tanks' after the levels.
    for (int i = 0; i < 4; ++i)
        message[kRecordSettingsAt + i] = CarriedByte(v[kRecordFreeSoldiers + i]);
    // Levels are 16 bits wide, but unset still travels as 255 (FF 00), not as FFFF.
    for (int i = 0; i < kCampaignTechItems; ++i)
        Put16(message + kRecordLevelsAt + 2 * i, v[i] == kCarryUnset ? kUnsetByte : uint32_t(v[i]));
    Put32(message + kRecordSlotCountAt, uint32_t(gSlotCount));
    message[kRecordExtraAt] = CarriedByte(v[kRecordFreeLightTanks]);
}

void HandleSessionSystemMessage(uint32_t size)
{
    HostNetSystemMessage m;
    if (size > sizeof gSessionMessage || !HostNetReadSystemMessage(gSessionMessage, size, &m))
        return;
    // Only the host admits players; clients learn of newcomers from the records it sends.
    if (m.type == HOSTNET_SYS_CREATEPLAYER) {
        if (gIsHost)
            AdmitNewPlayer(m);
    } else if (m.type == HOSTNET_SYS_DESTROYPLAYER) {
        ForgetPlayer(m.id);
    }
}

int HandleSessionMessage(uint32_t size, HostNetId sender)
{
    if (size == 0 || size > sizeof gSessionMessage)
        return 0;
    const int senderSlot = FindPlayerByDpid(int32_t(sender));
    // Every message from a seated sender restarts both silence limits, before its type is looked
    // at, so even an unknown type is a sign of life.
    if (senderSlot >= 0)
        gLastHeardTime[senderSlot] = gSlotTakenTime[senderSlot] = HostTimeMs();
    switch (gSessionMessage[0]) {
    case SESSION_JOIN: return HandleJoin(size, sender, senderSlot);
    case SESSION_PLAYER: return HandlePlayerRecord(size, sender);
    case SESSION_FULL:
    case SESSION_WRONG_VERSION:
    case SESSION_WRONG_PASSWORD: return HandleRefusal(gSessionMessage[0], sender);
    case SESSION_GONE: return HandleGone(sender);
    default: return 0;
    }
}
