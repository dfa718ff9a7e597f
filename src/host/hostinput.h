// The keyboard and mouse devices: buffered records numbered by one counter for both,
// auto-reset notification events, acquisition that follows the window's focus, and the
// wait over those events and the message queue that the mission loop makes.
//
// A device is made, given its data format, cooperation, event and buffer size, and then
// acquired; while acquired it collects records of what the backends report. Losing focus
// takes every acquired device away: its next read answers HOST_E_READFAULT, later reads
// HOST_E_NOTACQUIRED, and it cannot be acquired again until focus returns.
#pragma once
#include <cstdint>

#include "host/hostresult.h"

struct HostWindow;
struct HostInput;          // the input service; one is made at start-up
struct HostInputDevice;
struct HostInputEvent;

constexpr uint32_t HOST_INPUT_VERSION = 0x500;

// Device kinds, data formats and cooperation flags.
constexpr int HOST_INPUT_SYSMOUSE = 0;
constexpr int HOST_INPUT_SYSKEYBOARD = 1;
constexpr int HOST_FORMAT_MOUSE = 0;
constexpr int HOST_FORMAT_KEYBOARD = 1;
constexpr uint32_t HOST_INPUT_EXCLUSIVE = 0x1;
constexpr uint32_t HOST_INPUT_NONEXCLUSIVE = 0x2;
constexpr uint32_t HOST_INPUT_FOREGROUND = 0x4;
constexpr uint32_t HOST_INPUT_BACKGROUND = 0x8;
// Cooperation flags a device takes: exactly one of exclusive and non-exclusive, and exactly
// one of foreground and background.
inline bool IsValidInputCooperation(uint32_t flags)
{
    const bool exclusive = flags & HOST_INPUT_EXCLUSIVE, shared = flags & HOST_INPUT_NONEXCLUSIVE;
    const bool foreground = flags & HOST_INPUT_FOREGROUND, background = flags & HOST_INPUT_BACKGROUND;
    return exclusive != shared && foreground != background;
}

// Keyboard records: the offset is the key's set-1 code (extended keys + 0x80, hostkeys.h).
// Mouse records: these offsets; axes carry a signed relative count, buttons the pressed bit.
constexpr uint32_t HOST_MOUSE_X = 0;
constexpr uint32_t HOST_MOUSE_Y = 4;
constexpr uint32_t HOST_MOUSE_WHEEL = 8;
constexpr uint32_t HOST_MOUSE_LEFT = 12;
constexpr uint32_t HOST_MOUSE_RIGHT = 13;
constexpr uint32_t HOST_INPUT_PRESSED = 0x80;   // keys and buttons: bit 7 set while pressed
constexpr int32_t HOST_WHEEL_NOTCH = 120;       // wheel count of one notch

struct HostInputRecord {
    uint32_t offset;
    uint32_t data;
    uint32_t timeMs;     // HostTimeMs when the record was made
    uint32_t sequence;   // one counter over every device
};

// The service and its devices. Each call answers HOST_S_OK or a failure code.
HostResult HostCreateInput(uint32_t version, HostInput** out);
void HostReleaseInput(HostInput* input);
HostResult HostCreateInputDevice(HostInput* input, int kind, HostInputDevice** out);
HostResult HostSetInputFormat(HostInputDevice* device, int format);
HostResult HostSetInputCooperation(HostInputDevice* device, HostWindow* window, uint32_t flags);
HostResult HostSetInputNotification(HostInputDevice* device, HostInputEvent* event);
// At most records are kept; more arrivals before a read are dropped and the read says so.
HostResult HostSetInputBufferSize(HostInputDevice* device, uint32_t records);
// HOST_S_OK when the device was not acquired before, HOST_S_FALSE when it was; fails
// without a data format (HOST_E_INVALIDARG) and, foreground, without focus
// (HOST_E_ACCESSDENIED).
HostResult HostAcquireInputDevice(HostInputDevice* device);
// Throws away what the buffer holds.
HostResult HostUnacquireInputDevice(HostInputDevice* device);
bool HostIsInputDeviceAcquired(const HostInputDevice* device);
// Takes up to *count records, oldest first, and sets *count to how many. Answers
// HOST_INPUT_BUFFEROVERFLOW when records were dropped since the last read.
HostResult HostReadInput(HostInputDevice* device, HostInputRecord* records, uint32_t* count);
void HostReleaseInputDevice(HostInputDevice* device);

// Events: auto-reset, not signalled when made; a device's event is set whenever a record
// arrives for it.
HostResult HostCreateInputEvent(HostInputEvent** out);
void HostCloseInputEvent(HostInputEvent* event);
bool HostIsInputEventSet(const HostInputEvent* event);

// Lets the backend turn its pending events into records and messages, then answers the
// index of the first signalled event (and resets it), count when a window message waits,
// or HOST_WAIT_TIMEOUT once timeoutMs have passed (0: look once).
constexpr uint32_t HOST_WAIT_TIMEOUT = 258;
uint32_t HostWaitForInputOrMessage(uint32_t count, HostInputEvent* const* events, uint32_t timeoutMs);

// ---- fed by the backends (and by tests)

// A key went down or up: a record for every acquired keyboard.
void HostInputKey(uint8_t code, bool pressed);
// A mouse axis moved by data (HOST_MOUSE_X, _Y, _WHEEL; a move of 0 makes no record) or a
// button changed (HOST_MOUSE_LEFT, _RIGHT; data nonzero: pressed): a record for every
// acquired mouse.
void HostInputMouse(uint32_t offset, int32_t data);
// The main window gained or lost the keyboard focus; losing it takes every device away
// and forgets the keys held.
void HostInputFocus(bool focused);
bool HostInputHasFocus();
// Whether a mouse device is acquired now (the sdl backend captures the pointer then).
bool HostInputMouseAcquired();

// ---- tests

// Which service call an injected failure hits.
enum class HostInputCall { Create, CreateDevice, SetFormat, SetCooperation, CreateEvent, SetNotification,
                           SetBufferSize, Acquire };
// The call of that kind after the next skip ones answers result, once.
void HostInjectInputFailure(HostInputCall call, int skip, HostResult result);
