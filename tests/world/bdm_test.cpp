// The ".bdm" readers on kit-written models: the trees of every version, the tails of the
// four loaders, the bitmap table and its "trans" faces, the texture-coordinate clamp, the
// blocks an absent out argument reads past, and malformed and truncated files refused.
#include "world/objects/bdm.h"

#include "render/modelnode.h"
#include "world/bdmfixture.h"
#include "world/objects/worldobject.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using kit::BdmNode;
using kit::Point;

// A triangle fan of n faces over n + 2 vertices, every face on the bitmap.
BdmNode Fan(int faces, uint16_t bitmap, float scale = 1.0f)
{
    // Face i joins vertices 0, i + 1 and i + 2, so the last face reaches index n + 1, the last of
    // the n + 2 vertices. Fan(2, 0) has vertices 0 to 3 and faces {0, 1, 2} and {0, 2, 3}. The
    // tests give neighbouring nodes different face counts and recognise them by that number after
    // loading.
    BdmNode n;
    for (int i = 0; i < faces + 2; ++i)
        n.vertices.push_back({scale * float(i), scale * float(i % 3), scale * float(i % 5)});
    for (int i = 0; i < faces; ++i)
        n.faces.push_back({{0, uint16_t(i + 1), uint16_t(i + 2)}, {0, 0, 0.5f, 0, 0.5f, 0.5f}, bitmap});
    n.radius = scale * float(faces);
    n.centre = {1, 2, 3};
    n.fireHeight = 40;
    return n;
}

// Each sphere is recognisable by its index: sphere i has centre (i, 10 * i, -i) and radius 20 + i,
// so sphere 1 has y 10 and radius 21, and sphere 3 has radius 23. With 0 spheres the radius and
// half sizes are still set and just the list is empty.
kit::BdmCollision Collision(int spheres)
{
    kit::BdmCollision c;
    c.radius = 250;
    c.halfSize = {100, 50, 150};
    for (int i = 0; i < spheres; ++i) c.spheres.push_back({{float(i), float(10 * i), float(-i)}, 20.0f + float(i)});
    return c;
}

// What every loader gives, freed with it.
struct LoadedModel {
    // The result and the counts start at -1, a value no test expects from a loader, so a written 0
    // can be told from an output that was left alone.
    int result = -1;
    float half[3] = {};
    float radius = 0;
    CollisionSphere* spheres = nullptr;
    ModelNode* model = nullptr;
    int32_t gunCount = -1;
    Vec3* guns = nullptr;
    int32_t wreckCount = -1;
    DebrisPart* wrecks = nullptr;

    // Runs after refused loads as well, when the pointers may still be null. The struct owns what
    // it points to, so it must not be copied: both copies would free the same blocks.
    ~LoadedModel()
    {
        delete model;
        PoolFree(spheres);
        PoolFree(guns);
        PoolFree(wrecks);
    }
};

// What the plain loader gives.
struct Plain : LoadedModel {
    int32_t sphereCount = -1;

    // Switching guns or wrecks off passes null for the count and the list together. The matching
    // count member then stays at -1, which the tests check.
    void Load(const char* name, bool withGuns = true, bool withWrecks = true)
    {
        const char* names[] = {name};
        result = LoadBdmModel(0, names, half, &radius, &spheres, &sphereCount, &model, withGuns ? &gunCount : nullptr,
                              withGuns ? &guns : nullptr, withWrecks ? &wreckCount : nullptr,
                              withWrecks ? &wrecks : nullptr);
    }
};

bool IsIdentity(const float m[12])
{
    // Three rows of four floats, with the translation in elements 3, 7 and 11. The comparison is
    // bytewise, so a -0.0f where 0.0f is expected would count as a difference.
    static const float kId[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    return memcmp(m, kId, sizeof kId) == 0;
}

std::vector<ModelNode*> Children(ModelNode* n)
{
    // Follows the sibling links from the first child, so the result has the order of the chain; a
    // node without children gives an empty vector.
    std::vector<ModelNode*> out;
    for (ModelNode* c = n->m_pFirstChild; c; c = c->m_pNextSibling) out.push_back(c);
    return out;
}

class BdmTest : public BdmFolderTest {};

// A version 0 file has no shared bitmap table: the builder gets an empty one, and a face's bitmap
// number counts within the names listed by its own node.
TEST_F(BdmTest, Version0ReadsFromByte0WithEachNodesOwnBitmaps)
{
    AddBitmap("wall.bmp", 32, 16);
    AddBitmap("glass_trans.bmp", 8, 8);
    BdmNode node;
    node.bitmaps = {"wall.bmp", "glass_trans.bmp"};
    // A square of side 10 cut into two triangles. The second face names vertices 0, 2 and 3, so
    // its corners differ from its vertex order and the pointer checks below can catch a mix-up.
    node.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    node.faces = {{{0, 1, 2}, {1.5f, -0.2f, 3, 4, 5, 6}, 0}, {{0, 2, 3}, {0, 0, 1, 1, 0, 1}, 1}};
    node.radius = 14;
    node.centre = {5, 5, 0};
    node.fireHeight = 12;
    kit::Bytes file = kit::BuildPlainBdm(0, {}, node, Collision(2), {{1, 2, 3}, {4, 5, 6}}, {});
    // Headerless: the body starts with the node's bitmap count.
    ASSERT_EQ(file.Data()[0], 2);
    AddModel("old.bdm", file);
    LoadArchive();

    Plain p;
    p.Load("old");
    // Streaming BdmFailure makes a failed assertion print the loader's own reason for the refusal.
    ASSERT_EQ(p.result, 1) << BdmFailure();
    ModelNode* root = p.model;
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->m_pName, "chr");
    EXPECT_EQ(root->m_pFirstChild, nullptr);
    EXPECT_TRUE(IsIdentity(root->m_matrix));
    ModelPart* part = root->m_pPart;
    ASSERT_NE(part, nullptr);
    EXPECT_STREQ(part->m_pName, "mdl");
    EXPECT_EQ(part->m_owner, 1);
    EXPECT_EQ(part->m_pAnimation, nullptr);
    ASSERT_EQ(part->m_vertexCount, 4);
    ASSERT_EQ(part->m_faceCount, 2);
    // The source vertices are a flat float array, three per vertex, so element 3 is the x of
    // vertex 1, which is 10.
    EXPECT_EQ(part->m_pSourceVertices[3], 10.0f);
    EXPECT_EQ(part->m_radius, 14.0f);
    EXPECT_EQ(part->m_extents[0], 5.0f);
    // The node's fireHeight of 12 comes back as the part's y offset.
    EXPECT_EQ(part->m_yOffset, 12.0f);

    // Bitmaps are registered under their folder path, not the bare name stored in the model, so
    // the lookup has to include the folder.
    NamedBitmap* wall = FindNamedBitmap("bitmaps\\wall.bmp");
    NamedBitmap* glass = FindNamedBitmap("bitmaps\\glass_trans.bmp");
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(glass, nullptr);
    EXPECT_EQ(wall->width, 32);
    const Polygon& f0 = part->m_pFaces[0];
    const Polygon& f1 = part->m_pFaces[1];
    EXPECT_EQ(f0.count, 3);
    EXPECT_EQ(f0.flags, 0x1u);
    // The face on the bitmap with "trans" in its name carries 0x100 on top of the 0x1 that the
    // plain face has as well.
    EXPECT_EQ(f1.flags, 0x101u);
    EXPECT_EQ(f0.texture, wall);
    EXPECT_EQ(f1.texture, glass);
    EXPECT_EQ(f0.next, nullptr);
    // Face 1 is {0, 2, 3}, so its third corner points at vertex slot 3. The faces share packed
    // arrays: three vertex pointers and six coordinate floats each, which puts face 1 at offsets 3
    // and 6.
    EXPECT_EQ(f1.vertices[2], part->m_pVertexSlots + 3);
    EXPECT_EQ(f1.vertices, part->m_ppFaceVertexPtrs + 3);
    EXPECT_EQ(f1.attrib, part->m_pFaceUVs + 6);
    // Below version 100 the coordinates are texels already and stay as stored.
    EXPECT_EQ(f0.attrib[0], 1.5f);
    EXPECT_EQ(f0.attrib[1], -0.2f);

    EXPECT_EQ(p.radius, 250.0f);
    EXPECT_EQ(p.half[2], 150.0f);
    ASSERT_EQ(p.sphereCount, 2);
    EXPECT_EQ(p.spheres[1].centre.y, 10.0f);
    EXPECT_EQ(p.spheres[1].radius, 21.0f);
    ASSERT_EQ(p.gunCount, 2);
    EXPECT_EQ(p.guns[1].z, 6.0f);
    EXPECT_EQ(p.wreckCount, 0);
    EXPECT_EQ(p.wrecks, nullptr);
}

// The coordinates deliberately run outside 0 to 1. The loader clamps them first and then
// multiplies by the bitmap's size, which is why the two bitmaps have different, non-square sizes:
// swapping width and height or taking the wrong bitmap would change the results.
TEST_F(BdmTest, Version150HasOneTableClampedCoordinatesAndNoChildren)
{
    AddBitmap("hull.bmp", 32, 16);
    AddBitmap("canopy_trans.bmp", 8, 4);
    BdmNode node = Fan(2, 0);
    node.faces[0].uv = {1.5f, -0.2f, 0.5f, 0.25f, 0.0f, 1.0f};
    node.faces[1].bitmap = 1;
    node.faces[1].uv = {2.0f, 2.0f, -1.0f, 0.5f, 0.75f, 0.0f};
    AddModel("mid.bdm", kit::BuildPlainBdm(150, {"hull.bmp", "canopy_trans.bmp"}, node, Collision(0), {}, {}));
    LoadArchive();

    Plain p;
    p.Load("mid");
    ASSERT_EQ(p.result, 1) << BdmFailure();
    EXPECT_EQ(p.model->m_pFirstChild, nullptr);
    const ModelPart* part = p.model->m_pPart;
    ASSERT_EQ(part->m_faceCount, 2);
    EXPECT_EQ(part->m_pAnimation, nullptr);
    const float* uv0 = part->m_pFaces[0].attrib;
    // On the 32 x 16 bitmap: 1.5 clamps to 1 and gives 32, -0.2 clamps to 0, 0.5 * 32 = 16, 0.25 *
    // 16 = 4, 0 stays 0 and 1 * 16 = 16.
    const float expected0[6] = {32, 0, 16, 4, 0, 16};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(uv0[i], expected0[i]) << "corner value " << i;
    const float* uv1 = part->m_pFaces[1].attrib;
    // On the 8 x 4 bitmap: both 2.0 values clamp to 1 and give 8 and 4, -1 clamps to 0, 0.5 * 4 =
    // 2, 0.75 * 8 = 6 and 0 stays 0.
    const float expected1[6] = {8, 4, 0, 2, 6, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(uv1[i], expected1[i]) << "corner value " << i;
    EXPECT_EQ(part->m_pFaces[0].flags, 0x1u);
    EXPECT_EQ(part->m_pFaces[1].flags, 0x101u);
    // A collision block without spheres and a point block of count 0 give null arrays.
    EXPECT_EQ(p.sphereCount, 0);
    EXPECT_EQ(p.spheres, nullptr);
    EXPECT_EQ(p.gunCount, 0);
    EXPECT_EQ(p.guns, nullptr);
}

// The children are given non-zero offsets on purpose: identity matrices after loading show that
// this version does not place children by an offset.
TEST_F(BdmTest, Version250ChildrenKeepFileOrderAtTheParentsOrigin)
{
    AddBitmap("skin.bmp", 16, 16);
    BdmNode root = Fan(1, 0);
    root.Add({5, 5, 5}, Fan(2, 0));                     // A
    // Add returns a reference to the child held in the tree. Taking it by value would hang C under
    // a copy, and the loaded tree would lack it.
    BdmNode& b = root.Add({7, 7, 7}, Fan(3, 0));        // B
    b.Add({9, 9, 9}, Fan(4, 0));                        // C under B
    AddModel("tree.bdm", kit::BuildPlainBdm(250, {"skin.bmp"}, root, Collision(1), {}, {}));
    LoadArchive();

    Plain p;
    p.Load("tree");
    ASSERT_EQ(p.result, 1) << BdmFailure();
    // The face counts tell the nodes apart: A has 2, B has 3 and C has 4.
    std::vector<ModelNode*> kids = Children(p.model);
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(kids[0]->m_pPart->m_faceCount, 2);
    EXPECT_EQ(kids[1]->m_pPart->m_faceCount, 3);
    EXPECT_EQ(kids[0]->m_pPrevSibling, nullptr);
    EXPECT_EQ(kids[1]->m_pPrevSibling, kids[0]);
    for (ModelNode* k : kids) {
        EXPECT_EQ(k->m_pParent, p.model);
        EXPECT_TRUE(IsIdentity(k->m_matrix));
        EXPECT_EQ(k->m_pPart->m_pAnimation, nullptr);
    }
    ModelNode* c = kids[1]->m_pFirstChild;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_pParent, kids[1]);
    EXPECT_EQ(c->m_pPart->m_faceCount, 4);
    EXPECT_TRUE(IsIdentity(c->m_matrix));
}

// The three children cover both key lists, translations alone and rotations alone. The root has no
// keys, so its part must have no animation at all.
TEST_F(BdmTest, Version300ChildrenTakeOffsetsAndAnimationKeys)
{
    AddBitmap("skin.bmp", 16, 16);
    BdmNode root = Fan(1, 0);
    BdmNode both = Fan(1, 0);
    for (int i = 0; i < 5; ++i) {
        both.translationKeys.push_back({float(i), 0, 0});
        both.rotationKeys.push_back({0, 0, 0, 1});
    }
    BdmNode moves = Fan(1, 0);
    moves.translationKeys = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
    BdmNode turns = Fan(1, 0);
    turns.rotationKeys = {{0, 0, 0, 1}, {0, 1, 0, 0}};
    root.Add({1, 2, 3}, both);
    root.Add({4, 5, 6}, moves);
    root.Add({-7, 0, 0.5f}, turns);
    AddModel("anim.bdm", kit::BuildPlainBdm(300, {"skin.bmp"}, root, Collision(0), {}, {}));
    LoadArchive();

    Plain p;
    p.Load("anim");
    ASSERT_EQ(p.result, 1) << BdmFailure();
    EXPECT_EQ(p.model->m_pPart->m_pAnimation, nullptr);
    std::vector<ModelNode*> kids = Children(p.model);
    ASSERT_EQ(kids.size(), 3u);
    struct Case {
        float offset[3];
        int keys;
        bool positions, rotations;
    };
    // Listed in the order the children were added, since the loop pairs cases and children by
    // index. The key count comes from whichever list is present, and an absent list must stay a
    // null pointer.
    const Case cases[] = {{{1, 2, 3}, 5, true, true}, {{4, 5, 6}, 3, true, false}, {{-7, 0, 0.5f}, 2, false, true}};
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        ModelNode* k = kids[size_t(i)];
        EXPECT_EQ(k->m_matrix[3], c.offset[0]) << i;
        EXPECT_EQ(k->m_matrix[7], c.offset[1]) << i;
        EXPECT_EQ(k->m_matrix[11], c.offset[2]) << i;
        NodeAnimation* a = k->m_pPart->m_pAnimation;
        ASSERT_NE(a, nullptr) << i;
        EXPECT_EQ(a->m_keyCount, c.keys) << i;
        EXPECT_EQ(a->m_pPositions != nullptr, c.positions) << i;
        EXPECT_EQ(a->m_pRotations != nullptr, c.rotations) << i;
        // The rest placement has to equal the node's own matrix, offset included, so the animation
        // starts from where the file put the child.
        EXPECT_EQ(memcmp(a->m_restPlacement, k->m_matrix, sizeof a->m_restPlacement), 0) << i;
        EXPECT_EQ(a->m_looping, 1);
        EXPECT_EQ(a->m_playing, 0);
    }
    // Positions are packed three floats per key, so element 7 is the y of key 2, which is 3.
    EXPECT_EQ(kids[1]->m_pPart->m_pAnimation->m_pPositions[7], 3.0f);
    // Rotations are packed four floats per key, so element 5 is the second component of key 1,
    // which is 1.
    EXPECT_EQ(kids[2]->m_pPart->m_pAnimation->m_pRotations[5], 1.0f);
}

// A tank of version 300: hull, turret and gun; four spheres in groups of 2, 1 and 1; two
// wreck pieces of different sizes.
kit::Bytes TankFile()
{
    // The hull brings a child of its own, so the test can see where the loader links the turret
    // among children that came from the file.
    BdmNode hull = kit::MakeBox({100, 40, 150}, {0, 40, 0}, 0);
    hull.Add({0, 0, 100}, Fan(2, 1));
    BdmNode turret = kit::MakeBox({60, 25, 60}, {0, 0, 0}, 0);
    BdmNode gun = kit::MakeBox({8, 8, 80}, {0, 0, 80}, 1);
    gun.translationKeys = {{0, 0, 0}, {0, 0, -20}, {0, 0, 0}};
    std::vector<kit::BdmWreck> wrecks = {{{10, 0, 0}, kit::MakeBox({20, 20, 20}, {0, 0, 0}, 0)},
                                         {{-10, 5, 0}, Fan(30, 0)}};
    // Of the four spheres 2 go to the hull and 1 to the turret; the gun gets the remaining 4 - 2 -
    // 1 = 1. The three points that follow are the pivots, and the pair after them are the gun
    // points.
    return kit::BuildTurretedBdm(300, {"tank.bmp", "gun_trans.bmp"}, hull, turret, gun, Collision(4), 2, 1,
                                 {Point{0, 80, 0}, Point{0, 20, 30}, Point{1, 2, 3}}, {{0, 90, 160}, {5, 90, 160}},
                                 wrecks);
}

// Takes three sphere counts and three pivots where the plain loader has a single sphere count. The
// spheres themselves still arrive in one array, so the counts are needed to split it.
struct Turreted : LoadedModel {
    int32_t counts[3] = {-1, -1, -1};
    Vec3 pivots[3] = {};

    void Load(const char* name)
    {
        // The wanted name sits at index 1 behind a dummy, which shows that the index picks the
        // name. The loader adds the "t" itself: "pht1" opens pht1t.bdm.
        const char* names[] = {"other", name};
        result = LoadTurretedBdmModel(1, names, half, &radius, &spheres, &counts[0], &counts[1], &counts[2], pivots,
                                      &model, &gunCount, &guns, &wreckCount, &wrecks);
    }
};

TEST_F(BdmTest, TurretedModelLinksHullTurretAndGunAndRegistersWreckPieces)
{
    AddBitmap("tank.bmp", 64, 32);
    AddBitmap("gun_trans.bmp", 16, 16);
    AddModel("pht1t.bdm", TankFile());
    LoadArchive();
    // The registry may already hold pieces from earlier loads, so the test compares with the count
    // taken here instead of assuming it starts at 0.
    int32_t registered = WreckPieceRegistry::Count();

    Turreted t;
    t.Load("pht1");
    ASSERT_EQ(t.result, 1) << BdmFailure();
    ModelNode* hull = t.model;
    std::vector<ModelNode*> kids = Children(hull);
    ASSERT_EQ(kids.size(), 2u);
    ModelNode* turret = kids[0];   // added as the first child, before the file's own child
    EXPECT_EQ(kids[1]->m_pPart->m_faceCount, 2);
    EXPECT_EQ(kids[1]->m_matrix[11], 100.0f);
    EXPECT_EQ(turret->m_pParent, hull);
    EXPECT_EQ(turret->m_pPart->m_faceCount, 12);
    ModelNode* gun = turret->m_pFirstChild;
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->m_pParent, turret);
    EXPECT_EQ(gun->m_pPart->m_pAnimation->m_keyCount, 3);
    // The gun box uses bitmap 1, gun_trans.bmp, and so has the extra 0x100; the hull uses bitmap 0
    // and has not.
    EXPECT_EQ(gun->m_pPart->m_pFaces[0].flags, 0x101u);
    EXPECT_EQ(hull->m_pPart->m_pFaces[0].flags, 0x1u);

    EXPECT_EQ(t.counts[0], 2);
    EXPECT_EQ(t.counts[1], 1);
    EXPECT_EQ(t.counts[2], 1);
    // Index 3 is the gun's one sphere, behind two for the hull and one for the turret; its radius
    // is 20 + 3.
    EXPECT_EQ(t.spheres[3].radius, 23.0f);
    EXPECT_EQ(t.pivots[0].y, 80.0f);
    EXPECT_EQ(t.pivots[1].z, 30.0f);
    EXPECT_EQ(t.pivots[2].x, 1.0f);
    ASSERT_EQ(t.gunCount, 2);
    EXPECT_EQ(t.guns[1].x, 5.0f);

    ASSERT_EQ(t.wreckCount, 2);
    ASSERT_EQ(WreckPieceRegistry::Count(), registered + 2);
    for (int i = 0; i < 2; ++i) {
        const DebrisPart& w = t.wrecks[i];
        // Pieces are registered in file order, and each wreck entry keeps the registry index of
        // its own model. Two wrecks loaded when the count was 5 would get 5 and 6.
        EXPECT_EQ(w.partIndex, registered + i);
        EXPECT_EQ(w.heading, 0);
        EXPECT_EQ(w.pitch, 0);
        EXPECT_EQ(w.roll, 0);
        EXPECT_EQ(w.modelValue, 0);
        EXPECT_EQ(w.fling, 1);
    }
    EXPECT_EQ(t.wrecks[1].position.y, 5.0f);
    // A box fits the smallest wreckage (20, 20); 32 vertices and 30 faces the middle one.
    EXPECT_EQ(WreckPieceRegistry::Variant(registered), 0);
    EXPECT_EQ(WreckPieceRegistry::Variant(registered + 1), 1);
    EXPECT_EQ(WreckPieceRegistry::Piece(registered + 1)->m_pPart->m_faceCount, 30);
}

// An out argument left null must still move the reader over its block; otherwise the next block
// would be read from the wrong offset. The blocks carry distinct values so that such a shift shows
// up.
TEST_F(BdmTest, AbsentOutListsReadTheirBlocksPast)
{
    AddBitmap("skin.bmp", 16, 16);
    std::vector<kit::BdmWreck> wrecks = {{{1, 2, 3}, Fan(2, 0)}, {{4, 5, 6}, Fan(200, 0)}};
    AddModel("wrk.bdm", kit::BuildPlainBdm(300, {"skin.bmp"}, Fan(3, 0), Collision(1),
                                           {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, wrecks));
    LoadArchive();

    // No gun points asked for: the wreck pieces behind them still read right.
    Plain noGuns;
    noGuns.Load("wrk", false, true);
    ASSERT_EQ(noGuns.result, 1) << BdmFailure();
    EXPECT_EQ(noGuns.gunCount, -1);
    // The three gun points lie in front of the wreck pieces in the file. Reading the count as 2
    // and the last z as 6 proves the reader skipped the whole point block.
    ASSERT_EQ(noGuns.wreckCount, 2);
    EXPECT_EQ(noGuns.wrecks[1].position.z, 6.0f);
    // Larger than every wreck variant: none.
    EXPECT_EQ(WreckPieceRegistry::Variant(noGuns.wrecks[1].partIndex), -1);

    // No wreck pieces asked for: their trees are read and dropped, nothing is registered.
    int32_t registered = WreckPieceRegistry::Count();
    Plain noWrecks;
    noWrecks.Load("wrk", true, false);
    ASSERT_EQ(noWrecks.result, 1) << BdmFailure();
    EXPECT_EQ(noWrecks.gunCount, 3);
    EXPECT_EQ(noWrecks.wreckCount, -1);
    EXPECT_EQ(WreckPieceRegistry::Count(), registered);

    // Only the tree.
    ModelNode* model = nullptr;
    // Radius and half sizes are passed even here; the null arguments are the spheres, gun points
    // and wrecks. The tree is held by a plain pointer, so the test has to delete it itself.
    float half[3], radius;
    const char* names[] = {"wrk"};
    ASSERT_EQ(LoadBdmModel(0, names, half, &radius, nullptr, nullptr, &model, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(model->m_pPart->m_faceCount, 3);
    delete model;
}

// The structure loader has no output for spheres, yet the file holds three. The parts after them
// come out right only if the sphere block is read past.
TEST_F(BdmTest, StructureKeepsPartsAndBothPointListsAndDropsSpheres)
{
    AddBitmap("wall.bmp", 32, 32);
    // A part is its face normal, its corners and one edge normal per corner, so the last two lists
    // must have the same length.
    kit::BdmPart side{{0, 0, 1}, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}};
    kit::BdmPart roof{{0, 1, 0}, {{0, 10, 0}, {10, 10, 0}, {5, 15, 0}}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}};
    AddModel("nthb.bdm", kit::BuildStructureBdm(200, {"wall.bmp"}, kit::MakeBox({300, 200, 300}, {0, 200, 0}, 0),
                                                 Collision(3), {side, roof}, {{1, 2, 3}, {4, 5, 6}}, {},
                                                 {{{0, 0, 0}, Fan(1, 0)}}));
    LoadArchive();

    const char* names[] = {"nthb"};
    float half[3], radius;
    int32_t partCount = -1, countA = -1, countB = -1, wreckCount = -1;
    StructurePart* parts = nullptr;
    Vec3 *a = nullptr, *b = nullptr;
    DebrisPart* wrecks = nullptr;
    ModelNode* model = nullptr;
    ASSERT_EQ(LoadStructureBdmModel(0, names, half, &radius, &partCount, &parts, &model, &countA, &a, &countB, &b,
                                    &wreckCount, &wrecks),
              1)
        << BdmFailure();
    EXPECT_EQ(radius, 250.0f);
    // The half sizes come from the collision block (100, 50, 150), not from the model box, whose
    // half height is 200.
    EXPECT_EQ(half[1], 50.0f);
    ASSERT_EQ(partCount, 2);
    EXPECT_EQ(parts[0].cornerCount, 4);
    EXPECT_EQ(parts[0].normal.z, 1.0f);
    EXPECT_EQ(parts[0].corners[2].y, 10.0f);
    EXPECT_EQ(parts[0].edgeNormals[3].x, -1.0f);
    // The file has nothing for these two arrays, and the loader leaves them null.
    EXPECT_EQ(parts[0].worldCorners, nullptr);
    EXPECT_EQ(parts[0].edgeConstants, nullptr);
    EXPECT_EQ(parts[1].cornerCount, 3);
    EXPECT_EQ(parts[1].corners[2].y, 15.0f);
    ASSERT_EQ(countA, 2);
    EXPECT_EQ(a[1].y, 5.0f);
    // The second point list was written empty, which gives a count of 0 and a null array. That is
    // why only the first list is freed below.
    EXPECT_EQ(countB, 0);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(wreckCount, 1);
    EXPECT_EQ(model->m_pPart->m_faceCount, 12);
    // Needs the count as well as the pointer, because the array does not record its own length.
    FreeStructureParts(parts, partCount);
    PoolFree(a);
    PoolFree(wrecks);
    delete model;
}

// The viewer takes a full archive path and no name table, so the "t" is part of the name passed
// here.
TEST_F(BdmTest, ViewerReadsOneTreeOrMovesTurretAndGunByTheirPivots)
{
    AddBitmap("tank.bmp", 64, 32);
    AddBitmap("gun_trans.bmp", 16, 16);
    AddBitmap("skin.bmp", 16, 16);
    AddModel("pht1t.bdm", TankFile());
    AddModel("tree.bdm", kit::BuildPlainBdm(300, {"skin.bmp"}, Fan(5, 0), Collision(1), {}, {}));
    LoadArchive();

    ModelNode* one = nullptr;
    ASSERT_EQ(LoadViewerBdmModel(&one, "models\\tree.bdm"), 1) << BdmFailure();
    EXPECT_EQ(one->m_pFirstChild, nullptr);
    EXPECT_EQ(one->m_pPart->m_faceCount, 5);
    delete one;

    ModelNode* tank = nullptr;
    // The path is spelled in a different case from the stored pht1t.bdm, so this also checks that
    // the lookup ignores case.
    ASSERT_EQ(LoadViewerBdmModel(&tank, "MODELS\\PHT1t.bdm"), 1) << BdmFailure();
    ModelNode* turret = tank->m_pFirstChild;
    ASSERT_NE(turret, nullptr);
    ModelNode* gun = turret->m_pFirstChild;
    ASSERT_NE(gun, nullptr);
    // The turret sits at the first pivot (0, 80, 0) and the gun at the second (0, 20, 30), each
    // relative to its parent; elements 7 and 11 are y and z.
    EXPECT_EQ(turret->m_matrix[7], 80.0f);
    EXPECT_EQ(gun->m_matrix[7], 20.0f);
    EXPECT_EQ(gun->m_matrix[11], 30.0f);
    delete tank;

    EXPECT_EQ(LoadViewerBdmModel(&one, "models\\none.bdm"), 0);
}

// Outputs must keep their starting values when the file does not exist, so a null model and a
// sphere count of -1 are expected. The message names the full archive path the loader looked for.
TEST_F(BdmTest, AMissingFileFillsNothing)
{
    LoadArchive();
    Plain p;
    p.Load("absent");
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.model, nullptr);
    EXPECT_EQ(p.sphereCount, -1);
    EXPECT_NE(strstr(BdmFailure(), "models\\absent.bdm"), nullptr) << BdmFailure();
}

// Patches a little-endian u32 into the file at the offset.
kit::Bytes Patched(kit::Bytes b, size_t at, uint32_t value)
{
    // Writes the lowest byte first: 0x7FFFFFFF becomes FF FF FF 7F. The bytes are taken by value,
    // so the caller's file stays intact and can be patched again for another case. The four bytes
    // from the offset must lie inside the file.
    for (int i = 0; i < 4; ++i) b.Data()[at + size_t(i)] = uint8_t(value >> (8 * i));
    return b;
}

// Each file breaks one rule and is otherwise well formed, so the reason in the message shows which
// check refused it.
TEST_F(BdmTest, MalformedModelsAreRefused)
{
    AddBitmap("skin.bmp", 16, 16);
    const std::vector<std::string> one = {"skin.bmp"};
    // Offsets in a version 300 file with the table {"skin.bmp"}: header 24, table 2 + 9.
    const size_t node = 24 + 2 + 9;

    // Fan(2, 0) has four vertices, so index 4 is the first one out of range. The bitmap case uses
    // index 1 against a table of one name for the same reason.
    BdmNode badCorner = Fan(2, 0);
    badCorner.faces[1].corners[2] = 4;   // of 4 vertices
    BdmNode badBitmap = Fan(2, 0);
    badBitmap.faces[0].bitmap = 1;       // of 1 bitmap
    // Both key lists are present but differ in length, 3 against 4. A node with just one of the
    // lists is valid, so both are needed to provoke the refusal.
    BdmNode keys = Fan(1, 0);
    keys.translationKeys = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    keys.rotationKeys = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    // Each pass puts the tree built so far under a new node, so 70 passes give a chain of 71
    // nodes.
    BdmNode deep = Fan(1, 0);
    for (int i = 0; i < 70; ++i) {
        BdmNode parent = Fan(1, 0);
        parent.Add({0, 0, 0}, deep);
        deep = parent;
    }
    std::vector<kit::BdmWreck> manyWrecks(21, kit::BdmWreck{{0, 0, 0}, Fan(1, 0)});
    // Base for the patched cases. Their offsets are counted back from the end of the file, so they
    // hold only while it has one sphere, no gun points and no wrecks; changing any of these moves
    // the fields.
    kit::Bytes plain = kit::BuildPlainBdm(300, one, Fan(1, 0), Collision(1), {}, {});
    kit::Bytes longName = kit::BuildPlainBdm(300, {std::string(300, 'a')}, Fan(1, 0), Collision(0), {}, {});
    kit::Bytes manyBitmaps = kit::BuildPlainBdm(300, one, Fan(1, 0), Collision(0), {}, {});
    // Overwrites the table's two-byte count, which starts right after the 24-byte header: 1501 is
    // 0x05DD, stored as DD 05. The file still holds a single name, so the count itself has to be
    // refused.
    manyBitmaps.Data()[24] = uint8_t(1501 & 0xFF);
    manyBitmaps.Data()[25] = uint8_t(1501 >> 8);
    // The sphere count sits after radius and half sizes, right behind the tree.
    size_t sphereCountAt = plain.Size() - 4 - 4 - 28 - 4;

    struct Case {
        const char* name;
        kit::Bytes bytes;
        // A fragment that must occur in the failure message; where it holds a number, that is the
        // offending value from the file.
        const char* reason;
    };
    // In the patched cases the count claims far more data than the file has, so the loader must
    // compare it with the bytes left. The child count lies 4 bytes before the collision block's
    // radius and half sizes, which take 16 bytes.
    const Case cases[] = {
        {"faces", kit::BuildPlainBdm(300, one, Fan(1501, 0), Collision(0), {}, {}), "1501 faces"},
        {"wrecks", kit::BuildPlainBdm(300, one, Fan(1, 0), Collision(0), {}, manyWrecks), "21 wreck pieces"},
        {"bitmaps", manyBitmaps, "1501 bitmaps"},
        {"corner", kit::BuildPlainBdm(300, one, badCorner, Collision(0), {}, {}), "names vertex 4 of 4"},
        {"bitmapindex", kit::BuildPlainBdm(300, one, badBitmap, Collision(0), {}, {}), "names bitmap 1 of 1"},
        {"longname", longName, "at most 255 characters"},
        {"keys", kit::BuildPlainBdm(300, one, keys, Collision(0), {}, {}), "3 translation keys against 4"},
        {"deep", kit::BuildPlainBdm(300, one, deep, Collision(0), {}, {}), "nest deeper"},
        {"vertices", Patched(plain, node, 0xFFFFFFFFu), "vertices pass the end"},
        {"spheres", Patched(plain, sphereCountAt, 0x7FFFFFFFu), "collision spheres"},
        {"children", Patched(plain, sphereCountAt - 16 - 4, 0xFFFFFFFFu), "pass the end"},
    };
    for (const Case& c : cases) AddModel(std::string(c.name) + ".bdm", c.bytes);
    BdmNode box = kit::MakeBox({1, 1, 1}, {0, 0, 0}, 0);
    // Hull and turret claim 3 + 2 = 5 of the 4 spheres, which would leave -1 for the gun. Stored
    // with the trailing "t" and loaded below as "groups".
    AddModel("groupst.bdm", kit::BuildTurretedBdm(300, one, box, box, box, Collision(4), 3, 2,
                                                  {Point{0, 0, 0}, Point{0, 0, 0}, Point{0, 0, 0}}, {}, {}));
    LoadArchive();

    for (const Case& c : cases) {
        Plain p;
        p.Load(c.name);
        EXPECT_EQ(p.result, 0) << c.name;
        // A refused load must not hand out a partly built tree, even when the fault lies behind
        // nodes already read.
        EXPECT_EQ(p.model, nullptr) << c.name;
        EXPECT_NE(strstr(BdmFailure(), (std::string("models\\") + c.name + ".bdm").c_str()), nullptr) << BdmFailure();
        EXPECT_NE(strstr(BdmFailure(), c.reason), nullptr) << c.name << ": " << BdmFailure();
    }
    Turreted t;
    t.Load("groups");
    EXPECT_EQ(t.result, 0);
    EXPECT_NE(strstr(BdmFailure(), "3 hull and 2 turret spheres of 4"), nullptr) << BdmFailure();
}

// Cuts three files at every length from 1 byte to the full size. The last entry of each series is
// the whole file and must load, which shows that the shorter ones fail because of the cut and not
// because the file was bad.
TEST_F(BdmTest, EveryTruncatedFileIsRefused)
{
    AddBitmap("tank.bmp", 64, 32);
    AddBitmap("gun_trans.bmp", 16, 16);
    kit::Bytes tank = TankFile();
    // The structure file has at least one entry in each block, so the cuts fall inside entries as
    // well as between the blocks.
    kit::BdmPart part{{0, 0, 1}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}};
    kit::Bytes structure = kit::BuildStructureBdm(300, {"tank.bmp"}, Fan(2, 0), Collision(2), {part}, {{1, 1, 1}},
                                                  {{2, 2, 2}}, {{{0, 0, 0}, Fan(1, 0)}});
    // The lambdas build nodes that carry their own bitmap names, as version 0 requires; the
    // wreck's node needs its own list too.
    kit::Bytes plain = kit::BuildPlainBdm(0, {}, [] {
        BdmNode n = Fan(3, 0);
        n.bitmaps = {"tank.bmp"};
        return n;
    }(), Collision(2), {{1, 2, 3}}, {{{0, 0, 0}, [] {
                                            BdmNode w = Fan(1, 0);
                                            w.bitmaps = {"gun_trans.bmp"};
                                            return w;
                                        }()}});
    std::vector<std::string> tankNames, structureNames, plainNames;
    for (size_t n = 1; n <= tank.Size(); ++n) {
        tankNames.push_back("cut" + std::to_string(n));
        kit::Bytes cut = tank;
        cut.Data().resize(n);
        // The file gets the "t" suffix but the name list does not, because the turreted loader
        // adds it when it opens the file.
        AddModel(tankNames.back() + "t.bdm", cut);
    }
    for (size_t n = 1; n <= structure.Size(); ++n) {
        structureNames.push_back("st" + std::to_string(n));
        kit::Bytes cut = structure;
        cut.Data().resize(n);
        AddModel(structureNames.back() + ".bdm", cut);
    }
    for (size_t n = 1; n <= plain.Size(); ++n) {
        plainNames.push_back("pl" + std::to_string(n));
        kit::Bytes cut = plain;
        cut.Data().resize(n);
        AddModel(plainNames.back() + ".bdm", cut);
    }
    LoadArchive();

    // The returned pointers refer to the text inside the caller's strings. The name vectors must
    // therefore outlive the arrays and stay unchanged once these are made.
    auto asArray = [](const std::vector<std::string>& v) {
        std::vector<const char*> out;
        for (const std::string& s : v) out.push_back(s.c_str());
        return out;
    };
    std::vector<const char*> tn = asArray(tankNames), sn = asArray(structureNames), pn = asArray(plainNames);
    for (size_t i = 0; i < tn.size(); ++i) {
        float half[3], radius;
        // The pointers start null because they are freed below after refused loads too. The counts
        // and sizes may stay unset, as nothing reads them after a refusal.
        CollisionSphere* spheres = nullptr;
        int32_t h, t, g, guns, wrecks;
        Vec3 pivots[3];
        ModelNode* model = nullptr;
        Vec3* points = nullptr;
        DebrisPart* pieces = nullptr;
        // The loaders take a 16-bit index, so a series can hold at most 32767 cuts; a larger test
        // model would wrap it.
        int result = LoadTurretedBdmModel(int16_t(i), tn.data(), half, &radius, &spheres, &h, &t, &g, pivots, &model,
                                          &guns, &points, &wrecks, &pieces);
        EXPECT_EQ(result, i + 1 == tn.size() ? 1 : 0) << "tank cut at " << i + 1 << " of " << tank.Size();
        delete model;
        PoolFree(spheres);
        PoolFree(points);
        PoolFree(pieces);
    }
    for (size_t i = 0; i < sn.size(); ++i) {
        float half[3], radius;
        int32_t partCount, a, b, wrecks;
        StructurePart* parts = nullptr;
        Vec3 *pa = nullptr, *pb = nullptr;
        DebrisPart* pieces = nullptr;
        ModelNode* model = nullptr;
        int result = LoadStructureBdmModel(int16_t(i), sn.data(), half, &radius, &partCount, &parts, &model, &a, &pa,
                                           &b, &pb, &wrecks, &pieces);
        EXPECT_EQ(result, i + 1 == sn.size() ? 1 : 0) << "structure cut at " << i + 1;
        // partCount has no value until a load succeeds, so the parts may be freed only then.
        if (result)
            FreeStructureParts(parts, partCount);
        delete model;
        PoolFree(pa);
        PoolFree(pb);
        PoolFree(pieces);
    }
    for (size_t i = 0; i < pn.size(); ++i) {
        Plain p;
        const char* names[] = {pn[i]};
        p.result = LoadBdmModel(0, names, p.half, &p.radius, &p.spheres, &p.sphereCount, &p.model, &p.gunCount,
                                &p.guns, &p.wreckCount, &p.wrecks);
        EXPECT_EQ(p.result, i + 1 == pn.size() ? 1 : 0) << "version 0 cut at " << i + 1;
    }
}

// The exit check runs the load in a child process, so ending the program there does not end the
// test run. Unlike a malformed model, which returns 0, a bitmap that cannot be found stops the
// program with code 1 and its name on the error output.
TEST_F(BdmTest, AMissingBitmapEndsTheProgramNamingIt)
{
    AddModel("lost.bdm", kit::BuildPlainBdm(300, {"nothere.bmp"}, Fan(1, 0), Collision(0), {}, {}));
    LoadArchive();
    Plain p;
    EXPECT_EXIT(p.Load("lost"), testing::ExitedWithCode(1), "nothere\\.bmp");
}

// Tracks thousands of blocks so the list has to grow, and then checks that freeing and counting
// are separate: the count is reset by beginning a level, not by freeing.
TEST(LevelBlocks, TheListGrowsAndFreesEveryBlock)
{
    BeginLevelBlocks();
    for (int i = 0; i < 8100; ++i) TrackLevelBlock(PoolAlloc(16));
    // A null block is not entered in the list, so the count stays at 8100 instead of becoming
    // 8101.
    TrackLevelBlock(nullptr);
    EXPECT_EQ(LevelBlockCount(), 8100);
    // Every block is freed here (the leak checker of the sanitized build sees any left).
    FreeLevelBlocks();
    // The count stays until the next level begins; freeing again frees nothing twice.
    EXPECT_EQ(LevelBlockCount(), 8100);
    FreeLevelBlocks();
    BeginLevelBlocks();
    EXPECT_EQ(LevelBlockCount(), 0);
}

}  // namespace
