// Tanks. STAND-IN: the tank classes in the turreted form the object bank makes them in,
// with their type codes, until the unit code is built.
#pragma once
#include <cstdint>

#include "units/turreted.h"

// The heavy tank (type 23); the bank sets its light-halo colour per clone.
class TankUnit : public TurretedUnit {
public:
    TankUnit(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres, int16_t turretSpheres,
             int16_t gunSpheres, const Vec3& turretPivot, const Vec3& gunPivot, const Vec3& thirdPivot,
             Transform* model)
        : TurretedUnit(23, halfSize, radius, spheres, hullSpheres, turretSpheres, gunSpheres, turretPivot, gunPivot,
                       thirdPivot, model)
    {
    }
    explicit TankUnit(WorldObject* prototype) : TurretedUnit(prototype) {}
};

// Type 50.
class SwarmLightTank : public TurretedUnit {
public:
    SwarmLightTank(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres, int16_t turretSpheres,
                   int16_t gunSpheres, const Vec3& turretPivot, const Vec3& gunPivot, const Vec3& thirdPivot,
                   Transform* model)
        : TurretedUnit(50, halfSize, radius, spheres, hullSpheres, turretSpheres, gunSpheres, turretPivot, gunPivot,
                       thirdPivot, model)
    {
    }
    explicit SwarmLightTank(WorldObject* prototype) : TurretedUnit(prototype) {}
};

// Type 51.
class PlayerLightTank : public TurretedUnit {
public:
    PlayerLightTank(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres, int16_t turretSpheres,
                    int16_t gunSpheres, const Vec3& turretPivot, const Vec3& gunPivot, const Vec3& thirdPivot,
                    Transform* model)
        : TurretedUnit(51, halfSize, radius, spheres, hullSpheres, turretSpheres, gunSpheres, turretPivot, gunPivot,
                       thirdPivot, model)
    {
    }
    explicit PlayerLightTank(WorldObject* prototype) : TurretedUnit(prototype) {}
};

// Type 52.
class SwarmHeavyTank : public TurretedUnit {
public:
    SwarmHeavyTank(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres, int16_t turretSpheres,
                   int16_t gunSpheres, const Vec3& turretPivot, const Vec3& gunPivot, const Vec3& thirdPivot,
                   Transform* model)
        : TurretedUnit(52, halfSize, radius, spheres, hullSpheres, turretSpheres, gunSpheres, turretPivot, gunPivot,
                       thirdPivot, model)
    {
    }
    explicit SwarmHeavyTank(WorldObject* prototype) : TurretedUnit(prototype) {}
};
