// Thrown and dropped shots: the mortar grenade that splits into fragments, the anti-matter
// disc that skips along the ground, the anvil dropped onto its target, and the neuro cannon
// ball that shrinks over its life.
#pragma once
#include <cstdint>

#include "weapons/projectile.h"

class SequenceModel;

// Type 2: lobbed with spin, falls, bursts into three fragments and each of those into one.
class ShrapnelGrenade : public Projectile {
public:
    ShrapnelGrenade(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                    Transform* model);
    explicit ShrapnelGrenade(WorldObject* prototype) : Projectile(prototype) {}

    void Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
              WeaponRecord* record, WorldObject* shooter) override;
    void ApplyGravity() override;
    // Position += velocity; the angles turn by their spins (0..2047).
    void Integrate() override;
    void HandleUniverseTick() override;
    // Debris, then unless on water or lava the blast and the split; back to the bank.
    void HitGround(Vec3* normal) override;
    void TakeDamage(WorldObject* attacker, float impactX, float impactY, float impactZ,
                    const Vec3* impactPoint) override;

    // The fragments of one more generation (3 from 2 generations left, 1 from 1, none from 0).
    void Split();

    int32_t m_generations = 0;
};

// Type 18: spins, drags and bounces ever lower.
class DiscShot : public Projectile {
public:
    DiscShot(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model);
    explicit DiscShot(WorldObject* prototype) : Projectile(prototype) {}

    void Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
              WeaponRecord* record, WorldObject* shooter) override;
    void ApplyGravity() override;

    float m_bounceEnergy = 0.0f;
    int32_t m_bounces = 0;
};

// Type 19: falls from 5000 above onto its target, crushing what it touches, and stays as a
// wreck.
class AnvilShot : public Projectile {
public:
    AnvilShot(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model);
    explicit AnvilShot(WorldObject* prototype) : Projectile(prototype) {}

    void Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
              WeaponRecord* record, WorldObject* shooter) override;
    void Move() override;
    // Explodes at the contact and keeps falling.
    void TakeDamage(WorldObject* attacker, float impactX, float impactY, float impactZ,
                    const Vec3* impactPoint) override;
    // Turns into a wreck where it lands.
    void HitGround(Vec3* normal) override;

    WorldObject* m_pTarget = nullptr;
    uint32_t m_targetGuid = 0;
    int32_t m_lastBurstTick = 0;
};

// The wreck variant that holds a mesh of the vertex and face counts (3 when none does).
int AnvilWreckVariant(int vertices, int faces);

// Type 20: a sprite ball whose size and reach shrink to nothing over its life.
class MindGunShot : public Projectile {
public:
    MindGunShot(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                SequenceModel* model);
    explicit MindGunShot(WorldObject* prototype);

    void Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
              WeaponRecord* record, WorldObject* shooter) override;
    void HandleUniverseTick() override;

    float m_baseSize = 0.0f;
};

// The world size of a sprite model's first sequence, and the model pointed back at the object.
float TakeSpriteModel(WorldObject* object);
