// STAND-IN until the projectile classes are built.
#include "weapons/spriteshots.h"

#include "world/objects/seqmodel.h"

// Sets up a sprite projectile that differs from a plain one only in its type code, and launches
// the staged kind after storing its charge and target.
SpriteShot::SpriteShot(uint8_t type, const float halfSize[3], float radius, CollisionSphere* spheres,
                       int16_t sphereCount, SequenceModel* model)
    : Projectile(halfSize, radius, spheres, sphereCount, model)
{
    m_type = type;
}

void StageWeaponShot::StartStage(int32_t stage, int32_t held, WorldObject* target, uint32_t guid,
                                 const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                                 WeaponRecord* record, WorldObject* shooter)
{
    m_stage = stage;
    m_held = held;
    m_pTarget = target;
    // The GUID is kept beside the pointer so that a reused target object can be recognised; zero
    // means no target.
    m_targetGuid = target ? target->m_guid : 0;
    Fire(guid, position, heading, pitch, roll, record, shooter);
}
