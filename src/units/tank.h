// The tank: a hull that drives over the terrain, a turret that turns on it and a gun that
// pitches in the turret, each with its part of the model and its own collision spheres
// (hull first, then turret, then gun). The heavy tank (type 23) is this class; the light and
// swarm tanks derive from it. The body, matrices, destruction, voices and saved record live
// in tank.cpp, the turret's aiming and firing in tankaim.cpp, the driving and the order
// handlers in tankdrive.cpp.
#pragma once
#include <cstdint>

#include "world/units/unit.h"

class Gun;
class ModelNode;
class Player;
class WeaponRecord;

// The tank's own object flags: a unit that hits air and ground, with the marks every tank
// carries (0x200 is what the turrets look for on a target).
constexpr uint32_t kTankObjectFlags = 0x3248;
// Bit 0 of the unit flags: the turret keeps its relative yaw (the citadel tower) and a
// collision does not undo the step.
constexpr uint8_t kUnitTurretFixed = 0x1;

constexpr int16_t kTankMinTurretPitch = -512;
constexpr int16_t kTankMaxTurretPitch = 256;
// A guard's circling refreshes 300 ticks and up to 504 more after the previous refresh.
constexpr int32_t kFirstCircleRefreshDelay = 300;
constexpr int32_t kLastCircleRefreshDelay = kFirstCircleRefreshDelay + 0x1F8;

// The wreckage variant for a flung model part: the first size class (20, 20), (55, 55),
// (126, 220) that its vertex and face counts both fit, else 3.
int WreckVariant(const ModelNode* node);
// A model node's 3 x 4 matrix and the world form.
void MatrixFromNode(Matrix34* out, const float m[12]);
void MatrixToNode(float m[12], const Matrix34& in);

// Eases the unit's pitch and roll a sixth of the way toward the attitude of the ground under
// its centre and its four bottom corners (local points, turned by its heading).
void TiltOverTerrain(Unit* unit, const Vec3 corners[4]);

class TankUnit : public Unit {
public:
    // A prototype from the turreted model: the spheres are the hull's, the turret's and the
    // gun's in that order; the turret node is the first child of the model's root, the gun
    // node the first child of the turret node.
    TankUnit(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres,
             int16_t turretSpheres, int16_t gunSpheres, const Vec3& turretMount, const Vec3& gunOffset,
             const Vec3& gunPivot, Transform* model);
    // A clone: the sphere split, the three points and the hull corners of the prototype.
    explicit TankUnit(WorldObject* prototype);
    // Deletes both guns.
    ~TankUnit() override;

    // World object and mobile object operations.
    int Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll) override;
    void UpdateMatrix() override;
    void UpdateWorldPoints() override;
    void Destroy(WorldObject* killer) override;
    void Recycle() override;
    void UpdateRenderState() override;
    void Speak(int event) override;
    void Save(SaveStream& stream) override;
    // 0 refuses the saved game: the unit's own refusals, or a turret angle, aim offset, spread
    // or point the tank could not have had.
    int Load(SaveStream& stream) override;
    void RelinkAfterLoad() override;
    void Move() override;
    void InterpolateRenderState() override;
    void UpdateRenderMatrix() override;
    void UpdateRenderPoints() override;

    // Unit operations.
    void Think() override;
    void DoGuardActive() override;                 // the guard handler: sweep, then the unit's
    void DoAttack() override;                      // ATTACK
    void DoAttackRange() override;                 // ATTACK_RANGE
    void DoHide() override;                        // HIDE
    void DoRabbleAdd() override;                   // RABBLE_ADD: rising out of the ground
    void StepMoving() override;                    // the driving step: terrain following
    void StepState7() override;                    // rising from the ground
    void UpdateOrderTarget() override;             // the guard circle
    void ArrivedAtGuardPoint() override;           // the guard retreat point
    int32_t GetUnusedParam() override { return 35; }
    int32_t GetBoldness() override { return 60; }  // the threshold of ranged sidesteps and hiding
    float GetUnusedFactor() override { return 0.25f; }
    void BeginOrder() override;                    // the unit's, then the tank's set-up by kind
    void OrderMoveTo(float x, float z) override;   // move vector and desired heading
    void OrderAttack(WorldObject* target) override;   // fires the primary gun
    void OrderEngage(int32_t priority, WorldObject* target) override;
    void EngageByGuid(int32_t priority, uint32_t guid) override;   // engaging at a player's word
    void GiveMoveOrder(int32_t priority, const Vec3& point) override;
    // The unit's target order by GUID goes through this one.
    void GiveTargetOrder(int32_t priority, WorldObject* object) override;

    // The operations a tank adds, in their fixed order.
    virtual void SpareTurretOperation(int32_t) {}   // tanks never call it; the tower does
    // The primary gun's last firing plus its record's reload is not after the tick.
    virtual int IsGunReady(int32_t tick);
    virtual void UpdateTurret();
    virtual void TurnTurret();
    virtual void TurnHullToHeading();
    virtual int16_t GetMinTurretPitch() { return kTankMinTurretPitch; }
    virtual int16_t GetMaxTurretPitch() { return kTankMaxTurretPitch; }
    // Attribute 6 (7) of the owner's record of the type, the upgraded half when upgraded;
    // 10 without an owner.
    virtual int16_t GetTurretYawRate();
    virtual int16_t GetTurretPitchRate();
    // Random idle aim, only while a human player's tank is near.
    virtual void SweepTurretIdle();
    virtual void AimTurretAt(int16_t yaw, int16_t pitch);
    virtual void SetTurretTurn(float yawDirection, float pitchDirection);
    virtual void SetTurretAngles(int16_t yaw, int16_t pitch);
    virtual void UpdateTurretRelativeYaw();
    // Nonzero vetoes the automatic primary fire.
    virtual int IsFireBlocked() { return 0; }
    virtual void ResetTurretState();
    // Both guns anew from the owner's weapon records: the heavy tank's table.
    virtual void MakeWeapons(Player* owner);

    // The stand-off distance of ATTACK: the tank's reach plus both radii.
    float StandOffDistance(const WorldObject& target) const;
    // ATTACK without a view of the target: a firing position, or a step toward the target.
    void ApproachUnseenTarget();
    // The gun's world matrix: hull x turret x gun.
    void GunWorldMatrix(Matrix34* out) const;

    ModelNode* m_pGunNode = nullptr;
    ModelNode* m_pTurretNode = nullptr;
    WorldObject* m_pSpareRef = nullptr;
    uint32_t m_spareRefGuid = 0;
    int16_t m_turretYaw = 0;          // world angle 0..2047
    int16_t m_turretPitch = 0;
    int16_t m_renderTurretPitch = 0;
    int16_t m_turretRelYaw = 0;       // relative to the hull
    int16_t m_renderTurretRelYaw = 0;
    Matrix34 m_gunMatrix{};           // in turret space
    Matrix34 m_turretMatrix{};        // in hull space
    Vec3 m_gunOffset{};
    Vec3 m_turretMount{};
    Vec3 m_gunPivot{};
    int16_t m_turretSphereEnd = 0;
    int16_t m_hullSphereCount = 0;
    int32_t m_lastFireTime = 0;       // frame tick of the last firing of either gun
    float m_recoil = 0.0f;
    int32_t m_turretActive = 1;
    float m_pitchTurn = 0.0f;         // -1, 0 or +1
    float m_yawTurn = 0.0f;           // +1 decreases the yaw, -1 increases it
    int32_t m_halfStep = 0;
    WorldObject* m_pLeadTarget = nullptr;
    uint32_t m_leadTargetGuid = 0;    // between a load and the relink
    Vec3 m_leadTargetPos{};
    int32_t m_leadTargetTick = 0;
    int16_t m_aimYawOffset = 0;       // during the idle sweep: the sweep's yaw
    int16_t m_aimPitchOffset = 0;     // during the idle sweep: the sweep's pitch
    int16_t m_farYawSpread = 0, m_farPitchSpread = 0, m_nearYawSpread = 0, m_nearPitchSpread = 0;
    int16_t m_sweepYawSpan = 0, m_sweepPitchSpan = 0;
    int16_t m_sweepStartYaw = 0, m_sweepStartPitch = 0;
    Gun* m_pPrimaryGun = nullptr;
    Gun* m_pSecondaryGun = nullptr;   // may be null
    int16_t m_desiredHeading = 0;
    int32_t m_riseSound = -1;         // the rumble's voice, -1 none
    int32_t m_recoilTicks = 15;
    float m_recoilLength = 100.0f;
    float m_recoilReturn = 20.0f / 3.0f;
    Vec3 m_hullCorners[4]{};
    int32_t* m_pPartCounts = nullptr;       // per variant: attached parts thrown on death
    DebrisPart** m_pPartRecords = nullptr;
    Vec3 m_guardPoint{};
    Vec3 m_circlePoint{};
    int32_t m_circleSide = 0;
    int32_t m_circleRefreshTick = 0;
    int32_t m_retreatSet = 0;
    int32_t m_strafeSide = 0;
    int32_t m_lastRangedSwitch = 0;   // tick of the last switch from ATTACK to ATTACK_RANGE

protected:
    // The derived tanks: the same constructors under their own type code.
    TankUnit(uint8_t type, const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres,
             int16_t turretSpheres, int16_t gunSpheres, const Vec3& turretMount, const Vec3& gunOffset,
             const Vec3& gunPivot, Transform* model);
    TankUnit(uint8_t type, WorldObject* prototype);

    // One weapon of MakeWeapons' tables: a gun on the variant's muzzles (the gun's origin
    // without any), or null when the record is missing or memory runs out. A gun on two
    // muzzles alternates them unless alternate is 0 (then both fire at once).
    Gun* MakeGun(WorldObject* ownerUnit, int16_t variant, WeaponRecord* record, uint16_t sound, int32_t burst,
                 int32_t interval, int randomBurst, int alternate = 1);
    void DeleteGuns();
    // The record of a weapon-record slot, the upgraded one (slot + 1) when the tank is upgraded.
    WeaponRecord* OwnerRecord(Player* owner, int slot, bool boosted);

    // The turret and gun matrices for a relative yaw and pitch over a hull matrix; the gun
    // slides back by the recoil.
    void BuildPartMatrices(const Matrix34& hull, int16_t relativeYaw, int16_t pitch, float recoil,
                           Matrix34* turret, Matrix34* gun) const;
    // The turret and the gun flung off as two wreckage pieces.
    void ThrowTurretAndGun(WorldObject* killer);
    // The drawn pose of the frame (interpolated in a network game, else the simulated one,
    // turret included), then the render matrices and points.
    void UpdateDrawnPose();

private:
    void TakeModelNodes();
    void SetTypeTables(uint8_t type);
    // Sphere centres by hull, hull x turret and hull x turret x gun.
    void TransformSpheres(Vec3* out, const Matrix34& hull, const Matrix34& turret, const Matrix34& gun) const;
    // One wreckage piece of the turret (part 0) or the gun (part 1).
    void ThrowPart(ModelNode* node, const Matrix34& world, int firstSphere, int sphereCount, WorldObject* killer,
                   bool turret);
    // The turret step's pieces.
    void DrawAimOffsets(float d, float range);
    void ConsiderSecondaryWeapon();
    // Route cells of the local pathfinder from the target to the tank pushed as MOVE_TO orders;
    // 0 when the search failed (and the order is finished).
    int RouteTowardTarget(WorldObject* target);
    // The tilt of the hull over the terrain under its centre and corners.
    void TiltToTerrain();
    // Rising and surfacing sounds.
    void StopRiseSound();
};
