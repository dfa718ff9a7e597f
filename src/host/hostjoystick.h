// Joysticks and their force feedback: the presence answers of the system's joystick driver
// (slots, a position, capability flags), polled devices with the extended state record, their
// properties and capabilities, and force-feedback effects made, started, stopped and unloaded
// on them. The sdl backend opens SDL's joysticks, game controllers and haptic devices; the
// headless one attaches a scripted stick (TESSAROK_JOYSTICK) moved by the input script. Every
// force-feedback call is recorded (HostJoystickEffects; TESSAROK_FF_LOG writes them to a file).
//
// A device is found by enumeration, made, given the extended data format and exclusive
// foreground cooperation, then acquired; like the keyboard and mouse it is taken away when the
// window loses the focus (its next poll answers HOST_E_READFAULT) and can be acquired again
// only once the focus is back.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/hostresult.h"

struct HostWindow;
struct HostJoystick;
struct HostJoystickEffect;

// Result codes of the joystick services.
constexpr HostResult HOST_E_NOTFOUND = HR(0x80070002u);         // no such object on the device
constexpr HostResult HOST_E_NOTDOWNLOADED = HR(0x80040203u);    // the effect is not on the device
constexpr HostResult HOST_E_UNPLUGGED = HR(0x80040209u);        // the device is gone
constexpr HostResult HOST_JOYERR_PARMS = 165;                   // no such joystick slot
constexpr HostResult HOST_JOYERR_UNPLUGGED = 167;               // nothing attached at the slot
// The symbolic name of a joystick or effect result, for the debug log; null when not one of them.
const char* HostJoystickResultName(HostResult result);

// ---- presence, by driver slot (0, 1, ...: the attached sticks in order)

// The driver's slots: 16 while the joystick service runs, else 0.
uint32_t HostJoystickDriverSlots();

// The extended position record (52 bytes): axes X, Y, Z, R, U, V in 0..65535 (centred 32767
// when asked to return centred values), buttons, point of view in hundredths of a degree
// (65535 centred).
constexpr uint32_t HOST_JOY_RETURNALL = 0xFF;
constexpr uint32_t HOST_JOY_RETURNCENTERED = 0x400;
struct HostJoystickPosition {
    uint32_t size;
    uint32_t flags;
    uint32_t x, y, z, r, u, v;
    uint32_t buttons;
    uint32_t buttonNumber;
    uint32_t pov;
    uint32_t reserved1, reserved2;
};
static_assert(sizeof(HostJoystickPosition) == 52);
// HOST_S_OK, HOST_JOYERR_PARMS (no such slot) or HOST_JOYERR_UNPLUGGED.
HostResult HostGetJoystickPosition(uint32_t slot, HostJoystickPosition* position);

// Capability flags of a slot: a third axis (Z), a fourth (R), a fifth (U), a sixth (V), a hat.
constexpr uint32_t HOST_JOYCAPS_HASZ = 0x1;
constexpr uint32_t HOST_JOYCAPS_HASR = 0x2;
constexpr uint32_t HOST_JOYCAPS_HASU = 0x4;
constexpr uint32_t HOST_JOYCAPS_HASV = 0x8;
constexpr uint32_t HOST_JOYCAPS_HASPOV = 0x10;
struct HostJoystickSlotCaps {
    uint32_t flags;
    uint32_t axes;
    uint32_t buttons;
    char name[32];
};
HostResult HostGetJoystickSlotCaps(uint32_t slot, HostJoystickSlotCaps* caps);

// ---- devices

struct HostJoystickInstance {
    uint32_t slot;
    char name[260];
};
// Calls found for every attached stick until it answers false.
void HostEnumJoysticks(bool (*found)(const HostJoystickInstance* instance, void* context), void* context);

HostResult HostCreateJoystick(const HostJoystickInstance* instance, HostJoystick** out);
void HostReleaseJoystick(HostJoystick* device);
constexpr int HOST_FORMAT_JOYSTICK2 = 3;   // the extended state record
HostResult HostSetJoystickFormat(HostJoystick* device, int format);
// Exclusive or not, foreground or background (the input service's flags, hostinput.h).
HostResult HostSetJoystickCooperation(HostJoystick* device, HostWindow* window, uint32_t flags);

constexpr uint32_t HOST_JOYDEV_ATTACHED = 0x1;
constexpr uint32_t HOST_JOYDEV_POLLED = 0x2;
constexpr uint32_t HOST_JOYDEV_FORCEFEEDBACK = 0x100;
struct HostJoystickCaps {
    uint32_t flags;
    uint32_t axes;
    uint32_t buttons;
    uint32_t povs;
};
HostResult HostGetJoystickCaps(HostJoystick* device, HostJoystickCaps* caps);
// The product name ("" when there is none).
const char* HostJoystickName(const HostJoystick* device);

// Objects by their offset in the state record; a property names one, or the whole device.
constexpr uint32_t HOST_JOFS_X = 0, HOST_JOFS_Y = 4, HOST_JOFS_Z = 8, HOST_JOFS_RX = 12, HOST_JOFS_RY = 16,
                   HOST_JOFS_RZ = 20, HOST_JOFS_SLIDER0 = 24, HOST_JOFS_SLIDER1 = 28, HOST_JOFS_POV0 = 32;
constexpr uint32_t HOST_JOFS_BUTTON0 = 48;
constexpr uint32_t HOST_JOBJ_DEVICE = 0xFFFFFFFF;
enum class HostJoystickProperty { AutoCentre, AxisMode, DeadZone, Range };
constexpr int32_t HOST_AXISMODE_ABSOLUTE = 0;
constexpr int32_t HOST_AXISMODE_RELATIVE = 1;
// AutoCentre (device: 0 off, 1 on; E_NOTIMPL without force feedback), AxisMode (device;
// relative answers E_NOTIMPL), DeadZone (an axis, 0..10000 of its half range), Range (an
// axis: low..high; a hat answers E_NOTIMPL). An object the device lacks answers HOST_E_NOTFOUND.
HostResult HostSetJoystickProperty(HostJoystick* device, HostJoystickProperty property, uint32_t object, int32_t low,
                                   int32_t high = 0);

// HOST_S_OK when the device was not acquired before, HOST_S_FALSE when it was;
// HOST_E_ACCESSDENIED without the focus (foreground), HOST_E_UNPLUGGED once it is gone.
HostResult HostAcquireJoystick(HostJoystick* device);
HostResult HostUnacquireJoystick(HostJoystick* device);
// Reads the stick now. HOST_E_NOTACQUIRED, HOST_E_READFAULT once after focus loss,
// HOST_E_UNPLUGGED once the stick is gone.
HostResult HostPollJoystick(HostJoystick* device);

// The extended state (272 bytes): axes in the ranges set, hats in hundredths of a degree
// (0xFFFFFFFF centred), buttons with bit 7 set while held; the motion fields stay 0.
struct HostJoystickState {
    int32_t x, y, z, rx, ry, rz;
    int32_t slider[2];
    uint32_t pov[4];
    uint8_t buttons[128];
    int32_t motion[24];
};
static_assert(sizeof(HostJoystickState) == 272);
constexpr uint32_t HOST_POV_CENTRED = 0xFFFFFFFF;
HostResult HostGetJoystickState(HostJoystick* device, HostJoystickState* state);

// ---- force feedback

constexpr uint32_t HOST_FF_RESET = 0x1;     // stops and unloads every effect
constexpr uint32_t HOST_FF_STOPALL = 0x2;
HostResult HostSendForceFeedbackCommand(HostJoystick* device, uint32_t command);

// Effect types; the periodic ones are listed first by HostEnumJoystickEffects.
enum class HostEffectType : uint8_t {
    Sine,
    Square,
    Triangle,
    SawtoothUp,
    SawtoothDown,
    Constant,
    Ramp,
    Spring,
    Damper,
    Inertia,
    Friction,
};
constexpr int kHostEffectTypes = 11;
bool HostEffectTypeIsPeriodic(HostEffectType type);
const char* HostEffectTypeName(HostEffectType type);
// The types the device plays, periodic ones first, until found answers false.
void HostEnumJoystickEffects(HostJoystick* device, bool (*found)(HostEffectType type, void* context), void* context);
// An effect kind number (0..17, the weapons' force effects) and the type that plays it.
constexpr uint32_t kHostEffectKinds = 18;
HostEffectType HostEffectKindType(uint32_t kind);

constexpr uint32_t HOST_EFFECT_INFINITE = 0xFFFFFFFF;
constexpr int32_t HOST_EFFECT_NO_TRIGGER = -1;
struct HostEffectDesc {
    HostEffectType type = HostEffectType::Sine;
    uint32_t durationUs = 0;          // HOST_EFFECT_INFINITE: until stopped
    uint32_t samplePeriodUs = 0;
    uint32_t gain = 10000;            // 0..10000
    int32_t trigger = HOST_EFFECT_NO_TRIGGER;   // a button's offset in the state, or none
    bool polar = true;                // else Cartesian on X and Y
    int32_t direction[2] = {0, 0};    // polar: hundredths of a degree first
    uint32_t attackLevel = 10000, attackTimeUs = 0, fadeLevel = 10000, fadeTimeUs = 0;
    bool periodic = false;            // the periodic parameters below are given
    uint32_t magnitude = 10000;
    int32_t offset = 0;
    uint32_t phase = 0;               // hundredths of a degree
    uint32_t periodUs = 0;
    int32_t slot = -1;                // the caller's number for the record; the device ignores it
};
// Makes the effect and downloads it to the device.
HostResult HostCreateJoystickEffect(HostJoystick* device, const HostEffectDesc& desc, HostJoystickEffect** out);
// Plays it iterations times (HOST_EFFECT_INFINITE: on until stopped); HOST_E_NOTDOWNLOADED
// when the device no longer holds it.
HostResult HostStartJoystickEffect(HostJoystickEffect* effect, uint32_t iterations, uint32_t flags);
HostResult HostStopJoystickEffect(HostJoystickEffect* effect);
constexpr uint32_t HOST_EFFECT_PLAYING = 0x1;
HostResult HostGetJoystickEffectStatus(HostJoystickEffect* effect, uint32_t* status);
// The polar direction alone (hundredths of a degree); HOST_E_INVALIDARG without an effect.
HostResult HostSetJoystickEffectDirection(HostJoystickEffect* effect, int32_t direction);
HostResult HostDownloadJoystickEffect(HostJoystickEffect* effect);
HostResult HostUnloadJoystickEffect(HostJoystickEffect* effect);
void HostReleaseJoystickEffect(HostJoystickEffect* effect);

// Every force-feedback call so far, one line each: "<ms> <call> ..." (the effect's number,
// its type and parameters, a start's iterations). TESSAROK_FF_LOG=<file> writes the same lines.
const std::vector<std::string>& HostJoystickEffects();
void HostClearJoystickEffects();

// ---- the force-feedback stick's library: none loads on this platform

void* HostLoadStickLibrary(const char* name);
void* HostStickLibrarySymbol(void* library, const char* name);
void HostFreeStickLibrary(void* library);

// ---- the scripted stick (headless runs and tests)

// "axes=6;buttons=12;hats=1;ff=1;name=<text>" (every part optional: 2 axes, 4 buttons, no hat,
// no force feedback, "Scripted stick"): attaches a stick; false with why on a bad text.
bool HostAttachScriptedStick(const char* stickText, std::string* why);
// The scripted stick's counts, or false when none is attached.
bool HostScriptedStickCounts(uint32_t* axes, uint32_t* buttons, uint32_t* hats);
// Axis n in the joystick order (X, Y, Z, Rz, slider 0, slider 1), -32768..32767.
void HostScriptedStickAxis(uint32_t n, int32_t value);
// Hat n in hundredths of a degree, or -1 centred.
void HostScriptedStickHat(uint32_t n, int32_t hundredths);
void HostScriptedStickButton(uint32_t n, bool down);
// The device forgets its effects (the next start answers HOST_E_NOTDOWNLOADED).
void HostScriptedStickLoseEffects();
void HostScriptedStickUnplug();
// Forgets every stick and device (tests).
void HostDetachJoysticks();

// ---- tests

enum class HostJoystickCall { Slots, Position, Create, SetFormat, SetCooperation, GetCaps, SlotCaps, Property,
                              Acquire, Poll, GetState, ForceFeedbackCommand, CreateEffect, StartEffect };
// The call of that kind after the next skip ones answers result, once (Slots answers 0 slots).
void HostInjectJoystickFailure(HostJoystickCall call, int skip, HostResult result);

// ---- fed by the input service and the backends

void HostJoystickFocus(bool focused);
