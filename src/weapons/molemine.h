// The mole mine (type 6): a burrowing mine that runs along the ground 50 units above the
// terrain under a hump of earth, homes on a target and blows up when it runs into a unit or
// a building, or when its life ends. The prototype owns the blade model; each clone draws
// its own copy. The hump model "wmm1" is loaded once for every mole.
#pragma once
#include <cstdint>

#include "weapons/projectile.h"

class BuiltMeshNode;
class ModelNode;

class MoleMine : public Projectile {
public:
    // The blades sit at the offset (x, y, z) from the body; none without a blade model.
    MoleMine(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model,
             Transform* blades, int32_t bladeX, int32_t bladeY, int32_t bladeZ);
    explicit MoleMine(WorldObject* prototype);
    ~MoleMine() override;

    void Recycle() override;
    void TakeDamage(WorldObject* attacker, float impactX, float impactY, float impactZ,
                    const Vec3* impactPoint) override;
    void HandleUniverseTick() override;
    void UpdateRenderState() override;
    void UpdateRenderMatrix() override;
    // Ground contact (normal straight up) only once its life is over.
    int TouchesGround(Vec3* normal) override;
    void Integrate() override;
    // Homing on the target along the ground; the fall while airborne.
    void ApplyGravity() override;
    void Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
              WeaponRecord* record, WorldObject* shooter) override;
    int IsExpired() override;

    // Whether the mole is drawn this frame (false on water-like ground).
    bool IsVisible() const;
    // Whether its blades are drawn: a tech level above 1 of the weapon's user.
    bool ShowsBlades() const;

    WorldObject* m_pTarget = nullptr;
    uint32_t m_targetGuid = 0;
    int32_t m_life = 0;
    int32_t m_soundVoice = -1;
    int16_t m_turnRate = 0;
    int32_t m_airborne = 0;
    BuiltMeshNode* m_pHump = nullptr;
    int16_t m_humpWobble = 0;
    int16_t m_bladeAngle = 0;
    float m_startDepth = 0.0f;   // 0, or below 0 while it rises out of the ground
    float m_humpSize = 0.0f;
    int32_t m_bladeCount = 0;
    Transform* m_pBlades = nullptr;
    Vec3 m_bladeOffset = {0.0f, 0.0f, 0.0f};
    float m_bodyRadius = 0.0f;
    float m_scale = 1.0f;        // 0.01 while airborne, growing back to 1

private:
    // The target when it is still the object it was, not the mole's own side's and not in
    // the air; else null.
    WorldObject* Usable(WorldObject* target, uint32_t guid) const;
    // Turns the velocity toward the target, keeping the record's speed along the ground.
    void Home();
    void SetOff(const Vec3& point, WorldObject* attacker, bool recycle);
};

// Loads the hump model once; a missing model ends the program after its message.
void LoadMoleHumpModel();
void FreeMoleHumpModel();
// The hump model, or null before it is loaded.
extern ModelNode* gMoleHumpModel;
