// Model instances. STAND-IN: the instance the world objects hold, with its matrix, colour
// remap, clone and per-frame update, until the renderer's model code is built.
#pragma once
#include <cstdint>

#include "platform/newnew.h"

class Transform : public PoolObject {
public:
    Transform() = default;
    Transform(const Transform&) = default;
    virtual ~Transform() {}
    // A new instance of the same class.
    virtual Transform* Clone() const { return new Transform(*this); }
    // Called after the render matrix is rebuilt.
    virtual void Update() {}

    // From now on the instance draws through the remap (8 x 256 bytes).
    void SetColourRemap(const uint8_t* remap) { m_pColourRemap = remap; }
    void SetLightLevel(int level) { m_lightLevel = level; }

    float m_matrix[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    const uint8_t* m_pColourRemap = nullptr;
    int m_lightLevel = 0;
};
