// The Wraith. STAND-IN: the state flags the collision queries read, the player's tank as a
// vehicle with its command queue, the selected weapon types the map sets, the energy shield
// it has up, and the turreted form the object bank makes it in, until the Wraith code is
// built.
#pragma once
#include <cstdint>

#include "units/turreted.h"
#include "world/pilotcontrols.h"

class EnergyShield;

constexpr uint32_t kWraithOnGround = 0x20;   // state flag: the drawn state rests on the ground

class WraithUnit : public TurretedUnit, public PilotControls {
public:
    WraithUnit() : TurretedUnit(21) {}
    WraithUnit(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres,
               int16_t turretSpheres, int16_t gunSpheres, const Vec3& turretPivot, const Vec3& gunPivot,
               const Vec3& thirdPivot, Transform* model)
        : TurretedUnit(21, halfSize, radius, spheres, hullSpheres, turretSpheres, gunSpheres, turretPivot, gunPivot,
                       thirdPivot, model)
    {
    }
    explicit WraithUnit(WorldObject* prototype) : TurretedUnit(prototype) {}

    // Runs the commands that are due.
    void HandleUniverseTick() override { RunDueCommands(); }
    void ApplyControls(int32_t) override {}
    int SendMoveState(int32_t) override { return 0; }
    void ExecuteCommand(TickMessage*) override {}
    uint32_t GetOwnerGuid() override { return m_guid; }

    uint32_t m_stateFlags = 0;
    int32_t m_selectedTypes[2] = {0, 1};   // weapon types of fire groups 0 and 1
    EnergyShield* m_pEnergyShield = nullptr;   // the shield it raised, while it is up
};
