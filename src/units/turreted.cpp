// STAND-IN until the turreted classes are built.
#include "units/turreted.h"

float GetAimHeights(const WorldObject&) { return 0.0f; }

TurretedUnit::TurretedUnit(uint8_t type)
    : m_hullSpheres(0), m_turretSpheres(0), m_gunSpheres(0), m_turretPivot{}, m_gunPivot{}, m_thirdPivot{}
{
    m_type = type;
}

TurretedUnit::TurretedUnit(uint8_t type, const float halfSize[3], float radius, CollisionSphere* spheres,
                           int16_t hullSpheres, int16_t turretSpheres, int16_t gunSpheres, const Vec3& turretPivot,
                           const Vec3& gunPivot, const Vec3& thirdPivot, Transform* model)
    : Unit(halfSize, radius, spheres, int16_t(hullSpheres + turretSpheres + gunSpheres), model),
      m_hullSpheres(hullSpheres), m_turretSpheres(turretSpheres), m_gunSpheres(gunSpheres),
      m_turretPivot(turretPivot), m_gunPivot(gunPivot), m_thirdPivot(thirdPivot)
{
    m_type = type;
}

TurretedUnit::TurretedUnit(WorldObject* prototype) : Unit(prototype)
{
    auto* source = static_cast<TurretedUnit*>(prototype);
    m_hullSpheres = source->m_hullSpheres;
    m_turretSpheres = source->m_turretSpheres;
    m_gunSpheres = source->m_gunSpheres;
    m_turretPivot = source->m_turretPivot;
    m_gunPivot = source->m_gunPivot;
    m_thirdPivot = source->m_thirdPivot;
}
