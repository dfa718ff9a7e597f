// STAND-IN until the power-up code is built.
#include "weapons/powerup.h"

#include "platform/newnew.h"
#include "render/builtmesh.h"
#include "world/objects/bdm.h"

PowerupModel gPowerupModels[kPowerupModels];

namespace {
const float kNoSize[3] = {0.0f, 0.0f, 0.0f};
const char* const kPowerupNames[kPowerupModels] = {"wpu3", "wpu1", "wpu5", "wpu2", "wpu6",
                                                   "wpu7", "wpu8", "wpu9", "wpu10", "wpu8"};
}  // namespace

Powerup::Powerup(BuiltMeshNode* mesh) : BallisticObject(kNoSize, 0.0f, nullptr, 0, mesh) { m_type = 69; }

void Powerup::Spawn(uint32_t guid, const Vec3& point, int32_t kind, int32_t value, int mode)
{
    m_kind = kind;
    m_value = value;
    m_mode = mode;
    Place(guid, point, 0, 0, 0);
}

void Powerup::TakeDamage(WorldObject* other, float, float, float, const Vec3*)
{
    if (other && other->m_type == kTypeWraith && m_guid != 0)
        Recycle();
}

int LoadPowerupModel(int index)
{
    if (index < 0 || index >= kPowerupModels)
        return 0;
    PowerupModel& m = gPowerupModels[index];
    if (m.model)
        return 1;
    return LoadBdmModelCompat(int16_t(index), kPowerupNames, m.halfSize, &m.radius, &m.spheres, &m.sphereCount,
                              &m.model, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void FreePowerupModels()
{
    for (PowerupModel& m : gPowerupModels) {
        delete m.model;
        PoolFree(m.spheres);
        m = PowerupModel{};
    }
}
