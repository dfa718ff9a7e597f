/*
 * Brings the machines onto the host's game clock before a mission and holds them until a common
 * start time. Clients repeat a hello until a probe arrives; they answer each probe with their own
 * clock reading, and the host returns an offset that the client stores as gGameClockBase and
 * confirms. HostClockSynch and ClientClockSynch block in polling loops and return 1 on success or
 * 0 when the start is called off; WaitForAgreedStart belongs after them. Incoming messages share
 * the buffer gSessionMessage, so each must be used up before the next ReceiveOne.
 */
#include "net/clocksync.h"

#include "host/hostkeys.h"
#include "host/hosttime.h"
#include "net/session.h"
#include "net/wirebytes.h"
#include "platform/debuglog.h"
#include "platform/gameclock.h"
#include "player/msglog.h"
#include "world/sides/humanplayer.h"

#include <cstring>

// Counted in game time, which the exchange makes common to the machines: the host computes it and
// a client takes it from the probes.
uint32_t gAgreedStartTime = 0;

namespace {

constexpr int kSendSiteClock = 50;
constexpr uint8_t kVkEscape = 27;

const char* const kHostWaitBanner = "Waiting for clients to be ready\nHeard from %d out of %d\nPress \"esc\" to quit";
const char* const kHostProbeBanner = "Waiting to negotiate clock synch with clients.\nHit \"esc\" to exit";
const char* const kClientHelloBanner = "Waiting for host to initiate clock synch.\nHit \"esc\" to exit";
const char* const kClientConfirmBanner = "Waiting for host to confirm clock synch.\nHit \"esc\" to exit";

// Flags 0 ask DirectPlay for no guaranteed delivery, so a message can get lost; the loops below
// therefore repeat what they send. Destination 0 addresses all players.
void Send(HostNetId to, const uint8_t* m, uint32_t size)
{
    if (gDirectPlay)
        ReportSendError(gDirectPlay->Send(HostNetId(gLocalDpid), to, 0, m, size), kSendSiteClock);
}

// Gives 0 without a human host player. ReceiveOne never reports a message from sender 0, so no
// message then counts as the host's.
HostNetId HostMachine()
{
    const HumanPlayer* host = gHostPlayer && gHostPlayer->IsHuman() ? static_cast<const HumanPlayer*>(gHostPlayer) : nullptr;
    return host ? HostNetId(host->m_networkId) : 0;
}

// One waiting message from a machine in a slot: its size and sender, or 0.
uint32_t ReceiveOne(HostNetId* sender, int* slot)
{
    if (!gDirectPlay)
        return 0;
    HostNetId from = 0, to = 0;
    uint32_t size = sizeof gSessionMessage;
    // Sender 0 marks DirectPlay's own system messages, which are dropped here.
    if (gDirectPlay->Receive(&from, &to, 0, gSessionMessage, &size) != DP_OK || from == 0 || size == 0)
        return 0;
    *slot = FindPlayerByDpid(int32_t(from));
    // Machines without a slot are ignored; HostClockSynch uses the slot as an array index.
    if (*slot < 0)
        return 0;
    *sender = from;
    return size;
}

// A message's smallest size by its type; 0 for a type that is not a clock message.
uint32_t LayoutSize(uint8_t type)
{
    // An unknown type yields 0, so it passes the callers' size tests and is then ignored by their
    // type checks.
    switch (type) {
    case CLOCK_HELLO:
    case CLOCK_HOST_ABORT:
    case CLOCK_CLIENT_ABORT:
    case CLOCK_CONFIRM: return kClockShortSize;
    case CLOCK_PROBE:
    case CLOCK_OFFSET: return kClockLongSize;
    default: return 0;
    }
}

// The exchange's last banner, kept in the log too: how each machine's start ended.
void ShowEnd(const char* banner)
{
    ShowBannerNow("%s", banner);
    DebugLog("%s\n", banner);
}

// The ending of a wait for the other side: as that side's abort.
int HostSeesAbort()
{
    ShowEnd("Game aborted by player.");
    // Passed on to everybody, so that clients which missed the first abort stop waiting too.
    SendWait(CLOCK_CLIENT_ABORT);
    return 0;
}

int HostAborts()
{
    ShowEnd("Game aborted.");
    SendWait(CLOCK_HOST_ABORT);
    return 0;
}

// Unlike the host, a client sends nothing here; it keeps the reason on screen for kAbortShownMs
// and returns 0.
int ClientSeesAbort(const char* banner)
{
    ShowEnd(banner);
    const uint32_t start = HostTimeMs();
    while (HostTimeMs() - start < kAbortShownMs)
        HostSleep(10);
    return 0;
}

}  // namespace

// Broadcasts at once and then about every second until kAbortRepeatMs has passed, blocking the
// caller meanwhile, so that one lost message does no harm.
void SendWait(uint8_t type)
{
    const uint8_t m[kClockShortSize] = {type, 0, 0, 0};
    const uint32_t start = HostTimeMs();
    uint32_t last = start;
    Send(0, m, sizeof m);
    for (uint32_t now = HostTimeMs(); now - start < kAbortRepeatMs; now = HostTimeMs()) {
        if (now - last > 1000) {
            Send(0, m, sizeof m);
            last = now;
        }
        HostSleep(1);
    }
}

int WaitForClientsReady()
{
    int clients = 0;
    bool ready[kSessionSlots];
    for (int slot = 0; slot < kSessionSlots; ++slot) {
        ready[slot] = slot == 0 || !SessionSlotTaken(slot);
        clients += slot > 0 && SessionSlotTaken(slot);
    }
    int heard = 0;
    ShowBannerNow(kHostWaitBanner, heard, clients);
    uint32_t lastHeard = HostTimeMs();
    for (;;) {
        if (HostAsyncKeyHeld(kVkEscape))
            return HostAborts();
        HostNetId sender = 0;
        int senderSlot = -1;
        if (uint32_t size = ReceiveOne(&sender, &senderSlot)) {
            lastHeard = HostTimeMs();
            const uint8_t type = gSessionMessage[0];
            if (size < LayoutSize(type))
                continue;
            if (type == CLOCK_HELLO) {
                const uint32_t slot = WireGet16(gSessionMessage + 2);
                if (slot < uint32_t(kSessionSlots)) {
                    ready[slot] = true;
                    // Starts at -1 to leave out the host's own slot 0, which is ready from the
                    // beginning: with slots 0, 1 and 2 taken and a hello from 1, the count is -1 +
                    // 2 = 1.
                    int now = -1;
                    for (int s = 0; s < kSessionSlots; ++s)
                        now += ready[s] && SessionSlotTaken(s);
                    if (now != heard) {
                        heard = now;
                        ShowBannerNow(kHostWaitBanner, heard, clients);
                    }
                }
            } else if (type == CLOCK_HOST_ABORT || type == CLOCK_CLIENT_ABORT) {
                return HostSeesAbort();
            }
        } else if (HostTimeMs() - lastHeard > kClockSilenceMs) {
            return HostSeesAbort();
        }
        bool all = true;
        for (bool r : ready)
            all = all && r;
        if (all)
            return 1;
    }
}

// Restarts game time once the clients are ready, then measures each client's clock against it. The
// exchange ends when all have confirmed, on an abort from either side, or when the time before the
// start runs out.
int HostClockSynch()
{
    if (!WaitForClientsReady())
        return 0;
    gGameClockBase = HostTimeMs();
    bool confirmed[kSessionSlots];
    for (int slot = 0; slot < kSessionSlots; ++slot)
        confirmed[slot] = !SessionSlotTaken(slot) || gPlayers[slot] == gLocalPlayer;
    const uint32_t latency = uint32_t(gLinkLatency > 0 ? gLinkLatency : 100);
    // Six probes spaced 3 latencies apart take 18 latencies, and 2000 ms remain for retries and
    // confirms. With latency 100 the start lies 3800 ms ahead.
    gAgreedStartTime = GetGameTime() + 18 * latency + 2000;
    ShowBannerNow("%s", kHostProbeBanner);
    // The first six probes leave three latencies apart; while a client has not confirmed,
    // later ones go on under the same six numbers (each number's send time replaced) until
    // the exchange must end to leave its confirmation time before the start.
    // (A number comes back six retries, three latencies, later: after its round trip.)
    const uint32_t retry = latency / 2 > kClockRetryMs ? latency / 2 : kClockRetryMs;
    const uint32_t sixthAnswered = 3 * latency + kConfirmRepeatMs;
    const uint32_t giveUp = gAgreedStartTime - kClockFinishMs;
    uint32_t probeSent[kClockProbes] = {};
    int probes = 0;
    uint32_t lastProbe = 0;
    uint32_t sixthProbe = 0;
    uint8_t offsetSent[kSessionSlots][kClockLongSize] = {};   // each slot's last offset
    HostNetId offsetTo[kSessionSlots] = {};
    for (;;) {
        if (HostAsyncKeyHeld(kVkEscape))
            return HostAborts();
        const uint32_t spacing = probes < kClockProbes ? 3 * latency : retry;
        const bool retrying = probes >= kClockProbes;
        // A retry goes out only while another interval still fits before giveUp. The signed
        // difference keeps the comparison right when the millisecond counter wraps.
        if (GetGameTime() - lastProbe > spacing && (!retrying || int32_t(GetGameTime() + retry - giveUp) < 0)) {
            uint8_t m[kClockLongSize] = {CLOCK_PROBE, uint8_t(probes % kClockProbes), 0, 0};
            WirePut32(m + 4, gAgreedStartTime);
            Send(0, m, sizeof m);
            lastProbe = probeSent[probes % kClockProbes] = GetGameTime();
            if (++probes == kClockProbes)
                sixthProbe = lastProbe;
            // A client that has its offset but is not confirmed has lost the offset or its
            // confirmation: the offset again, so that it need not wait for a whole round.
            for (int slot = 0; retrying && slot < kSessionSlots; ++slot)
                if (!confirmed[slot] && offsetTo[slot])
                    Send(offsetTo[slot], offsetSent[slot], kClockLongSize);
            ShowBannerNow("%s", kHostProbeBanner);
        }
        HostNetId sender = 0;
        int senderSlot = -1;
        // The separate test for size matters because LayoutSize is 0 for unknown types: with
        // nothing received, old buffer contents could otherwise pass.
        if (uint32_t size = ReceiveOne(&sender, &senderSlot); size >= LayoutSize(gSessionMessage[0]) && size) {
            const uint8_t type = gSessionMessage[0];
            const int probe = gSessionMessage[1];
            // A number not sent yet has no send time to measure against, so it is refused.
            if (type == CLOCK_PROBE && size >= kClockLongSize && probe < probes && probe < kClockProbes) {
                // The client's reading less the probe's mid-point between send and answer.
                const uint32_t clientClock = WireGet32(gSessionMessage + 4);
                // Takes the way out and the way back as equally long. Sent at 100 and answered at
                // 180, the mid-point is 140; a client reading of 50140 gives the offset 50000,
                // that client's clock at game time 0. The 64-bit sum cannot overflow.
                const uint32_t mid = uint32_t((uint64_t(GetGameTime()) + probeSent[probe]) / 2);
                uint8_t m[kClockLongSize] = {CLOCK_OFFSET, uint8_t(probe), 0, 0};
                WirePut32(m + 4, clientClock - mid);
                Send(sender, m, sizeof m);
                memcpy(offsetSent[senderSlot], m, sizeof m);
                offsetTo[senderSlot] = sender;
            } else if (type == CLOCK_CONFIRM) {
                confirmed[senderSlot] = true;
            } else if (type == CLOCK_HOST_ABORT || type == CLOCK_CLIENT_ABORT) {
                return HostSeesAbort();
            }
        }
        bool all = true;
        for (bool c : confirmed)
            all = all && c;
        if (probes > 3 && all) {
            ShowEnd("Complete.");
            const uint8_t m[kClockShortSize] = {CLOCK_CONFIRM, 0, 0, 0};
            // This broadcast releases the clients; WaitForAgreedStart repeats it for those it did
            // not reach.
            Send(0, m, sizeof m);
            return 1;
        }
        // A client still unconfirmed when the exchange must end (and not before the sixth
        // probe's answers and one repeat of a confirm had their time) fails the start: every
        // machine is told, so none waits on.
        if (retrying && int32_t(GetGameTime() - giveUp) >= 0 && GetGameTime() - sixthProbe > sixthAnswered) {
            DebugLog("Clock synch failed after %d probes\n", probes);
            SendWait(CLOCK_HOST_ABORT);
            return 0;
        }
    }
}

// Works in three phases: 1 repeats the hello until a probe arrives, 2 answers probes and waits for
// an offset, 3 has one and repeats its confirm. The host's CLOCK_CONFIRM ends the exchange with 1.
int ClientClockSynch()
{
    ShowBannerNow("%s", kClientHelloBanner);
    int phase = 1;
    bool sentOnce = false;
    uint32_t lastSend = 0;
    uint32_t lastHeard = HostTimeMs();
    uint8_t offset[kClockLongSize] = {};
    const HostNetId host = HostMachine();
    const int localSlot = gLocalPlayer ? gLocalPlayer->m_slot : 0;
    for (;;) {
        if (HostAsyncKeyHeld(kVkEscape)) {
            ShowEnd("Game aborted.");
            SendWait(CLOCK_CLIENT_ABORT);
            return 0;
        }
        const uint32_t now = HostTimeMs();
        if (phase == 1 && (!sentOnce || now - lastSend > kHelloRepeatMs)) {
            uint8_t m[kClockShortSize] = {CLOCK_HELLO, 0};
            WirePut16(m + 2, uint32_t(localSlot));
            Send(host, m, sizeof m);
            sentOnce = true;
            lastSend = now;
            ShowBannerNow("%s", kClientHelloBanner);
        } else if (phase == 3 && now - lastSend > kConfirmRepeatMs) {
            Send(host, offset, sizeof offset);
            lastSend = now;
        }
        HostNetId sender = 0;
        int senderSlot = -1;
        const uint32_t size = ReceiveOne(&sender, &senderSlot);
        const uint8_t type = size ? gSessionMessage[0] : 0;
        // Aborts come from any player; the exchange's own messages only from the host.
        const bool fromHost = size && sender == host;
        // Other clients' ordinary messages do not restart the silence timer, so they cannot hide a
        // host that has gone quiet.
        if (size && (fromHost || type == CLOCK_CLIENT_ABORT))
            lastHeard = HostTimeMs();
        if (!size || size < LayoutSize(type)) {
            if (HostTimeMs() - lastHeard > kClockSilenceMs)
                return ClientSeesAbort("Game aborted by host.");
            continue;
        }
        if (type == CLOCK_CLIENT_ABORT)
            return ClientSeesAbort("Game aborted by client.");
        if (!fromHost)
            continue;
        switch (type) {
        case CLOCK_PROBE:
            if (gSessionMessage[1] >= kClockProbes)
                break;
            // Moves on from phase 1 only: a later probe must not pull a client back from phase 3,
            // or it would stop repeating its confirm.
            if (phase == 1)
                phase = 2;
            gAgreedStartTime = WireGet32(gSessionMessage + 4);
            {
                // The probe goes back with its type and number unchanged. The reading is
                // HostTimeMs rather than game time, because the host derives this client's clock
                // base from it.
                uint8_t m[kClockLongSize];
                memcpy(m, gSessionMessage, sizeof m);
                WirePut32(m + 4, HostTimeMs());
                Send(sender, m, sizeof m);
            }
            ShowBannerNow("%s", kClientConfirmBanner);
            break;
        case CLOCK_OFFSET:
            if (gSessionMessage[1] >= kClockProbes)
                break;
            gGameClockBase = WireGet32(gSessionMessage + 4);
            // The offset message with its type changed serves as the confirm, and this copy is
            // what phase 3 sends again.
            memcpy(offset, gSessionMessage, sizeof offset);
            offset[0] = CLOCK_CONFIRM;
            Send(sender, offset, sizeof offset);
            phase = 3;
            lastSend = HostTimeMs();
            break;
        case CLOCK_HOST_ABORT: return ClientSeesAbort("Game aborted by host.");
        case CLOCK_CONFIRM: ShowEnd("Complete."); return 1;
        default: break;
        }
    }
}

// Blocks until game time reaches the start, by signed difference: start 3800 and now 3700 give
// -100, so it waits on. Clients only sleep, while the host also serves late ones.
void WaitForAgreedStart()
{
    uint32_t lastConfirm = GetGameTime();
    while (int32_t(GetGameTime() - gAgreedStartTime) < 0) {
        // From kStartQuietMs before the start the host neither sends nor reads, so messages
        // arriving then stay in the queue.
        if (gIsHost && int32_t(GetGameTime() + kStartQuietMs - gAgreedStartTime) < 0) {
            // The confirmation again to everybody: one lost on its way leaves no client behind.
            if (GetGameTime() - lastConfirm >= kClockRetryMs) {
                const uint8_t m[kClockShortSize] = {CLOCK_CONFIRM, 0, 0, 0};
                Send(0, m, sizeof m);
                lastConfirm = GetGameTime();
            }
            HostNetId sender = 0;
            int slot = -1;
            // Only the clock's messages come before the start: every client still waits.
            if (uint32_t size = ReceiveOne(&sender, &slot); size && gSessionMessage[0] == CLOCK_CONFIRM) {
                // A client still sending its confirm has not had the host's, so it gets one
                // addressed to it alone.
                AnswerLateClockSynch(slot);
                continue;
            }
        }
        HostSleep(1);
    }
}

void AnswerLateClockSynch(int slot)
{
    const int32_t id = GetPlayerDpid(slot);
    if (id == -1) {
        DebugLog("Can't match clocksync for pl=%d\n", slot);
        return;
    }
    const uint8_t m[kClockShortSize] = {CLOCK_CONFIRM, 0, 0, 0};
    Send(HostNetId(id), m, sizeof m);
}
