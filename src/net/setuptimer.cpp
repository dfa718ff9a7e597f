/*
 * Runs the set-up phase of a network game from timer callbacks and moves it into play. Message
 * handlers and screen callbacks only raise "changed" flags; the next ConfigTimer pass turns them
 * into messages and lowers them. A pass drops silent machines first, then sends, then receives,
 * and only then decides whether the session is lost or the game can start, so it judges by the
 * newest data. LaunchGame stays in its own loop until it ends, so it does its own receiving and
 * dropping. Each way out clears gSetupScreenUp, which stops the timers' work.
 */
#include "net/setuptimer.h"

#include "host/hostkeys.h"
#include "host/hosttime.h"
#include "mission/level.h"
#include "mission/map.h"
#include "mission/missiondesc.h"
#include "net/clocksync.h"
#include "net/connect.h"
#include "net/mpscreen.h"
#include "net/nameserver.h"
#include "net/session.h"
#include "net/setupmsg.h"
#include "net/wirebytes.h"
#include "platform/textutil.h"
#include "shell/screenstack.h"
#include "shell/screentable.h"
#include "shell/shellmenus.h"
#include "sound/soundman.h"
#include "ui/button.h"
#include "ui/display.h"
#include "ui/textentry.h"
#include "world/sides/humanplayer.h"

#include <cstring>

int32_t gSetupScreenUp = 0;
uint32_t gHeartbeatTime = 0;
int32_t gSlotsChanged = 0;
int32_t gLevelChanged = 0;
int32_t gSettingsChanged = 0;
int32_t gOwnRecordChanged = 0;
uint32_t gOwnRecordTime = 0;
int32_t gSetupLineChanged = 0;
uint32_t gSetupLineTime = 0;
int32_t gAllReady = 0;
int32_t gLaunching = 0;
uint32_t gSlotCheckTime = 0;
int32_t gLastSetupScreen = -1;
int32_t gCustomizeReturn = 0;
int32_t gNetRefresh = 0;

namespace {

constexpr int kSendSiteTimer = 40;
constexpr int kMessagesPerPass = 256;
constexpr uint8_t kVkEscape = 27;
constexpr int32_t kSoundConfirm = 78;
constexpr int32_t kSoundRefuse = 79;
// Session description flags with joining disabled.
constexpr uint32_t kSessionFlagsClosed = kSessionFlags | HOSTNET_SESSION_JOINDISABLED;

HumanPlayer* LocalHuman()
{
    return gLocalPlayer && gLocalPlayer->IsHuman() ? static_cast<HumanPlayer*>(gLocalPlayer) : nullptr;
}

// True also proves the pointer non-null and human, so callers cast it to HumanPlayer straight
// afterwards.
bool Taken(const Player* p) { return p && p->IsHuman() && static_cast<const HumanPlayer*>(p)->m_inGame; }

void PlaySound(int32_t id)
{
    if (gSoundMan)
        gSoundMan->PlaySound(id, 0.0f, 1.0f, 0.0f, 0, 0);
}

void Send(HostNetId to, const uint8_t* m, uint32_t size)
{
    if (gDirectPlay)
        ReportSendError(gDirectPlay->Send(HostNetId(gLocalDpid), to, 0, m, size), kSendSiteTimer);
}

void SendOwnRecord(HostNetId to, int slot)
{
    uint8_t record[kPlayerRecordSize];
    record[0] = SESSION_PLAYER;
    FillPlayerRecord(record, slot);
    Send(to, record, sizeof record);
}

void SetSessionFlags(uint32_t flags)
{
    if (!gDirectPlay)
        return;
    // SetSessionDesc takes a whole description, so it is built anew and only its flags are
    // replaced.
    HostSessionDesc desc = SessionDescription(nullptr);
    desc.flags = flags;
    gDirectPlay->SetSessionDesc(desc);
}

void RedrawRows()
{
    if (gMultiplayerScreen)
        gMultiplayerScreen->RefreshSlotRows(0);
}

// Every waiting session message handed on while the state stays 6: the number that counted,
// or -1 on a receive error.
int ReceiveSetupMessages() { return ReceiveSessionMessages(kSessionSetUp); }

// Slot 0 is the host itself and is skipped. The unsigned difference stays right when the clock
// wraps: last heard at FFFFFFF0 and now 10 (both hex) gives 32 ms.
void DropSilentClients(uint32_t now)
{
    for (int slot = 1; slot < kSessionSlots; ++slot) {
        HumanPlayer* p = SessionSlotPlayer(slot);
        if (!p || !p->m_inGame)
            continue;
        // A client last heard at 5000 is dropped at 130000, since 125000 exceeds the 120000 limit.
        // Zero means it has not spoken, and the next test covers it.
        const bool silent = gLastHeardTime[slot] != 0 && now - gLastHeardTime[slot] > kClientSilenceMs;
        const bool neverSpoke = gSlotTakenTime[slot] != 0 && now - gSlotTakenTime[slot] > kClientTakenMs;
        if (silent || neverSpoke) {
            p->ClearIdentity();
            // In a timer pass HostSends runs right after this, so the others learn of the drop in
            // the same pass.
            gSlotsChanged = 1;
            RedrawRows();
        }
    }
}

void HostSends(bool heartbeat)
{
    // Each of the three parts goes to everyone when its flag is raised, and on each heartbeat
    // regardless, so a machine that missed one catches up.
    if (gSlotsChanged || heartbeat) {
        uint8_t m[kSlotsMessageSize] = {SESSION_SLOTS, 0};
        WirePut16(m + 2, SessionSlotBits());
        Send(0, m, sizeof m);
        bool joinable = false;
        for (int slot = 0; slot < kSessionSlots; ++slot)
            if (HumanPlayer* p = SessionSlotPlayer(slot); p && p->m_open && !p->m_inGame)
                joinable = true;
        // Joining stays enabled only while some slot is open and untaken.
        SetSessionFlags(joinable ? kSessionFlags : kSessionFlagsClosed);
        gSlotsChanged = 0;
    }
    if (gLevelChanged || heartbeat) {
        uint8_t m[kLevelMessageSize] = {SESSION_LEVEL};
        // The message starts zeroed and strnlen stops at the field width, so short names are
        // zero-padded and a full-width one carries no terminator.
        memcpy(m + kLevelNameAt, gLevelName, strnlen(gLevelName, kLevelFieldSize));
        memcpy(m + kLevelFolderAt, gLevelFolder, strnlen(gLevelFolder, kLevelFieldSize));
        WirePut32(m + kLevelSlotCountAt, uint32_t(gSlotCount));
        Send(0, m, sizeof m);
        gLevelChanged = 0;
    }
    if (gSettingsChanged || heartbeat) {
        SendGameSettings(0, SESSION_SETTINGS, 0);
        gSettingsChanged = 0;
    }
    // Worked out afresh on each pass: one taken slot that is not ready clears it, and empty slots
    // do not count. LaunchAllowed relies on the value from the last pass.
    gAllReady = 1;
    for (int slot = 0; slot < kSessionSlots; ++slot)
        if (HumanPlayer* p = SessionSlotPlayer(slot); p && p->m_inGame && !p->m_ready)
            gAllReady = 0;
}

void WatchHost(uint32_t now)
{
    HumanPlayer* host = gHostPlayer && gHostPlayer->IsHuman() ? static_cast<HumanPlayer*>(gHostPlayer) : nullptr;
    // A host that never took its slot or has not spoken yet cannot time out; otherwise more than
    // 120 s of silence is needed.
    if (!gHostHeard || !host || !host->m_inGame || gLastHeardTime[0] == 0 || now - gLastHeardTime[0] <= kHostSilenceMs)
        return;
    ShowNetWait("Host timed out");
    // Giving up the host's slot is what lets ConfigTimer end the session further down in the same
    // pass.
    host->ClearIdentity();
    MultiMessage("Timeout waiting from host");
}

void SendOwnParts(uint32_t now, bool heartbeat)
{
    HumanPlayer* local = LocalHuman();
    const int localSlot = local ? local->m_slot : -1;
    // Changes are held to one record every 2 s. A change that comes too early keeps its flag and
    // goes out in a later pass; a zero time means none was sent yet, so the first goes at once.
    if ((gOwnRecordChanged || heartbeat) && (gOwnRecordTime == 0 || now - gOwnRecordTime > kOwnRecordMs)) {
        if (gIsHost) {
            if (Taken(SessionSlotPlayer(0)))
                SendOwnRecord(0, 0);
        } else if (Taken(gHostPlayer) && localSlot >= 0) {
            // A client sends its record only to the host, which then repeats its own picture of
            // that slot to everyone.
            SendOwnRecord(HostNetId(static_cast<HumanPlayer*>(gHostPlayer)->m_networkId), localSlot);
        }
        gOwnRecordTime = now;
        gOwnRecordChanged = 0;
    }
    // Unlike the record, a heartbeat sends the line even inside the 2 s spacing, and every machine
    // sends it to all players directly.
    if ((gSetupLineChanged || heartbeat) && (heartbeat || gSetupLineTime == 0 || now - gSetupLineTime > kOwnRecordMs)) {
        if (local && local->m_inGame) {
            uint8_t m[kSetupLineMessageSize] = {SESSION_SETUP_LINE, uint8_t(localSlot)};
            // One byte less than the room left is copied, so the zeroed last byte always ends the
            // text.
            memcpy(m + kSetupLineAt, local->m_description,
                   strnlen(local->m_description, kSetupLineMessageSize - kSetupLineAt - 1));
            Send(0, m, sizeof m);
        }
        gSetupLineChanged = 0;
        gSetupLineTime = now;
    }
}

bool FinalConfigurationComplete()
{
    if (!gLevelConfigDone || !gGameConfigDone)
        return false;
    // A slot counts if either this machine or the host's bits say it is taken. With
    // gHostTakenSlots at binary 101, slots 0 and 2 must be done even if this client has no player
    // there yet.
    for (int slot = 0; slot < kSessionSlots; ++slot)
        if ((Taken(SessionSlotPlayer(slot)) || (gHostTakenSlots >> slot & 1u)) && !gdoneplayerconfig[slot])
            return false;
    return true;
}

void ShowSetupTexts()
{
    if (gShellMenus)
        gShellMenus->ShowObjectiveText(gMissionDescription);
}

// The next taken client slot without its final configuration after from, or -1.
int NextUnconfirmedClient(int from, int steps)
{
    // The search starts one past from and wraps round, so passing the last result back in serves
    // the clients in turn. With a full round of steps, from itself is tried last.
    for (int n = 0; n < steps; ++n) {
        const int slot = (from + 1 + n) % kSessionSlots;
        HumanPlayer* p = SessionSlotPlayer(slot);
        if (p && p != gLocalPlayer && p->m_inGame && !gdoneplayerconfig[slot])
            return slot;
    }
    return -1;
}

bool LaunchAllowed()
{
    HumanPlayer* local = LocalHuman();
    bool otherReady = false;
    for (int slot = 0; slot < kSessionSlots; ++slot)
        if (HumanPlayer* p = SessionSlotPlayer(slot); p && p != local && p->m_inGame && p->m_ready)
            otherReady = true;
    // Being ready alone is not enough: at least one other taken slot must be ready too.
    if (!gAllReady || !otherReady || !local || !local->m_ready) {
        gAllReady = 0;
        return false;
    }
    const int humanSlots = CountMapStartSlots(gSlkFileName);
    // Players sitting past the map's start slots block the launch: with 3 start slots, a ready
    // player in slot 3 or higher is refused. A negative count is treated as 0, so then any ready
    // player blocks it.
    for (int slot = humanSlots < 0 ? 0 : humanSlots; slot < kSessionSlots; ++slot) {
        if (HumanPlayer* p = SessionSlotPlayer(slot); p && p->m_inGame && p->m_ready) {
            MultiMessage("This level doesn't have enough slots.");
            gAllReady = 0;
            return false;
        }
    }
    return true;
}

}  // namespace

int32_t ConfigTimer(int32_t, int32_t, uint32_t)
{
    const uint32_t now = HostTimeMs();
    const int32_t current = gShellRoot ? gShellRoot->m_current : -1;
    if (gShellRoot) {
        // This must come before gLastSetupScreen is updated, as only the old value shows that the
        // player has just come back from the customize screen.
        if (gLastSetupScreen == kScreenNetCustomize && current == kScreenNetSetup)
            ShowSetupTexts();
        if (current != gLastSetupScreen)
            gLastSetupScreen = current;
        if (gCustomizeReturn && gCustomizeReturn != current)
            gCustomizeReturn = 0;
    }
    if (gMultiplayerScreen)
        gMultiplayerScreen->SyncLocalReady();
    if (!gSetupScreenUp)
        return 1;
    if (gIsHost && gNameServerActive)
        RenewRegistration();   // poll the server; register again every 60 s
    // Taken once per pass, so all senders work to the same beat.
    const bool heartbeat = now - gHeartbeatTime > kHeartbeatMs;
    if (heartbeat)
        gHeartbeatTime = now;
    if (gIsHost) {
        DropSilentClients(now);
        HostSends(heartbeat);
    } else {
        WatchHost(now);
    }
    SendOwnParts(now, heartbeat);
    const int counted = ReceiveSetupMessages();
    if (counted < 0)
        return 0;
    if (counted > 0 && current != kScreenNetCustomize && gMultiplayerScreen) {
        // gNetRefresh is up only around this redraw, which marks it as caused by received messages
        // rather than by the user.
        gNetRefresh = 1;
        gMultiplayerScreen->RefreshSlotRows(0);
        gNetRefresh = 0;
    }
    // gHostHeard keeps a client from leaving before slot 0 has been taken for the first time.
    if (gHostHeard && gSessionState == kSessionSetUp && !Taken(SessionSlotPlayer(0))) {
        MultiMessage("Session no longer available");
        ClearDisplay();
        RequestScreen(kScreenMainMenu);
        // Lowered along with the session, so the next pass returns early instead of working on a
        // destroyed one.
        gSetupScreenUp = 0;
        DestroySession();
        return 1;
    }
    // Checked after receiving, so a configuration completed in this pass counts at once. Clearing
    // gSetupScreenUp below means the confirmation is sent a single time.
    if (!gIsHost && FinalConfigurationComplete() && Taken(gHostPlayer)) {
        HumanPlayer* local = LocalHuman();
        uint8_t m[kConfigCompleteSize] = {SESSION_CONFIG_COMPLETE, 0};
        WirePut16(m + 2, uint32_t(local ? local->m_slot : 0));
        Send(HostNetId(static_cast<HumanPlayer*>(gHostPlayer)->m_networkId), m, sizeof m);
        RequestScreen(kScreenStartNetGame);
        gSetupScreenUp = 0;
    }
    return 1;
}

int32_t SendSlotCheck(int32_t, int32_t, uint32_t)
{
    if (gSessionState != kSessionSetUp || !gSetupScreenUp)
        return 1;
    const uint32_t now = HostTimeMs();
    if (now - gSlotCheckTime < kSlotCheckMs)
        return 1;
    // Stamped before the host test, so a machine with nobody to ask also waits a full interval
    // before it looks again.
    gSlotCheckTime = now;
    if (gIsHost || !Taken(gHostPlayer))
        return 1;
    uint8_t m[kSlotsMessageSize] = {SESSION_SLOT_CHECK, 0};
    WirePut16(m + 2, SessionSlotBits());
    Send(HostNetId(static_cast<HumanPlayer*>(gHostPlayer)->m_networkId), m, sizeof m);
    return 1;
}

int32_t LaunchGame(UiObject*, int32_t, uint32_t)
{
    if (!LaunchAllowed()) {
        PlaySound(kSoundRefuse);
        return 1;
    }
    // Joining is closed before the confirmations are cleared, so the set of clients to wait for
    // does not grow during the launch.
    SetSessionFlags(kSessionFlagsClosed);
    for (int32_t& done : gdoneplayerconfig)
        done = 0;
    // Starting at the last slot makes the first search begin at slot 0.
    int cursor = kSessionSlots - 1;
    int shown = -1;
    bool first = true;
    uint32_t lastFeed = HostTimeMs();
    for (;;) {
        // Escape is polled on every turn because this loop otherwise ends only when no client is
        // left to wait for.
        if (HostAsyncKeyHeld(kVkEscape)) {
            PlaySound(kSoundRefuse);
            ShowNetWait("Aborting Game");
            SendWait(CLOCK_HOST_ABORT);
            RequestScreen(kScreenMainMenu);
            gSetupScreenUp = 0;
            return 1;
        }
        const uint32_t now = HostTimeMs();
        // The first configuration goes out without a wait, then one client is served per second in
        // turn: with three waiting, each gets it again about every 3 s.
        if (first || now - lastFeed > kLaunchFeedMs) {
            first = false;
            lastFeed = now;
            const int next = NextUnconfirmedClient(cursor, kSessionSlots);
            if (next >= 0) {
                cursor = next;
                SendSessionConfig(HostNetId(SessionSlotPlayer(next)->m_networkId), SESSION_PLAYER_FINAL, 0);
            }
        }
        // While this is set, HandleJoin and HandlePlayerRecord ignore their messages, so slots do
        // not change hands in mid-launch.
        gLaunching = 1;
        ReceiveSetupMessages();
        gLaunching = 0;
        // A client silent for as long as the set-up would drop it is dropped, and the
        // launch goes on without it.
        DropSilentClients(HostTimeMs());
        // The fixed start finds the lowest waiting slot, whatever the feeding cursor is at, so the
        // displayed number does not jump about with each send.
        const int waiting = NextUnconfirmedClient(kSessionSlots - 1, kSessionSlots);
        if (waiting < 0) {
            RequestScreen(kScreenStartNetGame);
            PlaySound(kSoundConfirm);
            gSetupScreenUp = 0;
            gAllReady = 0;
            return 1;
        }
        // The text is renewed only when the awaited slot changes. Players are numbered from 1, so
        // slot 2 shows as #3.
        if (waiting != shown) {
            shown = waiting;
            char text[64];
            snprintf(text, sizeof text, "Need player #%d -- Esc to abort", waiting + 1);
            ShowNetWait(text);
        }
    }
}

int32_t OnReadyToggled(UiObject* sender, int32_t, uint32_t)
{
    HumanPlayer* local = LocalHuman();
    auto* box = static_cast<CheckBox*>(sender);
    if (local && box) {
        local->m_ready = box->m_checked ? 1 : 0;
        // A player without the level cannot be ready, so both the flag and the box are taken back.
        if (local->m_ready && !gLevelAvailable) {
            local->m_ready = 0;
            box->Uncheck();
            MultiMessage("Level not found");
        }
    }
    gOwnRecordChanged = 1;
    return 1;
}

int32_t OnCustomizeChosen(UiObject*, int32_t, uint32_t)
{
    HumanPlayer* local = LocalHuman();
    // Having no local player counts as not ready, so the screen opens. A ready player has to
    // withdraw first.
    if (!local || !local->m_ready) {
        RequestScreen(kScreenNetCustomize);
        return 1;
    }
    PlaySound(kSoundConfirm);
    MultiMessage("Not while ready");
    return 1;
}

int OnSetupLineEntered(TextEntry* entry, int, uint32_t)
{
    if (HumanPlayer* local = LocalHuman(); local && entry)
        entry->GetText(local->m_description, sizeof local->m_description);
    gSetupLineChanged = 1;
    return 1;
}

int OnSetupLineCleared(TextEntry* entry, int, uint32_t data)
{
    if (entry)
        entry->SetText("");
    // Goes through the normal entry path, so the emptied text is stored and marked for sending as
    // well.
    return OnSetupLineEntered(entry, 0, data);
}
