// Turreted units and buildings. STAND-IN: the aim heights that aiming at a flagged object
// adds, and the model data of the turreted form (spheres in hull, turret and gun groups,
// the pivots) that the object bank hands to tanks, turrets and the Wraith, until the
// turreted classes are built.
#pragma once
#include <cstdint>

#include "world/units/unit.h"

class WorldObject;

// The sum of the object's two aim-height fields; there are no turreted classes yet, so 0.
float GetAimHeights(const WorldObject& object);

class TurretedUnit : public Unit {
public:
    // An object without model data, all groups empty.
    explicit TurretedUnit(uint8_t type);
    // A prototype: the spheres are hull, turret and gun groups in that order.
    TurretedUnit(uint8_t type, const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres,
                 int16_t turretSpheres, int16_t gunSpheres, const Vec3& turretPivot, const Vec3& gunPivot,
                 const Vec3& thirdPivot, Transform* model);
    // A clone: the groups and pivots of the prototype.
    explicit TurretedUnit(WorldObject* prototype);

    int16_t m_hullSpheres;
    int16_t m_turretSpheres;
    int16_t m_gunSpheres;
    Vec3 m_turretPivot;
    Vec3 m_gunPivot;
    Vec3 m_thirdPivot;
};

// A turreted class that differs from its siblings only by its type code.
template <uint8_t Type>
class TurretedUnitOf : public TurretedUnit {
public:
    TurretedUnitOf(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres,
                   int16_t turretSpheres, int16_t gunSpheres, const Vec3& turretPivot, const Vec3& gunPivot,
                   const Vec3& thirdPivot, Transform* model)
        : TurretedUnit(Type, halfSize, radius, spheres, hullSpheres, turretSpheres, gunSpheres, turretPivot, gunPivot,
                       thirdPivot, model)
    {
    }
    explicit TurretedUnitOf(WorldObject* prototype) : TurretedUnit(prototype) {}
};
