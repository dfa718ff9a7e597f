// A model node whose mesh is copied at run time from another model's part, into arrays
// of fixed capacity made at construction: wreckage and power-ups show a piece of another
// model with it. It shares the source vertices of the part it copied, so that model must
// outlive the copy.
#pragma once
#include <cstdint>

#include "render/modelnode.h"

class BuiltMeshNode : public ModelNode {
public:
    BuiltMeshNode(int16_t vertexCapacity, int16_t faceCapacity);
    // The source's capacities and render flags; the mesh is not copied.
    explicit BuiltMeshNode(const BuiltMeshNode& source);

    BuiltMeshNode* Clone() override;

    // Takes the part's mesh: its source vertices shared, faces and corners copied into the
    // node's own arrays. 0, leaving the node cleared, when the part exceeds the capacities.
    int CopyMesh(const ModelPart* source);
    // Nothing is drawn afterwards.
    void ClearMesh();
    // Every current face takes the texture.
    void SetFaceTexture(TextureRef* texture);

    int16_t m_vertexCapacity;
    int16_t m_faceCapacity;
    int32_t m_hasMesh;
};
