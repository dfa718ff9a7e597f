// Wreckage. STAND-IN: the piece (type 66) that broken objects fling out, with the fields the
// collision queries and the impact damage read, its start operation, the part model a dead
// object hands it, what a building's wreck breaks into later and the fires it takes over,
// the debris part table and the built-mesh prototype the object bank makes, and the
// mission's wreckage table, until the wreckage code is built.
#pragma once
#include <cstdint>

#include "world/objects/ballisticobject.h"

class BuiltMeshNode;
class FireEffect;
class Transform;

class Wreckage : public BallisticObject {
public:
    Wreckage() { m_type = 66; }
    // A prototype on a built mesh of the variant's capacity.
    explicit Wreckage(BuiltMeshNode* mesh);
    explicit Wreckage(WorldObject* prototype) : BallisticObject(prototype) {}

    // The part model the piece shows and the value handed to it.
    void SetPartModel(Transform* partModel, int32_t modelValue);
    // The dead object's part model and its collision spheres; the stand-in keeps them.
    void SetModel(Transform* model, const CollisionSphere* spheres, int16_t sphereCount);
    // What the wreck breaks into when it is destroyed in its turn; kept.
    void SetCargo(int32_t countA, const DebrisPart* listA, int32_t countB, const DebrisPart* listB, int16_t sound,
                  float vx, float vy, float vz);
    // Takes every burning fire of the four slots, emptying each and lowering the count.
    void TakeFires(FireEffect* fires[4], int32_t* burning);
    // Starts the piece; the stand-in keeps what it is given.
    void Start(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll, float speedA,
               float speedB, float speedC, int spin, int lifetime, uint32_t flags, uint32_t sourceGuid, int spare);

    uint32_t m_sourceGuid = 0;     // the object the piece broke from
    int32_t m_passable = 0;        // the Wraith drives through it
    int32_t m_harmless = 0;        // its impacts do no damage
    Transform* m_pPartModel = nullptr;
    int32_t m_modelValue = 0;
    Transform* m_pTakenModel = nullptr;
    const CollisionSphere* m_pTakenSpheres = nullptr;
    int16_t m_takenSphereCount = 0;
    int32_t m_cargoCounts[2] = {};
    const DebrisPart* m_pCargo[2] = {};
    int16_t m_cargoSound = -1;
    FireEffect* m_pFires[4] = {};
    float m_speeds[3] = {};
    int32_t m_spin = 0;
    int32_t m_lifetime = 0;
    uint32_t m_startFlags = 0;
    int32_t m_launchDelay = 0;     // ticks before a delayed piece bursts into flight
};

// One row of the debris part table: the wreckage variant to take and the part model to show.
struct DebrisPartEntry {
    int16_t variant;
    Transform* model;
};

// The row of a debris part index; parts without a row take variant 0 and no model.
DebrisPartEntry GetDebrisPartEntry(int partIndex);

// Mission start: the 36-entry wreckage table (its entries count here).
void InitWreckageTable();
extern int32_t gWreckageTableEntries;
