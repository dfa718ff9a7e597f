// The world grid: registration and its layers, neighbourhoods, counting, the final sweep and
// the view sectors.
#include "world/objects/worldgrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "weapons/effectobject.h"
#include "world/objects/worldobject.h"

namespace {

// Cells are 4096 units wide and 32 to a side, with x as the major index. The cast cuts toward
// zero, so a position just below 0 would look like cell 0; callers here pass only positions inside
// the world.
int CellIndexOf(float x, float z) { return (int(x) >> 12) * 32 + (int(z) >> 12); }

// The head is a bare sentinel and not an object, so the walk starts behind it. The order of the
// list is kept.
std::vector<ObjectRoot*> ListOf(ObjectRoot* head)
{
    std::vector<ObjectRoot*> entries;
    for (ObjectRoot* node = head->m_next; node; node = node->m_next) entries.push_back(node);
    return entries;
}

// An object sits in two kinds of list through two base classes, and the address of each base can
// differ from the object's own. The cast picks the base that this list links.
bool InList(ObjectRoot* head, WorldObject* object)
{
    for (ObjectRoot* node = head->m_next; node; node = node->m_next)
        if (node == static_cast<ObjectRoot*>(object)) return true;
    return false;
}

// The animated layer links objects through ObjectLink, so it needs a walk of its own with that
// base.
bool InAnimatedList(ObjectLink* head, WorldObject* object)
{
    for (ObjectLink* node = head->m_next; node; node = node->m_next)
        if (node == static_cast<ObjectLink*>(object)) return true;
    return false;
}

// Position, type and flags must be set before registering, because they decide the cell and the
// layers. The default guid 0x41 belongs to player slot 1, which CountObjects reads from the low
// bits.
void SetUpObject(WorldObject& object, float x, float z, uint8_t type = 23, uint32_t flags = 0, uint32_t guid = 0x41)
{
    object.m_position = {x, 0.0f, z};
    object.m_type = type;
    object.m_flags = flags;
    object.m_guid = guid;
}

// Counts the objects the final sweep destroys.
int gDeleted = 0;
// The grid deletes through base pointers, so the count also shows that the derived destructors
// run.
class CountedObject : public WorldObject {
public:
    ~CountedObject() override { gDeleted++; }
};
class CountedEffect : public EffectObject {
public:
    ~CountedEffect() override { gDeleted++; }
};

class WorldGridTest : public testing::Test {
protected:
    void TearDown() override
    {
        // The grid is global and outlives the test. Objects have to leave it before m_store
        // destroys them, or its lists would point at freed memory. Unregistering one that was not
        // linked does nothing, so all of them can go through here.
        for (WorldObject* object : m_objects) gWorldGrid.Unregister(object);
    }
    WorldObject* Make(float x, float z, uint8_t type = 23, uint32_t flags = 0, uint32_t guid = 0x41)
    {
        // m_store owns the object and m_objects keeps a plain pointer at the same index. The
        // objects are held by pointer, so growing either vector does not move an object the grid
        // has linked.
        m_store.emplace_back(new WorldObject);
        WorldObject* object = m_store.back().get();
        SetUpObject(*object, x, z, type, flags, guid);
        m_objects.push_back(object);
        return object;
    }
    std::vector<std::unique_ptr<WorldObject>> m_store;
    std::vector<WorldObject*> m_objects;
};

TEST_F(WorldGridTest, LastCellHoldsTheWorldsEdge)
{
    // 131071.9 cuts to 131071, and 131071 >> 12 is 31, the last cell in each direction. Its index
    // is 31 * 32 + 31 = 1023.
    WorldObject* object = Make(131071.9f, 131071.9f);
    gWorldGrid.Register(object);
    EXPECT_TRUE(InList(&gWorldGrid.m_layer0[31 * 32 + 31], object));
    WorldObject* origin = Make(0.0f, 4095.9f);
    gWorldGrid.Register(origin);
    EXPECT_TRUE(InList(&gWorldGrid.m_layer0[0 * 32 + 0], origin));
}

using WorldGridDeathTest = WorldGridTest;

TEST_F(WorldGridDeathTest, ContentOutsideTheWorldEndsTheRunVisibly)
{
    struct Case {
        float x, z;
    };
    // The world runs from 0 up to but not including 131072. The value -0.5 would cut to cell 0, so
    // the limit must be tested on the float before any conversion.
    const Case cases[] = {{131072.0f, 100.0f}, {100.0f, 131072.0f}, {-0.5f, 100.0f}, {100.0f, -1.0f}};
    for (const Case& c : cases) {
        WorldObject* object = Make(c.x, c.z, 23, 0, 0x85);
        // EXPECT_EXIT runs the call in a child process, so the grid of this process stays
        // unchanged. An exit status keeps only its low 8 bits, which turns 666 into 154. Guid 0x85
        // is printed in decimal as 133.
        EXPECT_EXIT(gWorldGrid.Register(object), testing::ExitedWithCode(666 & 0xff),
                    "FatalError in Register: Object 133 of type 23 stepped out of the world")
            << c.x << ", " << c.z;
    }
    // An effect on the stack is enough here, since only the child process tries to link it.
    // Effects have no guid in their message, just the type.
    EffectObject effect;
    effect.m_position = {131072.0f, 0.0f, 5.0f};
    effect.m_type = 59;
    EXPECT_EXIT(gWorldGrid.RegisterEffect(&effect), testing::ExitedWithCode(666 & 0xff),
                "FatalError in Register: Object of type 59 stepped out of the world");
}

TEST_F(WorldGridTest, OutsideDataOutsideTheWorldIsRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN fails every ordered comparison, so a test that only looks for values outside the limits
    // would let it through. 1e30 does not fit an int, and converting it before the check would be
    // undefined.
    const float cases[][2] = {{131072.0f, 5.0f}, {5.0f, -0.001f}, {nan, 5.0f}, {5.0f, nan}, {1e30f, 5.0f}};
    for (auto& c : cases) {
        WorldObject* object = Make(c[0], c[1]);
        EXPECT_EQ(gWorldGrid.TryRegister(object), 0);
        // A refused object must stay unlinked, so that a later Unregister finds nothing to undo.
        EXPECT_EQ(static_cast<ObjectRoot*>(object)->m_prev, nullptr);
    }
    WorldObject* inside = Make(131071.9f, 0.0f);
    EXPECT_EQ(gWorldGrid.TryRegister(inside), 1);
    EXPECT_TRUE(InList(&gWorldGrid.m_layer0[31 * 32], inside));
}

TEST_F(WorldGridTest, NeighbourhoodsUseTheEmptyHeadOutsideTheGrid)
{
    struct Case {
        int cx, cz;
        int expected[9][2];   // cell of each entry, (-1, -1) for the empty head
    };
    // Within a row of three, x falls from cx + 1 to cx - 1, and z rises by one from row to row,
    // which puts the cell itself at entry 4. For cell (5, 9) entry 0 is (6, 8) and entry 8 is (4,
    // 10).
    const Case cases[] = {
        {0, 0, {{-1, -1}, {-1, -1}, {-1, -1}, {1, 0}, {0, 0}, {-1, -1}, {1, 1}, {0, 1}, {-1, -1}}},
        {31, 31, {{-1, -1}, {31, 30}, {30, 30}, {-1, -1}, {31, 31}, {30, 31}, {-1, -1}, {-1, -1}, {-1, -1}}},
        {5, 9, {{6, 8}, {5, 8}, {4, 8}, {6, 9}, {5, 9}, {4, 9}, {6, 10}, {5, 10}, {4, 10}}},
    };
    for (const Case& c : cases) {
        CellNeighbourhood* hood = gWorldGrid.GetNeighbourhood(c.cx * 4096.0f + 10.0f, c.cz * 4096.0f + 10.0f);
        ASSERT_NE(hood, nullptr);
        for (int i = 0; i < 9; i++) {
            // Entries beyond the edge point at one shared empty head and not at null, so a caller
            // can walk all nine lists without checking for the border.
            ObjectRoot* expected = c.expected[i][0] < 0 ? gWorldGrid.GetEmptyHead()
                                                        : &gWorldGrid.m_layer0[c.expected[i][0] * 32 + c.expected[i][1]];
            EXPECT_EQ(hood->cells[i], expected) << "cell " << c.cx << "," << c.cz << " entry " << i;
        }
    }
    // This head stands in for every cell outside the grid, so an object linked to it would turn up
    // at each edge of the world.
    EXPECT_EQ(gWorldGrid.GetEmptyHead()->m_next, nullptr);
    // A position outside the world gives null and no nine entries, so the caller has to check.
    // Again -0.1 must not pass for cell 0.
    EXPECT_EQ(gWorldGrid.GetNeighbourhood(-0.1f, 5.0f), nullptr);
    EXPECT_EQ(gWorldGrid.GetNeighbourhood(5.0f, 131072.0f), nullptr);
    EXPECT_NE(gWorldGrid.GetNeighbourhood(131071.9f, 0.0f), nullptr);
}

TEST_F(WorldGridTest, FlagsChooseTheLayers)
{
    constexpr uint32_t kLayer1 = 0x1000000, kLayer3 = 0x4000000;
    struct Case {
        uint8_t type;
        uint32_t flags;
        int layer;
        bool animated;
    };
    // The layer 1 flag moves types 23 and 108 out of layer 0, but types 16, 6 and 61 stay there in
    // spite of it. The layer 3 flag works differently: it adds the object to the animated list on
    // top of its place in layer 0 or 1.
    const Case cases[] = {
        {23, 0, 0, false},       {23, kLayer1, 1, false},  {108, kLayer1, 1, false},
        {16, kLayer1, 0, false}, {6, kLayer1, 0, false},   {61, kLayer1, 0, false},
        {23, kLayer3, 0, true},  {108, kLayer1 | kLayer3, 1, true}, {16, kLayer1 | kLayer3, 0, true},
    };
    float x = 20000.0f;
    for (const Case& c : cases) {
        WorldObject* object = Make(x, 9000.0f, c.type, c.flags);
        gWorldGrid.Register(object);
        int cell = CellIndexOf(x, 9000.0f);
        // Both layers are checked for each object, which shows that it sits in exactly one of
        // them.
        EXPECT_EQ(InList(&gWorldGrid.m_layer0[cell], object), c.layer == 0) << "type " << int(c.type);
        EXPECT_EQ(InList(&gWorldGrid.m_layer1[cell], object), c.layer == 1) << "type " << int(c.type);
        EXPECT_EQ(InAnimatedList(&gWorldGrid.m_layer3[cell], object), c.animated) << "type " << int(c.type);
        // Each case moves on by one cell width, so an object is looked up in a cell that no other
        // case uses.
        x += 4096.0f;
    }
}

TEST_F(WorldGridTest, ListsHoldTheNewestFirstAndUnlinkCleanly)
{
    WorldObject* a = Make(500.0f, 500.0f, 23, 0x4000000);
    WorldObject* b = Make(600.0f, 600.0f, 23, 0x4000000);
    WorldObject* c = Make(700.0f, 700.0f, 23, 0x4000000);
    gWorldGrid.Register(a);
    gWorldGrid.Register(b);
    gWorldGrid.Register(c);
    ObjectRoot* head = &gWorldGrid.m_layer0[0];
    // New nodes go in directly behind the head, so registering takes the same time however long
    // the list is.
    EXPECT_EQ(ListOf(head), (std::vector<ObjectRoot*>{c, b, a}));
    // The first node points back at the head, which lets it be unlinked in the same way as a node
    // in the middle.
    EXPECT_EQ(static_cast<ObjectRoot*>(c)->m_prev, head);

    gWorldGrid.Unregister(b);
    EXPECT_EQ(ListOf(head), (std::vector<ObjectRoot*>{c, a}));
    EXPECT_FALSE(InAnimatedList(&gWorldGrid.m_layer3[0], b));
    EXPECT_TRUE(InAnimatedList(&gWorldGrid.m_layer3[0], a));
    // Both bases have members called m_next and m_prev, so a base pointer is needed to say which
    // pair is meant. All four must be null, as that is how a second Unregister can tell there is
    // nothing to do.
    ObjectRoot* root = b;
    ObjectLink* link = b;
    EXPECT_EQ(root->m_next, nullptr);
    EXPECT_EQ(root->m_prev, nullptr);
    EXPECT_EQ(link->m_next, nullptr);
    EXPECT_EQ(link->m_prev, nullptr);
    // An object that is not linked stays as it is.
    gWorldGrid.Unregister(b);
    EXPECT_EQ(ListOf(head), (std::vector<ObjectRoot*>{c, a}));
    // Moving an object: out, new position, back in.
    gWorldGrid.Unregister(a);
    // The position changes only while the object is out of the grid. 70000 >> 12 is 17 and 30000
    // >> 12 is 7, so it comes back in at cell 17 * 32 + 7 = 551.
    a->m_position = {70000.0f, 0.0f, 30000.0f};
    gWorldGrid.Register(a);
    EXPECT_TRUE(InList(&gWorldGrid.m_layer0[CellIndexOf(70000.0f, 30000.0f)], a));
    EXPECT_EQ(ListOf(head), (std::vector<ObjectRoot*>{c}));
}

TEST_F(WorldGridTest, EffectsGoToLayerFour)
{
    EffectObject first, second;
    // Both effects fall into x cell 2 and z cell 0, so they share one list and the newer one comes
    // first.
    first.m_position = {9000.0f, 0.0f, 100.0f};
    second.m_position = {9500.0f, 0.0f, 200.0f};
    gWorldGrid.RegisterEffect(&first);
    gWorldGrid.RegisterEffect(&second);
    ObjectRoot* head = &gWorldGrid.m_layer4[CellIndexOf(9000.0f, 100.0f)];
    EXPECT_EQ(ListOf(head), (std::vector<ObjectRoot*>{&second, &first}));
    // The effects are local variables and must be unlinked before they go out of scope.
    gWorldGrid.UnregisterEffect(&second);
    gWorldGrid.UnregisterEffect(&first);
    EXPECT_EQ(head->m_next, nullptr);
    EXPECT_EQ(first.m_prev, nullptr);
}

TEST_F(WorldGridTest, DeleteAllEmptiesLayersZeroOneAndFour)
{
    gDeleted = 0;
    // DeleteAll destroys what it finds, so these objects are made with plain new and not with
    // Make, whose store would delete them a second time.
    WorldObject* plain = new CountedObject;
    SetUpObject(*plain, 100.0f, 100.0f, 23, 0x4000000);
    WorldObject* overlay = new CountedObject;
    SetUpObject(*overlay, 40000.0f, 100.0f, 108, 0x1000000 | 0x4000000);
    // Type 16 stays in layer 0 even with the layer 1 flag set, so the sweep meets this one in the
    // last cell of layer 0.
    WorldObject* mine = new CountedObject;
    SetUpObject(*mine, 131000.0f, 131000.0f, 16, 0x1000000);
    EffectObject* effect = new CountedEffect;
    effect->m_position = {100.0f, 0.0f, 100.0f};
    for (WorldObject* object : {plain, overlay, mine}) gWorldGrid.Register(object);
    gWorldGrid.RegisterEffect(effect);

    gWorldGrid.DeleteAll();
    // Two of the objects are linked in the animated layer as well, and each must still be
    // destroyed just once.
    EXPECT_EQ(gDeleted, 4);
    for (int cell = 0; cell < 1024; cell++) {
        EXPECT_EQ(gWorldGrid.m_layer0[cell].m_next, nullptr);
        EXPECT_EQ(gWorldGrid.m_layer1[cell].m_next, nullptr);
        // Layer 3 links objects that the other layers hold, so its heads must end empty too, or
        // they would point at destroyed objects.
        EXPECT_EQ(gWorldGrid.m_layer3[cell].m_next, nullptr);
        EXPECT_EQ(gWorldGrid.m_layer4[cell].m_next, nullptr);
    }
}

TEST_F(WorldGridTest, CountObjectsInARectangle)
{
    // Slot 1 tanks in three cells, a slot 2 tank, a slot 1 soldier.
    gWorldGrid.Register(Make(1000.0f, 1000.0f, 23, 0, 0x41));
    gWorldGrid.Register(Make(5000.0f, 1000.0f, 23, 0, 0x81));
    gWorldGrid.Register(Make(130000.0f, 130000.0f, 23, 0, 0xC1));
    gWorldGrid.Register(Make(1200.0f, 1200.0f, 23, 0, 0x42));
    gWorldGrid.Register(Make(1300.0f, 1300.0f, 22, 0, 0x101));
    // One in layer 1 is not counted.
    gWorldGrid.Register(Make(1400.0f, 1400.0f, 23, 0x1000000, 0x141));
    struct Case {
        int x1, z1, x2, z2, type, slot, count;
    };
    // Corners are turned into cells and whole cells are counted. The rectangle from -100 to 100
    // therefore finds the tank at (1000, 1000), which shares its cell. The one from 140000 up must
    // give 0: pulling both corners back to cell 31 would wrongly count the tank at 130000.
    const Case cases[] = {
        {0, 0, 4095, 4095, 23, 1, 1},
        {0, 0, 8191, 4095, 23, 1, 2},
        {0, 0, 131071, 131071, 23, 1, 3},
        {0, 0, 131071, 131071, 23, 2, 1},
        {0, 0, 131071, 131071, 22, 1, 1},
        {4096, 0, 0, 4095, 23, 1, 0},          // x1 in a higher cell than x2
        {0, 4095, 4095, 0, 23, 1, 1},          // same z cell: both corners in it
        {0, 8192, 4095, 0, 23, 1, 0},          // inverted z range
        // Rectangles past the world's edges count only what is inside.
        {-500000, -500000, 500000, 500000, 23, 1, 3},
        {-100, -100, 100, 100, 23, 1, 1},
        {140000, 140000, 200000, 200000, 23, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gWorldGrid.CountObjects(c.x1, c.z1, c.x2, c.z2, c.type, c.slot), c.count)
            << c.x1 << "," << c.z1 << " .. " << c.x2 << "," << c.z2 << " type " << c.type << " slot " << c.slot;
}

// VisitLists reads lists ahead in batches: lists of every length around its read-ahead depth
// and more lists than one batch holds are visited in the plain walk's order, and a visit that
// answers true stops the walk at that node.
TEST(VisitLists, VisitsInThePlainWalksOrderAndStopsWhenAsked)
{
    // The lengths sit just below, on and above 32 and 64, with empty lists first, between and next
    // to last, so batch ends fall at many different places in a list.
    const int lengths[] = {0, 1, 31, 32, 33, 0, 64, 65, 2, 0, 100, 5, 17, 0, 3, 32, 1, 40, 0, 7};
    constexpr int kLists = int(sizeof lengths / sizeof lengths[0]);
    std::vector<ObjectRoot> heads(kLists);
    std::vector<std::vector<ObjectRoot>> nodes(kLists);
    std::vector<ObjectRoot*> headPointers, plain;
    for (int i = 0; i < kLists; ++i) {
        // Each node vector gets its full size before any node is linked, since growing it later
        // would move the nodes and break the pointers to them.
        nodes[i].resize(size_t(lengths[i]));
        ObjectRoot* last = &heads[i];
        for (ObjectRoot& node : nodes[i]) {
            last->m_next = &node;
            node.m_prev = last;
            last = &node;
            plain.push_back(&node);
        }
        headPointers.push_back(&heads[i]);
    }
    std::vector<ObjectRoot*> visited;
    EXPECT_FALSE(VisitLists(headPointers.data(), kLists, [&](ObjectRoot* node) {
        visited.push_back(node);
        return false;
    }));
    EXPECT_EQ(visited, plain);

    // Node 31 is the last of the list of 31, because a list of one comes before it, and node 32 is
    // the first of the next list. Together with the first, middle and last node they cover stops
    // at the joins between lists.
    for (size_t stop : {size_t(0), size_t(31), size_t(32), plain.size() / 2, plain.size() - 1}) {
        visited.clear();
        EXPECT_TRUE(VisitLists(headPointers.data(), kLists, [&](ObjectRoot* node) {
            visited.push_back(node);
            return node == plain[stop];
        }));
        // The stop node itself has been visited and nothing after it, even if later nodes were
        // already read ahead.
        EXPECT_EQ(visited, std::vector<ObjectRoot*>(plain.begin(), plain.begin() + long(stop) + 1));
    }
}

// The scans read the grid's layer-0 cells from arrays kept beside the lists: through objects
// going out, moving and coming back in, into either layer, and objects unregistered twice,
// VisitLists over the cells (one cell more crowded than a batch, heads of other lists and
// the empty head among them) visits exactly the plain walk of the lists, and stops where
// asked.
TEST_F(WorldGridTest, CellScansFollowTheListsThroughMovesInAndOut)
{
    // Cells (0, 0), (0, 1), (1, 0) and (1, 1); the first three hundred objects start in (0, 0).
    const float spots[4][2] = {{100.0f, 100.0f}, {200.0f, 4200.0f}, {4300.0f, 300.0f}, {4400.0f, 4400.0f}};
    // The fixed seed repeats the same moves on each run, so a failure can be reproduced. The high
    // half of the value is used because the low bits of such a generator repeat after short
    // cycles.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    // linked[i] belongs to m_objects[i] and records whether that object should be in the grid at
    // the moment.
    std::vector<bool> linked;
    for (int i = 0; i < 700; ++i) {
        const float* at = spots[i < 300 ? 0 : next(4)];
        // One in five goes to layer 1 (flag 0x1000000), whose lists the arrays leave alone.
        WorldObject* o = Make(at[0] + float(i), at[1], 23, next(5) == 0 ? 0x1000000u : 0u);
        gWorldGrid.Register(o);
        linked.push_back(true);
    }
    // A list that is not part of the grid has no array beside it, so VisitLists has to follow its
    // pointers.
    ObjectRoot foreignHead, foreignNode;
    foreignHead.m_next = &foreignNode;
    foreignNode.m_prev = &foreignHead;
    // The heads mix layer 0 cells with lists of other kinds, so the walk has to switch between
    // arrays and pointers without losing the order. Cell (0, 0) comes twice and must be visited
    // twice.
    ObjectRoot* heads[] = {&gWorldGrid.m_layer0[0],  &gWorldGrid.m_layer0[1], gWorldGrid.GetEmptyHead(),
                           &gWorldGrid.m_layer0[32], &gWorldGrid.m_layer1[0], &gWorldGrid.m_layer0[33],
                           &foreignHead,             &gWorldGrid.m_layer0[0]};
    constexpr int kHeads = int(sizeof heads / sizeof heads[0]);

    for (int round = 0; round < 40; ++round) {
        for (int step = 0; step < 60; ++step) {
            size_t i = next(uint32_t(m_objects.size()));
            WorldObject* o = m_objects[i];
            gWorldGrid.Unregister(o);
            if (next(4) == 0) {
                gWorldGrid.Unregister(o);   // not linked: nothing changes
                linked[i] = false;
                continue;
            }
            const float* at = spots[next(4)];
            // The offset stays below 3000, so the object remains in the cell of its spot: the
            // largest coordinate is 4400 + 2999 = 7399, still under 8192.
            o->m_position = {at[0] + float(next(3000)), 0.0f, at[1] + float(next(3000))};
            // The flag may change the layer as well as the cell. It is set while the object is
            // out, because Register picks the list from it.
            o->m_flags = next(5) == 0 ? 0x1000000u : 0u;
            gWorldGrid.Register(o);
            linked[i] = true;
        }
        std::vector<ObjectRoot*> plain;
        // The expected order comes from the links themselves, walked anew in each round, so it
        // does not depend on the arrays under test.
        for (ObjectRoot* head : heads)
            for (ObjectRoot* node = head->m_next; node; node = node->m_next)
                plain.push_back(node);
        std::vector<ObjectRoot*> visited;
        EXPECT_FALSE(VisitLists(heads, kHeads, [&](ObjectRoot* node) {
            visited.push_back(node);
            return false;
        }));
        ASSERT_EQ(visited, plain) << "round " << round;
        // The foreign node is in every round's walk, so plain has at least one entry and next does
        // not divide by zero.
        size_t stop = next(uint32_t(plain.size()));
        visited.clear();
        EXPECT_TRUE(VisitLists(heads, kHeads, [&](ObjectRoot* node) {
            visited.push_back(node);
            return node == plain[stop];
        }));
        // The first node equal to the stop node ends it (cell (0, 0) is walked twice).
        size_t first = size_t(std::find(plain.begin(), plain.end(), plain[stop]) - plain.begin());
        ASSERT_EQ(visited, std::vector<ObjectRoot*>(plain.begin(), plain.begin() + long(first) + 1));
    }
    // Only the linked objects are taken out here, which must leave all four cells empty. TearDown
    // goes over them again, which changes nothing.
    for (size_t i = 0; i < m_objects.size(); ++i)
        if (linked[i])
            gWorldGrid.Unregister(m_objects[i]);
    for (int cell : {0, 1, 32, 33})
        EXPECT_EQ(gWorldGrid.m_layer0[cell].m_next, nullptr);
    int walked = 0;
    // The arrays have to shrink along with the lists: an entry left behind would be counted here
    // although the cell's list is empty.
    VisitLists(heads, kHeads, [&](ObjectRoot*) {
        ++walked;
        return false;
    });
    EXPECT_EQ(walked, 1);   // the foreign list's node alone
}

TEST(ViewSectors, CellInSector)
{
    // The heading of an offset comes from the table-based angle functions, so the tables must
    // exist first.
    BuildTrigTables();
    struct Case {
        int dx, dz, a, b, r, in;
    };
    // A cell counts when its distance is at most radius + 0.5 and its heading lies in the arc from
    // a to b. (2, 3) is 3.6 away at about heading 192, inside both limits. Arcs may start below 0
    // or end above 2048; the one to 2304 goes on to heading 256 after the wrap, so it takes (-1,
    // 4) and (1, 4) alike.
    const Case cases[] = {
        {0, 0, 100, 200, 4, 1},       // the centre is in every sector
        {0, 4, -256, 256, 4, 1},      // straight ahead (heading 0 faces +z)
        {0, 5, -256, 256, 4, 0},      // beyond radius + 0.5
        {2, 3, -256, 256, 4, 1},
        {3, 3, -256, 256, 4, 0},      // within 4.5, but the diagonal's heading comes out as 257
        {4, 4, -256, 256, 4, 0},      // 5.66 too far
        {4, 0, -256, 256, 4, 0},      // heading 512 outside the arc
        {4, 0, 256, 768, 4, 1},
        {0, -4, 768, 1280, 4, 1},     // behind: heading 1024
        {-4, 0, 1280, 1792, 4, 1},
        {-1, 4, 1792, 2304, 4, 1},    // an arc that wraps through 0
        {1, 4, 1792, 2304, 4, 1},
        {-1, -4, 1792, 2304, 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCellInSector(c.dx, c.dz, c.a, c.b, c.r), c.in) << c.dx << "," << c.dz << " arc " << c.a << ".." << c.b;
}

class ViewCellsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the sectors are sorted out by heading, which needs the trigonometry
        // tables. The results go into globals that the tests below read.
        BuildTrigTables();
        WorldGrid::BuildViewSectors();
    }
    // Only the first gViewSectorCounts entries of a sector are valid, so the search stops there
    // and not at the capacity.
    static bool SectorHas(int sector, int dx, int dz)
    {
        for (int i = 0; i < gViewSectorCounts[sector]; i++)
            if (gViewSectorOffsets[sector][i].dx == dx && gViewSectorOffsets[sector][i].dz == dz) return true;
        return false;
    }
};

TEST_F(ViewCellsTest, SectorsLookAlongTheirHeading)
{
    for (int s = 0; s < kViewSectorCount; s++) {
        // A sector that outgrew its capacity would write into its neighbour's offsets. The
        // camera's own cell belongs to all of them.
        EXPECT_GT(gViewSectorCounts[s], 0);
        EXPECT_LE(gViewSectorCounts[s], kViewSectorCapacity);
        EXPECT_TRUE(SectorHas(s, 0, 0)) << "sector " << s;
    }
    // Neighbouring sectors are 64 angle units apart: sector 8 looks along 512, which is +x, 16
    // along 1024 and 24 along 1536.
    EXPECT_TRUE(SectorHas(0, 0, 4));
    EXPECT_FALSE(SectorHas(0, 0, -4));
    EXPECT_TRUE(SectorHas(8, 4, 0));
    EXPECT_FALSE(SectorHas(8, -4, 0));
    EXPECT_TRUE(SectorHas(16, 0, -4));
    EXPECT_TRUE(SectorHas(24, -4, 0));
    // Offsets are kept in the order found: dx major, then dz.
    for (int s = 0; s < kViewSectorCount; s++) {
        for (int i = 1; i < gViewSectorCounts[s]; i++) {
            const ViewOffset& p = gViewSectorOffsets[s][i - 1];
            const ViewOffset& q = gViewSectorOffsets[s][i];
            // The order is strict, so this also rules out the same offset appearing twice in a
            // sector.
            EXPECT_TRUE(p.dx < q.dx || (p.dx == q.dx && p.dz < q.dz)) << "sector " << s;
        }
    }
}

TEST_F(ViewCellsTest, CellsAtACornerAreClippedToTheGrid)
{
    // At the world's centre the whole sector is collected.
    WorldGrid::CollectViewCells(65536.0f, 65536.0f, 0);
    EXPECT_EQ(gViewCellCount, gViewSectorCounts[0]);
    // 65536 >> 12 is 16, so the cells are the sector's offsets moved by 16 in x and z. With
    // nothing clipped the first cell matches the first offset.
    EXPECT_EQ(gViewCells[0].x, 16 + gViewSectorOffsets[0][0].dx);

    // Looking into the corner from cell (0, 0): heading 1280 is sector 20, toward -x and -z.
    WorldGrid::CollectViewCells(100.0f, 100.0f, 1280);
    // Offsets that lead off the grid are dropped and not moved to the edge, so fewer cells remain.
    // The camera's own cell is on the grid, so there is at least one.
    EXPECT_LT(gViewCellCount, gViewSectorCounts[20]);
    EXPECT_GE(gViewCellCount, 1);
    for (int i = 0; i < gViewCellCount; i++) {
        EXPECT_LT(gViewCells[i].x, 32);
        EXPECT_LT(gViewCells[i].z, 32);
    }
    // The opposite corner: heading 256 is sector 4, looking from cell (31, 31) toward +x and +z,
    // where the upper limit does the clipping.
    WorldGrid::CollectViewCells(131071.0f, 131071.0f, 256);
    EXPECT_LT(gViewCellCount, gViewSectorCounts[4]);
    for (int i = 0; i < gViewCellCount; i++) {
        EXPECT_LE(gViewCells[i].x, 31);
        EXPECT_LE(gViewCells[i].z, 31);
    }
}

TEST_F(ViewCellsTest, HeadingsBeyondATurnUseTheirSector)
{
    struct Case {
        int heading, sameAs;
    };
    // Headings are reduced to one turn before the sector is chosen: 2560 becomes 512, 65535 and -1
    // both become 2047, and -1948 becomes 100. A negative heading used directly would give an
    // index below the table.
    const Case cases[] = {{2048 + 512, 512}, {65535, 2047}, {-1, 2047}, {4096, 0}, {-2048 + 100, 100}};
    for (const Case& c : cases) {
        WorldGrid::CollectViewCells(65536.0f, 65536.0f, c.sameAs);
        // The cells are copied out because the next call writes its result over the same global
        // list.
        std::vector<std::pair<int, int>> expected;
        for (int i = 0; i < gViewCellCount; i++) expected.push_back({gViewCells[i].x, gViewCells[i].z});
        WorldGrid::CollectViewCells(65536.0f, 65536.0f, c.heading);
        std::vector<std::pair<int, int>> got;
        for (int i = 0; i < gViewCellCount; i++) got.push_back({gViewCells[i].x, gViewCells[i].z});
        EXPECT_EQ(got, expected) << "heading " << c.heading;
    }
    // A camera far off the map sees no cells.
    WorldGrid::CollectViewCells(-1.0e12f, 5.0f, 0);
    // -1e12 does not fit an int, so it has to be caught before the conversion to a cell. The count
    // must also drop to 0 and not keep the value of the previous call.
    EXPECT_EQ(gViewCellCount, 0);
}

}  // namespace
