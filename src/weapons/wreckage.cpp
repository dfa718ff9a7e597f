// STAND-IN until the wreckage code is built.
#include "weapons/wreckage.h"

#include "render/builtmesh.h"

namespace {
const float kNoSize[3] = {0.0f, 0.0f, 0.0f};
}

Wreckage::Wreckage(BuiltMeshNode* mesh) : BallisticObject(kNoSize, 0.0f, nullptr, 0, mesh) { m_type = 66; }

void Wreckage::SetPartModel(Transform* partModel, int32_t modelValue)
{
    m_pPartModel = partModel;
    m_modelValue = modelValue;
}

void Wreckage::SetModel(Transform* model, const CollisionSphere* spheres, int16_t sphereCount)
{
    m_pTakenModel = model;
    m_pTakenSpheres = spheres;
    m_takenSphereCount = sphereCount;
}

void Wreckage::SetCargo(int32_t countA, const DebrisPart* listA, int32_t countB, const DebrisPart* listB,
                        int16_t sound, float, float, float)
{
    m_cargoCounts[0] = countA;
    m_pCargo[0] = listA;
    m_cargoCounts[1] = countB;
    m_pCargo[1] = listB;
    m_cargoSound = sound;
}

void Wreckage::TakeFires(FireEffect* fires[4], int32_t* burning)
{
    for (int i = 0; i < 4; ++i) {
        if (!fires[i])
            continue;
        m_pFires[i] = fires[i];
        fires[i] = nullptr;
        --*burning;
    }
}

void Wreckage::Start(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                     float speedA, float speedB, float speedC, int spin, int lifetime, uint32_t flags,
                     uint32_t sourceGuid, int launchDelay)
{
    m_guid = guid;
    m_position = position;
    m_heading = heading;
    m_pitch = pitch;
    m_roll = roll;
    m_speeds[0] = speedA;
    m_speeds[1] = speedB;
    m_speeds[2] = speedC;
    m_spin = spin;
    m_lifetime = lifetime;
    m_startFlags = flags;
    m_sourceGuid = sourceGuid;
    m_launchDelay = launchDelay;
}

DebrisPartEntry GetDebrisPartEntry(int) { return DebrisPartEntry{0, nullptr}; }

int32_t gWreckageTableEntries = 0;

void InitWreckageTable() { gWreckageTableEntries = 36; }
