// STAND-IN until the mole mine is built.
#include "weapons/molemine.h"

#include "render/transform.h"

MoleMine::MoleMine(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                   Transform* model, Transform* blades, int32_t, int32_t, int32_t)
    : Projectile(halfSize, radius, spheres, sphereCount, model), m_pBlades(blades)
{
    m_type = 6;
}

MoleMine::MoleMine(WorldObject* prototype) : Projectile(prototype)
{
    // Each copy clones the blades because the destructor deletes them; sharing the prototype's
    // pointer would free one model twice. A prototype without blades gives null, which delete
    // accepts.
    Transform* blades = static_cast<MoleMine*>(prototype)->m_pBlades;
    m_pBlades = blades ? blades->Clone() : nullptr;
}

MoleMine::~MoleMine() { delete m_pBlades; }
