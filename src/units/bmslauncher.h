// The ballistic missile launcher (type 47): the structure a player calls onto a citadel pad.
// It unfolds, charges (human owners) until one strike is ready for its owner, and on a
// launch turns its turret to the target, raises its arm, fires a salvo of twelve ballistic
// missiles one by one and folds back. Its model is a chain of hull, turret and arm, with
// collision spheres in those three groups.
#pragma once
#include <cstdint>

#include "units/vehiclebase.h"
#include "world/objects/typecodes.h"

class FireEffect;
class Gun;
class ModelNode;

constexpr int16_t kSalvoMissiles = 12;
constexpr int16_t kLaunchStates = 9;

class BmsLauncher : public VehicleBase {
public:
    // A prototype: spheres in hull, turret and arm groups, the turret's offset on the hull,
    // the arm's offset on the turret and its pivot.
    BmsLauncher(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres,
                int16_t turretSpheres, int16_t armSpheres, const Vec3& turretOffset, const Vec3& armOffset,
                const Vec3& armPivot, Transform* model);
    // A clone: the groups, offsets and smoke points of the prototype.
    explicit BmsLauncher(WorldObject* prototype);
    ~BmsLauncher() override;

    void UpdateMatrix() override;
    void UpdateWorldPoints() override;
    void Destroy(WorldObject* killer) override;
    void Recycle() override;
    void HandleUniverseTick() override;
    void UpdateRenderState() override;
    // The charge, the charge needed, then the vehicle's record.
    void Save(SaveStream& stream) override;
    // 0 refuses the saved game: the vehicle's refusals, a charge needed below 0, or a charge
    // outside -1 .. needed + 1.
    int Load(SaveStream& stream) override;
    // The turret's turn in the aiming states, the matrices and the contact damage.
    void Move() override;
    void InterpolateRenderState() override;
    void UpdateRenderMatrix() override;
    void UpdateRenderPoints() override;
    int PlaceForUpgrade(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                        Upgrade* carrier, int snapToGround) override;
    void ReleaseSilently() override;
    const char* GetName() override { return "BMS"; }

    // The owner's strike command: 1 no strike ready or no carrier, 10 no valid target or an
    // allied one, 0 launched (or would be, on a dry run).
    virtual int32_t LaunchAtPlayerTarget(float, float, int dryRun);

    // The Imperium's launch at a point, needing no charge.
    void RequestLaunch(const Vec3& point);
    int32_t GetChargePercentLeft() const;
    // The missile gun of the owner's ballistic missile record.
    void MakeWeapon();
    // One step of the launch state machine.
    void StepLaunch();

    int16_t m_launchState = 0;
    int32_t m_stateDeadline = 0;
    int16_t m_salvoCount = 0;
    int16_t m_launchRequested = 0;
    float m_charge = -1.0f;
    float m_chargeNeeded = 0.0f;
    Vec3 m_targetPoint = {};
    int16_t m_armPitch = 0;
    ModelNode* m_pArmNode = nullptr;
    Matrix34 m_armMatrix{};
    Vec3 m_armOffset = {};
    Matrix34 m_turretMatrix{};
    Vec3 m_turretOffset = {};
    Vec3 m_armPivot = {};
    int16_t m_hullTurretSpheres = 0;
    int16_t m_renderArmPitch = 0;
    int16_t m_turretYaw = 0;
    int16_t m_desiredTurretYaw = 0;
    int16_t m_targetHeading = 0;
    ModelNode* m_pTurretNode = nullptr;
    int16_t m_hullSpheres = 0;
    int16_t m_renderTurretYaw = 0;
    FireEffect* m_pFireA = nullptr;
    Vec3 m_smokeA = {};
    FireEffect* m_pFireB = nullptr;
    Vec3 m_smokeB = {};
    Gun* m_pWeapon = nullptr;

private:
    void Init();
    // The turret 8 units a tick toward its desired yaw.
    void TurnTurret();
    // The turret and arm matrices for a yaw and an arm pitch.
    void BuildPartMatrices(int16_t yaw, int16_t armPitch, Matrix34* turret, Matrix34* arm) const;
    // The yaw, arm pitch and both offsets read back from the nodes after an animation.
    void ReadBackNodes();
    void StartPartAnimations(int32_t duration, int32_t ticksAgo);
    void UpdateFires();
    void PutOutFires();
    // The fires put out, and a ready strike no longer counted with the owner.
    void DropReadyStrike();
    void ThrowPart(ModelNode* node, const Matrix34& world, int firstSphere, int sphereCount, int16_t pitch,
                   bool turret);
};
