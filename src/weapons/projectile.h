// Projectiles: the base of everything a weapon fires (bolts, missiles, grenades, discs) and
// of the weapon objects built on it. A projectile flies straight along its velocity, hands
// its damage to the first object in its way, or meets the ground, and ends in an explosion
// of its weapon record's making; it expires after the record's life. Every machine fires
// the same projectiles from the same commands, under local GUIDs.
#pragma once
#include <cstdint>

#include "world/objects/ballisticobject.h"
#include "world/maths/util3d.h"

class WeaponRecord;

// Projectiles are skipped by other objects' collision queries, are never targets, and sit
// in grid layer 1.
constexpr uint32_t kProjectileFlags = 0x4 | 0x400 | 0x800 | 0x1000000;

class Projectile : public BallisticObject {
public:
    Projectile();
    explicit Projectile(WorldObject* prototype);
    Projectile(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
               Transform* model);

    // Any touch ends the projectile: it detonates at the point and goes back to the bank.
    void TakeDamage(WorldObject* attacker, float impactX, float impactY, float impactZ,
                    const Vec3* impactPoint) override;
    // The first object around the position it touches becomes its one contact; itself, its
    // shooter and the objects its kind passes through are skipped.
    int HandleCollisions(const Vec3& position) override;
    // One tick: fly, expire or leave the world, touch, meet the ground.
    void Move() override;
    int IsBelowGround(Vec3* normal) override { return TouchesGround(normal); }
    // A splash on water-like ground, else a detonation; then back to the bank.
    void HitGround(Vec3* normal) override;
    // Projectiles fly straight; classes that steer put their steering here.
    void ApplyGravity() override {}

    // Launches the projectile for the shooter with the record's speed along its forward axis.
    virtual void Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                      WeaponRecord* record, WorldObject* shooter);
    // The explosion of the record at the point, riding the object hit (none for the ground).
    virtual void Detonate(const Vec3& point, WorldObject* hitObject, int hitGround);
    // The same explosion with the blast damage given (the record is left as it is).
    void DetonateWithBlast(const Vec3& point, WorldObject* hitObject, int hitGround, int32_t blastDamage);
    // True once the tick is past launch + the record's life.
    virtual int IsExpired();
    // Heading and pitch along the velocity; roll kept.
    virtual void OrientToVelocity();
    // The record's damage, four times it while the damage boost is on for a shot of the
    // local player.
    virtual int32_t GetDamage();
    // Hooks after the explosion was started.
    virtual void OnGroundImpact(const Vec3& point) {}
    virtual void OnObjectImpact(const Vec3& point) {}

    // The nine points of the box (lower corners, lower face centre, upper corners): the first
    // below the terrain gives the terrain normal there and 1; a point at the terrain height
    // counts as above.
    virtual int TouchesGround(Vec3* normal);

    // The record's damage kind, speed and life; 0 without a record.
    int32_t GetDamageKind() const;
    float GetSpeed() const;
    int32_t GetLife() const;

    WorldObject* m_pShooter = nullptr;   // may be null
    uint32_t m_shooterGuid = 0;          // the shooter's GUID at firing
    int32_t m_launchTick = 0;
    WeaponRecord* m_pRecord = nullptr;
};

// The object that fired a damaging object (flag 0x4), or null; null for any other object.
WorldObject* GetShooter(const WorldObject& damagingObject);
// The shooter's GUID as the damaging object stored it at launch; 0 for any other object.
uint32_t GetShooterGuid(const WorldObject& damagingObject);

// The variant of the laser projectile (type 0) that the weapon code keeps.
extern uint16_t gLaserVariant;
