// STAND-IN until the projectile code is built.
#include "weapons/spriteshots.h"

#include "world/seqmodel.h"

SpriteShot::SpriteShot(uint8_t type, const float halfSize[3], float radius, CollisionSphere* spheres,
                       int16_t sphereCount, SequenceModel* model)
    : BallisticObject(halfSize, radius, spheres, sphereCount, model)
{
    m_type = type;
}
