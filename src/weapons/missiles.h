// Homing missiles and the recon probe. A heat-seeking missile searches the grid cells ahead
// of it for an enemy it can see and bends its velocity toward it each tick; the Cupid,
// Shrike, Marauder and Tomahawk missiles change how they pick a target, turn and move. They
// all end in the missile landing (ground debris, then a blast unless on water or lava) and
// the missile detonation (the record's blast, with a crater mark on the ground).
#pragma once
#include <cstdint>

#include "weapons/projectile.h"

// Flag of a missile that searches without the angular cone (the Shrike, the level-2 Marauder).
constexpr uint32_t kMissileWideSearch = 0x10000;
// Timer and homing time of a missile that never searches and steers its whole life.
constexpr int32_t kHomingForever = 0xfffffff;
constexpr int32_t kHomingHeld = 0xffffff;

class HeatSeekingMissile : public Projectile {
public:
    HeatSeekingMissile(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                       Transform* model);
    explicit HeatSeekingMissile(WorldObject* prototype);

    // The homing set-up: the target by shooter, the homing time, the extra Jaeger missiles.
    void Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
              WeaponRecord* record, WorldObject* shooter) override;
    // The steering of the tick (before the integration).
    void ApplyGravity() override { Steer(); }
    // Orient along the velocity, then move.
    void Integrate() override;
    // The missile landing.
    void HitGround(Vec3* normal) override;
    // A ground blast leaves a crater mark of size 64.
    void OnGroundImpact(const Vec3& point) override;
    // The move, then the smoke trail of a human player's missile.
    void HandleUniverseTick() override;

    // Drop a reused target, search when due, steer toward the target; nothing once the
    // homing time is over.
    void Steer();
    // The best target of one grid cell so far (cells outside the grid change nothing).
    void BestTargetInCell(int cellX, int cellZ, WorldObject** best, float* bestDistance);

    int32_t m_searchCellX = -1, m_searchCellZ = -1;
    WorldObject* m_pTarget = nullptr;
    Vec3 m_aimPoint{0.0f, 0.0f, 0.0f};
    Vec3 m_previousPosition{0.0f, 0.0f, 0.0f};
    uint32_t m_targetGuid = 0;
    int32_t m_searchTimer = 0;
    int32_t m_homingTime = 0;
    float m_turnRate = 1.0f;
    int32_t m_state = 0;   // the split or phase state of the Cupid, Shrike and Marauder

protected:
    // The steps of Steer once the homing time allows it: drop, search, steer.
    void HomeOnTarget();
    void SearchForTarget();
    void SteerTowardTarget();
    // Keeps the target and its GUID and takes its aim point.
    void TakeTarget(WorldObject* target, uint32_t guid);
    // Orient, then position += velocity.
    void OrientAndMove();
};

// The grid direction (dx, dz) a missile of the heading searches toward.
void MissileSearchDirection(int heading, int* dx, int* dz);
// The landing of missiles, the probe and the discharge: ground debris, then unless on water
// or lava the blast on the ground; then back to the bank.
void MissileLanding(Projectile* missile);

// Type 15: splits into three on its first move.
class CupidMissile : public HeatSeekingMissile {
public:
    CupidMissile(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                 Transform* model);
    explicit CupidMissile(WorldObject* prototype) : HeatSeekingMissile(prototype) {}
    void Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
              WeaponRecord* record, WorldObject* shooter) override;
    void ApplyGravity() override;
    void Integrate() override;
    void HandleUniverseTick() override { Move(); }
};

// Type 13: wide search, turn rate 4, slower without a target and faster with one.
class HelixMissile : public HeatSeekingMissile {
public:
    HelixMissile(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                 Transform* model);
    explicit HelixMissile(WorldObject* prototype) : HeatSeekingMissile(prototype) {}
    void Integrate() override;
    void HandleUniverseTick() override;
};

// Type 4: climbs, brakes, splits into more missiles by tech level and homes on random targets.
class HiveMissile : public HeatSeekingMissile {
public:
    HiveMissile(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                Transform* model);
    explicit HiveMissile(WorldObject* prototype) : HeatSeekingMissile(prototype) {}
    void Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
              WeaponRecord* record, WorldObject* shooter) override;
    void ApplyGravity() override;
    void Integrate() override;
    void HandleUniverseTick() override { Move(); }

    // A target near a random point within 3000 of the missile.
    void PickRandomTarget();

private:
    void Split();
};

// Type 9: the shooter's or the player's target, turn rate 5, a double smoke trail.
class TomahawkMissile : public HeatSeekingMissile {
public:
    TomahawkMissile(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                    Transform* model);
    explicit TomahawkMissile(WorldObject* prototype) : HeatSeekingMissile(prototype) {}
    void Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
              WeaponRecord* record, WorldObject* shooter) override;
    void HandleUniverseTick() override;
};

// Type 11: flies 2800 above the terrain, climbing ahead of rising ground, reveals the
// overhead map around it, and can be shot down.
class ReconProbe : public HeatSeekingMissile {
public:
    ReconProbe(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
               Transform* model);
    explicit ReconProbe(WorldObject* prototype) : HeatSeekingMissile(prototype) {}
    void Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
              WeaponRecord* record, WorldObject* shooter) override;
    void ApplyGravity() override;
    void Integrate() override { OrientAndMove(); }
    void HandleUniverseTick() override;
    void TakeDamage(WorldObject* attacker, float impactX, float impactY, float impactZ,
                    const Vec3* impactPoint) override;
};

// The nearest enemy object (unit, pad building, building or ground hitter) to the point in
// the 3 x 3 grid cells around it, within sqrt(1.024e9) in x-z; null when none.
WorldObject* FindNearestEnemy(const Vec3& point, uint32_t ownerGuid);
