// Flashes. STAND-IN: the flash effect (type 73) with its envelope state, and the tracking
// flash (type 74) that follows an object, as the object bank makes them (no arguments),
// until the flash code is built.
#pragma once
#include <cstdint>

#include "weapons/effectobject.h"

class WorldObject;

constexpr uint32_t kFlashDelay = 1;
constexpr uint32_t kFlashSustain = 3;
constexpr uint32_t kFlashDecay = 4;

class FlashEffect : public EffectObject {
public:
    FlashEffect() { m_type = 73; }
    explicit FlashEffect(EffectObject* prototype) : EffectObject(prototype) {}

    // Starts the envelope at the position after the delay.
    virtual void Start(const Vec3& position, int32_t delay, int32_t flashIndex);
    // One step of the envelope; 1 while it runs.
    virtual int Update(int32_t effectTick, int32_t elapsed);

    uint32_t m_state = 0;   // 1 delay, 2 attack, 3 sustain, 4 decay, 0 finished
    int32_t m_timer = 0;
    uint8_t m_hold = 0;
    float m_rate = 0.0f;
    float m_alpha = 0.0f;
};

class TrackingFlash : public FlashEffect {
public:
    TrackingFlash() { m_type = 74; }
    explicit TrackingFlash(EffectObject* prototype) : FlashEffect(prototype) {}

    // Keeps the flash on its target.
    virtual void Follow();

    WorldObject* m_pTarget = nullptr;
    Vec3 m_offset = {};
    uint32_t m_targetGuid = 0;
};
