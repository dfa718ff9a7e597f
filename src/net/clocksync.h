// Start-of-game clock synchronisation. Before a network mission's loop, the host waits until
// every client has said hello, then sends timed probes (six three latencies apart, then more
// under the same numbers while a client has not confirmed, until a second before the start)
// carrying the agreed start; each client answers with its raw clock, the host replies with
// the offset that makes the client's mission clock read the host's, the client confirms, and
// once every client has confirmed (after at least four probes) the host confirms to all.
// Either side can abort with Esc; the aborts are repeated for 15 s. Only the centre banner is
// drawn meanwhile. Messages from machines in no slot, and system messages, are ignored; a
// client takes the host's messages only from the host's machine.
#pragma once
#include <cstdint>

enum : uint8_t {
    CLOCK_HELLO = 14,          // 4: 2-3 the client's slot
    CLOCK_PROBE = 15,          // 8: 1 probe number 0-5; 4-7 the agreed start / the client's clock
    CLOCK_OFFSET = 16,         // 8: 1 probe number; 4-7 the client's clock base
    CLOCK_HOST_ABORT = 17,     // 4
    CLOCK_CLIENT_ABORT = 18,   // 4
    CLOCK_CONFIRM = 19,        // 4 from the host, 8 (the offset it confirms) from a client
};

constexpr uint32_t kClockShortSize = 4;
constexpr uint32_t kClockLongSize = 8;
constexpr int kClockProbes = 6;
constexpr uint32_t kHelloRepeatMs = 500;
constexpr uint32_t kConfirmRepeatMs = 750;
constexpr uint32_t kAbortRepeatMs = 15000;
constexpr uint32_t kAbortShownMs = 3000;
// A side that has heard nothing from the other for this long ends the exchange as the
// other side's Esc would.
constexpr uint32_t kClockSilenceMs = 120000;

// Mission time (ms) at which the game starts: set by the host, copied by every client.
extern uint32_t gAgreedStartTime;

// Host: 1 when every client has sent its hello, 0 on abort.
int WaitForClientsReady();
// Host: 1 when every client has confirmed; 0 on abort or failure.
int HostClockSynch();
// Client: 1 when the host has confirmed; 0 on abort.
int ClientClockSynch();
// Host during play: the confirmation again for a client still confirming.
void AnswerLateClockSynch(int slot);
// Probes after the sixth, while a client has not confirmed, leave this far apart (or half a
// latency, when that is longer); the exchange gives up kClockFinishMs before the agreed
// start, so that its confirmation has time to reach everybody.
constexpr uint32_t kClockRetryMs = 50;
constexpr uint32_t kClockFinishMs = 1000;
// Either side after its exchange: waits until the mission clock reaches the agreed start.
// The host meanwhile sends its confirmation to everybody again every kClockRetryMs and
// answers the confirmations of clients that missed it, as it does in play, so that they
// too start on time; it stops kStartQuietMs before the start, when a client's first packets
// may be on their way.
void WaitForAgreedStart();
constexpr uint32_t kStartQuietMs = 250;
// The 4-byte abort message of the type to every player once a second for 15 s.
void SendWait(uint8_t type);
