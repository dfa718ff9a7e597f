// The base of every model instance: a placement matrix relative to the parent (3 x 4, row
// order, translation in the fourth column; identity after construction), the colour remap
// it draws through, the shade row chosen by the light level and the render flag byte.
// Model nodes, built meshes, billboard models, sprite models and the effect shapes derive
// from it and give its clone and render operations.
#pragma once
#include <cstdint>

#include "platform/newnew.h"

// Render flags of a tree's root.
constexpr uint8_t kRenderFullBright = 0x01;   // not shaded by the terrain light level
constexpr uint8_t kRenderLightHalo = 0x02;    // a light halo at the root
constexpr uint8_t kRenderGlow = 0x10;         // a glow of kind (flags & 0x0C) >> 2
constexpr uint8_t kRenderNoFog = 0x20;        // drawn out to 61000 units without fog

class Transform : public PoolObject {
public:
    Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    virtual ~Transform();
    // A new instance of the same class (null when memory runs out).
    virtual Transform* Clone() = 0;
    // Queues the instance's polygons for the current view.
    virtual void Render() = 0;

    // From now on the instance draws through the remap (8 rows of 256 bytes), or none.
    void SetColourRemap(const uint8_t* table) { m_pColourRemap = table; }
    // The shade row of the light level: row (level & 0xFF) of the remap; none without one.
    void SetLightLevel(int level);

    float m_matrix[12];
    const uint8_t* m_pColourRemap;
    const uint8_t* m_pShadeRow;
    uint8_t m_renderFlags;
};

constexpr float kIdentityMatrix[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
