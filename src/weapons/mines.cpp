// STAND-IN until the weapon code is built.
#include "weapons/mines.h"

#include "mission/missionloop.h"
#include "render/terrainheight.h"
#include "render/transform.h"

MoleMine::MoleMine(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                   Transform* model, Transform* blades, int32_t, int32_t, int32_t)
    : StaticObject(halfSize, radius, spheres, sphereCount, model), m_pBlades(blades)
{
    m_type = 6;
}

MoleMine::MoleMine(WorldObject* prototype) : StaticObject(prototype)
{
    Transform* blades = static_cast<MoleMine*>(prototype)->m_pBlades;
    m_pBlades = blades ? blades->Clone() : nullptr;
}

MoleMine::~MoleMine() { delete m_pBlades; }

int Mine::Lay(uint32_t guid, const Vec3& position, uint16_t heading, int32_t, int32_t, WeaponRecord* record, uint8_t kind)
{
    m_pRecord = record;
    m_kind = kind;
    m_layTick = gGameTick;
    Vec3 at = position;
    at.y = GetTerrainHeight(at.x, at.z);
    return Place(guid, at, heading, 0, 0);
}
