// Debris sprites (type 65): pieces a breaking object or a blast throws, on a billboard of
// one of the three debris art sets. A piece flies under gravity, bounces off the ground a
// given number of times (losing most of its upward speed, nudged sideways) and then
// vanishes or, lingering, rests for 90 ticks; over water or lava it sinks, with a splash
// when asked.
#pragma once
#include <cstdint>

#include "weapons/effectobject.h"
#include "world/objects/typecodes.h"

class BillboardModel;
class Sequence;

// Piece flags.
constexpr uint8_t kDebrisLinger = 0x1;    // rests on the ground instead of vanishing
constexpr uint8_t kDebrisResting = 0x2;
constexpr uint8_t kDebrisSplash = 0x4;    // splashes when it falls into a water-like cell
constexpr uint8_t kDebrisTurned = 0x8;    // the sprite turned about the vertical by the angle

constexpr uint16_t kNoBounceSound = 0xFFFF;
constexpr int32_t kDebrisRestTicks = 90;

class DebrisSprite : public EffectObject {
public:
    explicit DebrisSprite(BillboardModel* model);
    explicit DebrisSprite(EffectObject* prototype) : EffectObject(prototype) {}

    // Starts the piece at the position with the art (at its own size for size 0), a random
    // mirror, the animation from now, and the velocity; no bounce sound. 0 (the piece back
    // on its free list) outside the world; the caller then does not add it to the list.
    int Launch(const Vec3& position, uint16_t angle, Sequence* art, float size, float vx, float vy, float vz,
               int32_t bounces, uint32_t sourceGuid, uint8_t flags);
    int LaunchPlain(const Vec3& position, Sequence* art, float size, float vx, float vy, float vz, int32_t bounces,
                    uint32_t sourceGuid, uint8_t flags)
    {
        return Launch(position, 0, art, size, vx, vy, vz, bounces, sourceGuid, flags);
    }
    void SetBounceSound(uint16_t sound) { m_bounceSound = sound; }

    // Bounces and source cleared, then back to the free list.
    void Recycle() override;
    // With the turned flag the matrix turns about the vertical by the angle.
    void UpdateTransform(int full) override;
    // A resting piece waits out its rest; a flying one moves.
    void Tick() override;
    // Touching the ground at height g: sinks in a water-like cell, else bounces, rests or
    // vanishes.
    virtual void HitGround(float ground);
    // One tick of flight; recycled at the world's edge.
    virtual void Move();

    int32_t m_bouncesLeft = 0;
    uint16_t m_bounceSound = kNoBounceSound;
    uint32_t m_sourceGuid = 0;
    uint8_t m_flags = 0;
    int32_t m_restTick = 0;
    uint16_t m_angle = 0;
    Vec3 m_velocity = {};
};

// The three debris art sets: 0 ground debris ("ea01", "chnk" in snow levels), 1 shattered
// objects ("da01", "db01", "dc01"), 2 infantry remains ("chunk"). Loaded with the first
// debris prototype, freed when the bank is cleared.
void LoadDebrisArt();
void FreeDebrisArt();
// 3, 3, 5 for sets 0, 1, 2; 0 otherwise.
int32_t DebrisArtCount(int32_t set);
// Sequence i of the set; null outside it or before the art is loaded.
Sequence* GetDebrisArt(int32_t set, int32_t i);
