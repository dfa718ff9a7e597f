// The model instance base.
#include "render/transform.h"

#include <cstring>

// Starts an instance at the identity placement without a remap, and selects its shade row.
Transform::Transform() : m_pColourRemap(nullptr), m_pShadeRow(nullptr), m_renderFlags(0)
{
    memcpy(m_matrix, kIdentityMatrix, sizeof m_matrix);
}

Transform::~Transform() = default;

void Transform::SetLightLevel(int level)
{
    // SetColourRemap leaves the shade row alone, so call this after it. Level 3 gives byte 768.
    m_pShadeRow = m_pColourRemap ? m_pColourRemap + size_t(level & 0xFF) * 256 : nullptr;
}
