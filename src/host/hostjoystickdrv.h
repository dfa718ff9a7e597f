// What a backend's sticks supply to the joystick service (hostjoystick.h). Internal to src/host/.
#pragma once
#include <cstdint>
#include <string>

#include "host/hostjoystick.h"

// The objects of the state record a stick can have, in the record's order.
enum HostStickObject : int { kStickX, kStickY, kStickZ, kStickRx, kStickRy, kStickRz, kStickSlider0, kStickSlider1,
                             kStickObjects };
constexpr int kStickHats = 4;
constexpr int kStickButtons = 128;

// The one mapping of axes to objects: a joystick's axes in order to X, Y, Z, Rz, slider 0,
// slider 1; a game controller's (SDL's order: left x, left y, right x, right y, left trigger,
// right trigger) to X, Y, slider 0, slider 1, Z, Rz. -1 for an axis beyond them.
int HostStickAxisObject(bool controller, int axis);

// What a stick reads now: each object -32768..32767, hats in hundredths of a degree or -1.
struct HostStickInput {
    int16_t objects[kStickObjects] = {};
    int32_t hats[kStickHats] = {-1, -1, -1, -1};
    uint8_t buttons[kStickButtons] = {};
};

// A stick with a device behind it (the sdl backend's); a scripted stick has none.
class HostStickDriver {
public:
    virtual ~HostStickDriver() = default;
    // False once the stick is gone.
    virtual bool Read(HostStickInput* input) = 0;
    virtual bool Plays(HostEffectType type) = 0;
    // The device's number for a new effect, or -1.
    virtual int NewEffect(const HostEffectDesc& desc) = 0;
    virtual bool RunEffect(int id, uint32_t iterations) = 0;
    virtual void StopEffect(int id) = 0;
    // 1 playing, 0 not, -1 the device cannot tell.
    virtual int EffectPlaying(int id) = 0;
    virtual bool UpdateEffect(int id, const HostEffectDesc& desc) = 0;
    virtual void DestroyEffect(int id) = 0;
    virtual void SetAutocentre(bool on) = 0;
};

struct HostStickDescription {
    std::string name;
    bool present[kStickObjects] = {};
    uint32_t buttons = 0;
    uint32_t hats = 0;
    bool forceFeedback = false;   // the device plays at least one periodic effect
};
// Adds a stick at the next slot; the service owns driver (may be null) from then on.
void HostAttachStick(const HostStickDescription& description, HostStickDriver* driver);
// Whether the joystick service runs (the driver slots answer 0 when it does not).
void HostSetJoystickService(bool running);

// The sdl backend's sticks: opened after SDL starts, closed before it stops.
void HostOpenSdlSticks();
void HostCloseSdlSticks();
