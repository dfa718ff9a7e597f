// Static objects: the model instance's matrix is the world matrix.
#include "world/objects/staticobject.h"

#include "render/transform.h"
#include "world/objects/debris.h"

namespace {

// The object's world matrix: its model instance's, or for an object without one the same
// orientation built from its position and angles.
void ModelMatrix(const WorldObject& object, Matrix34* out)
{
    // The stored matrix is only as fresh as its last update, so after a move or turn UpdateMatrix
    // must run before UpdateWorldPoints or Shatter.
    if (object.m_pModel) {
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                out->m[row][column] = object.m_pModel->m_matrix[row * 4 + column];
        return;
    }
    BuildOrientationMatrix(out, object.m_heading, object.m_pitch, object.m_roll, object.m_position);
}

}  // namespace

StaticObject::StaticObject(WorldObject* prototype) : WorldObject(prototype)
{
    // Cleared after the root constructor has run, so the bit ends up off whatever flags that
    // constructor leaves.
    m_flags &= ~kObjectMobile;
}

StaticObject::StaticObject(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                           Transform* model)
    : WorldObject(halfSize, radius, spheres, sphereCount, model)
{
    m_flags &= ~kObjectMobile;
}

void StaticObject::UpdateMatrix()
{
    // Nothing needs storing without a model: ModelMatrix then builds the matrix afresh at each
    // use.
    if (!m_pModel)
        return;
    Matrix34 matrix;
    BuildOrientationMatrix(&matrix, m_heading, m_pitch, m_roll, m_position);
    // The model keeps the 3 x 4 matrix flat, row by row, so the translation lands in elements 3, 7
    // and 11.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            m_pModel->m_matrix[row * 4 + column] = matrix.m[row][column];
}

void StaticObject::UpdateWorldPoints()
{
    if (!m_pWorldSphereCentres || !m_pSpheres)
        return;
    Matrix34 matrix;
    ModelMatrix(*this, &matrix);
    // Sphere centres are kept relative to the object; each goes through the world matrix into the
    // entry of the same index, so the output array needs m_sphereCount entries.
    for (int i = 0; i < m_sphereCount; ++i)
        TransformPoint(&m_pWorldSphereCentres[i], matrix, m_pSpheres[i].centre);
}

void StaticObject::SpawnDebris(int count, const DebrisPart* parts, float speedOffsetA, float speedOffsetB, int fifth)
{
    Shatter(count, parts, speedOffsetA, speedOffsetB, fifth, 0);
}

void StaticObject::UpdateRenderState()
{
    if (m_pModel)
        m_pModel->Render();
}

// The unnamed parameter takes SpawnDebris's fifth argument and has no effect on the pieces.
void StaticObject::Shatter(int count, const DebrisPart* parts, float speedOffsetA, float speedOffsetB, int,
                           uint32_t extraFlags)
{
    Matrix34 matrix;
    ModelMatrix(*this, &matrix);
    BreakIntoWreckage(*this, matrix, count, parts, speedOffsetA, speedOffsetB, extraFlags, kSpinDrawn);
}
