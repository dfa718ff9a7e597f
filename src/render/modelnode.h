// Model node trees: every solid model is a tree of ModelNodes, each with a placement
// relative to its parent and usually one mesh part (ModelPart) with an optional keyframe
// animation of the node's placement (NodeAnimation). The model reader builds prototype
// trees; every object draws its own clone, which shares the prototype's source vertices
// and frame tables (the prototype must outlive its clones). Deleting a root deletes the
// whole tree.
//
// The tree walks keep no state between calls; they run on the main thread only.
#pragma once
#include <cstdint>

#include "render/polygon.h"
#include "render/transform.h"

class FileReader;

// Keyframe animation of a node's placement: evenly spaced keys of translation and
// rotation (unit quaternions x, y, z, w), run by game ticks.
class NodeAnimation : public PoolObject {
public:
    NodeAnimation();
    ~NodeAnimation();
    NodeAnimation(const NodeAnimation&) = delete;
    NodeAnimation& operator=(const NodeAnimation&) = delete;

    // keyCount = count; reads count translations (3 floats) or rotations (4 floats). 0 when
    // the keys cannot be allocated or read.
    int ReadPositions(int32_t count, FileReader& file);
    int ReadRotations(int32_t count, FileReader& file);
    // A copy with its own key arrays; null when memory runs out.
    NodeAnimation* Clone() const;
    // One step of the running animation at the current game tick, into the node's matrix.
    void Update(float matrix[12]);
    // Sets the matrix from key currentKey and the fraction t toward the next key.
    void Apply(float matrix[12], float t) const;

    int32_t m_keyCount;
    int32_t m_currentKey;
    float* m_pPositions;        // 3 floats per key, or null
    float* m_pRotations;        // 4 floats per key, or null
    float m_restPlacement[12];  // the node's placement as loaded
    int32_t m_playing;
    int32_t m_looping;          // 1 restarts at the end, 0 stops on the last key
    int32_t m_startTick;
    int32_t m_duration;         // ticks of one run
};

// The mesh of a node.
class ModelPart : public PoolObject {
public:
    explicit ModelPart(const char* name);
    ~ModelPart();
    ModelPart(const ModelPart&) = delete;
    ModelPart& operator=(const ModelPart&) = delete;

    // A part that shares the source vertices and frame tables, with its own work arrays
    // and faces; null when memory runs out.
    ModelPart* Clone() const;
    // One step of the per-face texture animation.
    void StepFaceTextures();

    float* m_pSourceVertices;       // 3 floats per vertex; the loaded part owns them
    PolyVertex* m_pVertexSlots;     // the pipeline's work area, one per vertex
    float* m_pFaceUVs;              // (u, v) of the three corners of each face, in texels
    PolyVertex** m_ppFaceVertexPtrs;// three per face, into m_pVertexSlots
    int32_t m_vertexCount;
    Polygon* m_pFaces;
    int32_t m_faceCount;
    float m_radius;
    float m_extents[3];
    char* m_pName;
    float m_yOffset;                // wreckage places its fire by it; not drawn
    uint8_t*** m_pppFrameTables;    // per face: its frames' texels, or null; owner's
    uint16_t* m_pFrameCounts;       // per face; owner's
    int16_t* m_pCurrentFrame;       // per face
    int8_t* m_pFrameStep;           // per face, +1 or -1
    int32_t m_owner;                // 1 for a loaded part, 0 for a clone
    NodeAnimation* m_pAnimation;
};

class ModelNode : public Transform {
public:
    // The name is copied when given.
    explicit ModelNode(const char* name);
    // Deletes the sibling chain after it, then its subtree, its name and its part.
    ~ModelNode() override;

    // A new tree named "instance" with the children's placements and the parts cloned;
    // colour remap, shade row, halo kind and direct are not copied. Null when out of memory.
    ModelNode* Clone() override;
    // Walks the tree: animations, face textures, and the parts handed to the pipeline.
    void Render() override;

    // Makes the child the first child.
    void AddChild(ModelNode* child);
    // Makes the child the last child.
    void AppendChild(ModelNode* child);

    // The animation operations walk the subtree of the node (node included) and touch the
    // animation of every part that has one; 1 when there was one, 0 otherwise or for null.
    static int StartAnimations(ModelNode* node);
    static int StartAnimationsAt(ModelNode* node, int32_t ticksAgo);
    static int StopAnimations(ModelNode* node);
    // Stops and sets the duration of a run; callers set it so and then start.
    static int StopAnimationsAt(ModelNode* node, int32_t duration);
    static int SetAnimationMode(ModelNode* node, int32_t looping);
    // Puts every animation at the fraction 0..1 of its keys, without changing playing.
    static int SetAnimationPosition(ModelNode* node, float fraction);
    // 0.8 x the largest distance of any source vertex of the subtree from its part's
    // origin; 0 for null.
    static float GetRadius(ModelNode* node);

    char* m_pName;
    ModelNode* m_pParent;
    ModelNode* m_pNextSibling;
    ModelNode* m_pPrevSibling;
    ModelNode* m_pFirstChild;
    ModelPart* m_pPart;
    uint8_t m_unused;
    uint8_t m_haloKind;     // 2 at construction; units set the colour of their light halo
    int32_t m_direct;       // on a root: drawn through the direct path (the model viewer)
};

// q = slerp(q1, q2, t) on the shorter arc, with 2048-unit angles from the sine table.
void SlerpQuaternion(float result[4], const float q1[4], const float q2[4], float t);

// The next node of a depth-first walk of root's subtree (each node before its children),
// or null when the walk is over.
ModelNode* NextInSubtree(ModelNode* node, ModelNode* root);
