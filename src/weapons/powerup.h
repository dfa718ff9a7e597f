// Power-ups. STAND-IN: the power-up (type 69) on its built mesh as the object bank makes it,
// its spawn (placed at the point with its kind, value and mode kept), its removal when a
// Wraith collects it, and the ten weapon power-up models, until the power-up code is built.
#pragma once
#include <cstdint>

#include "world/objects/ballisticobject.h"

class BuiltMeshNode;
class ModelNode;

constexpr int kPowerupModels = 10;

class Powerup : public BallisticObject {
public:
    explicit Powerup(BuiltMeshNode* mesh);
    explicit Powerup(WorldObject* prototype) : BallisticObject(prototype) {}

    // Mode 3 falls from above the point, 2 stands on it.
    void Spawn(uint32_t guid, const Vec3& point, int32_t kind, int32_t value, int mode);
    // A Wraith's touch collects it: the power-up goes back to the bank.
    void TakeDamage(WorldObject* other, float, float, float, const Vec3*) override;
    int32_t m_kind = 0;
    int32_t m_value = 0;
    int32_t m_mode = 0;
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

// Loads the model of power-up index 0..9 unless it is there; 1 when it is.
int LoadPowerupModel(int index);
// Deletes the ten models and their data.
void FreePowerupModels();
