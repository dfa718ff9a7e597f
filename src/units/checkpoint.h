// Checkpoint markers (type 76) of the race tracks: a Wraith that touches one records the
// marker's checkpoint number and the tick on its player, once per number in a row.
#pragma once
#include <cstdint>

#include "world/objects/mobileobject.h"

constexpr int16_t kCheckpointInnerVariant = 0;   // "rgt2", between a leg's ends
constexpr int16_t kCheckpointEndVariant = 1;     // "rgt1", at a leg's ends
constexpr int32_t kCheckpointLightFrames = 16;

class Checkpoint : public MobileObject {
public:
    Checkpoint(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
               Transform* model);
    explicit Checkpoint(WorldObject* prototype);

    // The passing: a Wraith's player records the number and the tick (sent in a network game).
    void TakeDamage(WorldObject* source, float, float, float, const Vec3*) override;
    void HandleUniverseTick() override {}
    void UpdateRenderState() override;
    void Save(SaveStream& stream) override;
    int Load(SaveStream& stream) override;
    void RelinkAfterLoad() override {}
    void Move() override {}
    void UpdateRenderMatrix() override;

    // Sets the marker on the ground at the point as a gate segment is set; 1 when placed.
    virtual int PlaceOnPath(uint32_t guid, const Vec3& position, uint16_t heading, int32_t firstOfLine,
                            int32_t number);

    int32_t m_startTick = 0;
    int32_t m_state = 0;
    float m_topHeight = 0.0f;
    float m_bottomHeight = 0.0f;
    float m_step = 0.0f;
    uint16_t m_restHeading = 0;
    Checkpoint* m_pNextMarker = nullptr;
    int32_t m_firstOfLine = 0;
    int32_t m_number = 0;
};
