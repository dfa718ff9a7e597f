// Flash shape instances and the polygon pool: what a running flash draws through. An
// instance copies its shape's polygon templates into records of one shared pool of 500 (the
// last 100 kept for shapes marked USE_SECRET_STASH), projects itself each frame and queues
// its polygons on three draw lists after a clip against the view's edges. Every list of the
// system takes its nodes from one pool of 2301 list nodes; nothing is allocated after the
// set-up. The clip test rejects every vertex, so no polygon reaches the draw lists: the
// polygon records carry no vertex data (the shapes keep none).
#pragma once
#include "render/transform.h"
#include "weapons/effectshape.h"
#include "world/maths/util3d.h"

#include <cstdint>

// A node of a NodeList.
struct ListNode {
    ListNode* next;
    ListNode* prev;
    void* data;
};

// A free chain of list nodes in one block. Each list made on the pool adds a user and takes
// it away when destroyed; the block is freed when the last user goes. The pool does not
// grow: a take from an empty pool is refused and counted.
class NodePool {
public:
    // count nodes; false when the block cannot be had.
    bool Make(int32_t count);
    ListNode* Take();
    void Give(ListNode* node);
    void AddUser() { ++m_users; }
    void RemoveUser();

    ListNode* m_pFree = nullptr;
    ListNode* m_pBlock = nullptr;
    int32_t m_size = 0;
    int32_t m_freeCount = 0;
    int32_t m_users = 0;
    int32_t m_refusals = 0;
};

// A ring list of data pointers on a node pool; appends at its tail.
class NodeList {
public:
    NodeList() { m_head.next = m_head.prev = &m_head; }
    NodeList(const NodeList&) = delete;
    NodeList& operator=(const NodeList&) = delete;

    // On the pool (a user of it), empty.
    void Init(NodePool* pool);
    // Every node back to the pool, the user taken away.
    void Destroy();
    // 0 when the pool has no node.
    int Append(void* data);
    // The node's data; the node back to the pool.
    void* Remove(ListNode* node);
    ListNode* First() { return m_head.next != &m_head ? m_head.next : nullptr; }
    ListNode* Next(ListNode* node) { return node->next != &m_head ? node->next : nullptr; }

    ListNode m_head;
    int32_t m_count = 0;
    NodePool* m_pPool = nullptr;
};

// The polygon records: the free ones and the three draw lists (untextured, flag 0x8,
// textured), all on gEffectNodePool.
constexpr int32_t kEffectNodeCount = 2301;
constexpr int32_t kPolygonRecordCount = 500;
constexpr int32_t kPolygonReserve = 100;   // a shape without USE_SECRET_STASH leaves these
struct PolygonPool {
    NodeList freeList;
    NodeList drawLists[3];
    FlashPolygon* records;   // the 500, in one block
    int32_t refusals;        // takes refused by the reserve rule or an empty pool
};

extern NodePool* gEffectNodePool;
extern PolygonPool* gPolygonPool;
// A quarter turn about x, so that a shape lies flat.
extern float gFlatShapeMatrix[12];

class FlashBlockPool;

// A static shape.
class FlashShapeInstance : public Transform {
public:
    FlashShapeInstance();
    // Its polygon and split records back to the free list, its lists released.
    ~FlashShapeInstance() override;

    // A new static instance with the same matrix, shape, sizes, alpha and screen values.
    FlashShapeInstance* Clone() override;
    // The split records of the last render back to the free list; when the projected box
    // meets the view, each polygon clipped and queued.
    void Render() override;
    // Copies of the shape's polygons; 0 (and no polygons) when the shape is not declared
    // or the pool cannot give them all.
    virtual int SetShape(int32_t index);
    // Given the half width and height on the screen before the polygons are queued.
    virtual void OnScreenBox(float, float) {}
    // The screen point and depth of the position through the camera view.
    virtual void Project(const Vec3& position);
    void SetScreenPoint(float x, float y, float depth);

    EffectShapeReader* m_pShape = nullptr;
    NodeList m_polygons;
    NodeList m_split;
    float m_height = 0.0f, m_width = 0.0f, m_alpha = 0.0f;
    float m_screenX = 0.0f, m_screenY = 0.0f, m_depth = 0.0f, m_invDepth = 0.0f;
    FlashBlockPool* m_pBlockPool = nullptr;   // the block it lives in; null when made by new
    uint32_t m_shapeKind = 0;                 // 0 static, 1 rotating, 2 shockwave

protected:
    int CopyShape(int32_t index);
    void ReturnPolygons();
};

class RotatingShapeInstance : public FlashShapeInstance {
public:
    RotatingShapeInstance() { m_shapeKind = 1; }
    int32_t m_angle = 0;
};

// A shockwave: a ring on the flat matrix, which may be turned to lie on the ground.
class ShockwaveShapeInstance : public FlashShapeInstance {
public:
    ShockwaveShapeInstance() { m_shapeKind = 2; }
    int SetShape(int32_t index) override;
    void Project(const Vec3& position) override;
    // The matrix's columns become the ground's axes round the normal.
    void AlignToNormal(const Vec3& normal);

    Vec3 m_point = {};
};

// The flash shape system, with the flash set-up: the node pool, the shape store, the
// polygon pool and the flat matrix, then "flash.stg". Released at the flash tear-down.
void InitFlashShapeSystem();
void ReleaseFlashShapeSystem();
// Once a frame: the draw lists emptied (they only refer to records the instances own).
void ReleaseFlashDrawLists();

// Queues the polygon when it passes all four view edges; 0 when it does not (its pieces,
// if any, go to the split list).
int ClipAndQueue(FlashPolygon* polygon, NodeList* split);
// The clip against one edge: 1 keeps the polygon whole; otherwise the part inside is
// rebuilt on one or two records of the free list appended to the split list (none when all
// three vertices are out), and 0.
using FlashOutsideTest = int (*)(const FlashPolygon* polygon, int vertex, float edge);
using FlashInterpolation = void (*)(FlashPolygon* piece, const FlashPolygon* polygon, int inside, int outside,
                                    float edge);
int ClipTriangle(FlashPolygon* polygon, NodeList* split, FlashInterpolation interpolation, FlashOutsideTest outside,
                 float edge);
