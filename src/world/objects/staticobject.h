// Objects that do not move by themselves: structures and buildings, mines, the nuke, the
// teleporter and its pad, scenery and artifacts. Their world matrix is their model
// instance's matrix; they add no members to the root.
#pragma once
#include <cstdint>

#include "world/objects/worldobject.h"

class StaticObject : public WorldObject {
public:
    explicit StaticObject(WorldObject* prototype);
    StaticObject(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                 Transform* model);

    void UpdateMatrix() override;
    void UpdateWorldPoints() override;
    void SpawnDebris(int count, const DebrisPart* parts, float speedOffsetA, float speedOffsetB, int fifth) override;
    void UpdateRenderState() override;

    // Breaks the object into count wreckage pieces; extraFlags join every piece's start flags.
    void Shatter(int count, const DebrisPart* parts, float speedOffsetA, float speedOffsetB, int fifth,
                 uint32_t extraFlags);
};
