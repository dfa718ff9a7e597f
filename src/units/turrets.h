// Turrets. STAND-IN: the turret classes and the BMS launcher in the turreted form the
// object bank makes them in, with their type codes, until the turret code is built.
#pragma once
#include <cstdint>

#include "units/turreted.h"

// The gatling turret (type 26).
class Turret : public TurretedUnit {
public:
    Turret(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres, int16_t turretSpheres,
           int16_t gunSpheres, const Vec3& turretPivot, const Vec3& gunPivot, const Vec3& thirdPivot,
           Transform* model)
        : TurretedUnit(26, halfSize, radius, spheres, hullSpheres, turretSpheres, gunSpheres, turretPivot, gunPivot,
                       thirdPivot, model)
    {
    }
    explicit Turret(WorldObject* prototype) : TurretedUnit(prototype) {}
};

// Type 27.
class SamSite : public TurretedUnit {
public:
    SamSite(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres, int16_t turretSpheres,
            int16_t gunSpheres, const Vec3& turretPivot, const Vec3& gunPivot, const Vec3& thirdPivot,
            Transform* model)
        : TurretedUnit(27, halfSize, radius, spheres, hullSpheres, turretSpheres, gunSpheres, turretPivot, gunPivot,
                       thirdPivot, model)
    {
    }
    explicit SamSite(WorldObject* prototype) : TurretedUnit(prototype) {}
};

// Type 28.
class LightTurret : public TurretedUnit {
public:
    LightTurret(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres, int16_t turretSpheres,
                int16_t gunSpheres, const Vec3& turretPivot, const Vec3& gunPivot, const Vec3& thirdPivot,
                Transform* model)
        : TurretedUnit(28, halfSize, radius, spheres, hullSpheres, turretSpheres, gunSpheres, turretPivot, gunPivot,
                       thirdPivot, model)
    {
    }
    explicit LightTurret(WorldObject* prototype) : TurretedUnit(prototype) {}
};

// Type 29.
class HeavyTurret : public TurretedUnit {
public:
    HeavyTurret(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres, int16_t turretSpheres,
                int16_t gunSpheres, const Vec3& turretPivot, const Vec3& gunPivot, const Vec3& thirdPivot,
                Transform* model)
        : TurretedUnit(29, halfSize, radius, spheres, hullSpheres, turretSpheres, gunSpheres, turretPivot, gunPivot,
                       thirdPivot, model)
    {
    }
    explicit HeavyTurret(WorldObject* prototype) : TurretedUnit(prototype) {}
};

// The ballistic missile launcher (type 47).
class BmsLauncher : public TurretedUnit {
public:
    BmsLauncher(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres, int16_t turretSpheres,
                int16_t gunSpheres, const Vec3& turretPivot, const Vec3& gunPivot, const Vec3& thirdPivot,
                Transform* model)
        : TurretedUnit(47, halfSize, radius, spheres, hullSpheres, turretSpheres, gunSpheres, turretPivot, gunPivot,
                       thirdPivot, model)
    {
    }
    explicit BmsLauncher(WorldObject* prototype) : TurretedUnit(prototype) {}
};
