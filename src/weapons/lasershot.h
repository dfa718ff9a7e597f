// The laser bolt (type 0): flies straight, spins as it is drawn, carries the beam parts of
// its model, leaves a spark trail behind a heavy turret's bolts and splashes on water.
#pragma once
#include <cstdint>

#include "weapons/projectile.h"

struct ParticleBurstDesc;

class LaserShot : public Projectile {
public:
    // A prototype with its beam parts (owned) at their offsets (3 floats each, copied).
    LaserShot(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model,
              int32_t partCount, Transform** parts, const float* offsets);
    // A clone: its own copies of the prototype's beam parts.
    explicit LaserShot(WorldObject* prototype);
    ~LaserShot() override;

    void Move() override;
    // Every ground hit goes through the detonation, which splashes on water and lava.
    void HitGround(Vec3* normal) override;
    void Detonate(const Vec3& point, WorldObject* hitObject, int hitGround) override;
    // The bolt is drawn rolled by 128 a tick run.
    void UpdateRenderMatrix() override;
    void UpdateRenderState() override;

    static constexpr int kMaxBeamParts = 4;
    int32_t m_partCount = 0;
    Transform* m_pParts[kMaxBeamParts] = {};
    Vec3 m_partOffsets[kMaxBeamParts] = {};
};

// The spark trail of a heavy turret's bolt for the owner slot (the Imperium's or the others').
const ParticleBurstDesc& HeavyTurretTrail(int ownerSlot);
