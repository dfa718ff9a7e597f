// Particle bursts (type 57): a spray of up to 100 coloured points thrown out from a point,
// for splashes, sparks of hits, launches and teleports. A burst descriptor of the caller
// fixes the shape; the burst as a whole may fly and fall, its points move outward inside a
// unit sphere that the burst's transform scales to its size, and their colour runs from a
// start to an end palette index. The points reach the renderer as one point-sprite record.
#pragma once
#include <cstdint>

#include "render/polygon.h"
#include "render/transform.h"
#include "weapons/effectobject.h"

// How a burst looks: the caller's static data.
struct ParticleBurstDesc {
    uint32_t flags;        // 0x1 falls under gravity, 0x2 damped
    float minSpeed, maxSpeed;       // unit-sphere units a tick
    float minRadius, maxRadius;     // where the points start
    float minHeading, maxHeading;   // degrees
    float minPitch, maxPitch;       // degrees
    uint32_t count;
    int16_t life;          // ticks
    uint8_t startColour, endColour;
    int16_t colourSteps;   // ticks over which the colour runs
};

constexpr uint32_t kBurstFalls = 0x1;
constexpr uint32_t kBurstDamped = 0x2;
constexpr uint32_t kBurstCapacity = 100;
constexpr float kBurstDamping = 0.99f;
constexpr float kBurstGravity = 0.7f;

class ParticleBurst;

// The points of a burst: positions and velocities in the unit sphere, their view-space
// copies and alive flags for the renderer, and the colour in 16.16 fixed point. The arrays
// are made once with the system, of its capacity.
class ParticleSystem : public Transform {
public:
    // The arrays of the capacity; none (capacity 0) when memory runs out.
    explicit ParticleSystem(uint32_t capacity);
    ~ParticleSystem() override;

    // A new system of the same capacity with arrays of its own; null when memory runs out.
    ParticleSystem* Clone() override;
    // Every live point into view space by the camera and the instance matrix; the point
    // list to the draw buckets at the burst's position with its size.
    void Render() override;

    // The points of the descriptor (at most the capacity), each turned by a heading and a
    // pitch read from the shared random table at the system's own running index.
    void Init(const ParticleBurstDesc& desc);
    // elapsed ticks of the points' flight, and of the colour while its steps last.
    void Step(int32_t elapsed);

    ParticleBurst* m_pOwner = nullptr;
    Polygon m_pointList;             // count, view-space points, 0x1000, alive flags, colour
    uint32_t m_capacity = 0;
    uint32_t m_pointCount = 0;
    Vec3* m_pPositions = nullptr;
    Vec3* m_pVelocities = nullptr;
    Vec3* m_pViewPositions = nullptr;
    uint8_t* m_pAlive = nullptr;     // 255 alive, 0 gone
    int32_t m_colour = 0;            // 16.16
    int32_t m_endColour = 0;
    int32_t m_colourStep = 0;        // 16.16 a tick
    int32_t m_randomIndex = 0;       // into gRandomTable, 0..1020
};

class ParticleBurst : public EffectObject {
public:
    // The prototype, on its system.
    explicit ParticleBurst(ParticleSystem* system);
    explicit ParticleBurst(EffectObject* prototype);

    // The instance matrix: the size times the rotation of heading, pitch and roll, at the
    // position.
    void UpdateTransform(int full) override;
    // One tick; the frame's walk never calls it, CatchUp steps every elapsed tick at once.
    void Tick() override;
    // Recycles once the clock plus the elapsed ticks reach the end of life or the burst
    // leaves the world; else flies, falls and steps its points. Always 1.
    int CatchUp(int32_t effectTick, int32_t elapsed) override;

    ParticleSystem* System() { return static_cast<ParticleSystem*>(m_pInstance); }

    Vec3 m_velocity = {};            // world units a tick
    int32_t m_startTick = 0;
    int32_t m_life = 0;
    int32_t m_colourStepsLeft = 0;
    uint32_t m_flags = 0;
    uint16_t m_heading = 0, m_roll = 0, m_pitch = 0;
    float m_size = 0.0f;             // the unit sphere's radius in the world

private:
    // elapsed ticks with the clock now tested against the end of life.
    void Advance(int32_t now, int32_t elapsed);
};

// A burst at the position, flying with the velocity, the unit sphere scaled to the size,
// turned by the angles (2048 a turn); 1 when one was started. Nothing starts off the
// camera, with the particle option (graphics option 13) off, with x or z outside size ..
// 131072 - size, without a descriptor, or when the bank has no burst to give.
int SpawnParticleBurst(const Vec3& position, const Vec3& velocity, float size, const ParticleBurstDesc* desc,
                       int32_t heading, int32_t pitch, int32_t roll);
