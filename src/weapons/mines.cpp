// STAND-IN until the mine code is built.
#include "weapons/mines.h"

#include "mission/missionloop.h"
#include "render/terrainheight.h"
#include "render/transform.h"

void MineLayer::Launch(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                       WeaponRecord* record, WorldObject* shooter)
{
    m_pShooter = shooter;
    m_shooterGuid = shooter ? shooter->m_guid : 0;
    m_launchTick = gGameTick;
    m_pRecord = record;
    LaunchWithVelocity(guid, position, heading, pitch, roll, 0.0f, 0.0f, 0.0f, 0, 0, 0);
}

int Mine::Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                WeaponRecord* record, uint8_t sourceType)
{
    m_pRecord = record;
    m_placingTick = gGameTick;
    m_sourceType = sourceType;
    Vec3 at = position;
    at.y = GetTerrainHeight(at.x, at.z);
    return StaticObject::Place(guid, at, heading, pitch, roll);
}

MoleMine::MoleMine(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                   Transform* model, Transform* blades, int32_t, int32_t, int32_t)
    : Projectile(halfSize, radius, spheres, sphereCount, model), m_pBlades(blades)
{
    m_type = 6;
}

MoleMine::MoleMine(WorldObject* prototype) : Projectile(prototype)
{
    Transform* blades = static_cast<MoleMine*>(prototype)->m_pBlades;
    m_pBlades = blades ? blades->Clone() : nullptr;
}

MoleMine::~MoleMine() { delete m_pBlades; }
