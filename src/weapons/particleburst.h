// Particle bursts. STAND-IN: the particle system instance of a given size, the burst
// effect (type 57) the object bank makes on it, the burst descriptor and the spawn, which
// keeps its last call and starts nothing, until the particle code is built.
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

// How a burst looks: the caller's static data.
struct ParticleBurstDesc {
    uint32_t flags;        // 0x1 falls under gravity, 0x2 damped
    float minSpeed, maxSpeed;
    float minRadius, maxRadius;
    float minHeading, maxHeading;   // degrees
    float minPitch, maxPitch;       // degrees
    uint32_t count;
    int16_t life;          // ticks
    uint8_t startColour, endColour;
    int16_t colourSteps;
};

struct ParticleBurstCall {
    Vec3 position;
    Vec3 velocity;
    float size;
    const ParticleBurstDesc* desc;
    int32_t heading, pitch, roll;
};
extern ParticleBurstCall gLastParticleBurst;
extern int32_t gParticleBurstCalls;

// A burst at the position; 1 when one was started.
int SpawnParticleBurst(const Vec3& position, const Vec3& velocity, float size, const ParticleBurstDesc* desc,
                       int32_t heading, int32_t pitch, int32_t roll);
