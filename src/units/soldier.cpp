// STAND-IN until the unit code is built.
#include "units/soldier.h"

#include "world/objects/seqmodel.h"

Soldier::Soldier(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                 SequenceModel* model)
    : Unit(halfSize, radius, spheres, sphereCount, model)
{
    m_type = 22;
}
