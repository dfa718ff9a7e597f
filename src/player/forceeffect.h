// Force-feedback effects on the joystick: the handle a weapon record or the Wraith owns, the
// 23 shared effect slots that handles of one weapon type share (counted by their users, so
// that a device with few effect places is not exhausted by many weapons of one kind), and
// the making of simple and periodic effects on the stick's X and Y axes.
#pragma once
#include <cstdint>

#include "host/hostjoystick.h"
#include "platform/newnew.h"

// An effect kind: the weapons name the effect they play on firing by one of these; the kinds
// are numbered from the lowest, and the host's table says which effect plays each.
struct ForceEffectKind {
    uint32_t number;
};
constexpr int kForceEffectKindCount = 18;
extern const ForceEffectKind gForceEffectKinds[kForceEffectKindCount];

// Nonzero when the joystick has force feedback.
extern int32_t gForceFeedbackPresent;

constexpr int kForceEffectSlots = 23;
struct ForceEffectSlot {
    int32_t free;                  // 1 free
    HostJoystickEffect* effect;    // the shared effect, or null
    const ForceEffectKind* kind;
    int32_t useCount;              // the handles bound to the slot
};
extern ForceEffectSlot gForceEffectSlots[kForceEffectSlots];

// Program start: every slot free and empty.
void InitForceEffectSlots();
// Program exit: every slot cleared, its effect unloaded and forgotten.
void FreeForceEffectSlots();

// An effect of the kind on X and Y: 1000 microseconds, sample period 1000, gain 100, the
// envelope at full level, the direction polar (hundredths of a degree) and the trigger a
// button (or -1 for none). Null when there is no joystick or the device refuses it.
HostJoystickEffect* CreateSimpleEffect(const ForceEffectKind* kind, int32_t direction, int32_t triggerButton,
                                       int32_t slot = -1);
// A periodic effect on X and Y: waveform 1 sine, 2 sine with phase 9000, 3 square, 4 square
// with phase 18000, 5 triangle, 6 triangle with phase 18000, 7 sawtooth up, 8 sawtooth down;
// sample period 10000 microseconds, gain 10000; times in microseconds, levels 0..10000.
struct PeriodicEffectParams {
    int32_t waveform;
    uint32_t durationUs;
    uint32_t periodUs;
    int32_t direction;
    uint32_t magnitude;
    int32_t offset;
    uint32_t attackTimeUs, attackLevel, fadeTimeUs, fadeLevel;
    int32_t triggerButton;
};
HostJoystickEffect* CreatePeriodicEffect(const PeriodicEffectParams& params, int32_t slot = -1);
// The polar direction alone; E_INVALIDARG without an effect.
HostResult SetEffectDirection(HostJoystickEffect* effect, int32_t direction);

// A handle on a shared effect slot.
class ForceEffect : public PoolObject {
public:
    ForceEffect() = default;
    // Gives up its slot: the last user frees the slot and unloads its effect.
    ~ForceEffect();
    ForceEffect(const ForceEffect&) = delete;
    ForceEffect& operator=(const ForceEffect&) = delete;

    // Binds the handle to shared slot number slot (23 or more binds nothing) with the kind:
    // a slot in use lends its kind and effect, a free one is taken with this kind; a handle
    // without an effect then makes one for the slot. A handle already of the kind is left alone.
    void PlayTableEffect(uint8_t slot, const ForceEffectKind* kind);
    // The slot's periodic effect (the Wraith's jolt: a sine of 0.1 s at full strength at 45
    // degrees, 5 ms of attack and 0.25 s of fade), made when the handle has no effect.
    void CreateTableEffect(uint8_t slot);
    // Plays the effect unless it still plays; a device that lost it is reset, the effect
    // downloaded and started again. Without an effect one of the kind is made and started.
    void Start(int32_t iterations, uint32_t flags);
    void Stop();
    // The polar direction, hundredths of a degree.
    void SetDirection(int32_t direction);

    const ForceEffectKind* m_pKind = nullptr;
    HostJoystickEffect* m_pEffect = nullptr;
    int32_t m_tableSlot = -1;

private:
    // Binds the handle to the slot (giving up the one it had): 1, or 0 when the number is no slot's.
    int Bind(uint8_t slot, const ForceEffectKind* kind);
    void Release();
};
