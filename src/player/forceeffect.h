// Force-feedback effects. STAND-IN: the effect a weapon record owns, its binding to a
// shared slot, its direction, its start and stop, and whether a force-feedback stick is
// present, until the force-feedback code is built. It drives no device; it keeps what it was asked.
#pragma once
#include <cstdint>

#include "platform/newnew.h"

struct ForceEffectKind;

// Nonzero when the joystick has force feedback; none here.
extern int32_t gForceFeedbackPresent;

// One effect made on the stick for a weapon; destroying it releases the effect.
class ForceEffect : public PoolObject {
public:
    virtual ~ForceEffect() = default;

    // Binds the handle to shared slot number slot with the effect kind.
    void PlayTableEffect(uint8_t slot, const ForceEffectKind* kind)
    {
        m_tableSlot = slot;
        m_pKind = kind;
    }
    void Start(int32_t iterations, uint32_t flags) { ++m_starts; }
    // The direction of the effect, hundredths of a degree.
    void SetDirection(int32_t direction) { m_direction = direction; }
    void Stop() { ++m_stops; }

    int32_t m_tableSlot = -1;
    const ForceEffectKind* m_pKind = nullptr;
    int32_t m_starts = 0;
    int32_t m_stops = 0;
    int32_t m_direction = 0;
};
