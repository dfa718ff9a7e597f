// The bomber's ordnance: plain ballistic bodies, not projectiles. A bomb falls under its own
// drag and gravity and explodes with the bomber's statistics; a bomber missile flies
// straight for a short time trailing smoke and vanishes on any touch.
#pragma once
#include <cstdint>

#include "world/objects/ballisticobject.h"

// Type 64 (models "wbo1" and "wka1", by the bomber's upgrade).
class BomberBomb : public BallisticObject {
public:
    BomberBomb(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model);
    explicit BomberBomb(WorldObject* prototype) : BallisticObject(prototype) {}

    void Launch(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll, float vx,
                float vy, float vz, int16_t headingRate, int16_t pitchRate, int16_t rollRate, WorldObject* shooter);
    // Drag: vx and vz a unit toward 0, then gravity of 1.
    void ApplyGravity() override;
    void TakeDamage(WorldObject* attacker, float impactX, float impactY, float impactZ,
                    const Vec3* impactPoint) override;
    void HitGround(Vec3* scratch) override;
    // The bomb's blast at the point with the bomber's (upgraded) statistics.
    void Explode(const Vec3& point);

    WorldObject* m_pShooter = nullptr;
    uint32_t m_shooterGuid = 0;
};

// Type 68 (models "wms1" and "wpu1").
class BomberMissile : public BallisticObject {
public:
    BomberMissile(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                  Transform* model);
    explicit BomberMissile(WorldObject* prototype) : BallisticObject(prototype) {}

    void Launch(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll, float vx,
                float vy, float vz, int16_t headingRate, int16_t pitchRate, int16_t rollRate, WorldObject* shooter);
    void ApplyGravity() override {}
    // Gone 96 ticks after launch; smoke on every fourth tick, then the move.
    void HandleUniverseTick() override;
    void TakeDamage(WorldObject* attacker, float impactX, float impactY, float impactZ,
                    const Vec3* impactPoint) override;
    void HitGround(Vec3*) override { Recycle(); }

    int32_t m_launchTick = 0;
    WorldObject* m_pShooter = nullptr;
    uint32_t m_shooterGuid = 0;
};
