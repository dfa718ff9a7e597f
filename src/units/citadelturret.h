// The citadel turret. STAND-IN: the tower's gun as a vehicle its owner drives, made by the
// object bank in the turreted form, with its rise and its gun's heading, until the turret
// code is built.
#pragma once
#include "units/turreted.h"
#include "world/pilotcontrols.h"

class CitadelTurret : public TurretedUnit, public PilotControls {
public:
    CitadelTurret() : TurretedUnit(30) {}
    CitadelTurret(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres,
                  int16_t turretSpheres, int16_t gunSpheres, const Vec3& turretPivot, const Vec3& gunPivot,
                  const Vec3& thirdPivot, Transform* model)
        : TurretedUnit(30, halfSize, radius, spheres, hullSpheres, turretSpheres, gunSpheres, turretPivot, gunPivot,
                       thirdPivot, model)
    {
    }
    explicit CitadelTurret(WorldObject* prototype) : TurretedUnit(prototype) {}

    void ApplyControls(int32_t) override {}
    int SendMoveState(int32_t) override { return 0; }
    void ExecuteCommand(TickMessage*) override {}
    uint32_t GetOwnerGuid() override { return m_guid; }

    int32_t m_buildStage = 30;    // counts up to 30 while the tower rises; 30: ready
    uint16_t m_gunHeading = 0;    // the gun's heading over the turret's, 2048ths of a turn
};
