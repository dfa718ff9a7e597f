// Built meshes: the fixed arrays, copying a part into them and clearing it again.
#include "render/builtmesh.h"

#include "platform/newnew.h"

// Keeps a triangle mesh in arrays that are allocated once, at the capacities given to the
// constructor. CopyMesh refills them from another part, and ClearMesh empties them by resetting
// counts while the memory stays. Copied faces point into this node's own vertex slots, whose
// contents are not filled in here. The mesh flag is 1 only after a complete copy.
BuiltMeshNode::BuiltMeshNode(int16_t vertexCapacity, int16_t faceCapacity)
    : ModelNode("otfChar"), m_vertexCapacity(vertexCapacity < 0 ? 0 : vertexCapacity),
      m_faceCapacity(faceCapacity < 0 ? 0 : faceCapacity), m_hasMesh(0)
{
    m_pPart = new ModelPart("aa");
    if (!m_pPart)
        return;
    size_t faces = size_t(m_faceCapacity), vertices = size_t(m_vertexCapacity);
    m_pPart->m_pFaces = faces ? static_cast<Polygon*>(PoolAlloc(sizeof(Polygon) * faces)) : nullptr;
    m_pPart->m_pVertexSlots = vertices ? static_cast<PolyVertex*>(PoolAlloc(sizeof(PolyVertex) * vertices)) : nullptr;
    m_pPart->m_ppFaceVertexPtrs = faces ? static_cast<PolyVertex**>(PoolAlloc(sizeof(PolyVertex*) * faces * 3)) : nullptr;
    m_pPart->m_pFaceUVs = faces ? static_cast<float*>(PoolAlloc(sizeof(float) * faces * 6)) : nullptr;
    // With a face capacity of 0, CopyMesh refuses any part that has faces, so the missing arrays
    // are not written to.
    if (faces && (!m_pPart->m_pFaces || !m_pPart->m_ppFaceVertexPtrs || !m_pPart->m_pFaceUVs)) {
        m_faceCapacity = 0;
        return;
    }
    if (vertices && !m_pPart->m_pVertexSlots)
        m_vertexCapacity = 0;
    for (size_t f = 0; f < faces; ++f) {
        Polygon& face = m_pPart->m_pFaces[f];
        face = Polygon{};
        face.count = 3;
        // Each face owns three corner pointers and six floats: face 2 starts at pointer 6 and
        // float 12.
        face.vertices = m_pPart->m_ppFaceVertexPtrs + f * 3;
        face.attrib = m_pPart->m_pFaceUVs + f * 6;
        for (size_t c = 0; c < 3; ++c)
            m_pPart->m_ppFaceVertexPtrs[f * 3 + c] = nullptr;
    }
}

BuiltMeshNode::BuiltMeshNode(const BuiltMeshNode& source)
    : BuiltMeshNode(source.m_vertexCapacity, source.m_faceCapacity)
{
    // The mesh itself is not copied, so a clone stays empty until CopyMesh fills it.
    m_renderFlags = source.m_renderFlags;
}

BuiltMeshNode* BuiltMeshNode::Clone() { return new BuiltMeshNode(*this); }

int BuiltMeshNode::CopyMesh(const ModelPart* source)
{
    // Clearing first means a refused copy leaves an empty mesh, not the previous one. The source
    // must not be this node's own part, as its counts would already be 0.
    ClearMesh();
    if (!m_pPart || !source || source->m_vertexCount > m_vertexCapacity || source->m_faceCount > m_faceCapacity)
        return 0;
    ModelPart* part = m_pPart;
    part->m_owner = 0;
    // The pointer is shared, so the source's vertices must remain valid while this mesh uses them.
    part->m_pSourceVertices = source->m_pSourceVertices;
    part->m_vertexCount = source->m_vertexCount;
    part->m_faceCount = source->m_faceCount;
    part->m_radius = source->m_radius;
    for (int i = 0; i < 3; ++i)
        part->m_extents[i] = source->m_extents[i];
    part->m_yOffset = source->m_yOffset;
    for (int32_t f = 0; f < source->m_faceCount; ++f) {
        Polygon& face = part->m_pFaces[f];
        face.count = 3;
        face.vertices = part->m_ppFaceVertexPtrs + size_t(f) * 3;
        face.attrib = part->m_pFaceUVs + size_t(f) * 6;
        face.flags = source->m_pFaces[f].flags;
        face.texture = source->m_pFaces[f].texture;
        for (size_t c = 0; c < 3; ++c) {
            size_t corner = size_t(f) * 3 + c;
            part->m_pFaceUVs[corner * 2] = source->m_pFaceUVs ? source->m_pFaceUVs[corner * 2] : 0.0f;
            part->m_pFaceUVs[corner * 2 + 1] = source->m_pFaceUVs ? source->m_pFaceUVs[corner * 2 + 1] : 0.0f;
            const PolyVertex* v = source->m_ppFaceVertexPtrs[corner];
            // Rebases the corner by index: one at slot 5 of the source points to slot 5 here, and
            // null stays null.
            part->m_ppFaceVertexPtrs[corner] = v ? part->m_pVertexSlots + (v - source->m_pVertexSlots) : nullptr;
        }
    }
    m_hasMesh = 1;
    return 1;
}

void BuiltMeshNode::ClearMesh()
{
    m_hasMesh = 0;
    if (!m_pPart)
        return;
    m_pPart->m_faceCount = 0;
    m_pPart->m_vertexCount = 0;
    m_pPart->m_pSourceVertices = nullptr;
    m_pPart->m_yOffset = 0.0f;
}

void BuiltMeshNode::SetFaceTexture(TextureRef* texture)
{
    if (!m_pPart)
        return;
    // Reaches only the faces now in use, and CopyMesh overwrites their textures, so call this
    // after it.
    for (int32_t f = 0; f < m_pPart->m_faceCount; ++f)
        m_pPart->m_pFaces[f].texture = texture;
}
