// STAND-IN until the particle code is built.
#include "weapons/particleburst.h"

ParticleSystem* ParticleSystem::Clone()
{
    auto* copy = new ParticleSystem(m_particleCount);
    if (copy)
        copy->m_renderFlags = m_renderFlags;
    return copy;
}
