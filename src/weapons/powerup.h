// Power-ups (type 69): a bonus hovering 100 units above the terrain for the Wraith to collect
// (lives, health, money, a weapon boost, a special weapon boost, or a squad of units). It
// turns slowly and bobs; it may arrive falling from the sky, spinning; a timed one teleports
// away when its life span has passed. What the Wraith gains is the Wraith's own business.
#pragma once
#include <cstdint>

#include "world/objects/ballisticobject.h"

class BuiltMeshNode;
class ModelNode;

constexpr int kPowerupModels = 10;
constexpr int kPowerupMaxSpheres = 20;

enum PowerupKind : int32_t {
    kPowerupLives = 0,
    kPowerupHealth = 1,
    kPowerupMoney = 2,
    kPowerupWeaponBoost = 3,
    kPowerupSpecialWeaponBoost = 4,
    kPowerupSoldiers = 5,
    kPowerupTanks = 6,
    kPowerupAavs = 7,
    kPowerupBombers = 8,
    kPowerupLightTanks = 9,
};

// State flags.
constexpr uint8_t kPowerupFalling = 0x1;
constexpr uint8_t kPowerupTimed = 0x2;

// The amount a kind carries when asked for the value.
int32_t PowerupAmount(int32_t kind, int32_t asked);

class Powerup : public BallisticObject {
public:
    explicit Powerup(BuiltMeshNode* mesh);
    explicit Powerup(WorldObject* prototype);
    ~Powerup() override;

    void UpdateMatrix() override;
    void Recycle() override;
    int CollideWith(WorldObject* other, Vec3* contact) override;
    void TakeDamage(WorldObject* attacker, float impactX, float impactY, float impactZ,
                    const Vec3* impactPoint) override;
    void HandleUniverseTick() override;
    void UpdateRenderState() override;
    int IsBelowGround(Vec3*) override { return 0; }
    void HitGround(Vec3*) override {}

    // Starts the power-up of the kind (0..9) at the point's x and z; 1 when started. A kind
    // outside 0..9 is refused: the power-up goes back to the bank and 0 is returned.
    int Start(uint32_t guid, const Vec3& point, int32_t kind, int32_t amount, uint8_t stateFlags);
    // Copies the kind's mesh and spheres (at most 20).
    void SetModel(ModelNode* mesh, const CollisionSphere* spheres, int32_t sphereCount);

    int32_t m_kind = 0;
    int32_t m_amount = 0;
    uint8_t m_state = 0;
    int32_t m_landingTick = 0;
    float m_restingHeight = 0.0f;
    uint16_t m_spinRate = 0;
    float m_bobAmplitude = 0.0f;
    uint16_t m_bobRate = 0;
};

// A weapon power-up's model with the data it was loaded with.
struct PowerupModel {
    float halfSize[3];
    float radius;
    CollisionSphere* spheres;
    int32_t sphereCount;
    ModelNode* model;
};
extern PowerupModel gPowerupModels[kPowerupModels];

// Loads the model of power-up kind 0..9 unless it is there; 1 when it is.
int LoadPowerupModel(int index);
// Deletes the ten models and their data.
void FreePowerupModels();
