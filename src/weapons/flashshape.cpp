// Flash shape instances, the node pool and lists, the polygon pool and the flash shape
// system's set-up and release.
#include "weapons/flashshape.h"

#include "render/graphicsoptions.h"
#include "render/view.h"
#include "weapons/settings.h"

#include <cmath>
#include <cstring>

NodePool* gEffectNodePool = nullptr;
PolygonPool* gPolygonPool = nullptr;
float gFlatShapeMatrix[12] = {};

namespace {

// Nearer than this, or beyond the horizon and a cell, nothing is drawn.
constexpr float kNearestDepth = 10.0f;

// The near limit is inside the range and the far one is not: with a horizon of 4096, depths from
// 10 up to but not including 4608 pass.
bool DepthInView(float depth) { return depth >= kNearestDepth && depth < float(gHorizonDistance) + 512.0f; }

// The clip of this design: every vertex is outside and no piece is made.
int AlwaysOutside(const FlashPolygon*, int, float) { return 1; }
void NoInterpolation(FlashPolygon*, const FlashPolygon*, int, int, float) {}

// A record of the free list appended to the list; null when there is none (or no node).
FlashPolygon* TakeRecord(NodeList* to, int32_t leave)
{
    // The free list must hold more than leave records: with leave at 100, the 101st free record
    // can be taken and the 100th cannot.
    if (!gPolygonPool || gPolygonPool->freeList.m_count <= leave) {
        if (gPolygonPool)
            ++gPolygonPool->refusals;
        return nullptr;
    }
    NodeList& free = gPolygonPool->freeList;
    // Taking the record off first gives its node back, so the append finds a node even when the
    // node pool was empty.
    auto* record = static_cast<FlashPolygon*>(free.Remove(free.First()));
    if (!to->Append(record)) {
        free.Append(record);   // the node just given back is there to take
        ++gPolygonPool->refusals;
        return nullptr;
    }
    return record;
}

// Every record of the list back to the free list.
void ReturnAll(NodeList* list)
{
    // Starts again from the first node each time, because Remove gives the node back and its links
    // are no longer the list's. The node just freed also serves the append to the free list.
    // Without a polygon pool only the nodes are given back.
    while (ListNode* n = list->First()) {
        void* record = list->Remove(n);
        if (gPolygonPool)
            gPolygonPool->freeList.Append(record);
    }
}

// Gives back the nodes and leaves the data alone, so records that a list owns must go through
// ReturnAll instead.
void DropAll(NodeList* list)
{
    while (ListNode* n = list->First())
        list->Remove(n);
}

}  // namespace

// ---- node pool and lists ----

bool NodePool::Make(int32_t count)
{
    m_pBlock = static_cast<ListNode*>(PoolAlloc(sizeof(ListNode) * size_t(count)));
    if (!m_pBlock)
        return false;
    m_pFree = nullptr;
    // Built from the last node to the first, so that nodes are handed out in address order,
    // starting with the block's first.
    for (int32_t i = count - 1; i >= 0; --i) {
        m_pBlock[i] = {m_pFree, nullptr, nullptr};
        m_pFree = &m_pBlock[i];
    }
    m_size = m_freeCount = count;
    // Making the pool does not count as using it; each user, the system included, adds itself.
    m_users = 0;
    m_refusals = 0;
    return true;
}

ListNode* NodePool::Take()
{
    // The node comes with its next still pointing into the free chain; the caller must set all
    // three fields.
    ListNode* n = m_pFree;
    if (!n) {
        ++m_refusals;
        return nullptr;
    }
    m_pFree = n->next;
    --m_freeCount;
    return n;
}

// The node must already be unlinked from its list, since its links and data are overwritten here.
void NodePool::Give(ListNode* node)
{
    node->next = m_pFree;
    node->prev = nullptr;
    node->data = nullptr;
    m_pFree = node;
    ++m_freeCount;
}

void NodePool::RemoveUser()
{
    // Frees the block but not the pool object, which its owner deletes.
    if (--m_users > 0)
        return;
    PoolFree(m_pBlock);
    m_pBlock = m_pFree = nullptr;
    m_size = m_freeCount = 0;
}

void NodeList::Init(NodePool* pool)
{
    // Nodes the list may hold are not given back, and a user is added on each call, so every Init
    // needs its own Destroy before the next.
    m_head.next = m_head.prev = &m_head;
    m_count = 0;
    m_pPool = pool;
    if (pool)
        pool->AddUser();
}

void NodeList::Destroy()
{
    // The nodes go back before the user is taken away, because the last user's going frees the
    // block they lie in.
    DropAll(this);
    if (m_pPool)
        m_pPool->RemoveUser();
    m_pPool = nullptr;
}

int NodeList::Append(void* data)
{
    ListNode* n = m_pPool ? m_pPool->Take() : nullptr;
    if (!n)
        return 0;
    n->data = data;
    // Linked between the last node and the head. In an empty list the head is its own last node,
    // so the same lines also set the first node.
    n->next = &m_head;
    n->prev = m_head.prev;
    m_head.prev->next = n;
    m_head.prev = n;
    ++m_count;
    return 1;
}

void* NodeList::Remove(ListNode* node)
{
    // Read before Give clears it. After this call the node belongs to the pool, so a loop must
    // fetch the next node beforehand.
    void* data = node->data;
    node->prev->next = node->next;
    node->next->prev = node->prev;
    --m_count;
    m_pPool->Give(node);
    return data;
}

// ---- the system ----

void InitFlashShapeSystem()
{
    if (!gEffectNodePool) {
        gEffectNodePool = new NodePool;
        if (gEffectNodePool && gEffectNodePool->Make(kEffectNodeCount)) {
            // The system counts as a user itself, which keeps the block while no list is on the
            // pool.
            gEffectNodePool->AddUser();
        } else {
            delete gEffectNodePool;
            gEffectNodePool = nullptr;
        }
    }
    SetUpShapeStore();
    if (!gPolygonPool && gEffectNodePool) {
        gPolygonPool = new PolygonPool;
        auto* records = static_cast<FlashPolygon*>(PoolAlloc(sizeof(FlashPolygon) * kPolygonRecordCount));
        if (gPolygonPool && records) {
            memset(records, 0, sizeof(FlashPolygon) * kPolygonRecordCount);
            gPolygonPool->records = records;
            gPolygonPool->refusals = 0;
            gPolygonPool->freeList.Init(gEffectNodePool);
            for (NodeList& list : gPolygonPool->drawLists)
                list.Init(gEffectNodePool);
            // Every record needs one node wherever it is, on the free list or with an instance; a
            // queued polygon takes a second node for its draw list.
            for (int32_t i = 0; i < kPolygonRecordCount; ++i)
                gPolygonPool->freeList.Append(&records[i]);
        } else {
            // Either allocation may have failed, so whichever one succeeded is undone and the
            // system runs without polygons.
            PoolFree(records);
            delete gPolygonPool;
            gPolygonPool = nullptr;
        }
    }
    // Three rows of four, the fourth column being the position. It takes (x, y, z) to (x, -z, y),
    // so a point at y = 1 ends at z = 1.
    const float flat[12] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0};
    memcpy(gFlatShapeMatrix, flat, sizeof flat);
    // Last, because FLASH blocks look up their shapes by name while they are read, which needs the
    // shape store.
    ReadSettingsFile("flash.stg");
}

void ReleaseFlashShapeSystem()
{
    ReleaseShapeStore();
    if (gPolygonPool) {
        // The lists go before the node pool they stand on, and the records' block goes after the
        // free list that refers to it.
        gPolygonPool->freeList.Destroy();
        for (NodeList& list : gPolygonPool->drawLists)
            list.Destroy();
        PoolFree(gPolygonPool->records);
        delete gPolygonPool;
        gPolygonPool = nullptr;
    }
    if (gEffectNodePool) {
        // The pool's block goes with its last user.
        gEffectNodePool->RemoveUser();
        // Lists still alive hold their own pointer to the pool, so the object has to stay for
        // them; the last Destroy then frees the block.
        if (gEffectNodePool->m_users <= 0)
            delete gEffectNodePool;
        gEffectNodePool = nullptr;
    }
}

void ReleaseFlashDrawLists()
{
    if (!gPolygonPool)
        return;
    for (NodeList& list : gPolygonPool->drawLists)
        DropAll(&list);
}

int ClipAndQueue(FlashPolygon* polygon, NodeList* split)
{
    // Right and bottom are the last positions inside: a right bound of 640 gives an edge at 639.
    const float edges[4] = {gViewParams.left, gViewParams.top, gViewParams.right - 1.0f, gViewParams.bottom - 1.0f};
    // The first edge that cuts the polygon ends the test. Its pieces start again at the first edge
    // when Render reaches them on the split list.
    for (float edge : edges)
        if (!ClipTriangle(polygon, split, NoInterpolation, AlwaysOutside, edge))
            return 0;
    if (!gPolygonPool)
        return 0;
    // The second-list flag wins over the textured one: a polygon with both goes to list 1.
    NodeList& list = (polygon->flags & kFlashPolygonSecondList) ? gPolygonPool->drawLists[1]
                     : (polygon->flags & kFlashPolygonTextured) ? gPolygonPool->drawLists[2]
                                                                : gPolygonPool->drawLists[0];
    // Gives 0 when no node is left, which the caller treats like a polygon that was clipped away.
    return list.Append(polygon);
}

int ClipTriangle(FlashPolygon* polygon, NodeList* split, FlashInterpolation interpolation, FlashOutsideTest outside,
                 float edge)
{
    int first = -1;
    for (int v = 0; v < 3 && first < 0; ++v)
        if (outside(polygon, v, edge))
            first = v;
    if (first < 0)
        return 1;
    // The other two vertices in turning order: with vertex 2 outside, next is 0 and previous is 1.
    const int next = (first + 1) % 3, previous = (first + 2) % 3;
    const bool nextIn = !outside(polygon, next, edge), previousIn = !outside(polygon, previous, edge);
    // Both others inside: the inside part is a quadrilateral, two pieces; one inside: one.
    const int pieces = nextIn && previousIn ? 2 : nextIn || previousIn ? 1 : 0;
    // With both others inside, the first piece is built from next and the second from previous;
    // with one inside, this picks that one.
    const int inside = nextIn ? next : previous;
    for (int i = 0; i < pieces; ++i) {
        // Pieces may use the reserve, as leave is 0. If no record is left, the rest of the polygon
        // is dropped for this frame.
        FlashPolygon* piece = TakeRecord(split, 0);
        if (!piece)
            break;
        piece->flags = polygon->flags;
        piece->texture = polygon->texture;
        interpolation(piece, polygon, i == 0 ? inside : previous, first, edge);
    }
    return 0;
}

// ---- instances ----

FlashShapeInstance::FlashShapeInstance()
{
    // Without a node pool the lists are still usable but refuse every append, so the instance
    // stays without polygons.
    m_polygons.Init(gEffectNodePool);
    m_split.Init(gEffectNodePool);
}

FlashShapeInstance::~FlashShapeInstance()
{
    // Destroy gives back only nodes, so the records must return to the free list first or the pool
    // would lose them.
    ReturnPolygons();
    m_polygons.Destroy();
    m_split.Destroy();
}

// The polygons are not copied: the clone knows its shape but has nothing to draw until SetShape is
// called. Its kind stays 0 and its block pool null.
FlashShapeInstance* FlashShapeInstance::Clone()
{
    auto* copy = new FlashShapeInstance;
    if (!copy)
        return nullptr;
    memcpy(copy->m_matrix, m_matrix, sizeof m_matrix);
    copy->m_pShape = m_pShape;
    copy->m_height = m_height;
    copy->m_width = m_width;
    copy->m_alpha = m_alpha;
    copy->m_screenX = m_screenX;
    copy->m_screenY = m_screenY;
    copy->m_depth = m_depth;
    copy->m_invDepth = m_invDepth;
    return copy;
}

void FlashShapeInstance::ReturnPolygons()
{
    ReturnAll(&m_polygons);
    ReturnAll(&m_split);
}

int FlashShapeInstance::CopyShape(int32_t index)
{
    // The old records go back first, so they count as free for the new shape.
    ReturnPolygons();
    m_pShape = GetShape(index);
    if (!m_pShape)
        return 0;
    const int32_t leave = m_pShape->m_useReserve ? 0 : kPolygonReserve;
    for (int32_t i = 0; i < m_pShape->m_polygonCount; ++i) {
        FlashPolygon* record = TakeRecord(&m_polygons, leave);
        // All or nothing: a partial copy is undone. The shape pointer stays set even then, so the
        // return value tells whether there are polygons.
        if (!record) {
            ReturnPolygons();
            return 0;
        }
        *record = m_pShape->m_pPolygons[i];
    }
    return 1;
}

int FlashShapeInstance::SetShape(int32_t index) { return CopyShape(index); }

void FlashShapeInstance::Project(const Vec3& p)
{
    const float* v = gCameraView;
    // Stored before the test, so that Render sees an out-of-view depth and rejects it; the screen
    // point and inverse depth then keep their old values.
    m_depth = v[8] * p.x + v[9] * p.y + v[10] * p.z + v[11];
    if (!DepthInView(m_depth))
        return;
    m_invDepth = 1.0f / m_depth;
    const float x = v[0] * p.x + v[1] * p.y + v[2] * p.z + v[3];
    const float y = v[4] * p.x + v[5] * p.y + v[6] * p.z + v[7];
    const float k = gViewParams.focal;
    // The screen runs against the camera's axes, hence the minus: with a focal length of 400, x =
    // 10 at depth 100 lands 40 below centreX in value.
    m_screenX = gViewParams.centreX - k * x / m_depth;
    m_screenY = gViewParams.centreY - k * gViewParams.aspect * y / m_depth;
}

// The depth must not be zero. Its range is not tested here but in Render.
void FlashShapeInstance::SetScreenPoint(float x, float y, float depth)
{
    m_screenX = x;
    m_screenY = y;
    m_depth = depth;
    m_invDepth = 1.0f / depth;
}

void FlashShapeInstance::Render()
{
    // Done before the depth test, so a flash out of view holds no split records. The draw lists
    // may refer to these records, so they must be emptied before an instance renders again.
    ReturnAll(&m_split);
    if (!DepthInView(m_depth))
        return;
    // Pixels per world unit at this depth: focal 400 at depth 200 gives 2, so a width of 50
    // reaches 100 pixels to each side of the screen point.
    const float s = gViewParams.focal / m_depth;
    const float w = m_width * s, h = m_height * s * gViewParams.aspect;
    const ViewParams& view = gViewParams;
    if (m_screenX + w < view.left || m_screenX - w >= view.right || m_screenY + h < view.top ||
        m_screenY - h >= view.bottom)
        return;
    OnScreenBox(w, h);
    for (ListNode* n = m_polygons.First(); n; n = m_polygons.Next(n)) {
        auto* polygon = static_cast<FlashPolygon*>(n->data);
        if (!(polygon->flags & kFlashPolygonHidden))
            ClipAndQueue(polygon, &m_split);
    }
    // Pieces of pieces join the split list's tail and are queued in turn.
    for (ListNode* n = m_split.First(); n;) {
        auto* polygon = static_cast<FlashPolygon*>(n->data);
        const int queued = ClipAndQueue(polygon, &m_split);
        // Fetched after the clip, which may just have added pieces behind this node, and before
        // Remove, which gives the node away.
        ListNode* next = m_split.Next(n);
        // A queued piece stays on the split list, which owns its record until the next render; one
        // that was not queued goes back at once.
        if (!queued) {
            m_split.Remove(n);
            if (gPolygonPool)
                gPolygonPool->freeList.Append(polygon);
        }
        n = next;
    }
}

int ShockwaveShapeInstance::SetShape(int32_t index)
{
    // Each SetShape lays the ring flat again, so AlignToNormal has to come after it.
    memcpy(m_matrix, gFlatShapeMatrix, sizeof m_matrix);
    return CopyShape(index);
}

void ShockwaveShapeInstance::Project(const Vec3& position)
{
    // Only the position column is written, so a turn made by AlignToNormal is kept.
    m_matrix[3] = position.x;
    m_matrix[7] = position.y;
    m_matrix[11] = position.z;
    m_point = position;
    FlashShapeInstance::Project(position);
}

void ShockwaveShapeInstance::AlignToNormal(const Vec3& n)
{
    // A horizontal vector at right angles to the normal. For a vertical normal that formula would
    // give zero, so z is used: (0, 1, 0) gives t = (0, 0, 1) and b = (-1, 0, 0).
    Vec3 t = n.x == 0.0f && n.z == 0.0f ? Vec3{0.0f, 0.0f, n.y} : Vec3{-n.z, 0.0f, n.x};
    const float length = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
    // A zero normal gives length 0, and the test avoids dividing by it. Only t is scaled, so the
    // normal must have length 1 for b to have it too.
    if (length != 0.0f && length != 1.0f)
        t = {t.x / length, t.y / length, t.z / length};
    const Vec3 b = {t.y * n.z - t.z * n.y, t.z * n.x - t.x * n.z, t.x * n.y - t.y * n.x};
    const Vec3 columns[3] = {b, t, n};
    // Fills the three axis columns and leaves the position in elements 3, 7 and 11.
    for (int c = 0; c < 3; ++c) {
        m_matrix[c] = columns[c].x;
        m_matrix[4 + c] = columns[c].y;
        m_matrix[8 + c] = columns[c].z;
    }
}
