// The tank variants: the light tank human players call in (51), the Imperium's light tank
// (50), which fires in volleys with its two sisters while it escorts a heavy tank, and the
// Imperium's swarm heavy tank (52), which calls in three escorts, sends them along a route
// at its target, regroups and repairs them when one is lost and lets them go when the
// target is gone.
#pragma once
#include <cstdint>

#include "units/tank.h"
#include "world/objects/typecodes.h"

class Route;

// A tank on the heavy tank's body under its own type code, with its own halo colour.
template <uint8_t Type, uint8_t HaloKind>
class TankVariant : public TankUnit {
public:
    TankVariant(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres,
                int16_t turretSpheres, int16_t gunSpheres, const Vec3& turretMount, const Vec3& gunOffset,
                const Vec3& gunPivot, Transform* model)
        : TankUnit(Type, halfSize, radius, spheres, hullSpheres, turretSpheres, gunSpheres, turretMount, gunOffset,
                   gunPivot, model)
    {
        SetHaloKind(HaloKind);
    }
    explicit TankVariant(WorldObject* prototype) : TankUnit(Type, prototype) { SetHaloKind(HaloKind); }

private:
    void SetHaloKind(uint8_t kind);
};

// Type 51.
class PlayerLightTank : public TankVariant<kTypeLightTank, 4> {
public:
    using TankVariant::TankVariant;
    void MakeWeapons(Player* owner) override;
};

// Type 50.
class SwarmLightTank : public TankVariant<kTypeSwarmLightTank, 8> {
public:
    using TankVariant::TankVariant;
    void OrderAttack(WorldObject* target) override;
    // Ready when its gun is, and, in formation, only when all three escorts' guns were.
    int IsGunReady(int32_t tick) override;
    void MakeWeapons(Player* owner) override;

    int32_t m_linked = 0;        // one of three escorts in formation
    int32_t m_gunReady = 0;      // its gun was ready at the last IsGunReady
    int32_t m_volleyReady = 0;   // all three escorts were ready (the heavy tank sets it)
};

// The escort states of a swarm heavy tank.
enum : int32_t { kEscortsDeploy = 0, kEscortsFormation = 1, kEscortsRegroup = 2, kEscortsReleased = 3 };
constexpr int kEscortCount = 3;
// Escorts within this x-z distance of the heavy tank have regrouped.
constexpr float kRegroupDistance = 4000.0f;

// Type 52.
class SwarmHeavyTank : public TankVariant<kTypeSwarmHeavyTank, 6> {
public:
    using TankVariant::TankVariant;
    // Deletes both routes and the third gun.
    ~SwarmHeavyTank() override;

    void Destroy(WorldObject* killer) override;
    void Recycle() override;
    // The tank's record, then the third gun's behind a flag.
    void Save(SaveStream& stream) override;
    // The tank's, then the third gun's state; the escorts, routes and target are not saved,
    // so a reloaded heavy tank has let its escorts go.
    int Load(SaveStream& stream) override;
    void Think() override;
    void MakeWeapons(Player* owner) override;

    // The Imperium sends it at the target along the route.
    void StartAssault(WorldObject* target, Route* route);
    // An escort called in for the slot at the heavy tank's position (null when that failed).
    void SpawnEscort(int slot);
    // The escort attacks the target after the route's cells from the chunk nearest to it.
    void DispatchEscort(int slot);
    // The escort comes back along the return route.
    void RecallEscort(int slot);
    // The escort of the slot while it is still the unit stored there, else null.
    SwarmLightTank* Escort(int slot) const;

    Gun* m_pThirdGun = nullptr;
    SwarmLightTank* m_escorts[kEscortCount] = {};
    uint32_t m_escortGuids[kEscortCount] = {};
    Route* m_pRouteOut = nullptr;
    Route* m_pRouteBack = nullptr;
    int32_t m_escortState = kEscortsDeploy;
    WorldObject* m_pAssaultTarget = nullptr;
    uint32_t m_assaultTargetGuid = 0;

private:
    void EscortStep();
    void DeleteRoutesAndThirdGun();
};
