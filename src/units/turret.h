// The defence turrets: stationary gun units on the tank's body. The hull never moves; the
// turret turns and the gun pitches with the tank's aiming, target choice and firing. A
// called-in turret falls from the sky onto the ground; the Imperium links some turrets to a
// citadel tower (m_towerId). Turret (type 26) is the Gatling and the base of the SAM site
// (27, air targets only), the anti-missile site (28, ballistic missiles only, except for the
// rebels), the heavy turret (29, ground targets only) and the citadel tower's gun.
#pragma once
#include <cstdint>

#include "units/tank.h"
#include "world/objects/typecodes.h"

// The anti-missile site takes at most this many missiles in one window of ticks.
constexpr int32_t kInterceptsPerWindow = 4;
constexpr int32_t kInterceptWindowTicks = 320;
// A called-in turret falls this far a tick and settles this many half heights above the
// ground under its centre.
constexpr float kTurretDropStep = 20.0f;
constexpr float kTurretSettleHalfHeights = 0.45f;
// A human player's SAM site stands this much lower.
constexpr float kHumanSamSink = 360.0f;

class Turret : public TankUnit {
public:
    Turret(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres,
           int16_t turretSpheres, int16_t gunSpheres, const Vec3& turretMount, const Vec3& gunOffset,
           const Vec3& gunPivot, Transform* model)
        : Turret(kTypeTurret, halfSize, radius, spheres, hullSpheres, turretSpheres, gunSpheres, turretMount,
                 gunOffset, gunPivot, model)
    {
    }
    explicit Turret(WorldObject* prototype) : Turret(kTypeTurret, prototype) {}

    int Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll) override;
    // The hull's matrix and points are made once; the turret's and gun's every time.
    void UpdateMatrix() override;
    void UpdateWorldPoints() override;
    void UpdateRenderMatrix() override;
    void UpdateRenderPoints() override;
    void Destroy(WorldObject* killer) override;
    // Leaves its tower's defence list, then the tank's recycle.
    void Recycle() override;
    // The hull's first sphere: where other units aim.
    Vec3* GetPosition(Vec3* out) override;
    void Speak(int) override {}
    void Save(SaveStream& stream) override;
    int Load(SaveStream& stream) override;
    // The drop while in transit, else turret turning; collisions undo the turn.
    void Move() override;
    void Think() override;
    void ReactToAttack(WorldObject* attacker, int32_t damage) override;
    int32_t GetUnusedParam() override { return 55; }
    int32_t GetCaution() override { return 10; }
    void MakeWeapons(Player* owner) override;

    // The position's height becomes the least ground under the whole footprint plus the
    // half height.
    void LowestGroundUnder(Vec3* position, uint16_t heading);

    uint32_t m_towerId = 0;   // the tower whose defence list holds it, 0 none

protected:
    Turret(uint8_t type, const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres,
           int16_t turretSpheres, int16_t gunSpheres, const Vec3& turretMount, const Vec3& gunOffset,
           const Vec3& gunPivot, Transform* model);
    Turret(uint8_t type, WorldObject* prototype);

    // The think of the SAM, anti-missile and heavy sites: targets forgotten when reused,
    // then the turret update; move orders stay but are never acted on.
    void FixedTurretThink();
    // The gun's shot with the turret's yaw, pitch and the hull's roll: 3 when it fired.
    int FireGunAngles();
    // The hull's points (world or drawn) transformed once, then the turret's and gun's.
    void TransformTurretPoints(Vec3* out, const Matrix34& hull, int16_t relYaw, int16_t pitch, float recoil,
                               uint32_t doneFlag);
};

class SamSite : public Turret {
public:
    SamSite(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres,
            int16_t turretSpheres, int16_t gunSpheres, const Vec3& turretMount, const Vec3& gunOffset,
            const Vec3& gunPivot, Transform* model);
    explicit SamSite(WorldObject* prototype);

    void Think() override { FixedTurretThink(); }
    int32_t GetUnusedParam() override { return 90; }
    int32_t GetScanRange() override { return 14000; }
    // Fires; a bomber hit drops one of its missiles.
    void OrderAttack(WorldObject* target) override;
    uint32_t GetTargetFlags() override { return kObjectAirborne; }
    int16_t GetMaxTurretPitch() override { return 28; }
    void MakeWeapons(Player* owner) override;
};

class LightTurret : public Turret {
public:
    LightTurret(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres,
                int16_t turretSpheres, int16_t gunSpheres, const Vec3& turretMount, const Vec3& gunOffset,
                const Vec3& gunPivot, Transform* model)
        : Turret(kTypeLightTurret, halfSize, radius, spheres, hullSpheres, turretSpheres, gunSpheres, turretMount,
                 gunOffset, gunPivot, model)
    {
    }
    explicit LightTurret(WorldObject* prototype) : Turret(kTypeLightTurret, prototype) {}

    void Think() override { FixedTurretThink(); }
    // Every operation below is the overridden one's for the rebels.
    WorldObject* FindTargetInRange(uint32_t flagMask, int needSight) override;
    int32_t GetDamageAgainst(const UnitStats* record, WorldObject* target) override;
    void SweepTurretIdle() override;
    void AimTurretAt(int16_t yaw, int16_t pitch) override;
    // Fires at a ballistic missile and claims it, at most four in a window.
    void OrderAttack(WorldObject* target) override;
    void MakeWeapons(Player* owner) override;
    // The turret's record, then the window of interceptions and the idle aim's pitch.
    void Save(SaveStream& stream) override;
    // 0 refuses the record: a count of interceptions outside 0..4.
    int Load(SaveStream& stream) override;

    int32_t m_interceptWindowStart = 0;
    int32_t m_interceptCount = 0;
    // The idle aim's pitch (its yaw is the saved m_desiredHeading: a turret never drives).
    int16_t m_desiredPitch = 0;

private:
    bool FightsAsGatling() const;
};

class HeavyTurret : public Turret {
public:
    HeavyTurret(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres,
                int16_t turretSpheres, int16_t gunSpheres, const Vec3& turretMount, const Vec3& gunOffset,
                const Vec3& gunPivot, Transform* model);
    explicit HeavyTurret(WorldObject* prototype);

    void Think() override { FixedTurretThink(); }
    void MakeWeapons(Player* owner) override;
};

// Whether the object is one of the four turret classes (types 26-29).
inline bool IsDefenceTurretType(uint8_t type) { return type >= kTypeTurret && type <= kTypeHeavyTurret; }
