// Infantry (type 22): a unit drawn as sprites in one of four looks, running in eight
// headings, firing a primary and a secondary gun (resolved at once when no human tank is
// near to watch), lying down to plant a mine the first time the structure it attacks hits
// it, run over by a fast Wraith, dying as a falling sprite or as gibs, and walking in while
// it is teleported in.
#pragma once
#include <cstdint>

#include "world/objects/typecodes.h"
#include "world/units/unit.h"

class Gun;
class SequenceModel;

// The soldier's sprite sequences.
enum : int {
    kSoldierRun = 0,
    kSoldierFire = 1,
    kSoldierDown = 2,
    kSoldierCrawl = 3,
    kSoldierUp = 4,
    kSoldierStand = 5,
    kSoldierDie = 6,
};
// A hold lasts this long: the mine goes down 24 ticks before its end.
constexpr int32_t kSoldierHoldTicks = 208;
// The fire sequence's ticks a pass; the shot leaves 5 before its end.
constexpr int32_t kSoldierFireTicks = 15;

class Soldier : public Unit {
public:
    Soldier(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, SequenceModel* model);
    explicit Soldier(WorldObject* prototype);
    ~Soldier() override;

    int16_t GetPose() override;
    int Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll) override;
    void UpdateMatrix() override;
    void UpdateWorldPoints() override;
    void Destroy(WorldObject* killer) override;
    void Recycle() override;
    void TakeDamage(WorldObject* attacker, float velocityX, float velocityY, float velocityZ,
                    const Vec3* impactPoint) override;
    void Speak(int event) override;
    void Save(SaveStream& stream) override;
    // 0 refuses the saved game: the unit's refusals, a pose outside 2-4, a weapon choice
    // outside 0-1, a negative charge count.
    int Load(SaveStream& stream) override;
    void UpdateRenderMatrix() override;
    void UpdateRenderPoints() override;

    void DoGuardActive() override;
    void DoAttack() override;
    void DoAttackRange() override;
    void DoRabbleAdd() override;
    void StepHolding() override;
    void StepAttacking() override;
    void StepState7() override;
    int32_t GetUnusedParam() override { return 70; }   // accuracy, percent
    int32_t GetBoldness() override { return 70; }      // fire chance, percent
    int32_t GetCaution() override { return 60; }
    // Only points more than twice the radius inside the world.
    void OrderMoveTo(float x, float z) override;
    void OrderAttack(WorldObject* target) override;
    void OrderHold() override;
    uint32_t GetTargetFlags() override { return 0x8000; }
    int32_t GetDamageAgainst(const UnitStats* record, WorldObject* target) override;

    // The target of the current order when it is of the kind and the soldier is idle; null
    // otherwise, the order finished when it is of another kind or has lost its target.
    WorldObject* IdleOrderTarget(int32_t kind);
    void SetAim(int heading, int pitch);
    void PlayRunSequence();
    void PlayFireSequence();
    void PlayStandSequence();
    void PlayDownSequence();
    void MakeWeapons(Player* owner);

    int32_t m_actionDeadline = 0;
    int32_t m_reserved = 0;
    int16_t m_aimPitch = 0;
    int16_t m_chargesLeft = 0;
    uint8_t m_pose = 2;
    int32_t m_weaponChoice = 0;
    Gun* m_pPrimaryGun = nullptr;
    Gun* m_pSecondaryGun = nullptr;
    // The arrival walk's start and steps.
    Vec3 m_walkStart = {};
    int32_t m_walkSteps = 0;

private:
    void Select(int sequence);
    void DeleteGuns();
    void PlantMine();
    void RunOff();
    void ApproachByPath(WorldObject* target, float range);
    void Gibs(bool fromWraith);
};
