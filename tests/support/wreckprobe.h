// What a wreck shows: the source vertices its built mesh copied, compared with a model's.
#pragma once
#include "render/builtmesh.h"
#include "render/modelnode.h"
#include "weapons/wreckage.h"

// The vertices the wreck's mesh shares with the piece it copied; null while it has none.
inline const float* WreckMeshSource(const WorldObject* o)
{
    const auto* mesh = dynamic_cast<const BuiltMeshNode*>(o->m_pModel);
    return mesh && mesh->m_hasMesh && mesh->m_pPart ? mesh->m_pPart->m_pSourceVertices : nullptr;
}

// Whether the wreck shows the model's root part.
inline bool WreckShows(const WorldObject* o, const Transform* model)
{
    const auto* node = dynamic_cast<const ModelNode*>(model);
    return node && node->m_pPart && WreckMeshSource(o) == node->m_pPart->m_pSourceVertices;
}

// A piece of no points whose mesh gives a wreck the radius.
inline ModelNode* RadiusPiece(float radius)
{
    auto* node = new ModelNode("piece");
    node->m_pPart = new ModelPart("piece");
    node->m_pPart->m_radius = radius / 0.8f;
    return node;
}

// The registry emptied, then count such pieces of wreck variant 0 at indices 0..count-1.
inline void RegisterRadiusPieces(int count, float radius)
{
    WreckPieceRegistry::Init();
    for (int i = 0; i < count; ++i)
        WreckPieceRegistry::Add(RadiusPiece(radius), 0);
}
