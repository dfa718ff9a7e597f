// Mines: the land mine (type 16), a charge on the terrain that goes off when anything
// damages it or its life runs out; the tactical nuke (type 8), a mine that only its life sets
// off, with the nuke's pattern; the mine layer (type 7), a flying machine that hovers, spins
// up, tilts and throws mine canisters round it and ends as one last mine under itself; and
// the mine canister (type 70), which flies on a fixed arc to its target point and becomes a
// mine there. A human player's mines are announced to the peers; mines are saved.
#pragma once
#include <cstdint>

#include "weapons/projectile.h"
#include "world/objects/ballisticobject.h"
#include "world/objects/staticobject.h"

class Player;
class WeaponRecord;

constexpr uint8_t kMineSourceLayer = 21;   // the source type of a mine-layer's mines

// The saved-game names of a mine's record among its owner's records.
enum MineRecordSelector : int32_t {
    kMineRecordBase = 0,       // the player's base record
    kMineRecordImperium = 1,   // the Imperium's own (slot 8 only)
    kMineRecordLayer = 2,      // the mine-layer record
    kMineRecordWeapon = 3,     // the player's land-mine weapon record
};

// The record a selector names for the player; null when it has none.
WeaponRecord* MineRecordOf(Player* player, int32_t selector);

// Type 16.
class Mine : public StaticObject {
public:
    Mine(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model);
    explicit Mine(WorldObject* prototype);

    void TakeDamage(WorldObject* attacker, float impactX, float impactY, float impactZ,
                    const Vec3* impactPoint) override;
    void HandleUniverseTick() override;
    void Save(SaveStream& stream) override;
    int Load(SaveStream& stream) override;

    // Lays the mine on the ground at the position with the record; the source type is what
    // laid it. A human player's mine is announced to the peers. 1 when placed.
    virtual int Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                      WeaponRecord* record, uint8_t sourceType);
    using StaticObject::Place;
    // The blast of the record, ground debris and the impact sound; then back to the bank.
    virtual void Detonate();

    WeaponRecord* m_pRecord = nullptr;
    int32_t m_placingTick = 0;
    uint8_t m_sourceType = 0;
};

// Type 8: a mine that only its life sets off, with the nuke's pattern.
class TacticalNuke : public Mine {
public:
    TacticalNuke(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                 Transform* model);
    explicit TacticalNuke(WorldObject* prototype);

    void TakeDamage(WorldObject*, float, float, float, const Vec3*) override {}
    void Detonate() override;
};

// Type 7.
class MineLayer : public BallisticObject {
public:
    MineLayer(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model);
    explicit MineLayer(WorldObject* prototype);

    void TakeDamage(WorldObject* attacker, float impactX, float impactY, float impactZ,
                    const Vec3* impactPoint) override;
    void HandleUniverseTick() override;
    void HitGround(Vec3* scratch) override;
    void Integrate() override;
    void ApplyGravity() override;

    // Sets off from the point for its shooter at the record's speed; the record's life is the
    // number of canisters it throws.
    void Launch(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                WeaponRecord* record, WorldObject* shooter);
    using BallisticObject::Launch;
    // 1 when a canister was thrown, else 0 (a new try next tick).
    int DropCanister();
    // The layer's blast at the point with debris from its model.
    void Detonate(const Vec3& point, WorldObject* hitObject, int hitGround);
    // The record of the canisters it throws and the mines they and it leave: its owner's
    // mine-layer record (a mine's life, not a count of canisters), else its own.
    WeaponRecord* MinesRecord();

    WorldObject* m_pShooter = nullptr;
    uint32_t m_shooterGuid = 0;
    int32_t m_launchTick = 0;
    WeaponRecord* m_pRecord = nullptr;
    int32_t m_lastDropTick = 0;
    int32_t m_minesLaid = 0;
};

// Type 70.
class MineCanister : public Projectile {
public:
    MineCanister(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                 Transform* model);
    explicit MineCanister(WorldObject* prototype);

    void TakeDamage(WorldObject* attacker, float impactX, float impactY, float impactZ,
                    const Vec3* impactPoint) override;
    void UpdateRenderState() override;
    void HitGround(Vec3* normal) override;
    void Integrate() override;
    void ApplyGravity() override;
    int IsExpired() override { return 0; }

    // Thrown from the start to the target; the distance sets its flight time.
    void Launch(uint32_t guid, const Vec3& start, const Vec3& target, float distance, WeaponRecord* record,
                WorldObject* shooter);
    using Projectile::Launch;

    Vec3 m_start = {0.0f, 0.0f, 0.0f};
    Vec3 m_target = {0.0f, 0.0f, 0.0f};
    float m_slope = 0.0f;   // the arc's rise per unit of horizontal distance at the start
};
