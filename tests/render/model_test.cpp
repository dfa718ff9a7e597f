// Model node trees: linking, cloning with shared and own arrays, the keyframe animation
// by game ticks, slerp on the shorter arc, the face texture ping-pong, the subtree
// operations, built meshes and billboard models.
#include "render/billboardmodel.h"
#include "render/builtmesh.h"
#include "render/modelnode.h"

#include "mission/missionloop.h"
#include "platform/newnew.h"
#include "world/maths/util3d.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Returns typed memory from the pool without running T's constructor. MeshNode therefore assigns a
// whole Polygon{} to each face before setting fields, and Keys and the tests write the elements
// they later read.
template <typename T>
T* Alloc(size_t n)
{
    return static_cast<T*>(PoolAlloc(sizeof(T) * n));
}

// A node named "chr" with a loaded-looking part of n faces over n + 2 vertices.
ModelNode* MeshNode(int faces, NamedBitmap* texture = nullptr)
{
    auto* node = new ModelNode("chr");
    auto* part = new ModelPart("mdl");
    node->m_pPart = part;
    part->m_vertexCount = faces + 2;
    part->m_faceCount = faces;
    part->m_pSourceVertices = Alloc<float>(size_t(faces + 2) * 3);
    // Each coordinate equals its own index, so vertex v is (3v, 3v + 1, 3v + 2). The tests use
    // this to recognise the array (element 5 is 5.0) and to know the farthest vertex, which is (6,
    // 7, 8) in a one-face part.
    for (int i = 0; i < (faces + 2) * 3; ++i) part->m_pSourceVertices[i] = float(i);
    part->m_pVertexSlots = Alloc<PolyVertex>(size_t(faces + 2));
    part->m_ppFaceVertexPtrs = Alloc<PolyVertex*>(size_t(faces) * 3);
    part->m_pFaceUVs = Alloc<float>(size_t(faces) * 6);
    part->m_pFaces = Alloc<Polygon>(size_t(faces));
    for (int f = 0; f < faces; ++f) {
        Polygon& p = part->m_pFaces[f];
        p = Polygon{};
        p.count = 3;
        // Odd faces get an extra bit, so a copy that gave all faces the same flags would show.
        p.flags = f % 2 ? 0x101 : 0x1;
        // Each face owns a slice of the part's shared arrays: three vertex pointers and six
        // attribute floats. Face 2 starts at pointer 6 and float 12. A copied part has to aim
        // these at its own arrays.
        p.vertices = part->m_ppFaceVertexPtrs + f * 3;
        p.attrib = part->m_pFaceUVs + f * 6;
        p.texture = texture;
        // The faces fan out around vertex 0, which is why n faces need n + 2 vertices. Face 3 of a
        // four-face part uses vertices 0, 4 and 5.
        int corners[3] = {0, f + 1, f + 2};
        for (int c = 0; c < 3; ++c) {
            p.vertices[c] = part->m_pVertexSlots + corners[c];
            // The first attribute encodes face and corner: face 3, corner 2 holds 32. A slice
            // offset by one face or corner therefore gives a different number.
            p.attrib[c * 2] = float(f * 10 + c);
            p.attrib[c * 2 + 1] = float(-f);
        }
    }
    // Distinct non-zero values, so that a copy which skips one of these fields is noticed.
    part->m_radius = 7;
    part->m_extents[2] = 3;
    part->m_yOffset = 11;
    return node;
}

// An animation of n keys: translations (k, 10k, 0), rotations the identity.
NodeAnimation* Keys(int n, int duration, int looping)
{
    // Only positions are allocated here. The tick test depends on this when it expects the
    // rotation part of the matrix to keep its values.
    auto* a = new NodeAnimation;
    a->m_keyCount = n;
    a->m_pPositions = Alloc<float>(size_t(n) * 3);
    for (int k = 0; k < n; ++k) {
        a->m_pPositions[k * 3] = float(k);
        a->m_pPositions[k * 3 + 1] = float(10 * k);
        a->m_pPositions[k * 3 + 2] = 0;
    }
    // The duration spans the n - 1 intervals between keys, not n. With five keys and 100 ticks,
    // one interval takes 25 ticks.
    a->m_duration = duration;
    a->m_looping = looping;
    return a;
}

// Fixes the game clock at tick 1000 for each test, so start ticks can be checked as absolute
// numbers, such as 970 after starting 30 ticks in. The clock is global, so TearDown puts it back
// to 0 for whatever runs next.
class ModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        BuildTrigTables();
        gGameTick = 1000;
    }
    void TearDown() override { gGameTick = 0; }
};

// Appending a and b and then adding first must give the order first, a, b. Both link directions
// are checked, because inserting at the front also has to update the back link of the former first
// child.
TEST_F(ModelTest, ChildrenLinkFirstOrLast)
{
    ModelNode root("chr");
    auto* a = new ModelNode("a");
    auto* b = new ModelNode("b");
    auto* first = new ModelNode("first");
    root.AppendChild(a);
    root.AppendChild(b);
    root.AddChild(first);
    EXPECT_EQ(root.m_pFirstChild, first);
    EXPECT_EQ(first->m_pNextSibling, a);
    EXPECT_EQ(a->m_pPrevSibling, first);
    EXPECT_EQ(a->m_pNextSibling, b);
    EXPECT_EQ(b->m_pPrevSibling, a);
    EXPECT_EQ(b->m_pNextSibling, nullptr);
    for (ModelNode* n : {a, b, first}) EXPECT_EQ(n->m_pParent, &root);
    // These are the values a new node starts with. The clone test sees the same two on a clone
    // whose prototype had others.
    EXPECT_EQ(root.m_haloKind, 2);
    EXPECT_EQ(root.m_direct, 0);
    // The walk visits each node before its children, children in sibling order, and
    // never leaves the subtree it started in.
    a->AppendChild(new ModelNode("a1"));
    std::string order;
    for (ModelNode* n = &root; n; n = NextInSubtree(n, &root)) order += std::string(n->m_pName) + " ";
    EXPECT_EQ(order, "chr first a a1 b ");
    // Node a has a next sibling, b, yet the walk from a counts just a and a1. The second argument
    // is what stops it from climbing out to b.
    int inA = 0;
    for (ModelNode* n = a; n; n = NextInSubtree(n, a)) ++inA;
    EXPECT_EQ(inA, 2);
}

// Sorts a node's state into three groups: what a clone shares (source vertices), what it gets as
// its own copy (slots, faces, UVs, animation) and what falls back to the defaults (halo kind,
// direct flag, colour remap).
TEST_F(ModelTest, CloneSharesSourceDataAndOwnsItsWorkArrays)
{
    NamedBitmap texture = {16, 16, nullptr};
    ModelNode* root = new ModelNode("chr");   // a grouping root without a part
    // The root's fields are all set away from their defaults, so a copied value can be told from a
    // reset one.
    root->m_matrix[3] = 99;
    root->m_renderFlags = 0x14;
    root->m_haloKind = 6;
    root->m_direct = 1;
    static const uint8_t remap[8 * 256] = {};
    root->SetColourRemap(remap);
    ModelNode* child = MeshNode(3, &texture);
    child->m_matrix[7] = 25;
    child->m_pPart->m_pAnimation = Keys(4, 100, 1);
    root->AppendChild(child);
    ModelNode* second = MeshNode(1);
    root->AppendChild(second);

    ModelNode* clone = root->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->m_pName, "instance");
    EXPECT_EQ(clone->m_pPart, nullptr);
    // A root without a part keeps the identity; the children's placements are copied.
    EXPECT_EQ(clone->m_matrix[3], 0.0f);
    EXPECT_EQ(clone->m_renderFlags, 0x14);
    EXPECT_EQ(clone->m_haloKind, 2);
    EXPECT_EQ(clone->m_direct, 0);
    EXPECT_EQ(clone->m_pColourRemap, nullptr);
    ModelNode* c = clone->m_pFirstChild;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_pParent, clone);
    EXPECT_EQ(c->m_matrix[7], 25.0f);
    ASSERT_NE(c->m_pNextSibling, nullptr);
    EXPECT_EQ(c->m_pNextSibling->m_pPrevSibling, c);
    EXPECT_EQ(c->m_pNextSibling->m_pPart->m_faceCount, 1);

    const ModelPart* src = child->m_pPart;
    const ModelPart* part = c->m_pPart;
    // The clone's part reads the prototype's vertices and is marked as not owning them. This is
    // what lets the clone be deleted first while the prototype goes on using the array.
    EXPECT_EQ(part->m_owner, 0);
    EXPECT_EQ(part->m_pSourceVertices, src->m_pSourceVertices);
    EXPECT_NE(part->m_pVertexSlots, src->m_pVertexSlots);
    EXPECT_NE(part->m_pFaces, src->m_pFaces);
    EXPECT_NE(part->m_pFaceUVs, src->m_pFaceUVs);
    EXPECT_EQ(part->m_radius, 7.0f);
    EXPECT_EQ(part->m_extents[2], 3.0f);
    EXPECT_EQ(part->m_yOffset, 11.0f);
    for (int f = 0; f < 3; ++f) {
        const Polygon& p = part->m_pFaces[f];
        EXPECT_EQ(p.count, 3);
        EXPECT_EQ(p.flags, src->m_pFaces[f].flags);
        EXPECT_EQ(p.texture, &texture);
        // Faces are chained through next when they are queued for drawing, so a cloned face must
        // start unlinked.
        EXPECT_EQ(p.next, nullptr);
        EXPECT_EQ(p.vertices, part->m_ppFaceVertexPtrs + f * 3);
        EXPECT_EQ(p.attrib, part->m_pFaceUVs + f * 6);
        for (int k = 0; k < 3; ++k) {
            // The two parts have separate slot arrays, so the pointers themselves differ.
            // Subtracting each array's base compares the vertex indices instead.
            EXPECT_EQ(p.vertices[k] - part->m_pVertexSlots, src->m_pFaces[f].vertices[k] - src->m_pVertexSlots);
            EXPECT_EQ(p.attrib[k * 2], src->m_pFaces[f].attrib[k * 2]);
        }
    }
    ASSERT_NE(part->m_pAnimation, nullptr);
    EXPECT_NE(part->m_pAnimation, src->m_pAnimation);
    EXPECT_NE(part->m_pAnimation->m_pPositions, src->m_pAnimation->m_pPositions);
    // Element 10 is the y of key 3 (3 * 3 + 1), hence 10 * 3 = 30.
    EXPECT_EQ(part->m_pAnimation->m_pPositions[10], 30.0f);

    // The clone goes first; the prototype's shared arrays outlive it.
    delete clone;
    EXPECT_EQ(child->m_pPart->m_pSourceVertices[5], 5.0f);
    delete root;
}

TEST_F(ModelTest, AnimationStepsByTicksAndStopsOrLoopsAtTheEnd)
{
    struct Case {
        int elapsed;
        int looping;
        int key;
        float x;        // translation: key k is (k, 10k, 0)
        int playing;
        int startTick;  // after the update
    };
    // The key position is elapsed * 4 / 100 for five keys over 100 ticks: 60 ticks give 2.4, so
    // key 2 and x = 2.4. At or past 100 a run that does not loop stays on key 4 and stops playing;
    // a looping one goes back to key 0 and its start tick moves to 1100.
    const Case cases[] = {
        {50, 0, 2, 2.0f, 1, 1000},   {60, 0, 2, 2.4f, 1, 1000},  {99, 0, 3, 3.96f, 1, 1000},
        {100, 0, 4, 4.0f, 0, 1000},  {250, 0, 4, 4.0f, 0, 1000}, {100, 1, 0, 0.0f, 1, 1100},
        {0, 0, 0, 0.0f, 1, 1000},
    };
    for (const Case& c : cases) {
        // Update changes the playing flag, start tick and current key, so each case needs a fresh
        // animation.
        NodeAnimation* a = Keys(5, 100, c.looping);
        a->m_playing = 1;
        a->m_startTick = 1000;
        gGameTick = 1000 + c.elapsed;
        float m[12];
        memcpy(m, kIdentityMatrix, sizeof m);
        a->Update(m);
        EXPECT_EQ(a->m_currentKey, c.key) << "elapsed " << c.elapsed << " looping " << c.looping;
        EXPECT_NEAR(m[3], c.x, 1e-5) << "elapsed " << c.elapsed;
        EXPECT_NEAR(m[7], c.x * 10, 1e-4) << "elapsed " << c.elapsed;
        EXPECT_EQ(a->m_playing, c.playing) << "elapsed " << c.elapsed;
        EXPECT_EQ(a->m_startTick, c.startTick) << "elapsed " << c.elapsed;
        // Without rotations the rotation part keeps its values.
        EXPECT_EQ(m[0], 1.0f);
        delete a;
    }
    // A stopped animation leaves the matrix alone.
    NodeAnimation* idle = Keys(5, 100, 0);
    // Keys does not set the playing flag, and nothing here starts this animation before Update is
    // called.
    float m[12] = {};
    idle->Update(m);
    EXPECT_EQ(m[3], 0.0f);
    delete idle;
}

TEST_F(ModelTest, RotationKeysSlerpOnTheShorterArc)
{
    BuildTrigTables();
    // Quaternions are stored x, y, z, w and hold the half angle. A quarter turn is 90 degrees, so
    // both parts are the sine and cosine of 45 degrees, the square root of 0.5.
    const float s = std::sqrt(0.5f);
    const float a[4] = {0, 0, 0, 1};
    const float quarter[4] = {0, s, 0, s};           // a quarter turn about y
    const float away[4] = {0, -s, 0, -s};            // the same turn, the other sign
    float r[4];
    SlerpQuaternion(r, a, quarter, 0.5f);
    // Halfway: an eighth turn about y.
    EXPECT_NEAR(r[1], std::sin(3.14159265f / 8), 0.01f);
    EXPECT_NEAR(r[3], std::cos(3.14159265f / 8), 0.01f);
    float n[4];
    SlerpQuaternion(n, a, away, 0.5f);
    // Exact equality is intended: negating away gives quarter bit for bit, so both calls must work
    // on the same numbers.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(n[i], r[i]) << i;
    // Dot -0.5 against the identity: the second quaternion is negated first.
    const float third[4] = {0, -std::sqrt(0.75f), 0, -0.5f};
    // At t = 1 the result is the second quaternion after negation, (0, 0.866, 0, 0.5), which is
    // why both expected values are positive although third holds negative ones.
    SlerpQuaternion(r, a, third, 1.0f);
    EXPECT_NEAR(r[1], std::sqrt(0.75f), 0.01f);
    EXPECT_NEAR(r[3], 0.5f, 0.01f);
    // Nearly equal quaternions mix linearly.
    const float same[4] = {0, 0, 0, 1};
    SlerpQuaternion(r, a, same, 0.3f);
    EXPECT_FLOAT_EQ(r[3], 1.0f);

    // Applied, the half turn about y maps x to -x.
    NodeAnimation anim;
    anim.m_keyCount = 2;
    anim.m_pRotations = Alloc<float>(8);
    const float keys[8] = {0, 0, 0, 1, 0, 1, 0, 0};
    memcpy(anim.m_pRotations, keys, sizeof keys);
    // Key 1 with fraction 0 selects the second quaternion alone, (0, 1, 0, 0). It is the last key,
    // so there is no later one to blend with.
    anim.m_currentKey = 1;
    float m[12];
    memcpy(m, kIdentityMatrix, sizeof m);
    m[3] = 5;
    anim.Apply(m, 0.0f);
    // For y = 1 the diagonal is 1 - 2y² = -1 for x and z, and 1 for y.
    EXPECT_FLOAT_EQ(m[0], -1.0f);
    EXPECT_FLOAT_EQ(m[5], 1.0f);
    EXPECT_FLOAT_EQ(m[10], -1.0f);
    EXPECT_EQ(m[3], 5.0f);   // no positions: the translation stays
}

TEST_F(ModelTest, SubtreeOperationsTouchEveryAnimation)
{
    ModelNode* root = MeshNode(1);
    ModelNode* a = MeshNode(1);
    ModelNode* b = MeshNode(1);
    // The root itself has no animation and b hangs below a, so the calls must pass through a node
    // without one and go down more than one level. The duration of 0 is replaced by the first
    // call.
    a->m_pPart->m_pAnimation = Keys(5, 0, 1);
    b->m_pPart->m_pAnimation = Keys(3, 0, 1);
    root->AppendChild(a);
    a->AppendChild(b);
    NodeAnimation* na = a->m_pPart->m_pAnimation;
    NodeAnimation* nb = b->m_pPart->m_pAnimation;

    // This call writes the given number of ticks as the duration of both animations.
    EXPECT_EQ(ModelNode::StopAnimationsAt(root, 200), 1);
    EXPECT_EQ(na->m_duration, 200);
    EXPECT_EQ(nb->m_duration, 200);
    // Starting 30 ticks in is done by dating the start back: 1000 - 30 = 970.
    EXPECT_EQ(ModelNode::StartAnimationsAt(root, 30), 1);
    EXPECT_EQ(na->m_playing, 1);
    EXPECT_EQ(nb->m_startTick, 970);
    // Applied to b alone, so a, which is above it, keeps looping.
    EXPECT_EQ(ModelNode::SetAnimationMode(b, 0), 1);
    EXPECT_EQ(na->m_looping, 1);
    EXPECT_EQ(nb->m_looping, 0);
    EXPECT_EQ(ModelNode::StopAnimations(root), 1);
    EXPECT_EQ(nb->m_playing, 0);
    // Starting at a also restarts b below it, which is why b is still playing after the position
    // calls further down.
    EXPECT_EQ(ModelNode::StartAnimations(a), 1);
    EXPECT_EQ(na->m_startTick, 1000);

    // Position 1.0 puts every animation exactly on its last key; playing is not touched.
    EXPECT_EQ(ModelNode::SetAnimationPosition(root, 1.0f), 1);
    EXPECT_EQ(na->m_currentKey, 4);
    EXPECT_EQ(nb->m_currentKey, 2);
    EXPECT_EQ(a->m_matrix[3], 4.0f);
    EXPECT_EQ(b->m_matrix[7], 20.0f);
    EXPECT_EQ(nb->m_playing, 1);
    // The position is a fraction of each animation's own key range, so one value gives different
    // keys: 0.5 * 4 = 2 for the five keys of a, and 0.5 * 2 = 1 for the three keys of b.
    EXPECT_EQ(ModelNode::SetAnimationPosition(root, 0.5f), 1);
    EXPECT_EQ(na->m_currentKey, 2);
    EXPECT_EQ(nb->m_currentKey, 1);

    // No animation below, or no node at all: 0.
    ModelNode* plain = MeshNode(1);
    EXPECT_EQ(ModelNode::StartAnimations(plain), 0);
    EXPECT_EQ(ModelNode::StartAnimations(nullptr), 0);
    EXPECT_EQ(ModelNode::GetRadius(nullptr), 0.0f);
    // The farthest source vertex: (6, 7, 8) of a three-vertex part.
    EXPECT_FLOAT_EQ(ModelNode::GetRadius(plain), 0.8f * std::sqrt(36.0f + 49.0f + 64.0f));
    delete plain;
    delete root;
}

TEST_F(ModelTest, RenderStepsAnimationsAndFaceTexturesBackAndForth)
{
    // The first byte of each four-pixel frame identifies it, so looking at the texture shows which
    // frame was put there.
    static uint8_t frames[3][4] = {{1}, {2}, {3}};
    NamedBitmap texture = {2, 2, frames[0]};
    ModelNode* node = MeshNode(1, &texture);
    ModelPart* part = node->m_pPart;
    part->m_pppFrameTables = Alloc<uint8_t**>(1);
    part->m_pppFrameTables[0] = Alloc<uint8_t*>(3);
    for (int i = 0; i < 3; ++i) {
        part->m_pppFrameTables[0][i] = Alloc<uint8_t>(4);
        part->m_pppFrameTables[0][i][0] = frames[i][0];
    }
    part->m_pFrameCounts = Alloc<uint16_t>(1);
    part->m_pFrameCounts[0] = 3;
    part->m_pCurrentFrame = Alloc<int16_t>(1);
    part->m_pCurrentFrame[0] = 0;
    part->m_pFrameStep = Alloc<int8_t>(1);
    part->m_pFrameStep[0] = 1;
    part->m_pAnimation = Keys(2, 10, 0);
    // Must follow the attaching of the animation, as it stamps the current tick, 1000, as the
    // start.
    ModelNode::StartAnimations(node);

    // Each end frame shows twice: a step past an end is clamped and only turns round.
    const int expected[] = {1, 2, 2, 1, 0, 0, 1, 2, 2};
    // Each render moves one frame. From 0 the steps go to 1 and 2; the next would be 3, so it is
    // held at 2 and the direction turns. The same happens at 0, where -1 is held.
    for (int step : expected) {
        gGameTick += 3;
        node->Render();
        EXPECT_EQ(part->m_pCurrentFrame[0], step);
        EXPECT_EQ(texture.pixels[0], frames[step][0]);
    }
    // 27 ticks in: the ten-tick run has ended on its last key.
    EXPECT_EQ(part->m_pAnimation->m_playing, 0);
    EXPECT_EQ(node->m_matrix[3], 1.0f);
    delete node;
}

TEST_F(ModelTest, BuiltMeshCopiesClearsAndRefusesAPartTooLarge)
{
    NamedBitmap texture = {8, 8, nullptr};
    NamedBitmap burnt = {8, 8, nullptr};
    ModelNode* source = MeshNode(4, &texture);
    BuiltMeshNode mesh(20, 20);
    mesh.m_renderFlags = 0x02;
    EXPECT_STREQ(mesh.m_pName, "otfChar");
    EXPECT_STREQ(mesh.m_pPart->m_pName, "aa");
    EXPECT_EQ(mesh.m_hasMesh, 0);
    EXPECT_EQ(mesh.m_pPart->m_faceCount, 0);
    mesh.SetFaceTexture(&burnt);   // no faces yet: nothing changes
    EXPECT_EQ(mesh.m_pPart->m_pFaces[0].texture, nullptr);

    // The mesh borrows the source's vertex array rather than copying it, so the source has to live
    // for as long as the mesh holds this copy.
    ASSERT_EQ(mesh.CopyMesh(source->m_pPart), 1);
    ModelPart* part = mesh.m_pPart;
    EXPECT_EQ(mesh.m_hasMesh, 1);
    EXPECT_EQ(part->m_owner, 0);
    EXPECT_EQ(part->m_pSourceVertices, source->m_pPart->m_pSourceVertices);
    EXPECT_EQ(part->m_vertexCount, 6);
    EXPECT_EQ(part->m_faceCount, 4);
    EXPECT_EQ(part->m_yOffset, 11.0f);
    EXPECT_EQ(part->m_pFaces[3].vertices[2] - part->m_pVertexSlots, 5);
    EXPECT_EQ(part->m_pFaces[3].attrib[4], 32.0f);
    EXPECT_EQ(part->m_pFaces[1].flags, 0x101u);
    mesh.SetFaceTexture(&burnt);
    EXPECT_EQ(part->m_pFaces[3].texture, &burnt);

    // A clone takes over the capacity and render flags but starts without a mesh, even though this
    // one holds one at the time.
    BuiltMeshNode* copy = mesh.Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_vertexCapacity, 20);
    EXPECT_EQ(copy->m_renderFlags, 0x02);
    EXPECT_EQ(copy->m_hasMesh, 0);
    delete copy;

    // Clearing drops the borrowed vertex pointer but keeps the part itself, so the part pointer
    // taken earlier stays valid and the mesh can be filled again.
    mesh.ClearMesh();
    EXPECT_EQ(mesh.m_hasMesh, 0);
    EXPECT_EQ(part->m_faceCount, 0);
    EXPECT_EQ(part->m_pSourceVertices, nullptr);
    ASSERT_EQ(mesh.CopyMesh(source->m_pPart), 1);
    EXPECT_EQ(part->m_faceCount, 4);

    // The source has 6 vertices and 4 faces. The faces fit into 20, but the vertices exceed 5, and
    // a refused copy leaves the mesh empty rather than partly filled.
    BuiltMeshNode small(5, 20);
    EXPECT_EQ(small.CopyMesh(source->m_pPart), 0);
    EXPECT_EQ(small.m_hasMesh, 0);
    EXPECT_EQ(small.m_pPart->m_faceCount, 0);
    // The mesh is a local that is destroyed after the source, so it lets go of the borrowed
    // vertices before they are deleted.
    mesh.ClearMesh();
    delete source;
}

TEST_F(ModelTest, BillboardModelCopiesOptionsButNotItsAnimation)
{
    BillboardModel proto;
    EXPECT_EQ(proto.m_billboard.m_polygon.flags, 0x119u);
    // The polygon points into the billboard's own members. A plain copy of those pointers would
    // leave a clone using the prototype's texture, so the clone is checked for its own address
    // below.
    EXPECT_EQ(proto.m_billboard.m_polygon.texture, &proto.m_billboard.m_texture);
    EXPECT_EQ(proto.m_billboard.m_polygon.vertices[2], &proto.m_billboard.m_vertices[2]);
    proto.m_renderFlags = 1;
    // The option is added to the existing flags: 0x119 with 0x200 gives 0x319. No table is passed,
    // and the polygon ends up with the identity table.
    proto.m_billboard.SetOptions(0x200, nullptr, nullptr, nullptr);
    EXPECT_EQ(proto.m_billboard.m_polygon.shadeTable, gIdentityTable);
    proto.m_billboard.SetSize(64, 32, 100.0f);
    proto.m_startTick = 77;

    BillboardModel* clone = proto.Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->m_renderFlags, 1);
    EXPECT_EQ(clone->m_billboard.m_polygon.flags, 0x319u);
    EXPECT_EQ(clone->m_billboard.m_polygon.shadeTable, gIdentityTable);
    EXPECT_EQ(clone->m_billboard.m_polygon.texture, &clone->m_billboard.m_texture);
    // The size and start tick were set on the prototype but are not carried over, so a clone needs
    // its own SetSize and RestartAnimation.
    EXPECT_EQ(clone->m_billboard.m_size, 0.0f);
    EXPECT_EQ(clone->m_startTick, 0);
    EXPECT_EQ(clone->m_pOwner, nullptr);
    EXPECT_EQ(clone->m_pSequence, nullptr);
    clone->RestartAnimation();
    EXPECT_EQ(clone->m_startTick, 1000);
    delete clone;

    // Sizes: the height keeps the texture's proportion; the radius is size x sqrt(1.5).
    EXPECT_FLOAT_EQ(proto.m_billboard.m_height, 50.0f);
    EXPECT_FLOAT_EQ(proto.m_billboard.m_radius, 100.0f * std::sqrt(1.5f));
    // A width of 0 leaves no proportion to divide by, and the height becomes 0.
    proto.m_billboard.SetSize(0, 32, 100.0f);
    EXPECT_EQ(proto.m_billboard.m_height, 0.0f);
}

}  // namespace
