/*
 * Sends and acts on the messages that keep every machine's view of a network game the same while
 * it is being set up. Received bytes wait in gSessionMessage; the two public entry points pick a
 * handler by type, and it checks size, session state and sender before it touches shared state.
 * The host answers with player records, slot bits, level and settings, while a client copies these
 * into its slots and globals. Slot menu actions change the host's slots directly and raise
 * gSlotsChanged. A client must have its own and the host's record before the level, settings or
 * slot bits are accepted.
 */
#include "net/setupmsg.h"

#include "host/hosttime.h"
#include "mission/carry.h"
#include "mission/level.h"
#include "mission/missionsetup.h"
#include "net/connect.h"
#include "net/mpscreen.h"
#include "net/session.h"
#include "net/setuptimer.h"
#include "net/wirebytes.h"
#include "platform/debuglog.h"
#include "render/graphicsoptions.h"
#include "shell/callbacks.h"
#include "shell/screenstack.h"
#include "shell/screentable.h"
#include "shell/shellmenus.h"
#include "ui/button.h"
#include "ui/control.h"
#include "ui/imagewidget.h"
#include "ui/uidispatch.h"
#include "world/sides/humanplayer.h"

#include <cstring>
#include <initializer_list>

int32_t gHostHeard = 0;
int32_t gGameConfigDone = 0;
int32_t gLevelConfigDone = 0;
// Doubles as the menu's open flag: OnSlotButton takes a value of 0 or more to mean that a menu is
// already up.
int32_t gSlotMenuSlot = -1;
uint32_t gHostTakenSlots = 0;

namespace {

// Call sites of the send-failure log.
constexpr int kSendSiteRefusal = 30;
constexpr int kSendSiteRecord = 31;
constexpr int kSendSiteConfig = 32;

constexpr uint32_t kPlayerDataPasswordSize = 32;
// The same marker serves the 16-bit tech levels of a record, where unset is 255 and not 65535.
constexpr uint8_t kUnsetByte = 255;
constexpr int kSetupLineSize = 128;

bool IsLocal(const HumanPlayer* p) { return p && p == gLocalPlayer; }

// A carried value as one byte of the record; unset travels as 255.
uint8_t CarriedByte(int32_t v) { return v == kCarryUnset ? kUnsetByte : uint8_t(v); }
// The inverse of CarriedByte: 255 becomes kCarryUnset, and 0 to 254 stand for themselves.
int32_t ByteCarried(uint8_t b) { return b == kUnsetByte ? kCarryUnset : int32_t(b); }

// Does nothing without a DirectPlay connection. The flags argument is 0, so delivery is not
// guaranteed and a receiver can miss a message; HandleSlotCheck lets a client recover a lost
// record.
void SendMessage(HostNetId to, const uint8_t* message, uint32_t size, int site)
{
    if (gDirectPlay)
        ReportSendError(gDirectPlay->Send(HostNetId(gLocalDpid), to, 0, message, size), site);
}

// The type byte is the whole message, so the address of the parameter can serve as the buffer.
void SendRefusal(HostNetId to, uint8_t type) { SendMessage(to, &type, kSessionRefusalSize, kSendSiteRefusal); }

// The slot's record of the type to a player, or to every player (0).
void SendRecord(HostNetId to, int slot, uint8_t type = SESSION_PLAYER)
{
    uint8_t record[kPlayerRecordSize];
    // FillPlayerRecord writes from byte 1 on and leaves the type set here alone.
    record[0] = type;
    FillPlayerRecord(record, slot);
    SendMessage(to, record, sizeof record, kSendSiteRecord);
}

void SendSlotBits(HostNetId to)
{
    uint8_t m[kSlotsMessageSize] = {SESSION_SLOTS, 0};
    WirePut16(m + 2, SessionSlotBits());
    SendMessage(to, m, sizeof m, kSendSiteConfig);
}

void SendLevel(HostNetId to, uint8_t type)
{
    // The zeroed buffer supplies the terminators of both text fields. A name of 64 or more
    // characters leaves none, and ReadLevelField on the other side then turns the message down.
    uint8_t m[kLevelMessageSize] = {};
    m[0] = type;
    memcpy(m + kLevelNameAt, gLevelName, strnlen(gLevelName, kLevelFieldSize));
    memcpy(m + kLevelFolderAt, gLevelFolder, strnlen(gLevelFolder, kLevelFieldSize));
    WirePut32(m + kLevelSlotCountAt, uint32_t(gSlotCount));
    SendMessage(to, m, sizeof m, kSendSiteConfig);
}

// False on a client until the host's player is in the game, which is why messages that can come
// earlier are checked with FromServerPlayer instead. The IsHuman test must come before the cast.
bool FromHostPlayer(HostNetId sender)
{
    const HumanPlayer* host = gHostPlayer && gHostPlayer->IsHuman() ? static_cast<const HumanPlayer*>(gHostPlayer) : nullptr;
    return host && host->m_inGame && host->m_networkId == int32_t(sender);
}

// Before a client has a host player: the session's server player is the host's machine.
bool FromServerPlayer(HostNetId sender)
{
    // A failed flags query counts as "not the server".
    uint32_t flags = 0;
    return gDirectPlay && gDirectPlay->GetPlayerFlags(sender, &flags) == DP_OK && (flags & HOSTNET_PLAYER_SERVER);
}

// A player takes the slot.
void TakeSlot(int slot, int32_t id, const char* name)
{
    HumanPlayer* p = SessionSlotPlayer(slot);
    if (!p)
        return;
    if (slot == 0)
        gHostHeard = 1;
    // Both times start afresh so that the new player does not inherit those of the slot's last
    // one; HandleSessionMessage stamps them again when the player is heard.
    gSlotTakenTime[slot] = HostTimeMs();
    gLastHeardTime[slot] = 0;
    p->SetIdentity(id, name, nullptr);
    p->m_open = 1;
    // The reset has to come before a received record is applied, as HandlePlayerRecord does, or it
    // would wipe the values just read.
    ResetCampaignPlayerRecord(slot);
    gdoneplayerconfig[slot] = 0;
}

// Checks version, then password, then room, and sends a refusal for the first that fails. A player
// who passes gets a slot, its own record and the whole configuration, and then everyone is told of
// the slot.
void AdmitNewPlayer(const HostNetSystemMessage& m)
{
    const HostNetId id = m.id;
    // A block of any other size is taken as the mark of a different game version, so nothing in it
    // is read.
    if (m.dataSize != kPlayerDataSize) {
        SendRefusal(id, SESSION_WRONG_VERSION);
        return;
    }
    // Exactly the host's password, letter case and all; the data need not be terminated.
    const char* password = reinterpret_cast<const char*>(m.data + kPlayerDataPasswordAt);
    // The lengths are compared first because memcmp over the shorter text would accept a mere
    // beginning: "abc" against "abcd" fails here as 3 against 4.
    size_t length = strnlen(password, kPlayerDataPasswordSize);
    if (length != strnlen(gSessionPassword, sizeof gSessionPassword) || memcmp(password, gSessionPassword, length)) {
        SendRefusal(id, SESSION_WRONG_PASSWORD);
        return;
    }
    // The nearer horizon of the two machines is the game's (held within the option's range).
    const int32_t horizon = int32_t(WireGet32(m.data));
    if (horizon < GetGraphicsOption(kGraphicsOptionHorizon))
        SetGraphicsOption(kGraphicsOptionHorizon, horizon);
    if (gSessionState != kSessionSetUp)
        return;
    // A player who already holds a slot keeps it. Otherwise the loop picks the lowest slot that is
    // open and empty, and stops as soon as slot is no longer negative.
    int slot = FindPlayerByDpid(int32_t(id));
    if (slot >= 0 && !SessionSlotTaken(slot))
        slot = -1;
    for (int s = 0; slot < 0 && s < kSessionSlots; ++s)
        if (HumanPlayer* p = SessionSlotPlayer(s); p && !p->m_inGame && p->m_open)
            slot = s;
    // The scan covers all session slots, but the game may have fewer: with gSlotCount 4, a first
    // free slot of 5 still means the game is full.
    if (slot < 0 || slot >= gSlotCount) {
        SendRefusal(id, SESSION_FULL);
        return;
    }
    if (!SessionSlotTaken(slot)) {
        char name[kHumanNameSize];
        CopyPeerText(name, sizeof name, m.name, sizeof m.name);
        TakeSlot(slot, int32_t(id), name);
    }
    // The newcomer's own record goes first because it moves the client from joining to set-up, and
    // the client ignores level, settings and slot bits before that. The last send, to receiver 0,
    // tells the other players.
    SendRecord(id, slot);
    SendSessionConfig(id, SESSION_PLAYER, 0);
    SendRecord(0, slot);
    gSlotsChanged = 1;
}

// On a client just the loss of the host is acted on here; other players disappear from it when the
// host's slot bits arrive without them.
void ForgetPlayer(HostNetId id)
{
    if (!gIsHost) {
        if (FromHostPlayer(id))
            static_cast<HumanPlayer*>(gHostPlayer)->ClearIdentity();
        return;
    }
    // The host's own slot is never given up this way.
    for (int slot = 1; slot < kSessionSlots; ++slot) {
        HumanPlayer* p = SessionSlotPlayer(slot);
        if (p && p->m_inGame && p->m_networkId == int32_t(id)) {
            p->ClearIdentity();
            gSlotsChanged = 1;
        }
    }
}

// Repeats the host's answer to a player who already has a slot; the slot itself is given out in
// AdmitNewPlayer. The id inside the message must match the sender, and a sender without a slot, or
// a session not in set-up, gets SESSION_GONE.
int HandleJoin(uint32_t size, HostNetId sender, int senderSlot)
{
    if (size < kSessionJoinSize)
        return 0;
    if (gLaunching || !gIsHost)
        return 1;
    const int32_t id = int32_t(WireGet32(gSessionMessage + 4));
    if (gSessionState == kSessionSetUp && id == int32_t(sender) && senderSlot >= 0) {
        if (SessionSlotTaken(senderSlot))
            SendRecord(sender, senderSlot);
        SendSessionConfig(sender, SESSION_PLAYER, 0);
    } else {
        SendRefusal(sender, SESSION_GONE);
    }
    return 1;
}

// Works in two stages: first it decides whether the record puts a new player into the slot, then
// it applies the record's values. Returning 0 means the record was dropped as malformed or from
// the wrong sender, 1 that it was dealt with, even if that meant ignoring it.
int HandlePlayerRecord(uint32_t size, HostNetId sender)
{
    if (size < kPlayerRecordSize)
        return 0;
    const uint8_t* m = gSessionMessage;
    const bool final = m[0] == SESSION_PLAYER_FINAL;
    if (final && gLocalPlayer && gLocalPlayer->IsHuman() && !static_cast<HumanPlayer*>(gLocalPlayer)->m_ready)
        DebugLog("Unreadied just as game was starting\n");
    if (gLaunching || (gSessionState != kSessionJoining && gSessionState != kSessionSetUp))
        return 1;
    const int slot = m[kRecordSlotAt];
    HumanPlayer* p = SessionSlotPlayer(slot);
    if (!p)
        return 1;
    const int32_t id = int32_t(WireGet32(m + kRecordIdAt));
    const int32_t slotCount = int32_t(WireGet32(m + kRecordSlotCountAt));
    if (slotCount < 2 || slotCount > kSessionSlots)
        return 0;
    // Whose record it is: the host takes one only from the player it describes; a client
    // takes its own slot only from the host's machine.
    if (gIsHost && id != int32_t(sender))
        return 0;
    if (!gIsHost && id == gLocalDpid && !FromServerPlayer(sender) && !FromHostPlayer(sender))
        return 0;
    bool take = false;
    if (!p->m_inGame) {
        // On the host a record cannot claim an empty slot, since AdmitNewPlayer hands them out.
        // Its sender has lost its place and is told so.
        if (gIsHost) {
            SendRefusal(sender, SESSION_GONE);
            return 1;
        }
        // A client fills an empty slot on the word of the host's player, with two exceptions
        // needed to get started: slot 0, before which there is no host player to compare with, and
        // its own slot while it is still joining.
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
        // The slot changed hands without this client seeing it empty, so the old identity goes
        // before TakeSlot writes the new one.
        p->ClearIdentity();
        take = true;
    }
    if (take) {
        char name[kHumanNameSize];
        CopyPeerText(name, sizeof name, m + kRecordNameAt, kRecordNameSize);
        TakeSlot(slot, id, name);
        // This is the moment a client enters the game. The state changes before the test below, so
        // the same record is also applied and not just used for its name.
        if (id == gLocalDpid) {
            if (!gIsHost) {
                gSlotCount = slotCount;
                if (gMultiplayerScreen)
                    gMultiplayerScreen->m_slotCount = slotCount;
            }
            gLocalPlayer = p;
            gSessionState = kSessionSetUp;
        }
    }
    // While still joining, records of other players get no further than filling their slots; their
    // values come again with the configuration.
    if (gSessionState != kSessionSetUp)
        return 1;
    // Must follow TakeSlot, which sets this flag back to 0.
    if (!gIsHost && final)
        gdoneplayerconfig[slot] = 1;
    // The local choices win over a plain record of the local slot until the final one.
    if (!IsLocal(p) || final)
        ApplyPlayerRecord(m, slot, final);
    // The host repeats its own picture of the slot to everyone.
    if (gIsHost && p->m_inGame)
        SendRecord(0, slot);
    return 1;
}

int HandleSetupLine(uint32_t size, HostNetId sender)
{
    if (size < kSetupLineMessageSize)
        return 0;
    if (gLaunching || gSessionState != kSessionSetUp)
        return 1;
    HumanPlayer* p = SessionSlotPlayer(gSessionMessage[1]);
    // The sender must be the player in the slot it names, so nobody can write another's line, and
    // the local player's own text is not overwritten.
    if (p && p->m_inGame && !IsLocal(p) && p->m_networkId == int32_t(sender))
        CopyPeerText(p->m_description, sizeof p->m_description, gSessionMessage + kSetupLineAt, kSetupLineSize);
    return 1;
}

// A level field of a peer: terminated within its 64 bytes, else refused.
bool ReadLevelField(const uint8_t* field, char* out)
{
    if (!memchr(field, 0, kLevelFieldSize))
        return false;
    CopyPeerText(out, kLevelFieldSize, field, kLevelFieldSize);
    return true;
}

int HandleLevel(uint32_t size, HostNetId sender)
{
    if (size < kLevelMessageSize)
        return 0;
    if (gSessionState != kSessionSetUp)
        return 1;
    if (gSessionMessage[0] == SESSION_LEVEL_FINAL)
        gLevelConfigDone = 1;
    if (gIsHost || !FromHostPlayer(sender))
        return 1;
    const int32_t slotCount = int32_t(WireGet32(gSessionMessage + kLevelSlotCountAt));
    char name[kLevelFieldSize], folder[kLevelFieldSize];
    // A name that fills its field, a folder other than the two level folders, or a slot
    // count outside 2-8 is not a level this machine can look for.
    if (slotCount < 2 || slotCount > kSessionSlots || !ReadLevelField(gSessionMessage + kLevelNameAt, name) ||
        !ReadLevelField(gSessionMessage + kLevelFolderAt, folder) ||
        (strcmp(folder, "grids") != 0 && strcmp(folder, "custom") != 0))
        return 0;
    // The host repeats its level with each configuration. Stopping here when name and count are
    // unchanged keeps a repeat from reloading the level and taking back the player's readiness.
    if (strcmp(name, gLevelName) == 0 && slotCount == gSlotCount)
        return 1;
    // Name, folder and count have all passed by now, so a rejected message leaves the current
    // level in place.
    gSlotCount = slotCount;
    if (gMultiplayerScreen)
        gMultiplayerScreen->m_slotCount = slotCount;
    CopyPeerText(gLevelName, sizeof gLevelName, name, sizeof name);
    CopyPeerText(gLevelFolder, sizeof gLevelFolder, folder, sizeof folder);
    // The new name and folder must be stored before the file type and level settings are looked
    // up.
    UpdateLevelFileType();
    gLevelAvailable = LoadLevelSettings();
    gLoadoutConfirmed = 0;
    CaptureCampaignCarryState();
    if ((gShellRoot ? gShellRoot->m_current : -1) != kScreenNetCustomize && gMultiplayerScreen)
        gMultiplayerScreen->RefreshSlotRows(0);
    // The player was ready for the previous level, so that consent no longer counts.
    ForceUnready();
    return 1;
}

int HandleSettings(uint32_t size, HostNetId sender)
{
    if (size < kSettingsMessageSize)
        return 0;
    if (gSessionState != kSessionSetUp || gIsHost || !FromHostPlayer(sender))
        return 1;
    if (gSessionMessage[0] == SESSION_SETTINGS_FINAL)
        gGameConfigDone = 1;
    ParseGameConfig(gSessionMessage);
    return 1;
}

int HandleRefusal(uint8_t type, HostNetId sender)
{
    if (gIsHost || gSessionState != kSessionJoining)
        return 1;
    // The server player is asked for, not the host player, because a client that is still joining
    // may have no host record yet.
    if (!FromServerPlayer(sender))
        return 0;
    // Three types are routed here, so whatever is neither full nor wrong version is a wrong
    // password.
    gSessionState = type == SESSION_FULL ? kSessionRefusedFull
                    : type == SESSION_WRONG_VERSION ? kSessionRefusedVersion
                                                     : kSessionRefusedPassword;
    return 1;
}

// Makes the client's slots follow the host's bits: a player whose taken bit is clear is removed,
// and the open flags are copied. With bits 0x0F03, slots 0 and 1 stay taken, a player in slot 2 is
// cleared, and slots 0 to 3 are open.
int HandleSlots(uint32_t size, HostNetId sender)
{
    if (size < kSlotsMessageSize)
        return 0;
    if (gIsHost || gSessionState != kSessionSetUp || !FromHostPlayer(sender))
        return 1;
    const uint32_t bits = WireGet16(gSessionMessage + 2);
    gHostTakenSlots = bits & 0xFFu;
    for (int slot = 0; slot < kSessionSlots; ++slot) {
        HumanPlayer* p = SessionSlotPlayer(slot);
        if (!p)
            continue;
        if (!(bits & (1u << slot)) && p->m_inGame) {
            p->ClearIdentity();
            // IsLocal compares pointers, so it still works after the identity has been cleared.
            if (IsLocal(p)) {
                MultiMessage("Punted by host");
                RequestScreen(kScreenMainMenu);
                gSetupScreenUp = 0;
            }
        }
        // A set bit never fills a slot: records do.
        p->m_open = (bits >> (8 + slot)) & 1;
    }
    return 1;
}

// A client sends its own slot bits for comparison, and the host answers just when they differ. The
// bits go back first and remove players the client should not have; records then supply those it
// lacks. With 0x0F07 here and 0x0F03 there, slot 2's record is sent.
int HandleSlotCheck(uint32_t size, HostNetId sender, int senderSlot)
{
    if (size < kSlotsMessageSize)
        return 0;
    if (gLaunching || !gIsHost)
        return 1;
    if (senderSlot < 0) {
        SendRefusal(sender, SESSION_GONE);
        return 1;
    }
    const uint32_t own = SessionSlotBits();
    const uint32_t theirs = WireGet16(gSessionMessage + 2);
    if (own == theirs)
        return 1;
    SendSlotBits(sender);
    for (int slot = 0; slot < kSessionSlots; ++slot)
        if (SessionSlotTaken(slot) && (own & (1u << slot)) && !(theirs & (1u << slot)))
            SendRecord(sender, slot);
    return 1;
}

// Either proof of the host is enough, since a client may be told before or after it has the host's
// record. A joining client ends in the same state as one refused by a full game.
int HandleGone(HostNetId sender)
{
    if (gIsHost)
        return 1;
    if (!FromServerPlayer(sender) && !FromHostPlayer(sender))
        return 0;
    if (gSessionState == kSessionSetUp) {
        if (HumanPlayer* host = SessionSlotPlayer(0))
            host->ClearIdentity();
        MultiMessage("Game no longer available");
    } else if (gSessionState == kSessionJoining) {
        gSessionState = kSessionRefusedFull;
        MultiMessage("Game no longer available");
    }
    return 1;
}

// The setting rows' bounds of the carried game values 11-16 (lives, frags, laps, time
// limit in seconds, tech level limit, tech points).
int32_t ClampGameValue(int index, int32_t v)
{
    struct Bounds {
        int32_t lower, upper;
    };
    static const Bounds kBounds[] = {{1, 99}, {0, 999}, {1, 99}, {60, 99999 * 60}, {1, 4}, {1, 99999}};
    if (index < 11 || index > 16)
        return v;
    // Index 11 maps to the first pair. A time limit at index 14 of 30 seconds becomes 60, while
    // values outside 11 to 16 were returned unchanged above.
    const Bounds& b = kBounds[index - 11];
    return v < b.lower ? b.lower : v > b.upper ? b.upper : v;
}

void RemoveSlotMenuTimer()
{
    if (gUiDispatcher)
        gUiDispatcher->RemoveTimer(RunUnderlyingTicks);
}

// After OPEN, CLOSE or PUNT: the menu goes, the rows show the change.
int32_t EndSlotMenuAction()
{
    // This sets gSlotMenuSlot to -1, so a menu action must finish using the slot before it calls
    // here.
    ShowSlotMenu(2);
    if (gMultiplayerScreen)
        gMultiplayerScreen->RefreshSlotRows(0);
    return 1;
}

}  // namespace

// A taken slot usually has its open bit set as well, because TakeSlot opens it. Slots 0 and 1
// taken with 0 to 3 open give 0x0F03.
uint32_t SessionSlotBits()
{
    uint32_t bits = 0;
    for (int slot = 0; slot < kSessionSlots; ++slot) {
        const HumanPlayer* p = SessionSlotPlayer(slot);
        if (!p)
            continue;
        if (p->m_inGame)
            bits |= 1u << slot;
        if (p->m_open)
            bits |= 1u << (8 + slot);
    }
    return bits;
}

void FillPlayerRecord(uint8_t* message, int slot)
{
    // Clears everything but the type, so a slot without a player object yields a record of zeros,
    // and the name below needs no terminator of its own.
    memset(message + 1, 0, kPlayerRecordSize - 1);
    const HumanPlayer* p = SessionSlotPlayer(slot);
    if (!p)
        return;
    memcpy(message + kRecordNameAt, p->m_name, strnlen(p->m_name, kHumanNameSize - 1));
    WirePut32(message + kRecordIdAt, uint32_t(p->m_networkId));
    message[kRecordSlotAt] = uint8_t(slot);
    WirePut16(message + kRecordReadyAt, uint32_t(p->m_ready));
    const int32_t* v = gCampaignPlayerRecords[slot].m_values;
    WirePut32(message + kRecordMoneyAt, uint32_t(v[kRecordMoney]));
    message[kRecordLivesAt] = uint8_t(v[kRecordLives]);
    // The four free-unit counts, then the light tanks' after the levels.
    for (int i = 0; i < 4; ++i)
        message[kRecordSettingsAt + i] = CarriedByte(v[kRecordFreeSoldiers + i]);
    // Two bytes per item: item 53 lands at 56 + 106 = 162, right before the slot count at 164.
    for (int i = 0; i < kCampaignTechItems; ++i)
        WirePut16(message + kRecordLevelsAt + 2 * i, v[i] == kCarryUnset ? kUnsetByte : uint32_t(v[i]));
    WirePut32(message + kRecordSlotCountAt, uint32_t(gSlotCount));
    message[kRecordExtraAt] = CarriedByte(v[kRecordFreeLightTanks]);
}

void ApplyPlayerRecord(const uint8_t* message, int slot, int final)
{
    HumanPlayer* p = SessionSlotPlayer(slot);
    if (!p)
        return;
    CopyPeerText(p->m_name, sizeof p->m_name, message + kRecordNameAt, kRecordNameSize);
    // Read as signed, so 0xFFFF comes out as -1.
    const int16_t ready = int16_t(WireGet16(message + kRecordReadyAt));
    if (ready != p->m_ready)
        DebugLog("Slot %d ready %d\n", slot, int(ready));
    p->m_ready = ready;
    int32_t* v = gCampaignPlayerRecords[slot].m_values;
    v[kRecordMoney] = int32_t(WireGet32(message + kRecordMoneyAt));
    v[kRecordLives] = message[kRecordLivesAt];
    for (int i = 0; i < 4; ++i)
        v[kRecordFreeSoldiers + i] = ByteCarried(message[kRecordSettingsAt + i]);
    v[kRecordFreeLightTanks] = ByteCarried(message[kRecordExtraAt]);
    for (int i = 0; i < kCampaignTechItems; ++i) {
        const uint32_t level = WireGet16(message + kRecordLevelsAt + 2 * i);
        // The unset marker is tested before clamping, which would otherwise treat 255 as a real
        // level.
        v[i] = level == kUnsetByte ? kCarryUnset : ClampCarriedTechLevel(i, int16_t(level));
    }
    if (final) {
        // Copied last, once all values are decoded. The bound is inclusive, so the light tanks'
        // entry goes along.
        int32_t* net = gNetCampaignPlayerRecords[slot].m_values;
        for (int i = 0; i <= kRecordFreeLightTanks; ++i)
            net[i] = v[i];
    }
}

void HandleSessionSystemMessage(uint32_t size)
{
    HostNetSystemMessage m;
    if (size > sizeof gSessionMessage || !HostNetReadSystemMessage(gSessionMessage, size, &m))
        return;
    // A client ignores new players here and learns of them from the host's records.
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
    // A known sender counts as alive whatever the message holds, even if its handler then drops
    // it.
    if (senderSlot >= 0)
        gLastHeardTime[senderSlot] = gSlotTakenTime[senderSlot] = HostTimeMs();
    const uint8_t type = gSessionMessage[0];
    switch (type) {
    case SESSION_JOIN: return HandleJoin(size, sender, senderSlot);
    case SESSION_PLAYER:
    case SESSION_PLAYER_FINAL: return HandlePlayerRecord(size, sender);
    case SESSION_SETUP_LINE: return HandleSetupLine(size, sender);
    case SESSION_LEVEL:
    case SESSION_LEVEL_FINAL: return HandleLevel(size, sender);
    case SESSION_SETTINGS:
    case SESSION_SETTINGS_FINAL: return HandleSettings(size, sender);
    case SESSION_FULL:
    case SESSION_WRONG_VERSION:
    case SESSION_WRONG_PASSWORD: return HandleRefusal(type, sender);
    case SESSION_SLOTS: return HandleSlots(size, sender);
    case SESSION_SLOT_CHECK: return HandleSlotCheck(size, sender, senderSlot);
    case 14:   // the clock's hello
    case SESSION_CONFIG_COMPLETE:
        if (!gIsHost)
            return 0;
        if (size < kConfigCompleteSize)
            return 0;
        // The slot is found from the sender, not read from the message, so a client can report
        // completion for itself alone.
        if (senderSlot >= 0)
            gdoneplayerconfig[senderSlot] = 1;
        return 1;
    case SESSION_GONE: return HandleGone(sender);
    default: return 0;
    }
}

int SendSessionConfig(HostNetId receiver, int recordType, int)
{
    // Receiver 0 means everyone and skips the check; a single receiver must hold a slot.
    if (receiver != 0) {
        const int slot = FindPlayerByDpid(int32_t(receiver));
        if (slot < 0 || !SessionSlotTaken(slot))
            return 0;
    }
    const bool final = recordType == SESSION_PLAYER_FINAL;
    // Slots go out in ascending order, so the host's record in slot 0 comes ahead of the slot
    // bits, level and settings, which a client accepts from the host's player alone.
    for (int slot = 0; slot < kSessionSlots; ++slot)
        if (SessionSlotTaken(slot))
            SendRecord(receiver, slot, final ? SESSION_PLAYER_FINAL : SESSION_PLAYER);
    SendSlotBits(receiver);
    SendLevel(receiver, final ? SESSION_LEVEL_FINAL : SESSION_LEVEL);
    SendGameSettings(receiver, final ? SESSION_SETTINGS_FINAL : SESSION_SETTINGS, 0);
    return 1;
}

void FillGameSettings(uint8_t* message)
{
    WirePut32(message + kSettingsCreditsAt, uint32_t(gTechCredits));
    for (int i = 0; i < kCarriedLevelSettingCount; ++i)
        WirePut32(message + kSettingsValuesAt + 4 * i, uint32_t(gCarriedLevelSettings[i]));
    // The horizon travels in the final message alone; in a plain one these bytes keep what the
    // caller put there, which is zero from SendGameSettings.
    if (message[0] == SESSION_SETTINGS_FINAL)
        WirePut32(message + kSettingsHorizonAt, uint32_t(GetGraphicsOption(kGraphicsOptionHorizon)));
}

int SendGameSettings(HostNetId receiver, int type, int)
{
    uint8_t m[kSettingsMessageSize] = {};
    // The type must be set before FillGameSettings, which reads it to decide about the horizon.
    m[0] = uint8_t(type);
    FillGameSettings(m);
    SendMessage(receiver, m, sizeof m, kSendSiteConfig);
    return 1;
}

// Stores the host's settings and, if the credits or one of the values 11 to 16 changed, undoes
// what the player had settled: readiness, spent credits and own record. A repeat with the same
// values changes nothing for the player.
void ParseGameConfig(const uint8_t* message)
{
    bool changed = false;
    // The credits are taken from a plain message alone; a final one leaves them as they are.
    if (message[0] == SESSION_SETTINGS) {
        const int32_t credits = int32_t(WireGet32(message + kSettingsCreditsAt));
        if (credits != gTechCredits) {
            gTechCreditsLeft = int32_t(int64_t(gTechCreditsLeft) + (int64_t(credits) - gTechCredits));
            gTechCredits = credits;
            changed = true;
        }
    }
    for (int i = 0; i < kCarriedLevelSettingCount; ++i) {
        const int32_t v = ClampGameValue(i, int32_t(WireGet32(message + kSettingsValuesAt + 4 * i)));
        if (i >= 11 && i <= 16 && gCarriedLevelSettings[i] != v)
            changed = true;
        gCarriedLevelSettings[i] = v;
    }
    // Done ahead of the early return, since the horizon must be taken over even when no other
    // setting changed.
    if (message[0] == SESSION_SETTINGS_FINAL)
        SetGraphicsOption(kGraphicsOptionHorizon, int32_t(WireGet32(message + kSettingsHorizonAt)));
    if (!changed)
        return;
    ForceUnready();
    // The record is reset next, so the whole amount can be spent again: with 1500 credits, 1500
    // are left whatever was spent before.
    gTechCreditsLeft = gTechCredits;
    ResetCampaignPlayerRecord(gLocalPlayer ? gLocalPlayer->m_slot : 0);
    gOwnRecordChanged = 1;
    if (gMultiplayerScreen)
        gMultiplayerScreen->RefreshSlotRows(1);
    // Leaves the customize screen, whose choices were just reset. Setting gCustomizeReturn makes
    // this condition false, so another change arriving before the switch does not request it
    // again.
    if ((gShellRoot ? gShellRoot->m_current : -1) == kScreenNetCustomize && gCustomizeReturn != kScreenNetCustomize) {
        gCustomizeReturn = kScreenNetCustomize;
        DebugLog("Going to new state from parsegameconfig\n");
        RequestScreen(kScreenNetSetup);
    }
}

// ---- the slot menu

int32_t OnSlotButton(UiObject*, int32_t, uint32_t slot)
{
    // With a menu open, a press on any slot button closes it and does not move it to the other
    // slot.
    if (gSlotMenuSlot >= 0)
        return ShowSlotMenu(2);
    gSlotMenuSlot = int32_t(slot);
    return ShowSlotMenu(1);
}

// Opening needs gSlotMenuSlot set beforehand; any mode other than 1 removes the menu. BeginDrag
// and the timer on opening are matched by EndDrag and the timer's removal on closing.
int32_t ShowSlotMenu(int32_t mode)
{
    MultiplayerScreen* screen = gMultiplayerScreen;
    if (mode == 1) {
        const HumanPlayer* p = SessionSlotPlayer(gSlotMenuSlot);
        if (!screen || !p) {
            // Without this the next press would find a menu supposedly open and try to close it.
            gSlotMenuSlot = -1;
            return 1;
        }
        BeginDrag(nullptr);
        if (screen->m_pSlotMenuCancel)
            screen->m_pSlotMenuCancel->Enable();
        // One action fits each state: a closed slot can be opened, a taken one punted, and an open
        // empty one closed.
        TextButton* button = !p->m_open ? screen->m_pOpenButton : p->m_inGame ? screen->m_pPuntButton : screen->m_pCloseButton;
        if (button) {
            const uint8_t frame = 246;
            // Rows are 33 apart: for slot 3 the button sits at 192 + 99 = 291 and its picture at
            // 188 + 99 = 287.
            button->MoveTo(42, 192 + 33 * gSlotMenuSlot, 100);
            button->SetFrame(&frame);
            button->Show();
            button->Activate();
        }
        if (screen->m_pSlotMenuPicture) {
            screen->m_pSlotMenuPicture->MoveTo(34, 188 + 33 * gSlotMenuSlot, 99);
            screen->m_pSlotMenuPicture->Show();
        }
        if (gUiDispatcher)
            gUiDispatcher->AddTimer(RunUnderlyingTicks, 0);
        return 1;
    }
    RemoveSlotMenuTimer();
    if (screen) {
        if (screen->m_pSlotMenuPicture)
            screen->m_pSlotMenuPicture->Hide();
        if (screen->m_pSlotMenuCancel)
            screen->m_pSlotMenuCancel->Disable();
        // All three are hidden because the slot may have changed since opening, so its state no
        // longer tells which button was shown.
        for (TextButton* b : {screen->m_pOpenButton, screen->m_pCloseButton, screen->m_pPuntButton}) {
            if (b) {
                b->Deactivate();
                b->Hide();
            }
        }
    }
    gSlotMenuSlot = -1;
    EndDrag();
    return 1;
}

int32_t OnOpenSlot(UiObject*, int32_t, uint32_t)
{
    HumanPlayer* p = SessionSlotPlayer(gSlotMenuSlot);
    // The slot's state is tested again since a message may have changed it while the menu was up.
    // Slot 0, the host's own, is left alone in all three actions.
    if (gSlotMenuSlot != 0 && p && !p->m_inGame && !p->m_open) {
        p->m_open = 1;
        gSlotsChanged = 1;
    }
    return EndSlotMenuAction();
}

int32_t OnCloseSlot(UiObject*, int32_t, uint32_t)
{
    if (HumanPlayer* p = SessionSlotPlayer(gSlotMenuSlot); p && gSlotMenuSlot != 0) {
        // The menu offers this for an empty slot, but a player may have joined since, and is then
        // removed too.
        if (p->m_inGame)
            p->ClearIdentity();
        p->m_open = 0;
        gSlotsChanged = 1;
    }
    return EndSlotMenuAction();
}

int32_t OnPuntPlayer(UiObject*, int32_t, uint32_t)
{
    if (HumanPlayer* p = SessionSlotPlayer(gSlotMenuSlot); p && gSlotMenuSlot != 0 && p->m_inGame) {
        // The raised gSlotsChanged marks the change; a client that finds its own taken bit clear
        // in HandleSlots returns to the main menu.
        p->ClearIdentity();
        gSlotsChanged = 1;
    }
    return EndSlotMenuAction();
}

int32_t OnSlotMenuCancel(UiObject*, int32_t, uint32_t) { return ShowSlotMenu(2); }

// ShowSlotMenu adds this as a timer and RemoveSlotMenuTimer takes it off by the same function
// pointer.
int32_t RunUnderlyingTicks(int32_t, int32_t, uint32_t)
{
    RunSavedTicks();
    return 1;
}
