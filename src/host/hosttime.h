// Milliseconds and sleeping. The sdl backend runs on the monotonic clock; the headless
// backend on a virtual clock that moves only as the program sleeps, presents a frame or
// reads the time, so a run with the same input is the same run.
#pragma once
#include <cstdint>

// Wrapping 32-bit milliseconds (the game's multimedia time and tick count).
uint32_t HostTimeMs();
// The same time without counting as a read of the virtual clock (the audio service follows
// the clock without moving it).
uint32_t HostPeekTimeMs();
void HostSleep(uint32_t ms);
// The current time in seconds since 1970: the wall clock, or on the virtual clock a fixed
// start (kHostVirtualStartTime) plus the virtual milliseconds, so that runs repeat.
int64_t HostTimeOfDay();
constexpr int64_t kHostVirtualStartTime = 946684800;   // 2000-01-01 00:00:00

// The real clock of one process moved (TESSAROK_CLOCK="offset=<ms>;rate=<r>", either part
// may be left out): the monotonic clock, run rate times as fast (a take-over's time-outs in
// a quarter of the time at 4), plus offset. Processes on one machine with the same rate
// thus read the same clock less their offsets, and a test that wants a clock near its
// 32-bit wrap picks the offset from its own monotonic reading (HostClockOffsetFor). Sleeps
// last 1/rate as long. Unset, the clock is the monotonic clock as it stands. A malformed
// setting makes HostInit fail with a message.
struct HostClockSetting {
    bool on = false;
    uint32_t offset = 0;
    double rate = 1.0;
};
// 1 with the setting for a well-formed text: offset 0..4294967295, rate 0.01..100.
bool HostParseClockSetting(const char* text, HostClockSetting* out);
void HostSetClockSetting(const HostClockSetting& setting);
// The offset that makes a clock of the rate read reading at the monotonic time nowMs.
constexpr uint32_t HostClockOffsetFor(uint32_t reading, uint64_t nowMs, double rate)
{
    return reading - uint32_t(uint64_t(double(nowMs) * rate));
}

// Virtual clock control (headless, and tests). TESSAROK_REAL_CLOCK=1 selects the real
// clock in headless runs.
bool HostUsesVirtualClock();
void HostSetVirtualClock(bool on);
void HostSetVirtualTime(uint32_t ms);
void HostAdvanceTime(uint32_t ms);
