// The Wraith. STAND-IN: the state flags the collision queries read, the player's tank as a
// vehicle with its command queue, the selected weapon types the map sets, the energy shield
// it has up, the turreted form the object bank makes it in, the power-triangle settings and
// control mode a mission starts with, and what the player's commands ask of it (its death,
// rebirth, citadel grab, replenishing, the end of its owner's game, the overhead view's
// centring, its turret heading, weapon slots and ammunition), each noted, until the Wraith
// code is built.
#pragma once
#include <cstdint>

#include "units/turreted.h"
#include "world/pilotcontrols.h"

class EnergyShield;
class Weapon;

constexpr int kWraithWeaponSlots = 21;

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

    // Its death once its hit points are gone; a rebirth at the place with the heading
    // (full hit points again); the grab of the citadel it stands in; replenishing its
    // hit points and ammunition; its owner out of the game (the out tick set); the overhead
    // map centred on it.
    void Destroyed() { ++m_deaths; }
    void Rebirth(const Vec3& position, uint16_t heading);
    void GrabCitadel() { ++m_grabs; }
    void Replenish() { ++m_replenishes; }
    void OwnerOut();
    void CentreView() {}
    // The primary weapon's ammunition and its full load.
    int32_t PrimaryAmmunition() const { return m_primaryAmmunition; }
    int32_t PrimaryFullLoad() const { return m_primaryFullLoad; }

    uint32_t m_stateFlags = 0;
    int32_t m_selectedTypes[2] = {0, 1};   // weapon types of fire groups 0 and 1
    EnergyShield* m_pEnergyShield = nullptr;   // the shield it raised, while it is up
    uint16_t m_turretHeading = 0;          // over the hull's heading, 2048ths of a turn
    Weapon* m_pWeapons[kWraithWeaponSlots] = {};   // by weapon type; slots 0..18 the special ones
    Vec3 m_rebirthPosition = {};           // where a plain rebirth puts it
    int32_t m_outTick = -1;                // when its owner left the game, -1 while in
    int32_t m_primaryAmmunition = 0;
    int32_t m_primaryFullLoad = 0;
    int32_t m_deaths = 0;
    int32_t m_rebirths = 0;
    int32_t m_grabs = 0;
    int32_t m_replenishes = 0;
};

// The power triangle: three weights and a 16-bit value; and the Wraith's control mode.
extern float gPowerTriangleWeights[3];
extern int16_t gPowerTriangleValue;
extern int32_t gWraithControlMode;
