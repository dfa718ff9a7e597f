// Model node trees: construction, ownership, cloning, the keyframe animation and the
// animation operations on subtrees.
#include "render/modelnode.h"

#include "platform/filereader.h"
#include "platform/hooks.h"
#include "platform/newnew.h"
#include "world/maths/util3d.h"

#include <cmath>
#include <cstring>

namespace {

// Builds, copies, animates and frees trees of model nodes, where a node may own a part and a part
// may own a keyframe animation. Nodes are linked by parent, sibling and first-child pointers, and
// NextInSubtree follows these so that animation calls and the radius search can visit a subtree
// without recursion. Update turns the game tick into a key and a fraction, and Apply writes that
// pose into a matrix. Cloned parts borrow geometry and texture frames from their source, so the
// source must outlive them.
char* CopyName(const char* name)
{
    if (!name)
        return nullptr;
    size_t length = strlen(name) + 1;
    char* copy = static_cast<char*>(PoolAlloc(length));
    if (copy)
        memcpy(copy, name, length);
    return copy;
}

// A count of 0 gives null just as a failed allocation does, so callers must look at the count to
// tell them apart.
template <typename T>
T* AllocArray(size_t count)
{
    return count ? static_cast<T*>(PoolAlloc(sizeof(T) * count)) : nullptr;
}

template <typename T>
T* CopyArray(const T* source, size_t count)
{
    if (!source || !count)
        return nullptr;
    T* copy = AllocArray<T>(count);
    if (copy)
        memcpy(copy, source, sizeof(T) * count);
    return copy;
}

// Walks root's subtree and calls fn on the animation of every part that has one.
template <typename Fn>
int ForEachAnimation(ModelNode* root, Fn fn)
{
    // The result says whether the subtree had an animation at all, not how many.
    int found = 0;
    for (ModelNode* n = root; n; n = NextInSubtree(n, root)) {
        if (n->m_pPart && n->m_pPart->m_pAnimation) {
            fn(n, n->m_pPart->m_pAnimation);
            found = 1;
        }
    }
    return found;
}

}  // namespace

// Goes depth first, parents before children: a root with children A and B, where A has a child A1,
// yields A, A1, B, then null. The climb stops at root, so root's own siblings are never entered,
// and a root without children ends the walk at once. Callbacks must leave the links alone, since
// the next step is read from them.
ModelNode* NextInSubtree(ModelNode* node, ModelNode* root)
{
    if (node->m_pFirstChild)
        return node->m_pFirstChild;
    while (node && node != root) {
        if (node->m_pNextSibling)
            return node->m_pNextSibling;
        node = node->m_pParent;
    }
    return nullptr;
}

// NodeAnimation.

NodeAnimation::NodeAnimation()
    : m_keyCount(0), m_currentKey(0), m_pPositions(nullptr), m_pRotations(nullptr), m_playing(0), m_looping(1),
      m_startTick(0), m_duration(0)
{
    memcpy(m_restPlacement, kIdentityMatrix, sizeof m_restPlacement);
}

NodeAnimation::~NodeAnimation()
{
    PoolFree(m_pPositions);
    PoolFree(m_pRotations);
}

int NodeAnimation::ReadPositions(int32_t count, FileReader& file)
{
    // A key is three floats, 12 bytes. The product is taken in 64 bits because 400,000,000 keys
    // would need 4.8 billion bytes, past the 32-bit range; comparing it with the bytes left also
    // keeps a bad count from causing a huge allocation.
    if (count <= 0 || uint64_t(count) * 12 > file.Remaining())
        return 0;
    float* keys = AllocArray<float>(size_t(count) * 3);
    if (!keys || !file.Floats(keys, size_t(count) * 3)) {
        PoolFree(keys);
        return 0;
    }
    // The old keys go only after the new ones have been read in full, so a failed read leaves the
    // animation as it was.
    PoolFree(m_pPositions);
    m_pPositions = keys;
    m_keyCount = count;
    return 1;
}

int NodeAnimation::ReadRotations(int32_t count, FileReader& file)
{
    // A key is four floats, 16 bytes, in the order x, y, z, w that Apply reads.
    if (count <= 0 || uint64_t(count) * 16 > file.Remaining())
        return 0;
    float* keys = AllocArray<float>(size_t(count) * 4);
    if (!keys || !file.Floats(keys, size_t(count) * 4)) {
        PoolFree(keys);
        return 0;
    }
    PoolFree(m_pRotations);
    m_pRotations = keys;
    // The count is shared with the position track and the last read sets it, so both tracks must
    // hold the same number of keys.
    m_keyCount = count;
    return 1;
}

NodeAnimation* NodeAnimation::Clone() const
{
    auto* copy = new NodeAnimation;
    if (!copy)
        return nullptr;
    copy->m_keyCount = m_keyCount;
    copy->m_currentKey = m_currentKey;
    copy->m_pPositions = CopyArray(m_pPositions, size_t(m_keyCount) * 3);
    copy->m_pRotations = CopyArray(m_pRotations, size_t(m_keyCount) * 4);
    // Compared with the source's pointers, because a track the source lacks is also null in the
    // copy and is no failure.
    if ((m_pPositions && !copy->m_pPositions) || (m_pRotations && !copy->m_pRotations)) {
        delete copy;
        return nullptr;
    }
    memcpy(copy->m_restPlacement, m_restPlacement, sizeof m_restPlacement);
    copy->m_playing = m_playing;
    copy->m_looping = m_looping;
    copy->m_startTick = m_startTick;
    copy->m_duration = m_duration;
    return copy;
}

void NodeAnimation::Update(float matrix[12])
{
    if (!m_playing || m_keyCount <= 0)
        return;
    int32_t elapsed = GameTick() - m_startTick;
    if (elapsed < 0)
        elapsed = 0;   // started in the future (a restored clock): hold the first key
    // Also takes any duration of 0 or less, as elapsed is at least 0 here, so the divisions below
    // never have a zero divisor. A looping animation restarts from the current tick and drops the
    // overshoot; any other stops on its last key.
    if (elapsed >= m_duration) {
        if (m_looping) {
            m_currentKey = 0;
            m_startTick = GameTick();
        } else {
            m_playing = 0;
            m_currentKey = m_keyCount - 1;
        }
        Apply(matrix, 0.0f);
        return;
    }
    // Widened to 64 bits so that the product with elapsed cannot overflow. With 5 keys, a duration
    // of 100 and 60 ticks elapsed, the key is 4 * 60 / 100 = 2 and t is 0.4. Elapsed is below the
    // duration here, so with two or more keys another key follows the current one.
    int64_t span = m_keyCount - 1;
    m_currentKey = int32_t(span * elapsed / m_duration);
    float t = float(elapsed) / float(m_duration) * float(span) - float(m_currentKey);
    Apply(matrix, t);
}

// Writes only the elements its tracks cover: 3, 7 and 11 from positions, the 3 x 3 block from
// rotations. An animation without one of the tracks leaves that half of the matrix as it was.
void NodeAnimation::Apply(float matrix[12], float t) const
{
    if (m_keyCount <= 0)
        return;
    int32_t k = m_currentKey < 0 ? 0 : m_currentKey >= m_keyCount ? m_keyCount - 1 : m_currentKey;
    // The last key has no successor to blend towards, so it is used as it stands whatever t is.
    bool between = t != 0.0f && k != m_keyCount - 1;
    if (m_pPositions) {
        const float* p = m_pPositions + size_t(k) * 3;
        if (between) {
            const float* q = p + 3;
            matrix[3] = p[0] + (q[0] - p[0]) * t;
            matrix[7] = p[1] + (q[1] - p[1]) * t;
            matrix[11] = p[2] + (q[2] - p[2]) * t;
        } else {
            matrix[3] = p[0];
            matrix[7] = p[1];
            matrix[11] = p[2];
        }
    }
    if (m_pRotations) {
        const float* r = m_pRotations + size_t(k) * 4;
        float q[4];
        if (between)
            SlerpQuaternion(q, r, r + 4, t);
        else
            memcpy(q, r, sizeof q);
        float x = q[0], y = q[1], z = q[2], w = q[3];
        // Expects a unit quaternion, as nothing here normalises it. The signs of the w terms make
        // this the transpose of the usual column-vector form: with z and w both about 0.707,
        // element 1 is 1 and element 4 is -1, which turns the x axis to -y. Changing one sign
        // without its mirror element would no longer give a rotation.
        matrix[0] = 1.0f - 2.0f * (y * y + z * z);
        matrix[1] = 2.0f * (x * y + z * w);
        matrix[2] = 2.0f * (x * z - y * w);
        matrix[4] = 2.0f * (x * y - z * w);
        matrix[5] = 1.0f - 2.0f * (x * x + z * z);
        matrix[6] = 2.0f * (y * z + x * w);
        matrix[8] = 2.0f * (x * z + y * w);
        matrix[9] = 2.0f * (y * z - x * w);
        matrix[10] = 1.0f - 2.0f * (x * x + y * y);
    }
}

void SlerpQuaternion(float result[4], const float q1[4], const float q2[4], float t)
{
    float dot = q1[0] * q2[0] + q1[1] * q2[1] + q1[2] * q2[2] + q1[3] * q2[3];
    float sign = 1.0f;
    // A quaternion and its negative stand for the same rotation, so a negative dot product means
    // the shorter way round leads to the negated q2. The sign is put back on q2's weight at the
    // end.
    if (dot < 0.0f) {
        sign = -1.0f;
        dot = -dot;
    }
    float s1 = 1.0f - t, s2 = t;
    // Nearly equal quaternions keep the linear weights, since the division by the sine would blow
    // up. This also covers a dot product that rounding has pushed slightly above 1.
    if (1.0f - dot > 0.000001f) {
        int theta = AcosAngle(dot);
        float sinTheta = gSineTable[theta & kAngleMask];
        // An angle too small for the table's resolution interpolates linearly.
        if (sinTheta != 0.0f) {
            // Angles are table units, 2048 to a turn. For quaternions 512 units apart and t =
            // 0.25, a is 128 and the weights are the sines of 384 and 128, about 0.924 and 0.383.
            int a = int(float(theta) * t);
            s1 = gSineTable[(theta - a) & 0x7FF] / sinTheta;
            s2 = gSineTable[a & 0x7FF] / sinTheta;
        }
    }
    s2 *= sign;
    for (int i = 0; i < 4; ++i)
        result[i] = s1 * q1[i] + s2 * q2[i];
}

// ModelPart.

ModelPart::ModelPart(const char* name)
    : m_pSourceVertices(nullptr), m_pVertexSlots(nullptr), m_pFaceUVs(nullptr), m_ppFaceVertexPtrs(nullptr),
      m_vertexCount(0), m_pFaces(nullptr), m_faceCount(0), m_radius(0.0f), m_extents{0.0f, 0.0f, 0.0f},
      m_pName(CopyName(name)), m_yOffset(0.0f), m_pppFrameTables(nullptr), m_pFrameCounts(nullptr),
      m_pCurrentFrame(nullptr), m_pFrameStep(nullptr), m_owner(1), m_pAnimation(nullptr)
{
}

ModelPart::~ModelPart()
{
    // Source vertices, frame tables and frame counts belong to the original part; a clone has
    // m_owner 0 and leaves them. The counts are freed last because the loop over the tables reads
    // them. What follows belongs to each part, clone or not.
    if (m_owner == 1) {
        PoolFree(m_pSourceVertices);
        if (m_pppFrameTables) {
            for (int32_t f = 0; f < m_faceCount; ++f) {
                uint8_t** frames = m_pppFrameTables[f];
                if (!frames)
                    continue;
                int count = m_pFrameCounts ? m_pFrameCounts[f] : 0;
                for (int i = 0; i < count; ++i)
                    PoolFree(frames[i]);
                PoolFree(frames);
            }
            PoolFree(m_pppFrameTables);
        }
        PoolFree(m_pFrameCounts);
    }
    PoolFree(m_pFaceUVs);
    PoolFree(m_ppFaceVertexPtrs);
    PoolFree(m_pFaces);
    PoolFree(m_pVertexSlots);
    PoolFree(m_pName);
    PoolFree(m_pCurrentFrame);
    PoolFree(m_pFrameStep);
    delete m_pAnimation;
}

ModelPart* ModelPart::Clone() const
{
    auto* copy = new ModelPart(m_pName);
    if (!copy)
        return nullptr;
    // Set before the shared pointers are copied, so that deleting a half-built copy further down
    // does not free the original's data.
    copy->m_owner = 0;
    copy->m_pSourceVertices = m_pSourceVertices;
    copy->m_pppFrameTables = m_pppFrameTables;
    copy->m_pFrameCounts = m_pFrameCounts;
    copy->m_vertexCount = m_vertexCount;
    copy->m_faceCount = m_faceCount;
    size_t faces = size_t(m_faceCount);
    // Slots and corner pointers are allocated per copy, but the slots' contents are not copied.
    // UVs take 6 floats a face, two for each of three corners.
    copy->m_pVertexSlots = AllocArray<PolyVertex>(size_t(m_vertexCount));
    copy->m_ppFaceVertexPtrs = AllocArray<PolyVertex*>(faces * 3);
    copy->m_pFaceUVs = CopyArray(m_pFaceUVs, faces * 6);
    copy->m_pFaces = AllocArray<Polygon>(faces);
    copy->m_pCurrentFrame = CopyArray(m_pCurrentFrame, faces);
    copy->m_pFrameStep = CopyArray(m_pFrameStep, faces);
    if (m_pAnimation)
        copy->m_pAnimation = m_pAnimation->Clone();
    // An array counts as missing only where the source has one or the count calls for it;
    // otherwise null is a normal result.
    bool ok = (m_vertexCount == 0 || copy->m_pVertexSlots) &&
              (faces == 0 || (copy->m_ppFaceVertexPtrs && copy->m_pFaces && (!m_pFaceUVs || copy->m_pFaceUVs))) &&
              (!m_pCurrentFrame || copy->m_pCurrentFrame) && (!m_pFrameStep || copy->m_pFrameStep) &&
              (!m_pAnimation || copy->m_pAnimation);
    if (!ok) {
        delete copy;
        return nullptr;
    }
    for (size_t f = 0; f < faces; ++f) {
        Polygon& face = copy->m_pFaces[f];
        const Polygon& source = m_pFaces[f];
        face = Polygon{};
        face.count = 3;
        face.vertices = copy->m_ppFaceVertexPtrs + f * 3;
        face.attrib = copy->m_pFaceUVs ? copy->m_pFaceUVs + f * 6 : nullptr;
        face.flags = source.flags;
        // The texture record itself is shared, so StepFaceTextures on one part changes the pixels
        // for every part using that record.
        face.texture = source.texture;
        for (size_t c = 0; c < 3; ++c) {
            // The corner keeps its vertex: the same index into this part's own slots.
            const PolyVertex* corner = m_ppFaceVertexPtrs[f * 3 + c];
            copy->m_ppFaceVertexPtrs[f * 3 + c] = corner ? copy->m_pVertexSlots + (corner - m_pVertexSlots) : nullptr;
        }
    }
    copy->m_radius = m_radius;
    memcpy(copy->m_extents, m_extents, sizeof m_extents);
    copy->m_yOffset = m_yOffset;
    return copy;
}

void ModelPart::StepFaceTextures()
{
    if (!m_pppFrameTables || !m_pFrameCounts || !m_pCurrentFrame || !m_pFrameStep)
        return;
    for (int32_t f = m_faceCount - 1; f >= 0; --f) {
        int count = m_pFrameCounts[f];
        if (!m_pppFrameTables[f] || count <= 0)
            continue;
        // Frames run back and forth, and each end is held for two calls: 3 frames starting at 0
        // with step 1 show 1, 2, 2, 1, 0, 0, 1. A step of 0 holds the frame, and a single frame
        // stays at 0.
        int frame = m_pCurrentFrame[f] + m_pFrameStep[f];
        if (frame < 0) {
            frame = 0;
            m_pFrameStep[f] = 1;
        } else if (frame > count - 1) {
            frame = count - 1;
            m_pFrameStep[f] = -1;
        }
        m_pCurrentFrame[f] = int16_t(frame);
        if (m_pFaces[f].texture)
            m_pFaces[f].texture->pixels = m_pppFrameTables[f][frame];
    }
}

// ModelNode.

ModelNode::ModelNode(const char* name)
    : m_pName(CopyName(name)), m_pParent(nullptr), m_pNextSibling(nullptr), m_pPrevSibling(nullptr),
      m_pFirstChild(nullptr), m_pPart(nullptr), m_unused(0), m_haloKind(2), m_direct(0)
{
}

ModelNode::~ModelNode()
{
    // The sibling chain goes one by one, so a long list of children costs no stack.
    ModelNode* sibling = m_pNextSibling;
    // Deleting a node deletes its later siblings too, so a node to be removed alone must first be
    // unlinked. Clearing each link before the delete keeps that sibling's destructor from walking
    // the rest of the chain. Nesting still recurses through m_pFirstChild, and the parent's and
    // previous sibling's pointers are not updated.
    m_pNextSibling = nullptr;
    while (sibling) {
        ModelNode* next = sibling->m_pNextSibling;
        sibling->m_pNextSibling = nullptr;
        delete sibling;
        sibling = next;
    }
    delete m_pFirstChild;
    PoolFree(m_pName);
    delete m_pPart;
}

// Puts the child in front, so children added this way end up in reverse order. The child's old
// links are overwritten without being undone, so it must not still hang under another parent. The
// tree owns it from here on.
void ModelNode::AddChild(ModelNode* child)
{
    if (m_pFirstChild)
        m_pFirstChild->m_pPrevSibling = child;
    child->m_pParent = this;
    child->m_pNextSibling = m_pFirstChild;
    child->m_pPrevSibling = nullptr;
    m_pFirstChild = child;
}

// Keeps the order of the calls but walks the whole list each time. The child must be unattached,
// as for AddChild.
void ModelNode::AppendChild(ModelNode* child)
{
    child->m_pParent = this;
    child->m_pNextSibling = nullptr;
    if (!m_pFirstChild) {
        child->m_pPrevSibling = nullptr;
        m_pFirstChild = child;
        return;
    }
    ModelNode* last = m_pFirstChild;
    while (last->m_pNextSibling)
        last = last->m_pNextSibling;
    last->m_pNextSibling = child;
    child->m_pPrevSibling = last;
}

ModelNode* ModelNode::Clone()
{
    // Every copied node gets this same name; the source's node names do not carry over, while its
    // parts keep theirs.
    auto* copy = new ModelNode("instance");
    if (!copy)
        return nullptr;
    ModelNode* last = nullptr;
    for (ModelNode* child = m_pFirstChild; child; child = child->m_pNextSibling) {
        ModelNode* c = child->Clone();
        if (!c) {
            // Children cloned so far are already linked under copy, so this one delete releases
            // them as well.
            delete copy;
            return nullptr;
        }
        c->m_pParent = copy;
        c->m_pPrevSibling = last;
        if (last)
            last->m_pNextSibling = c;
        else
            copy->m_pFirstChild = c;
        last = c;
        // Done here because Clone copies a node's own matrix only together with its part, and a
        // child without a part still needs its placement.
        memcpy(c->m_matrix, child->m_matrix, sizeof m_matrix);
    }
    if (m_pPart) {
        copy->m_pPart = m_pPart->Clone();
        if (!copy->m_pPart) {
            delete copy;
            return nullptr;
        }
        memcpy(copy->m_matrix, m_matrix, sizeof m_matrix);
    }
    copy->m_renderFlags = m_renderFlags;
    return copy;
}

int ModelNode::StartAnimations(ModelNode* node)
{
    return ForEachAnimation(node, [](ModelNode*, NodeAnimation* a) {
        a->m_playing = 1;
        a->m_startTick = GameTick();
    });
}

// Backdating the start joins an animation midway: with 5 keys, a duration of 100 and 25 ticks ago,
// an Update on the same tick lands on key 1.
int ModelNode::StartAnimationsAt(ModelNode* node, int32_t ticksAgo)
{
    return ForEachAnimation(node, [ticksAgo](ModelNode*, NodeAnimation* a) {
        a->m_playing = 1;
        a->m_startTick = GameTick() - ticksAgo;
    });
}

int ModelNode::StopAnimations(ModelNode* node)
{
    return ForEachAnimation(node, [](ModelNode*, NodeAnimation* a) { a->m_playing = 0; });
}

// Leaves the current pose alone; the new duration takes effect when the animation is next started.
int ModelNode::StopAnimationsAt(ModelNode* node, int32_t duration)
{
    return ForEachAnimation(node, [duration](ModelNode*, NodeAnimation* a) {
        a->m_playing = 0;
        a->m_duration = duration;
    });
}

int ModelNode::SetAnimationMode(ModelNode* node, int32_t looping)
{
    return ForEachAnimation(node, [looping](ModelNode*, NodeAnimation* a) { a->m_looping = looping; });
}

// Poses the nodes at once without starting them: 5 keys and 0.625 give position 2.5, so key 2 with
// t = 0.5. The fraction is meant to lie in 0 .. 1. On a playing animation the next Update replaces
// the pose.
int ModelNode::SetAnimationPosition(ModelNode* node, float fraction)
{
    return ForEachAnimation(node, [fraction](ModelNode* n, NodeAnimation* a) {
        float position = float(a->m_keyCount - 1) * fraction;
        a->m_currentKey = int32_t(position);
        a->Apply(n->m_matrix, position - float(a->m_currentKey));
    });
}

float ModelNode::GetRadius(ModelNode* node)
{
    float largest = 0.0f;
    for (ModelNode* n = node; n; n = NextInSubtree(n, node)) {
        const ModelPart* part = n->m_pPart;
        if (!part || !part->m_pSourceVertices)
            continue;
        for (int32_t i = 0; i < part->m_vertexCount; ++i) {
            const float* v = part->m_pSourceVertices + size_t(i) * 3;
            float d = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
            if (d > largest)
                largest = d;
        }
    }
    return 0.8f * sqrtf(largest);
}
