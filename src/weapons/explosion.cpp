// STAND-IN until the explosion code is built.
#include "weapons/explosion.h"

#include "render/billboardmodel.h"

namespace {
const float kNoSize[3] = {0.0f, 0.0f, 0.0f};
}

int ExplosionSparesOwnSide(const WorldObject&) { return 0; }

Explosion::Explosion(BillboardModel* model) : MobileObject(kNoSize, 0.0f, nullptr, 0, model) { m_type = 54; }

BigExplosion::BigExplosion(BillboardModel* model) : MobileObject(kNoSize, 0.0f, nullptr, 0, model) { m_type = 55; }

uint8_t ExplosionKindByte(const WorldObject&) { return 0; }

void Explosion::StartWithArt(uint32_t guid, Vec3* position, WorldObject*, uint8_t sourceType, uint16_t art,
                             float size, float secondSize, int32_t damage, uint32_t damageKind, float radius,
                             uint8_t flags, uint32_t, int16_t, float, int16_t craterRadius)
{
    m_guid = guid;
    m_position = *position;
    m_sourceType = sourceType;
    m_art = art;
    m_sizes[0] = size;
    m_sizes[1] = secondSize;
    m_damage = damage;
    m_damageKind = damageKind;
    m_blastRadius = radius;
    m_options = flags;
    m_craterRadius = craterRadius;
}
