// The citadel turret. STAND-IN: the tower's gun as a vehicle its owner drives, made by the
// object bank in the turreted form, with its carried and immediate placements on a citadel
// pad (the rise of the tower is not built: it stands at full strength), its quiet removal,
// the report of its loss to its controller and the spark members its landing sets, until
// the turret code is built.
#pragma once
#include "units/turreted.h"
#include "world/sides/pilotcontrols.h"

class Upgrade;

class CitadelTurret : public TurretedUnit, public PilotControls {
public:
    CitadelTurret() : TurretedUnit(30) { m_flags |= kObjectBuilding; }
    CitadelTurret(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres,
                  int16_t turretSpheres, int16_t gunSpheres, const Vec3& turretPivot, const Vec3& gunPivot,
                  const Vec3& thirdPivot, Transform* model)
        : TurretedUnit(30, halfSize, radius, spheres, hullSpheres, turretSpheres, gunSpheres, turretPivot, gunPivot,
                       thirdPivot, model)
    {
        m_flags |= kObjectBuilding;
    }
    explicit CitadelTurret(WorldObject* prototype) : TurretedUnit(prototype) { m_flags |= kObjectBuilding; }

    void ApplyControls(int32_t) override {}
    int SendMoveState(int32_t) override { return 0; }
    void ExecuteCommand(TickMessage*) override {}
    uint32_t GetOwnerGuid() override { return m_guid; }
    // Reports the loss to the controller, which clears the pad.
    void Recycle() override;

    // Placed where its ship holds it, for the controller.
    int PlaceCarried(uint32_t guid, const Vec3& position, uint16_t heading, Upgrade* owner);
    // Placed standing on its pad, for the controller.
    int PlaceAtOnce(uint32_t guid, const Vec3& position, uint16_t heading, Upgrade* owner);
    // Back to the bank without telling the controller.
    void RemoveFromCitadel();

    Upgrade* m_pOwningUpgrade = nullptr;   // also called m_owningUpgrae
    Vec3 m_sparkPoint = {0.0f, 0.0f, 0.0f};
    int32_t m_sparkRising = 0;

    int32_t m_buildStage = 30;    // counts up to 30 while the tower rises; 30: ready
    uint16_t m_gunHeading = 0;    // the gun's heading over the turret's, 2048ths of a turn
};
