// The keyboard and mouse devices, their records and events, and the wait over them.
#include "host/hostinput.h"
#include "host/hostinject.h"

#include "host/hostbackend.h"
#include "host/hostjoystick.h"
#include "host/hostkeys.h"
#include "host/hosttime.h"
#include "host/hostwindow.h"

#include <algorithm>
#include <deque>
#include <vector>

// Fans each key, button and axis change reported by the backends out to the record buffers of the
// acquired devices of its kind, and signals the event tied to each one. Devices sit in one shared
// list from creation to release, beside a shared sequence counter and focus flag. A device is
// given a format, acquired, and then drained by reads; losing focus turns acquired foreground
// devices into lost ones, which the next read reports. The wait loop pumps the backend, so records
// arrive while the caller waits. Set-up calls can answer an injected failure before they change
// anything.
struct HostInput {
    uint32_t version = 0;
};

struct HostInputEvent {
    bool signalled = false;
};

struct HostInputDevice {
    // Lost holds until the next read, which reports it once and falls back to NotAcquired.
    // Acquiring or unacquiring also leaves it, without that report.
    enum class State { NotAcquired, Acquired, Lost };
    int kind = 0;
    bool formatSet = false;
    uint32_t cooperation = 0;
    // Borrowed, not owned: releasing the device leaves the event alone, and closing the event
    // clears this pointer.
    HostInputEvent* event = nullptr;
    // While this is 0 the device collects nothing and its reads are refused.
    uint32_t capacity = 0;
    std::deque<HostInputRecord> records;
    bool overflowed = false;
    State state = State::NotAcquired;
};

namespace {

// Raw pointers to the live devices; a device must leave this list before it is deleted, because
// delivery and focus changes walk it.
std::vector<HostInputDevice*> sDevices;
uint32_t sSequence = 0;
bool sFocused = true;   // the main window has the focus until a backend says otherwise

HostFailureInjector<HostInputCall> sInjected;

// Callers test the answer as a condition, so they rely on HOST_S_OK being zero.
HostResult Injection(HostInputCall call) { return sInjected.Take(call); }

// What a set-up call of a device answers before it does anything: a missing device, or the
// failure injected for the call.
HostResult Precheck(const HostInputDevice* device, HostInputCall call)
{
    return device ? Injection(call) : HOST_E_INVALIDARG;
}

void Flush(HostInputDevice* d)
{
    d->records.clear();
    d->overflowed = false;
}

void Deliver(int kind, uint32_t offset, uint32_t data)
{
    uint32_t now = HostTimeMs();
    // Taken once per report, before any device is looked at. Two mice given the same move share a
    // number, and a report that no device takes leaves a gap.
    uint32_t sequence = ++sSequence;
    for (HostInputDevice* d : sDevices) {
        if (d->kind != kind || d->state != HostInputDevice::State::Acquired || d->capacity == 0)
            continue;
        // A full buffer keeps its older records and drops the new one. With a capacity of 2, the
        // third arrival only sets overflowed.
        if (d->records.size() < d->capacity)
            d->records.push_back(HostInputRecord{offset, data, now, sequence});
        else
            d->overflowed = true;
        // Signalled for a dropped record too, so the owner wakes and learns of the overflow.
        if (d->event)
            d->event->signalled = true;
    }
}

}  // namespace

HostResult HostCreateInput(uint32_t version, HostInput** out)
{
    if (!out)
        return HOST_E_INVALIDARG;
    *out = nullptr;
    if (HostResult r = Injection(HostInputCall::Create))
        return r;
    // Older versions are accepted; a newer one than this service knows is refused.
    if (version > HOST_INPUT_VERSION)
        return HOST_E_OLDVERSION;
    *out = new HostInput{version};
    return HOST_S_OK;
}

// Devices made from it live on as objects of their own until they are released.
void HostReleaseInput(HostInput* input) { delete input; }

HostResult HostCreateInputDevice(HostInput* input, int kind, HostInputDevice** out)
{
    if (!out)
        return HOST_E_INVALIDARG;
    *out = nullptr;
    // Bad arguments are turned away before the injection is consulted, so they do not use up one
    // of its skips.
    if (!input || (kind != HOST_INPUT_SYSMOUSE && kind != HOST_INPUT_SYSKEYBOARD))
        return HOST_E_INVALIDARG;
    if (HostResult r = Injection(HostInputCall::CreateDevice))
        return r;
    auto* d = new HostInputDevice;
    d->kind = kind;
    sDevices.push_back(d);
    *out = d;
    return HOST_S_OK;
}

HostResult HostSetInputFormat(HostInputDevice* device, int format)
{
    if (HostResult r = Precheck(device, HostInputCall::SetFormat))
        return r;
    bool fits = (device->kind == HOST_INPUT_SYSMOUSE && format == HOST_FORMAT_MOUSE) ||
                (device->kind == HOST_INPUT_SYSKEYBOARD && format == HOST_FORMAT_KEYBOARD);
    if (!fits)
        return HOST_E_INVALIDARG;
    device->formatSet = true;
    return HOST_S_OK;
}

HostResult HostSetInputCooperation(HostInputDevice* device, HostWindow*, uint32_t flags)
{
    if (HostResult r = Precheck(device, HostInputCall::SetCooperation))
        return r;
    if (!IsValidInputCooperation(flags))
        return HOST_E_INVALIDARG;
    // Read again at each acquire and focus loss, so a change on an acquired device decides whether
    // the next loss takes it away.
    device->cooperation = flags;
    return HOST_S_OK;
}

HostResult HostSetInputNotification(HostInputDevice* device, HostInputEvent* event)
{
    if (HostResult r = Precheck(device, HostInputCall::SetNotification))
        return r;
    // Null detaches the event. Records already buffered do not signal a newly attached one.
    device->event = event;
    return HOST_S_OK;
}

HostResult HostSetInputBufferSize(HostInputDevice* device, uint32_t records)
{
    if (HostResult r = Precheck(device, HostInputCall::SetBufferSize))
        return r;
    device->capacity = records;
    // Shrinking drops the newest records and does not count as overflow: with 5 held and a new
    // size of 3, the last two go silently.
    while (device->records.size() > records)
        device->records.pop_back();
    return HOST_S_OK;
}

HostResult HostAcquireInputDevice(HostInputDevice* device)
{
    if (!device || !device->formatSet)
        return HOST_E_INVALIDARG;
    if (HostResult r = Injection(HostInputCall::Acquire))
        return r;
    // Answered before the flush below, so acquiring twice keeps the records already buffered.
    if (device->state == HostInputDevice::State::Acquired)
        return HOST_S_FALSE;
    // A device whose cooperation was not set has no foreground bit, so it can be acquired without
    // focus.
    if ((device->cooperation & HOST_INPUT_FOREGROUND) && !sFocused)
        return HOST_E_ACCESSDENIED;
    Flush(device);
    device->state = HostInputDevice::State::Acquired;
    return HOST_S_OK;
}

HostResult HostUnacquireInputDevice(HostInputDevice* device)
{
    if (!device)
        return HOST_E_INVALIDARG;
    // A lost device passes this test and becomes NotAcquired, so its next read answers
    // HOST_E_NOTACQUIRED instead of the read fault.
    if (device->state == HostInputDevice::State::NotAcquired)
        return HOST_S_FALSE;
    device->state = HostInputDevice::State::NotAcquired;
    Flush(device);
    return HOST_S_OK;
}

bool HostIsInputDeviceAcquired(const HostInputDevice* device)
{
    return device && device->state == HostInputDevice::State::Acquired;
}

HostResult HostReadInput(HostInputDevice* device, HostInputRecord* records, uint32_t* count)
{
    // Null records are accepted with a count of 0; such a read takes nothing but still reports and
    // clears an overflow.
    if (!device || !count || (*count && !records))
        return HOST_E_INVALIDARG;
    uint32_t wanted = *count;
    *count = 0;
    if (device->state == HostInputDevice::State::Lost) {
        device->state = HostInputDevice::State::NotAcquired;
        return HOST_E_READFAULT;
    }
    if (device->state != HostInputDevice::State::Acquired)
        return HOST_E_NOTACQUIRED;
    if (device->capacity == 0)
        return HOST_E_INVALIDARG;
    uint32_t n = std::min<uint32_t>(wanted, uint32_t(device->records.size()));
    for (uint32_t i = 0; i < n; ++i) {
        records[i] = device->records.front();
        device->records.pop_front();
    }
    *count = n;
    // Overflow is reported along with the records taken, and cleared even if the caller left some
    // in the buffer.
    HostResult result = device->overflowed ? HOST_INPUT_BUFFEROVERFLOW : HOST_S_OK;
    device->overflowed = false;
    return result;
}

void HostReleaseInputDevice(HostInputDevice* device)
{
    if (!device)
        return;
    sDevices.erase(std::remove(sDevices.begin(), sDevices.end(), device), sDevices.end());
    delete device;
}

HostResult HostCreateInputEvent(HostInputEvent** out)
{
    if (!out)
        return HOST_E_INVALIDARG;
    *out = nullptr;
    if (HostResult r = Injection(HostInputCall::CreateEvent))
        return r;
    *out = new HostInputEvent;
    return HOST_S_OK;
}

void HostCloseInputEvent(HostInputEvent* event)
{
    if (!event)
        return;
    // Devices still tied to the event must let go first, or the next delivery would write to freed
    // memory.
    for (HostInputDevice* d : sDevices)
        if (d->event == event)
            d->event = nullptr;
    delete event;
}

bool HostIsInputEventSet(const HostInputEvent* event) { return event && event->signalled; }

uint32_t HostWaitForInputOrMessage(uint32_t count, HostInputEvent* const* events, uint32_t timeoutMs)
{
    uint32_t start = HostTimeMs();
    for (;;) {
        // Pumping the backend first turns its pending events into records and messages.
        bool message = HostMessagePending();
        // The lowest signalled index wins and only that event is reset; the others stay set for
        // later calls. Events also come before a waiting message.
        for (uint32_t i = 0; i < count; ++i) {
            if (events && events[i] && events[i]->signalled) {
                events[i]->signalled = false;
                return i;
            }
        }
        if (message)
            return count;
        // The unsigned difference stays right when the millisecond counter wraps.
        uint32_t waited = HostTimeMs() - start;
        if (waited >= timeoutMs)
            return HOST_WAIT_TIMEOUT;
        // Waits in slices of at most 10 ms so the checks above run again: a timeout of 25 gives
        // steps of 10, 10 and 5 if each lasts exactly as asked.
        uint32_t step = std::min<uint32_t>(timeoutMs - waited, 10);
        if (HostBackendOps* ops = HostGetBackendOps())
            ops->WaitEvents(step);
        else
            HostSleep(step);
    }
}

void HostInputKey(uint8_t code, bool pressed)
{
    Deliver(HOST_INPUT_SYSKEYBOARD, code, pressed ? HOST_INPUT_PRESSED : 0);
}

void HostInputMouse(uint32_t offset, int32_t data)
{
    // Zero is dropped for axes only; for a button it means a release and must go through.
    bool axis = offset == HOST_MOUSE_X || offset == HOST_MOUSE_Y || offset == HOST_MOUSE_WHEEL;
    if (axis && data == 0)
        return;
    // A negative move travels as its unsigned bit pattern, so -1 becomes 0xFFFFFFFF and a reader
    // casts it back to signed.
    Deliver(HOST_INPUT_SYSMOUSE, offset, axis ? uint32_t(data) : (data ? HOST_INPUT_PRESSED : 0));
}

void HostInputFocus(bool focused)
{
    // Only the change from focused to unfocused takes devices away; a repeated loss report does
    // nothing to them.
    if (sFocused && !focused) {
        for (HostInputDevice* d : sDevices) {
            if (d->state == HostInputDevice::State::Acquired && (d->cooperation & HOST_INPUT_FOREGROUND)) {
                d->state = HostInputDevice::State::Lost;
                Flush(d);
            }
        }
        // Releases made while the window is away are never seen.
        for (int code = 0; code < 256; ++code)
            HostSetKeyDown(uint8_t(code), false);
    }
    HostJoystickFocus(focused);
    sFocused = focused;
}

bool HostInputHasFocus() { return sFocused; }

bool HostInputMouseAcquired()
{
    for (HostInputDevice* d : sDevices)
        if (d->kind == HOST_INPUT_SYSMOUSE && d->state == HostInputDevice::State::Acquired)
            return true;
    return false;
}

void HostInjectInputFailure(HostInputCall call, int skip, HostResult result)
{
    sInjected.Add(call, skip, result);
}
