// Particle bursts. STAND-IN: the particle system instance of a given size and the burst
// effect (type 57) the object bank makes on it, until the particle code is built.
#pragma once
#include <cstdint>

#include "render/transform.h"
#include "weapons/effectobject.h"

class ParticleSystem : public Transform {
public:
    explicit ParticleSystem(int32_t particleCount) : m_particleCount(particleCount) {}

    ParticleSystem* Clone() override;
    void Render() override {}

    int32_t m_particleCount;
};

class ParticleBurst : public EffectObject {
public:
    explicit ParticleBurst(ParticleSystem* system) : EffectObject(system) { m_type = 57; }
    explicit ParticleBurst(EffectObject* prototype) : EffectObject(prototype) {}
};
