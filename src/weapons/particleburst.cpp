// STAND-IN until the particle code is built.
#include "weapons/particleburst.h"

ParticleBurstCall gLastParticleBurst = {};
int32_t gParticleBurstCalls = 0;

ParticleSystem* ParticleSystem::Clone()
{
    auto* copy = new ParticleSystem(m_particleCount);
    if (copy)
        copy->m_renderFlags = m_renderFlags;
    return copy;
}

int SpawnParticleBurst(const Vec3& position, const Vec3& velocity, float size, const ParticleBurstDesc* desc,
                       int32_t heading, int32_t pitch, int32_t roll)
{
    gLastParticleBurst = {position, velocity, size, desc, heading, pitch, roll};
    ++gParticleBurstCalls;
    return 0;
}
