// The joystick service: slots, devices, their state and properties, force-feedback effects and
// the record of every effect call; the scripted stick of headless runs.
#include "host/hostjoystick.h"

#include "host/host.h"
#include "host/hostinject.h"
#include "host/hostinput.h"
#include "host/hostjoystickdrv.h"
#include "host/hosttime.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Offers attached sticks through two routes: slot calls that read a stick directly, and device
// objects that are acquired, polled and then read. Sticks stand in one list whose index is the
// slot number, each backed by a driver or, without one, by scripted input. A poll copies the
// stick's input into the device, and the state call only scales that copy, so polling comes first.
// Effects belong to a device and must be downloaded before they start; calls that act on them add
// lines to a shared record. Losing focus marks acquired foreground devices lost, which the next
// poll reports.
struct Stick {
    HostStickDescription description;
    std::unique_ptr<HostStickDriver> driver;   // null: scripted
    HostStickInput input;
    bool attached = true;
    uint32_t effectsLost = 0;   // counts each time the device forgot its effects
};

// Output bounds of an axis, both ends reachable. The defaults give the full width that slot
// positions use.
struct Range {
    int32_t low = 0;
    int32_t high = 65535;
};

}  // namespace

struct HostJoystick {
    enum class State { NotAcquired, Acquired, Lost, Unplugged };
    // Points at a stick owned by sSticks. The list holds owning pointers, so attaching more sticks
    // does not move this one.
    Stick* stick = nullptr;
    bool formatSet = false;
    uint32_t cooperation = 0;
    State state = State::NotAcquired;
    Range ranges[kStickObjects];
    // In ten-thousandths of the half range: 2000 means 20 percent on either side of the centre,
    // and 0 turns it off.
    int32_t deadZone[kStickObjects] = {};
    // Kept per device, so a slot read or a scripted change does not alter the state until this
    // device polls again.
    HostStickInput polled;   // what the last poll read
    // Not owned. Releasing an effect takes it out of this list; releasing the device leaves the
    // effects to their owners.
    std::vector<HostJoystickEffect*> effects;
};

struct HostJoystickEffect {
    // Becomes null when the device is released first; Usable then turns the effect away.
    HostJoystick* device = nullptr;
    uint32_t number = 0;   // the record's number for it
    HostEffectDesc desc;
    bool downloaded = false;
    bool playing = false;
    uint32_t startedMs = 0;
    uint32_t iterations = 0;
    uint32_t lostSeen = 0;   // the stick's effectsLost when it was last downloaded
    // The driver's id for the effect, or -1 when the driver holds none, as with a scripted stick.
    int driverId = -1;
};

namespace {

// The index is the slot number. An unplugged stick keeps its entry, so the slots after it do not
// shift.
std::vector<std::unique_ptr<Stick>> sSticks;
std::vector<HostJoystick*> sDevices;
bool sServiceRunning = true;
bool sFocused = true;
uint32_t sEffectNumber = 0;
std::vector<std::string> sEffectRecord;
FILE* sEffectLog = nullptr;
// Set before the file is opened, so a path that cannot be written is tried and reported once.
bool sEffectLogOpened = false;

HostFailureInjector<HostJoystickCall> sInjected;

HostResult Injection(HostJoystickCall call) { return sInjected.Take(call); }

void Record(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Record(const char* format, ...)
{
    char text[256];
    // Each line begins with the time, so "stop 3" at 1500 ms is kept as "1500 stop 3". What does
    // not fit in the 256 bytes is cut off.
    int used = snprintf(text, sizeof text, "%u ", HostPeekTimeMs());
    va_list args;
    va_start(args, format);
    vsnprintf(text + used, sizeof text - size_t(used), format, args);
    va_end(args);
    sEffectRecord.emplace_back(text);
    if (!sEffectLogOpened) {
        sEffectLogOpened = true;
        if (const char* path = HostGetEnv("TESSAROK_FF_LOG")) {
            sEffectLog = fopen(path, "w");
            if (!sEffectLog)
                fprintf(stderr, "TESSAROK_FF_LOG: cannot write %s\n", path);
        }
    }
    if (sEffectLog) {
        fprintf(sEffectLog, "%s\n", text);
        // Flushed line by line, so the log holds every line up to the last one even if the program
        // ends abruptly.
        fflush(sEffectLog);
    }
}

Stick* AttachedAt(uint32_t slot)
{
    // A slot past the end and an unplugged stick give the same null; callers choose which error
    // that means.
    if (slot >= sSticks.size() || !sSticks[slot]->attached)
        return nullptr;
    return sSticks[slot].get();
}

uint32_t AxisCount(const HostStickDescription& d)
{
    return uint32_t(std::count(std::begin(d.present), std::end(d.present), true));
}

// A value -32768..32767 in low..high.
int32_t Scale(int16_t raw, const Range& range)
{
    // Subtracted as doubles because the width of a range may exceed what int32_t can hold.
    double span = double(range.high) - double(range.low);
    // Raw -32768 gives low and 32767 gives high. Raw 0 in 0..65535 gives 32768; in -1000..1000 it
    // gives 0.015, rounded to 0.
    return int32_t(std::lround(double(range.low) + (double(raw) + 32768.0) * span / 65535.0));
}

// The record's object of an offset, or -1.
int ObjectAt(uint32_t offset)
{
    // Objects are four bytes apart, so offset 12 is object 3 and offset 6 is none. Hat offsets are
    // refused here and tested by HatAt.
    if (offset % 4 != 0 || offset >= HOST_JOFS_POV0)
        return -1;
    return int(offset / 4);
}

bool HatAt(uint32_t offset, const Stick& stick)
{
    // The offset must name a hat this stick has: HOST_JOFS_POV0 + 8 is hat 2 and needs at least
    // three hats.
    return offset >= HOST_JOFS_POV0 && offset < HOST_JOFS_POV0 + 16 && offset % 4 == 0 &&
           (offset - HOST_JOFS_POV0) / 4 < stick.description.hats;
}

// Indexed by the value of HostEffectType, so the order here must follow that enum.
const char* const kTypeNames[kHostEffectTypes] = {"sine",     "square",  "triangle", "sawtooth-up",
                                                  "sawtooth-down", "constant", "ramp", "spring",
                                                  "damper",   "inertia", "friction"};

// How each effect kind feels: the type that plays it.
const HostEffectType kKindTypes[kHostEffectKinds] = {
    HostEffectType::Sine,       HostEffectType::Square,       HostEffectType::Triangle, HostEffectType::SawtoothUp,
    HostEffectType::Square,     HostEffectType::Constant,     HostEffectType::Ramp,     HostEffectType::Spring,
    HostEffectType::Damper,     HostEffectType::Inertia,      HostEffectType::Ramp,     HostEffectType::Friction,
    HostEffectType::Sine,       HostEffectType::Triangle,     HostEffectType::Constant, HostEffectType::SawtoothUp,
    HostEffectType::SawtoothDown, HostEffectType::Constant,
};

bool Plays(const Stick& stick, HostEffectType type)
{
    if (!stick.description.forceFeedback)
        return false;
    // A driver decides for itself; a scripted stick with force feedback plays every type.
    return stick.driver ? stick.driver->Plays(type) : true;
}

// Must pass before Held, Unload or Download is used on a caller's effect, since those follow
// device and stick unchecked.
bool Usable(const HostJoystickEffect* e) { return e && e->device && e->device->stick; }

// Whether the device still holds the effect.
bool Held(const HostJoystickEffect* e) { return e->downloaded && e->lostSeen == e->device->stick->effectsLost; }

// Keeps desc, so the effect can be downloaded again later. The device must still be set, as the
// driver is reached through it.
void Unload(HostJoystickEffect* e)
{
    if (e->driverId >= 0 && e->device->stick->driver)
        e->device->stick->driver->DestroyEffect(e->driverId);
    e->driverId = -1;
    e->downloaded = false;
    e->playing = false;
}

HostResult Download(HostJoystickEffect* e)
{
    Stick* stick = e->device->stick;
    if (!stick->attached)
        return HOST_E_UNPLUGGED;
    if (stick->driver) {
        // An id left from an earlier download is given back before a new one is taken, or the
        // driver would keep both.
        if (e->driverId >= 0)
            stick->driver->DestroyEffect(e->driverId);
        e->driverId = stick->driver->NewEffect(e->desc);
        if (e->driverId < 0)
            return HOST_E_FAIL;
    }
    e->downloaded = true;
    // Remembering the count lets one increment of effectsLost make every effect of the stick not
    // held, without walking them.
    e->lostSeen = stick->effectsLost;
    return HOST_S_OK;
}

bool Playing(HostJoystickEffect* e)
{
    if (!e->playing || !Held(e))
        return false;
    if (e->device->stick->driver) {
        // 1 means playing and 0 not; a negative answer means the driver cannot tell, and the clock
        // below decides.
        int playing = e->device->stick->driver->EffectPlaying(e->driverId);
        if (playing >= 0)
            return playing == 1;
    }
    if (e->desc.durationUs == HOST_EFFECT_INFINITE || e->iterations == HOST_EFFECT_INFINITE)
        return true;
    // Widened first, because 5 seconds repeated 1000 times is 5,000,000,000 microseconds, more
    // than 32 bits hold. Rounds up to whole milliseconds: 1500 becomes 2.
    uint64_t totalMs = (uint64_t(e->desc.durationUs) * e->iterations + 999) / 1000;
    // The playing flag is not cleared when the time runs out; each question is answered afresh
    // from the start time. Zero iterations give a total of 0, which is not playing.
    return uint64_t(HostPeekTimeMs() - e->startedMs) < totalMs;
}

}  // namespace

// ---- internal

int HostStickAxisObject(bool controller, int axis)
{
    // The two orders differ from the third axis on: axis 2 is Z for a joystick and slider 0 for a
    // controller.
    static const int kJoystickAxes[] = {kStickX, kStickY, kStickZ, kStickRz, kStickSlider0, kStickSlider1};
    static const int kControllerAxes[] = {kStickX, kStickY, kStickSlider0, kStickSlider1, kStickZ, kStickRz};
    if (axis < 0 || axis >= 6)
        return -1;
    return controller ? kControllerAxes[axis] : kJoystickAxes[axis];
}

void HostAttachStick(const HostStickDescription& description, HostStickDriver* driver)
{
    auto stick = std::make_unique<Stick>();
    stick->description = description;
    // Takes ownership of driver; null makes the stick a scripted one.
    stick->driver.reset(driver);
    sSticks.push_back(std::move(stick));
}

// Stopping the service hides sticks from the slot calls, enumeration and creation; devices already
// made go on working.
void HostSetJoystickService(bool running) { sServiceRunning = running; }

// ---- results

const char* HostJoystickResultName(HostResult result)
{
    // Codes without a name give null, which the caller has to handle before printing.
    switch (result) {
    case HOST_E_NOTFOUND: return "DIERR_NOTFOUND";
    case HOST_E_NOTDOWNLOADED: return "DIERR_NOTDOWNLOADED";
    case HOST_E_UNPLUGGED: return "DIERR_UNPLUGGED";
    case HOST_E_NOTIMPL: return "E_NOTIMPL";
    case HOST_E_INVALIDARG: return "E_INVALIDARG";
    case HOST_E_FAIL: return "E_FAIL";
    case HOST_E_NOTACQUIRED: return "DIERR_NOTACQUIRED";
    case HOST_E_READFAULT: return "DIERR_INPUTLOST";
    case HOST_E_ACCESSDENIED: return "DIERR_OTHERAPPHASPRIO";
    case HOST_E_OUTOFMEMORY: return "DIERR_OUTOFMEMORY";
    case HOST_JOYERR_PARMS: return "JOYERR_PARMS";
    case HOST_JOYERR_UNPLUGGED: return "JOYERR_UNPLUGGED";
    default: return nullptr;
    }
}

// ---- presence

uint32_t HostJoystickDriverSlots()
{
    // Whatever failure is injected, the caller sees only a count of 0.
    if (Injection(HostJoystickCall::Slots) != HOST_S_OK)
        return 0;
    // The count is fixed and does not tell how many sticks are attached.
    return sServiceRunning ? 16 : 0;
}

HostResult HostGetJoystickPosition(uint32_t slot, HostJoystickPosition* position)
{
    // The caller must fill in size beforehand; a wrong one is refused before the injection is
    // consulted.
    if (!position || position->size != sizeof(HostJoystickPosition))
        return HOST_JOYERR_PARMS;
    if (HostResult r = Injection(HostJoystickCall::Position))
        return r;
    // A slot number outside the 16 is a bad parameter, while an empty slot within them answers
    // unplugged below.
    if (!sServiceRunning || slot >= 16)
        return HOST_JOYERR_PARMS;
    Stick* stick = AttachedAt(slot);
    if (!stick)
        return HOST_JOYERR_UNPLUGGED;
    // A failed read marks the stick unplugged for its devices too. Nothing sets attached again, so
    // a stick that returns needs a new slot.
    if (stick->driver && !stick->driver->Read(&stick->input)) {
        stick->attached = false;
        return HOST_JOYERR_UNPLUGGED;
    }
    const Range full;
    // X, Y, Z, R (Rz), U (slider 0), V (slider 1).
    const int objects[6] = {kStickX, kStickY, kStickZ, kStickRz, kStickSlider0, kStickSlider1};
    uint32_t* axes[6] = {&position->x, &position->y, &position->z, &position->r, &position->u, &position->v};
    for (int i = 0; i < 6; ++i) {
        uint32_t v = uint32_t(Scale(stick->input.objects[objects[i]], full));
        // A raw 0 scales to 32768; with this flag the caller gets 32767 as the centre instead.
        if ((position->flags & HOST_JOY_RETURNCENTERED) && stick->input.objects[objects[i]] == 0)
            v = 32767;
        *axes[i] = v;
    }
    position->buttons = 0;
    position->buttonNumber = 0;
    for (uint32_t b = 0; b < stick->description.buttons && b < uint32_t(kStickButtons); ++b) {
        if (stick->input.buttons[b]) {
            // Counts every pressed button, while the mask has room for the first 32: button 40
            // held alone gives a count of 1 and a mask of 0.
            ++position->buttonNumber;
            if (b < 32)
                position->buttons |= 1u << b;
        }
    }
    // Only the first hat is reported here; a negative angle means centred and becomes 65535.
    position->pov = stick->input.hats[0] < 0 ? 65535 : uint32_t(stick->input.hats[0]);
    return HOST_S_OK;
}

HostResult HostGetJoystickSlotCaps(uint32_t slot, HostJoystickSlotCaps* caps)
{
    if (!caps)
        return HOST_JOYERR_PARMS;
    if (HostResult r = Injection(HostJoystickCall::SlotCaps))
        return r;
    // An empty slot answers a bad parameter here, not unplugged as the position call does.
    Stick* stick = sServiceRunning ? AttachedAt(slot) : nullptr;
    if (!stick)
        return HOST_JOYERR_PARMS;
    const bool* present = stick->description.present;
    // X and Y have no flag; they show only in the axis count.
    caps->flags = (present[kStickZ] ? HOST_JOYCAPS_HASZ : 0) | (present[kStickRz] ? HOST_JOYCAPS_HASR : 0) |
                  (present[kStickSlider0] ? HOST_JOYCAPS_HASU : 0) | (present[kStickSlider1] ? HOST_JOYCAPS_HASV : 0) |
                  (stick->description.hats ? HOST_JOYCAPS_HASPOV : 0);
    caps->axes = AxisCount(stick->description);
    caps->buttons = stick->description.buttons;
    snprintf(caps->name, sizeof caps->name, "%s", stick->description.name.c_str());
    return HOST_S_OK;
}

// ---- devices

void HostEnumJoysticks(bool (*found)(const HostJoystickInstance* instance, void* context), void* context)
{
    if (!found || !sServiceRunning)
        return;
    for (uint32_t slot = 0; slot < sSticks.size(); ++slot) {
        if (!sSticks[slot]->attached)
            continue;
        HostJoystickInstance instance{slot, {}};
        snprintf(instance.name, sizeof instance.name, "%s", sSticks[slot]->description.name.c_str());
        // The callback ends the walk by returning false. The slot it was handed is what
        // HostCreateJoystick looks up.
        if (!found(&instance, context))
            return;
    }
}

HostResult HostCreateJoystick(const HostJoystickInstance* instance, HostJoystick** out)
{
    if (!out)
        return HOST_E_INVALIDARG;
    *out = nullptr;
    if (!instance)
        return HOST_E_INVALIDARG;
    if (HostResult r = Injection(HostJoystickCall::Create))
        return r;
    // Only the slot of the instance counts, not its name. It is looked up again because the stick
    // may have been unplugged since the enumeration.
    Stick* stick = AttachedAt(instance->slot);
    if (!stick)
        return HOST_E_NOTFOUND;
    auto* d = new HostJoystick;
    d->stick = stick;
    sDevices.push_back(d);
    *out = d;
    return HOST_S_OK;
}

void HostReleaseJoystick(HostJoystick* device)
{
    if (!device)
        return;
    for (HostJoystickEffect* e : device->effects) {
        // Unloading reaches the driver through the effect's device, so it comes before that link
        // is cut.
        if (device->stick)
            Unload(e);
        e->device = nullptr;   // an effect kept by its owner answers as released
    }
    sDevices.erase(std::remove(sDevices.begin(), sDevices.end(), device), sDevices.end());
    delete device;
}

HostResult HostSetJoystickFormat(HostJoystick* device, int format)
{
    if (!device)
        return HOST_E_INVALIDARG;
    if (HostResult r = Injection(HostJoystickCall::SetFormat))
        return r;
    if (format != HOST_FORMAT_JOYSTICK2)
        return HOST_E_INVALIDARG;
    device->formatSet = true;
    return HOST_S_OK;
}

HostResult HostSetJoystickCooperation(HostJoystick* device, HostWindow*, uint32_t flags)
{
    if (!device)
        return HOST_E_INVALIDARG;
    if (HostResult r = Injection(HostJoystickCall::SetCooperation))
        return r;
    if (!IsValidInputCooperation(flags))
        return HOST_E_INVALIDARG;
    // Looked at when acquiring and when focus is lost, not here, so a new value leaves the present
    // state as it is.
    device->cooperation = flags;
    return HOST_S_OK;
}

HostResult HostGetJoystickCaps(HostJoystick* device, HostJoystickCaps* caps)
{
    if (!device || !caps)
        return HOST_E_INVALIDARG;
    if (HostResult r = Injection(HostJoystickCall::GetCaps))
        return r;
    // The description outlives an unplug, so the capabilities stay readable and only the attached
    // flag drops out.
    const HostStickDescription& d = device->stick->description;
    caps->flags = (device->stick->attached ? HOST_JOYDEV_ATTACHED : 0) | HOST_JOYDEV_POLLED |
                  (d.forceFeedback ? HOST_JOYDEV_FORCEFEEDBACK : 0);
    caps->axes = AxisCount(d);
    caps->buttons = d.buttons;
    caps->povs = d.hats;
    return HOST_S_OK;
}

const char* HostJoystickName(const HostJoystick* device)
{
    // The text belongs to the stick and stays valid until the sticks are detached.
    return device ? device->stick->description.name.c_str() : "";
}

HostResult HostSetJoystickProperty(HostJoystick* device, HostJoystickProperty property, uint32_t object, int32_t low,
                                   int32_t high)
{
    if (!device)
        return HOST_E_INVALIDARG;
    if (HostResult r = Injection(HostJoystickCall::Property))
        return r;
    Stick& stick = *device->stick;
    switch (property) {
    case HostJoystickProperty::AutoCentre:
        if (object != HOST_JOBJ_DEVICE)
            return HOST_E_INVALIDARG;
        if (!stick.description.forceFeedback)
            return HOST_E_NOTIMPL;
        // For this property low is a switch, nonzero for on, and high is ignored.
        if (stick.driver)
            stick.driver->SetAutocentre(low != 0);
        return HOST_S_OK;
    case HostJoystickProperty::AxisMode:
        if (object != HOST_JOBJ_DEVICE)
            return HOST_E_INVALIDARG;
        // Nothing is stored: absolute is the one mode the state call produces, so asking for it
        // succeeds and other modes are refused.
        return low == HOST_AXISMODE_ABSOLUTE ? HOST_S_OK : HOST_E_NOTIMPL;
    case HostJoystickProperty::DeadZone:
    case HostJoystickProperty::Range: {
        // Tested before ObjectAt, which knows no hats and would turn the answer into not found.
        if (HatAt(object, stick))
            return HOST_E_NOTIMPL;
        int o = ObjectAt(object);
        if (o < 0 || !stick.description.present[o])
            return HOST_E_NOTFOUND;
        if (property == HostJoystickProperty::DeadZone) {
            // high is not used for a dead zone.
            if (low < 0 || low > 10000)
                return HOST_E_INVALIDARG;
            device->deadZone[o] = low;
        } else {
            // Equal bounds are refused too, so a stored range has a width above zero.
            if (low >= high)
                return HOST_E_INVALIDARG;
            // Scaling happens in the state call, so a new range applies to the last polled values
            // without another poll.
            device->ranges[o] = Range{low, high};
        }
        return HOST_S_OK;
    }
    }
    return HOST_E_INVALIDARG;
}

HostResult HostAcquireJoystick(HostJoystick* device)
{
    if (!device || !device->formatSet)
        return HOST_E_INVALIDARG;
    if (HostResult r = Injection(HostJoystickCall::Acquire))
        return r;
    // Comes before the already-acquired answer, so a device whose stick was unplugged loses its
    // acquired state here.
    if (!device->stick->attached) {
        device->state = HostJoystick::State::NotAcquired;
        return HOST_E_UNPLUGGED;
    }
    if (device->state == HostJoystick::State::Acquired)
        return HOST_S_FALSE;
    if ((device->cooperation & HOST_INPUT_FOREGROUND) && !sFocused)
        return HOST_E_ACCESSDENIED;
    // Nothing is read yet: until the next poll, the state call scales whatever the previous poll
    // left.
    device->state = HostJoystick::State::Acquired;
    return HOST_S_OK;
}

HostResult HostUnacquireJoystick(HostJoystick* device)
{
    if (!device)
        return HOST_E_INVALIDARG;
    // A lost device also gets HOST_S_FALSE and stays lost, so its next poll still reports the read
    // fault.
    if (device->state != HostJoystick::State::Acquired)
        return HOST_S_FALSE;
    device->state = HostJoystick::State::NotAcquired;
    return HOST_S_OK;
}

HostResult HostPollJoystick(HostJoystick* device)
{
    if (!device)
        return HOST_E_INVALIDARG;
    if (HostResult r = Injection(HostJoystickCall::Poll))
        return r;
    Stick& stick = *device->stick;
    // The loss is reported once; polls after that answer not acquired until the device is acquired
    // again.
    if (device->state == HostJoystick::State::Lost) {
        device->state = HostJoystick::State::NotAcquired;
        return HOST_E_READFAULT;
    }
    if (device->state != HostJoystick::State::Acquired)
        return HOST_E_NOTACQUIRED;
    // Scripted sticks have no driver to read, so their input is used as it was last set.
    if (stick.attached && stick.driver && !stick.driver->Read(&stick.input))
        stick.attached = false;
    // Also catches a stick that a slot read or another device found gone earlier.
    if (!stick.attached) {
        device->state = HostJoystick::State::NotAcquired;
        return HOST_E_UNPLUGGED;
    }
    device->polled = stick.input;
    return HOST_S_OK;
}

HostResult HostGetJoystickState(HostJoystick* device, HostJoystickState* state)
{
    if (!device || !state)
        return HOST_E_INVALIDARG;
    if (HostResult r = Injection(HostJoystickCall::GetState))
        return r;
    // A lost device lands here too, and keeps its state so that the poll can report the loss.
    if (device->state != HostJoystick::State::Acquired)
        return HOST_E_NOTACQUIRED;
    // Axes and buttons the stick lacks are skipped below and keep this zero.
    memset(state, 0, sizeof *state);
    const HostStickDescription& d = device->stick->description;
    int32_t* fields[kStickObjects] = {&state->x,  &state->y,  &state->z,         &state->rx,
                                      &state->ry, &state->rz, &state->slider[0], &state->slider[1]};
    for (int o = 0; o < kStickObjects; ++o) {
        if (!d.present[o])
            continue;
        const Range& range = device->ranges[o];
        int32_t v = Scale(device->polled.objects[o], range);
        if (device->deadZone[o] > 0) {
            // Within the dead zone (a share of the half range about the centre) the axis reads centred.
            double centre = (double(range.low) + double(range.high)) / 2.0;
            double half = (double(range.high) - double(range.low)) / 2.0;
            // With a range of -1000..1000 and a dead zone of 2000, values from -200 to 200 read 0.
            // A value of 201 passes unchanged; the rest of the range is not stretched.
            if (std::fabs(double(v) - centre) <= half * double(device->deadZone[o]) / 10000.0)
                v = int32_t(std::lround(centre));
        }
        *fields[o] = v;
    }
    // Hats the stick lacks read as centred, the same as a hat at rest, because 0 would be a
    // direction.
    for (int h = 0; h < kStickHats; ++h)
        state->pov[h] = uint32_t(h) < d.hats && device->polled.hats[h] >= 0 ? uint32_t(device->polled.hats[h])
                                                                            : HOST_POV_CENTRED;
    for (uint32_t b = 0; b < d.buttons && b < uint32_t(kStickButtons); ++b)
        state->buttons[b] = device->polled.buttons[b] ? 0x80 : 0;
    return HOST_S_OK;
}

// ---- force feedback

bool HostEffectTypeIsPeriodic(HostEffectType type) { return uint8_t(type) <= uint8_t(HostEffectType::SawtoothDown); }

const char* HostEffectTypeName(HostEffectType type)
{
    return uint8_t(type) < kHostEffectTypes ? kTypeNames[uint8_t(type)] : "unknown";
}

HostEffectType HostEffectKindType(uint32_t kind)
{
    // A kind outside the table falls back to Sine.
    return kind < kHostEffectKinds ? kKindTypes[kind] : HostEffectType::Sine;
}

HostResult HostSendForceFeedbackCommand(HostJoystick* device, uint32_t command)
{
    if (!device)
        return HOST_E_INVALIDARG;
    if (HostResult r = Injection(HostJoystickCall::ForceFeedbackCommand))
        return r;
    if (!device->stick->description.forceFeedback)
        return HOST_E_NOTIMPL;
    if (command != HOST_FF_RESET && command != HOST_FF_STOPALL)
        return HOST_E_INVALIDARG;
    // Written before the effects are touched. The device need not be acquired for the command to
    // work.
    Record("%s", command == HOST_FF_RESET ? "reset" : "stop-all");
    for (HostJoystickEffect* e : device->effects) {
        // Reset unloads the effects, so each needs a download before it can start again; stop-all
        // leaves them loaded. Only effects made through this device object are reached.
        if (command == HOST_FF_RESET) {
            Unload(e);
        } else {
            if (e->driverId >= 0 && device->stick->driver)
                device->stick->driver->StopEffect(e->driverId);
            e->playing = false;
        }
    }
    return HOST_S_OK;
}

void HostEnumJoystickEffects(HostJoystick* device, bool (*found)(HostEffectType type, void* context), void* context)
{
    if (!device || !found)
        return;
    // The types are numbered with the periodic ones first.
    for (int t = 0; t < kHostEffectTypes; ++t)
        if (Plays(*device->stick, HostEffectType(t)) && !found(HostEffectType(t), context))
            return;
}

HostResult HostCreateJoystickEffect(HostJoystick* device, const HostEffectDesc& desc, HostJoystickEffect** out)
{
    if (!out)
        return HOST_E_INVALIDARG;
    *out = nullptr;
    if (!device)
        return HOST_E_INVALIDARG;
    if (HostResult r = Injection(HostJoystickCall::CreateEffect))
        return r;
    if (!Plays(*device->stick, desc.type))
        return HOST_E_NOTIMPL;
    auto* e = new HostJoystickEffect;
    e->device = device;
    // Taken before the download, so a failed creation uses up its number: if number 3 fails, the
    // next effect is 4.
    e->number = ++sEffectNumber;
    e->desc = desc;
    if (HostResult r = Download(e)) {
        // The effect is not in the device's list yet, so deleting it is enough.
        delete e;
        return r;
    }
    device->effects.push_back(e);
    char slot[24] = "";
    // A negative slot means none, and the record line then leaves the word out.
    if (desc.slot >= 0)
        snprintf(slot, sizeof slot, " slot %d", int(desc.slot));
    // Magnitude, period and phase are written as 0 for an effect that is not periodic, whatever
    // its description holds.
    Record("create %u %s%s duration %u gain %u %s %d,%d attack %u/%u fade %u/%u magnitude %u period %u phase %u "
           "trigger %d",
           e->number, HostEffectTypeName(desc.type), slot,
           desc.durationUs, desc.gain, desc.polar ? "polar" : "cartesian", int(desc.direction[0]),
           int(desc.direction[1]), desc.attackTimeUs, desc.attackLevel, desc.fadeTimeUs, desc.fadeLevel,
           desc.periodic ? desc.magnitude : 0, desc.periodic ? desc.periodUs : 0, desc.periodic ? desc.phase : 0,
           int(desc.trigger));
    *out = e;
    return HOST_S_OK;
}

HostResult HostStartJoystickEffect(HostJoystickEffect* effect, uint32_t iterations, uint32_t flags)
{
    if (!Usable(effect))
        return HOST_E_INVALIDARG;
    if (HostResult r = Injection(HostJoystickCall::StartEffect))
        return r;
    // Recorded before the checks below, so a start that fails for a lost effect or an unplugged
    // stick still shows. An injected failure returns earlier and leaves no line.
    Record("start %u iterations %u", effect->number, iterations);
    if (!effect->device->stick->attached)
        return HOST_E_UNPLUGGED;
    // The caller has to download the effect again; starting does not do so by itself.
    if (!Held(effect)) {
        effect->downloaded = false;
        return HOST_E_NOTDOWNLOADED;
    }
    HostStickDriver* driver = effect->device->stick->driver.get();
    if (driver && !driver->RunEffect(effect->driverId, iterations))
        return HOST_E_FAIL;
    effect->playing = true;
    // Starting an effect that already plays moves its start to now, so the time is counted from
    // the beginning again.
    effect->startedMs = HostPeekTimeMs();
    effect->iterations = iterations;
    return HOST_S_OK;
}

HostResult HostStopJoystickEffect(HostJoystickEffect* effect)
{
    if (!Usable(effect))
        return HOST_E_INVALIDARG;
    Record("stop %u", effect->number);
    if (effect->driverId >= 0 && effect->device->stick->driver)
        effect->device->stick->driver->StopEffect(effect->driverId);
    // The effect stays downloaded and can be started again without a new download.
    effect->playing = false;
    return HOST_S_OK;
}

HostResult HostGetJoystickEffectStatus(HostJoystickEffect* effect, uint32_t* status)
{
    if (!Usable(effect) || !status)
        return HOST_E_INVALIDARG;
    *status = Playing(effect) ? HOST_EFFECT_PLAYING : 0;
    return HOST_S_OK;
}

HostResult HostSetJoystickEffectDirection(HostJoystickEffect* effect, int32_t direction)
{
    if (!Usable(effect))
        return HOST_E_INVALIDARG;
    // The description is changed even when the device does not hold the effect, so the next
    // download carries the new direction.
    effect->desc.polar = true;
    effect->desc.direction[0] = direction;
    effect->desc.direction[1] = 0;
    Record("direction %u %d", effect->number, int(direction));
    HostStickDriver* driver = effect->device->stick->driver.get();
    if (driver && effect->driverId >= 0 && Held(effect) && !driver->UpdateEffect(effect->driverId, effect->desc))
        return HOST_E_FAIL;
    return HOST_S_OK;
}

HostResult HostDownloadJoystickEffect(HostJoystickEffect* effect)
{
    if (!Usable(effect))
        return HOST_E_INVALIDARG;
    Record("download %u", effect->number);
    // Already held: nothing is sent to the driver, though the call has been recorded.
    if (Held(effect))
        return HOST_S_FALSE;
    return Download(effect);
}

HostResult HostUnloadJoystickEffect(HostJoystickEffect* effect)
{
    if (!Usable(effect))
        return HOST_E_INVALIDARG;
    Record("unload %u", effect->number);
    Unload(effect);
    return HOST_S_OK;
}

void HostReleaseJoystickEffect(HostJoystickEffect* effect)
{
    if (!effect)
        return;
    // An effect whose device was released first was unloaded then, so it is only deleted, with no
    // line in the record.
    if (Usable(effect)) {
        Record("release %u", effect->number);
        Unload(effect);
        auto& list = effect->device->effects;
        list.erase(std::remove(list.begin(), list.end(), effect), list.end());
    }
    delete effect;
}

// Refers to the live list, which later effect calls extend and HostClearJoystickEffects empties.
const std::vector<std::string>& HostJoystickEffects() { return sEffectRecord; }

void HostClearJoystickEffects() { sEffectRecord.clear(); }

// ---- the stick library: there is none here

void* HostLoadStickLibrary(const char*) { return nullptr; }
void* HostStickLibrarySymbol(void*, const char*) { return nullptr; }
void HostFreeStickLibrary(void*) {}

// ---- the scripted stick

namespace {

Stick* Scripted()
{
    // The first stick without a driver, in slot order, even when it is unplugged. The scripted
    // calls below reach this one only.
    for (auto& s : sSticks)
        if (!s->driver)
            return s.get();
    return nullptr;
}

bool ReadCount(const std::string& text, uint32_t max, uint32_t* value)
{
    // Digits only, so signs and blanks fail, and at most three of them, which keeps atoi well
    // within range.
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    uint32_t v = uint32_t(atoi(text.c_str()));
    if (v > max)
        return false;
    *value = v;
    return true;
}

}  // namespace

bool HostAttachScriptedStick(const char* stickText, std::string* why)
{
    // Empty or null text gives the defaults set here: two axes, four buttons, no hats named and no
    // force feedback.
    HostStickDescription d;
    d.name = "Scripted stick";
    uint32_t axes = 2, ff = 0;
    d.buttons = 4;
    std::string text = stickText ? stickText : "";
    size_t at = 0;
    // Splits at semicolons. For "axes=4;ff=1", 11 characters long, the parts start at 0 and 7, and
    // then at becomes 12 and ends the loop. Empty parts are skipped.
    while (at <= text.size()) {
        size_t end = std::min(text.find(';', at), text.size());
        std::string part = text.substr(at, end - at);
        at = end + 1;
        if (part.empty())
            continue;
        size_t eq = part.find('=');
        // Cut at the first equals sign, so a name may contain further ones.
        std::string key = part.substr(0, eq), value = eq == std::string::npos ? "" : part.substr(eq + 1);
        bool ok = eq != std::string::npos;
        if (!ok)
            ;
        else if (key == "axes")
            ok = ReadCount(value, 6, &axes) && axes >= 2;
        else if (key == "buttons")
            ok = ReadCount(value, kStickButtons, &d.buttons);
        else if (key == "hats")
            ok = ReadCount(value, kStickHats, &d.hats);
        else if (key == "ff")
            ok = ReadCount(value, 1, &ff);
        else if (key == "name")
            ok = !value.empty() && value.size() < 200;
        else
            ok = false;
        if (!ok) {
            *why = "\"" + part + "\": expected axes=2..6, buttons=0..128, hats=0..4, ff=0|1 or name=<text>";
            return false;
        }
        if (key == "name")
            d.name = value;
    }
    // Takes the first axes in joystick order: 3 gives X, Y and Z, and 4 adds Rz.
    for (uint32_t a = 0; a < axes; ++a)
        d.present[HostStickAxisObject(false, int(a))] = true;
    d.forceFeedback = ff != 0;
    // Attached only after the whole text has been accepted, so a bad part leaves no stick behind.
    HostAttachStick(d, nullptr);
    return true;
}

bool HostScriptedStickCounts(uint32_t* axes, uint32_t* buttons, uint32_t* hats)
{
    Stick* s = Scripted();
    if (!s)
        return false;
    *axes = AxisCount(s->description);
    *buttons = s->description.buttons;
    *hats = s->description.hats;
    return true;
}

void HostScriptedStickAxis(uint32_t n, int32_t value)
{
    Stick* s = Scripted();
    int o = HostStickAxisObject(false, int(n));
    // Clamped before it is narrowed: 40000 becomes 32767, where a plain cast would wrap it to
    // -25536.
    if (s && o >= 0 && s->description.present[o])
        s->input.objects[o] = int16_t(std::clamp<int32_t>(value, -32768, 32767));
}

void HostScriptedStickHat(uint32_t n, int32_t hundredths)
{
    Stick* s = Scripted();
    // Angles wrap at a full turn, so 45000 becomes 9000 and 36000 becomes 0; a negative value is
    // stored as -1, centred.
    if (s && n < s->description.hats)
        s->input.hats[n] = hundredths < 0 ? -1 : hundredths % 36000;
}

void HostScriptedStickButton(uint32_t n, bool down)
{
    Stick* s = Scripted();
    if (s && n < s->description.buttons)
        s->input.buttons[n] = down ? 1 : 0;
}

void HostScriptedStickLoseEffects()
{
    if (Stick* s = Scripted()) {
        // Makes every effect on the stick count as not held; starting one answers not downloaded
        // until it is downloaded again.
        ++s->effectsLost;
        Record("lost");
    }
}

void HostScriptedStickUnplug()
{
    // Devices on the stick are not told here; they find out at their next poll or acquire.
    if (Stick* s = Scripted())
        s->attached = false;
}

void HostDetachJoysticks()
{
    // Each release removes its device from the list, which ends the loop. It must come before the
    // sticks are cleared, because devices point at them and unload effects through their drivers.
    while (!sDevices.empty())
        HostReleaseJoystick(sDevices.back());
    sSticks.clear();
    sInjected.Clear();
    // The next effect is number 1 again. The record is kept; it has its own call for clearing.
    sEffectNumber = 0;
    sServiceRunning = true;
}

void HostInjectJoystickFailure(HostJoystickCall call, int skip, HostResult result)
{
    sInjected.Add(call, skip, result);
}

void HostJoystickFocus(bool focused)
{
    // Only the change from focused to unfocused counts. Background devices stay acquired, and the
    // effects of lost ones are not stopped here.
    if (sFocused && !focused)
        for (HostJoystick* d : sDevices)
            if (d->state == HostJoystick::State::Acquired && (d->cooperation & HOST_INPUT_FOREGROUND))
                d->state = HostJoystick::State::Lost;
    sFocused = focused;
}
