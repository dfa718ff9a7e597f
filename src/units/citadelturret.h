// The citadel tower's gun: a turret on pad 0 of a claimed citadel that its controller
// raises out of the pad over 937 ticks (hit points, stat 1 and armour growing in 30 steps,
// sparks running up and down it), that burns as it is damaged, defends the citadel by
// itself (holding fire at targets behind the citadel's own buildings) and that its owner
// can drive: turning turret and gun with the look controls and firing through the gun
// camera, by time-stamped commands that run on every machine.
#pragma once
#include <cstdint>

#include "units/turret.h"
#include "world/sides/pilotcontrols.h"

class FireEffect;
class Upgrade;

// The rise: 30 steps over 937 ticks; a tower starts with 100 hit points.
constexpr int32_t kTowerRiseSteps = 30;
constexpr int32_t kTowerRiseTicks = 937;
constexpr int32_t kTowerStartHitPoints = 100;
// The driven gun's pitch stays within these.
constexpr int16_t kTowerLowestPitch = -398;
constexpr int16_t kTowerHighestPitch = 199;
// Held control bits of the tower: fire held, the first entry's idle spin.
constexpr uint32_t kTowerFireBit = 0x10000;
constexpr uint32_t kTowerSpinBit = 0x20000;
// Hit points of the raise step s for full hit points m, damage not counted.
int32_t TowerHitPointsAtStep(int32_t fullHitPoints, int32_t step);

class CitadelTurret : public Turret, public PilotControls {
public:
    // A tower without model data (no spheres, no model).
    CitadelTurret();
    CitadelTurret(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres,
                  int16_t turretSpheres, int16_t gunSpheres, const Vec3& turretMount, const Vec3& gunOffset,
                  const Vec3& gunPivot, Transform* model);
    explicit CitadelTurret(WorldObject* prototype);
    ~CitadelTurret() override;

    void UpdateMatrix() override;
    void UpdateWorldPoints() override;
    void UpdateRenderMatrix() override;
    void Recycle() override;
    void HandleUniverseTick() override;
    // The object's own origin.
    Vec3* GetPosition(Vec3* out) override;
    void UpdateRenderState() override;
    int32_t GetMaxHitPoints() override;
    int32_t GetStat1() override;
    int32_t GetArmorClass() override;
    void Speak(int event) override;
    void Save(SaveStream& stream) override;
    // 0 refuses the record: the turret's refusals or a raise step outside 0..30.
    int Load(SaveStream& stream) override;
    void Think() override;
    int32_t GetUnusedParam() override { return 65; }
    int32_t GetScanRange() override { return 10000; }
    int IsFireBlocked() override;
    void MakeWeapons(Player* owner) override;

    // Set on pad 0 by its controller: rising during play, standing at once otherwise.
    int PlaceOnCitadel(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                       Upgrade* owner);
    // Taken away by its controller: back to the bank without telling it.
    void RemoveFromCitadel();
    // Attribute 0 of the owner's tower statistics (upgraded half when upgraded).
    int32_t GetFullHitPoints();
    // The drawn gun pitch and relative turret yaw, as the gun camera shows them.
    void GetGunAngles(int16_t* pitch, int16_t* heading) const;
    // The gun's recoil slide is dropped (the gun camera becomes current).
    void ClearGunKick() { m_recoil = 0.0f; }
    bool IsDriven() const { return (m_unitFlags & kUnitTurretFixed) != 0; }
    bool IsRaised() const { return m_raiseStep >= kTowerRiseSteps; }

    // The controls.
    void ApplyControls(int32_t tickIndex) override;
    void TakeControls() override;      // a driver takes the tower over
    void ReleaseControls() override;   // the driver leaves
    int SendMoveState(int32_t currentTick) override;
    void ExecuteCommand(TickMessage* command) override;
    uint32_t GetOwnerGuid() override { return m_guid; }

    Upgrade* m_pOwningUpgrade = nullptr;   // the tower controller; null once released
    uint32_t m_reserved = 0;
    int32_t m_sparkRising = 0;
    Vec3 m_sparkPoint = {0.0f, 0.0f, 0.0f};
    int16_t m_sparkAngle = 0;
    int32_t m_raiseStartTick = 0;
    int32_t m_raiseStep = kTowerRiseSteps;
    FireEffect* m_pFireA = nullptr;
    Vec3 m_flamePointA = {0.0f, 0.0f, 0.0f};   // the prototype's: hull space; else world
    FireEffect* m_pFireB = nullptr;
    Vec3 m_flamePointB = {0.0f, 0.0f, 0.0f};   // the prototype's: turret space; else world
    int32_t m_fireStartTick = 0;
    uint32_t m_fireLatch = 0;
    float m_savedTurretNode[12] = {};
    float m_savedGunNode[12] = {};
    int16_t m_savedPitch = 0;
    int16_t m_savedRelYaw = 0;
    int32_t m_firstEntry = 1;

private:
    // The flame points' local positions (the prototype's).
    Vec3 m_localFlameA = {0.0f, 0.0f, 0.0f};
    Vec3 m_localFlameB = {0.0f, 0.0f, 0.0f};

    void ComputeFlamePoints();
    void PutOutFires();
    // Both fires by the hit points, every 16 ticks near the camera; smoke from them.
    void UpdateFires();
    void UpdateSparks();
    void UpdateRise();
    // The two sounds of the driver's turn.
    void TurnSounds(int dp, int dy);
    // A voice line of the sound ids (ending with kSoundQueueEnd) for the local player.
    void SpeakLine(const uint16_t* line);
    bool OwnedByLocalPlayer() const;
    // Back to the Wraith when driven; commands dropped; fires out.
    void LeaveCitadel();
    void StoreDrawnPose(int16_t* pitch, int16_t* relYaw, float* turretNode, float* gunNode) const;
    void RestoreDrawnPose(int16_t pitch, int16_t relYaw, const float* turretNode, const float* gunNode);
};
