// The Wraith: the player's armoured command tank, object type 21. Every human player has one
// for the whole mission. It is a unit driven through its vehicle controls: the local
// machine moves the drawn state from the held controls, sends the drawn state that differs
// from the world state as a move-state command for the current tick, and every machine
// applies that command at its tick; everything else the player does reaches it as a
// time-stamped command. It is drawn and collides as three rigid parts (body, turret turning
// on it, gun pitching on the turret) and fires the selected weapons of its two fire groups.
#pragma once
#include <cstdint>

#include "world/sides/pilotcontrols.h"
#include "world/units/unit.h"

class EnergyShield;
class ForceEffect;
class ModelNode;
class RigidBody;
class Weapon;
class WorldObject;

constexpr int kWraithWeaponSlots = 21;
constexpr int kWraithRingPoints = 32;

// State flags.
constexpr uint32_t kWraithTeleporting = 0x01;       // controls rest until TANK_TELEPORT
constexpr uint32_t kWraithSendTeleport = 0x02;      // the next move state goes as TANK_TELEPORT
constexpr uint32_t kWraithTurretLocked = 0x04;      // the turret points forward
constexpr uint32_t kWraithHalfDamage = 0x08;        // hits take a quarter (at least 1)
constexpr uint32_t kWraithCollided = 0x10;          // the drawn state collided in the last step
constexpr uint32_t kWraithOnGround = 0x20;          // the drawn state rests on the ground

// The held bits of the two fire groups.
constexpr uint32_t kWraithFire1 = 0x10000;
constexpr uint32_t kWraithFire2 = 0x20000;

// The world-object flag the prototype adds.
constexpr uint32_t kObjectWraithPrototype = 0x8;

// A remote Wraith's drawn position reaches a new move state over this many ticks.
extern int32_t gMoveSmoothingTicks;
// The half sizes of the last Wraith prototype made, 100 added to the height: its height is
// the hover height H of the driving model.
extern float gWraithHoverExtents[3];
// The depth value at which the Wraith no longer moves through liquid: -128 x 0.91.
extern float gWraithWadeLimit;
// Hidden chat commands: 1 keeps the local Wraith at full hit points, 2 also quadruples its
// gravity and landing speed and multiplies its thrust and speed limit by 8.
extern int32_t gGodModeLevel;
// Nonzero: every Wraith's weapons are refilled each tick.
extern int32_t gUnlimitedAmmo;

// Added to the local Wraith's side lean on every hit and negated after each, so that
// consecutive hits rock it to alternate sides; 10 at every mission start.
extern int16_t gHitLeanJolt;
// The kind-4 power-up's weapon choice when no carried weapon was found: types 0 and 1 are
// refilled instead.
constexpr int kNoPowerupWeapon = 0;

// The power triangle's three weights and value, and the Wraith's control mode: what a
// mission starts with.
extern float gPowerTriangleWeights[3];
extern int16_t gPowerTriangleValue;
extern int32_t gWraithControlMode;

class WraithUnit : public Unit, public PilotControls {
public:
    // A Wraith without model data (tests and tools): no points, no nodes.
    WraithUnit();
    // The prototype: the points are body, turret and gun groups in that order; the first
    // pivot is the turret's, then the gun matrix's offset, then the gun's pitch pivot.
    WraithUnit(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t bodyPoints,
               int16_t turretPoints, int16_t gunPoints, const Vec3& turretPivot, const Vec3& gunOffset,
               const Vec3& gunPivot, Transform* model);
    // A pooled clone.
    explicit WraithUnit(WorldObject* prototype);
    // Deletes its weapons, its rigid body and force effect, and returns its queued commands.
    ~WraithUnit() override;

    // The world-object and unit operations the Wraith replaces.
    int Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll) override;
    void UpdateMatrix() override;
    void UpdateWorldPoints() override;
    // The Wraith is never returned to the bank during a mission.
    void Recycle() override {}
    void BuildBoundingBox() override;
    // Every contact: hits, running over a small swarm tank, teleporters, power-ups and
    // artifacts. The velocity is the other object's when it is ballistic.
    void TakeDamage(WorldObject* other, float velocityX, float velocityY, float velocityZ,
                    const Vec3* contactPoint) override;
    // The visible destruction: sound, kill credit, debris and the shell, turret and gun
    // pieces; only on the owner's machine or while a received kill is applied.
    void Destroy(WorldObject* attacker) override;
    void HandleUniverseTick() override;
    void UpdateRenderState() override;
    // The unit's state, a tagged mask of the carried weapon types, each carried weapon's
    // record in type order, then the two selected types.
    void Save(SaveStream& stream) override;
    // 0 refuses the saved game: the unit's state refused, a mask naming a type past 20, a
    // selected type outside 0..20, or a failed stream. A record of a type the Wraith does not
    // carry now is read and passed over, so the stream stays in step.
    int Load(SaveStream& stream) override;
    // The drawn state the controls drive on from becomes the world state, as a restored
    // Wraith has it: no lean or smoothing left, resting on the ground when the place lies on
    // it. Loading ends with it, and a saved mission drives on from it.
    void DriveOnFromWorldState();
    WorldObject* FindColliderFiltered(const Vec3& previousPosition, Vec3* contact, WorldObject* candidate) override;
    WorldObject* FindCollider(const Vec3& previousPosition, Vec3* contact) override;
    void UpdateRenderMatrix() override;
    void UpdateRenderPoints() override;
    // The Wraith keeps no cached movement statistics.
    void CacheMovementStats() override {}

    // The operations the Wraith adds.
    virtual int TestClimbBlocked(const Vec3& previousDrawnPosition);
    virtual int TestTerrainWall();
    virtual void StepMotion();
    virtual void ApplyDriveControls();
    virtual void StartDeathCamera();

    // Its vehicle controls.
    void ApplyControls(int32_t tick) override;
    int SendMoveState(int32_t tick) override;
    void ExecuteCommand(TickMessage* command) override;
    // The command owner: the Wraith's GUID (also called GetCommandOwner).
    uint32_t GetOwnerGuid() override { return m_guid; }

    // Move states.
    void ApplyMoveState(TickMessage* command);
    // 1, or 0 when a contact destroyed the Wraith.
    int SettleMoveState();
    // A multiplayer tick without a move state.
    void ResettleInPlace();
    // The weapon's fire result; during a speed burst the shot flies faster by the burst ratio.
    int FireWeapon(Weapon* weapon, const Matrix34& muzzleFrame);

    // Commands.
    void PowerShiftOn();
    void PowerShiftOff();
    void LockTurret();
    void FreeTurret();

    // Drawn state and small operations.
    int16_t GetLeanRoll() const;
    // Also called CentreView.
    void CentreTurret();
    void MoveDrawnStateTo(const Vec3& point);
    void Park();
    int IgnoresCollision(WorldObject* other);
    int FindTerrainWallNormal(Vec3* normal);
    // The height the drawn state rests at on the ground under it, and the ground's normal;
    // with pushOffWalls, a slope too steep to stand on pushes the velocity off it.
    float GroundUnder(Vec3* normal, bool pushOffWalls);

    // Through a teleporter: a departure blast, then the jump flash to the destination (a
    // free spot near it, or where the Wraith stands when the destination lies outside the
    // world or nothing near it is free).
    void TeleportTo(float destinationX, float destinationZ);
    // The hit's force-feedback jolt, direction in hundredths of a degree.
    void JoltForceFeedback(int32_t direction);

    // Death and rebirth.
    void LoseHitPoints(int32_t damage, WorldObject* attacker);
    // Less than 80 units above its resting height over the ground under it.
    int IsOnGround();
    // The state change of death: weapons freed, control handed to the death camera.
    void Destroyed();
    // Group 0, 1, or 2 for both.
    void StopContinuousWeapons(int group);
    // Placed again at the point or the nearest free ring point around it, armed anew; the
    // ammunition of types 12-20 it had at death is given back.
    void Rebirth(const Vec3& position, uint16_t heading);

    // Citadels.
    void GrabCitadel();
    void Replenish();
    // The missiles' ammunition + n, at most the full load; an unlimited weapon is left alone.
    void AddMissiles(int32_t n);
    // A power-up another machine's copy of this Wraith collected. chosenType is kind 4's
    // weapon as the owner's machine chose it (kNoPowerupWeapon: none was carried).
    virtual void ApplyRemotePowerup(int32_t kind, int32_t amount, int32_t chosenType);

    // Its owner out of the game: the death tick set, so it explodes and is destroyed.
    void OwnerOut();
    // The main cannon's ammunition and its full load (0 without a cannon).
    int32_t PrimaryAmmunition() const;
    int32_t PrimaryFullLoad() const;

    // The drawn body, turret and gun frames (each relative to the one before), as the model
    // nodes get them.
    void DrawnFrames(Matrix34* body, Matrix34* turret, Matrix34* gun) const;

    // Sets the eight extrapolators to the world state; the Wraith keeps none (nothing would
    // read them), so there is nothing to set.
    void ResetExtrapolators() {}

    // Whether this is the local player's Wraith.
    bool IsLocalWraith() const;
    // The weapon of a carried type 0..20, else null.
    Weapon* WeaponOfType(int type) const;
    // Muzzle k (1 or 2) of a weapon type on this Wraith's model variant.
    void GetMuzzle(int type, int k, Vec3* out) const;

    Vec3 m_contactCorners[4];
    Vec3 m_velocity;                 // drawn-state velocity a tick
    int16_t m_turnRate;
    int16_t m_headingChange;
    int16_t m_prevDrawnHeading;
    int16_t m_prevHeadingChange;
    int16_t m_headingAcceleration;
    Vec3 m_lastMovement;             // made by the last applied move state
    int16_t m_lastHeadingMovement;
    Vec3 m_prevPosition;             // world position at the start of this tick
    int16_t m_prevHeading;
    RigidBody* m_pRigidBody;         // owned
    Matrix34 m_incrementMatrix;      // the rigid body's step
    Weapon* m_pSelectedWeapons[2];   // fire group 0 (button 1) and 1 (button 2)
    Weapon* m_pWeapons[kWraithWeaponSlots];   // owned, by weapon type; type 0 the cannon
    Weapon* m_pTwinCannon;           // owned
    Weapon* m_pHeldShieldWeapon;     // held slot 0: owned, waiting to be unlocked
    Weapon* m_pHeldStageWeapon;      // held slot 1
    int32_t m_selectedTypes[2];      // weapon types of fire groups 0 and 1
    WorldObject* m_pActiveSpline;    // the type-14 projectile in flight
    WorldObject* m_pActiveFlame;     // the type-17 projectile in flight
    EnergyShield* m_pEnergyShield;   // the active shield, while it is up
    int32_t m_shieldEnergy;          // hit points drained into the raised shield
    int16_t m_gunPitch;
    int16_t m_drawnGunPitch;
    ModelNode* m_pGunNode;           // the turret node's first child
    int16_t m_gunPointStart;
    Matrix34 m_gunMatrix;
    Vec3 m_gunOffset;
    int16_t m_turretYaw;
    int16_t m_drawnTurretYaw;
    ModelNode* m_pTurretNode;        // the model root's first child
    int16_t m_turretPointStart;
    Matrix34 m_turretMatrix;
    Vec3 m_turretPivot;
    Vec3 m_gunPivot;
    int16_t m_gunPitchOffset;
    int32_t m_kickTick;              // gLastRunTick of the last firing of a kicking weapon
    float m_gunKick;                 // 100 after such a firing, down to 0 in 15 ticks
    int16_t m_sideLean;
    int16_t m_foreLean;
    int16_t m_smoothedRoll;
    Matrix34 m_bodyOrientation;      // columns lateral, up, forward
    Vec3 m_groundNormal;
    uint8_t m_powerShift;
    int32_t m_energyDrained;
    uint8_t m_powerShiftReleased;
    float m_speedFactor;
    float m_armourFactor;
    float m_twinFactor;
    float m_enginePitch;
    int32_t m_moveStateTick;
    uint32_t m_stateFlags;
    int16_t m_idleTicks;
    int16_t m_turnTicks;
    Vec3 m_lastSafePosition;
    int32_t m_ammunitionAtDeath[kWraithWeaponSlots];
    Vec3 m_ring[kWraithRingPoints];
    float m_tractionSlopeScale;
    float m_speedSlopeScale;
    int32_t m_deathTick;             // -1 while the owner plays (also called the out tick)
    Vec3 m_rebirthPosition;          // where its first placement put it: a plain rebirth's place
    uint8_t m_hasRebirthPosition;
    Vec3 m_smoothingCorrection;
    int32_t m_smoothingTicksLeft;
    Vec3 m_scratchVertices[3];       // the terrain triangle of the wall tests
    CollisionFace m_scratchTriangle;
    ForceEffect* m_pForceEffect;     // owned; only with force feedback
    int32_t m_fire1StartTick;
    int32_t m_fire2StartTick;
    uint32_t m_tappedTriggers;       // fire bits pressed and released within one tick
    uint8_t m_cameraMode;            // the camera mode last reported

private:
    // The defaults every constructor sets.
    void InitWraith();
    void BuildRing();
    // The held slot 0 or 1.
    Weapon*& HeldSlot(int slot) { return slot == 0 ? m_pHeldShieldWeapon : m_pHeldStageWeapon; }
    // Group 1's weapon fallback and the select command a local Wraith issues for it.
    void FallBackWeapon(int group);
    void SelectType(int group, int type);
    // Terrain and depth under a point.
    float GroundLevelAt(float x, float z) const;
    // The matrix product world x turret x gun.
    void MuzzleFrame(Matrix34* out) const;
    // The gun tilt of the camera-mode rule for a frame of body x turret.
    int GunTilt(const Matrix34& bodyTurret, bool chaseCamera) const;
    // A power-up's effect and its line-0 text: the owner's machine's rule, or (remote) the
    // rule of a copy another machine reported it to.
    void ApplyPowerup(int32_t kind, int32_t amount, int32_t chosenType, bool remote);
    // Kind 4's weapon: a carried type 2..20 drawn with the host's generator, else
    // kNoPowerupWeapon.
    int32_t ChoosePowerupWeapon() const;
    // The ground-level point of the ring search at (x, z), or false outside the world.
    bool RingCandidate(float x, float z, Vec3* out) const;
    // Rebuilds the drawn matrices, points and the corner and box transforms.
    void RebuildDrawnState();
    // Deletes every weapon object.
    void DeleteWeapons();
    // The drawn copies take the world state.
    void DrawnFromWorld();
    // The first object of the nine cells around the drawn state that the Wraith touches and
    // does not ignore, other than skipped; checkpoints told and passed when asked.
    WorldObject* ScanForCollider(const Vec3& previousPosition, Vec3* contact, WorldObject* skipped,
                                 bool passCheckpoints);
};

// A power-up report from another machine: the Wraith of the player in that slot, while it
// lives, gets the power-up. A slot, player or kind outside the game's (0..9) is dropped.
void ProcessPowerup(int32_t slot, int32_t kind, int32_t amount, int32_t chosenType);
