// The ballistic missile (type 53): fired from a BMS launcher at a point of the map, it climbs,
// levels off at a cruise height, follows the terrain toward a scattered destination and dives
// onto it. Every live missile is in one list, so that anti-missile turrets can find, claim
// and intercept them. Also the unit base's sparks, kept with it.
#pragma once
#include <cstdint>

#include "weapons/missiles.h"

class BallisticMissile : public HeatSeekingMissile {
public:
    enum State { kLaunch = 0, kClimb, kLevelOff, kCruise, kDive, kIntercepted, kDestroy, kStateCount };

    BallisticMissile(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                     Transform* model);
    explicit BallisticMissile(WorldObject* prototype);

    void Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
              WeaponRecord* record, WorldObject* shooter) override;
    // The steering of the state.
    void ApplyGravity() override;
    // The move, then the state changes and the smoke.
    void HandleUniverseTick() override;
    // An intercepted missile's large blast without damage; then back to the bank.
    void Destroy(WorldObject* killer) override;
    void Recycle() override;
    void Save(SaveStream& stream) override;
    int Load(SaveStream& stream) override;

    // Each velocity component (those masked) a step toward the Manhattan direction to the
    // destination at the record's speed.
    void SteerToDestination(float step, bool x, bool y, bool z);
    // The destination spread by chance: far (15000), near (5000) or close (100).
    void ScatterDestination();

    BallisticMissile* m_pNextMissile = nullptr;
    BallisticMissile* m_pPrevMissile = nullptr;
    int32_t m_inList = 0;
    int32_t m_missileState = kLaunch;
    Vec3 m_destination{0.0f, 0.0f, 0.0f};
    int32_t m_interceptTick = 0;
    int32_t m_claimed = 0;
    float m_flightSpeed = 0.0f;
    float m_cruiseHeight = 4000.0f;

private:
    void Link();
    void Unlink();
    // 4000, or the destination's height + 4000 when that is higher.
    void SetCruiseHeight();
};

// The first missile in flight: the head of the list of all live ballistic missiles.
extern BallisticMissile* gBallisticMissiles;

// The first unclaimed missile of the list within the radius (x-z) of the point; null when none.
BallisticMissile* FindBallisticMissileInRange(const Vec3& point, float radius);
// The nearest unclaimed missile within the radius (x-z; 0: the whole world); null when none.
BallisticMissile* FindNearestBallisticMissile(const Vec3& point, float radius);

// A burst of unit sparks at the point, of the size, turned by the fraction of a turn.
void SpawnUnitSparks(float turnFraction, const Vec3& point, float size);
