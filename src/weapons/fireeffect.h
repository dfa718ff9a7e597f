// Fires (type 59): an animated flame sprite standing on a burning building, vehicle or
// wreck. It grows from nothing to its full size in 20 ticks with its foot on the ground,
// burns for its duration or until told, and shrinks back to nothing in 20 ticks. The fire
// art is made when the object bank first makes the fire prototype and freed with the bank.
#pragma once
#include <cstdint>

#include "weapons/effectobject.h"

class BillboardModel;

// The fire art "fire", once; and its release.
void InitFireArt();
void FreeFireArt();

constexpr int32_t kFireGrowing = 0;
constexpr int32_t kFireBurning = 1;
constexpr int32_t kFireShrinking = 2;
constexpr int32_t kFireOut = 3;
constexpr int32_t kFireBurnsUntilTold = -1;

class FireEffect : public EffectObject {
public:
    // The prototype, on its billboard model; both forms give the billboard the fire option.
    explicit FireEffect(BillboardModel* model);
    explicit FireEffect(EffectObject* prototype);

    // Growing at the point to the width and height, burning for the duration in ticks (the
    // growth counts toward it; -1 burns until told); 0 (back to its free list) outside the
    // world, and the caller adds a started fire to the active list.
    int Start(const Vec3& position, float width, float height, int32_t duration);
    // Shrinks over the next 20 ticks and goes out.
    void BurnDown();
    // Out: a live fire recycles at once; one already recycled only takes the state.
    void Extinguish();
    void Tick() override;

    int32_t m_state = kFireGrowing;
    int32_t m_step = 0;              // 0..20
    float m_width = 0.0f;            // full size, world units
    float m_height = 0.0f;
    float m_centreHeight = 0.0f;     // the start's y + height / 2
    int32_t m_duration = 0;          // ticks left

private:
    // The flame at step / 20 of its size, its foot where it started.
    void Scale();
};
