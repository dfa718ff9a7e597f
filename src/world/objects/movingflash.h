// The moving flash (type 75): a flash that stays on an object or a point and lets go of its
// sustain when a flag its starter owns drops to 0. The object bank makes it as a flash and
// gives it these operations.
#pragma once
#include <cstdint>

#include "weapons/flash.h"

class WorldObject;

class MovingFlashEffect : public FlashEffect {
public:
    MovingFlashEffect() : m_pFollowed(nullptr), m_point{}, m_word(0), m_pFlag(nullptr) { m_type = 75; }
    // A clone: the flash's clone and the four fields of the prototype.
    explicit MovingFlashEffect(EffectObject* prototype);

    // Also forgets what it followed.
    void Start(const Vec3& position, int32_t delay, int32_t flashIndex) override;
    // From sustain to decay once the flag has become 0, then the flash's step.
    int Update(int32_t effectTick, int32_t elapsed) override;
    // Keeps the flash on the followed object, or on the point.
    void Follow();

    WorldObject* m_pFollowed;
    Vec3 m_point;
    int16_t m_word;
    const uint8_t* m_pFlag;
};
