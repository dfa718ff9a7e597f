// The world object root: clones, placement, recycling, collisions, owner lists, the
// placement helpers and the saved state.
#include "world/objects/worldobject.h"

#include "net/netgame.h"
#include "net/tickmsg.h"
#include "platform/savestream.h"
#include "player/camera.h"
#include "player/chat.h"
#include "render/graphicsoptions.h"
#include "render/terrain.h"
#include "render/modelnode.h"
#include "units/unitstats.h"
#include "weapons/effectobject.h"
#include "weapons/smokepuff.h"
#include "world/sides/humanplayer.h"
#include "world/objects/mobileobject.h"
#include "world/bankslot.h"
#include "world/objects/obbank.h"
#include "world/objects/objtype.h"
#include "world/sides/player.h"
#include "world/objects/worldgrid.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "support/savedgame.h"
#include "objectparts.h"

namespace {

// A side whose record for every type is its own.
class TestPlayer : public HumanPlayer {
public:
    // The three attributes feed an object's hit points, m_stat1 and armour class in that order: a
    // clone placed for this side reads back 1500, 30 and 7.
    explicit TestPlayer(int slot) : HumanPlayer(slot)
    {
        m_record = DefaultUnitStats;
        m_record.m_attributes[0] = 1500;
        m_record.m_attributes[1] = 30;
        m_record.m_attributes[2] = 7;
    }
    // The type argument is ignored, so objects of different types on one side share the same
    // figures and the tests can choose types freely.
    UnitStats* GetStatsRecord(int) override { return &m_record; }
    // Keeps each reported type in call order, which lets a test check both that the owner was told
    // and how often.
    void ObjectRecycled(int type) override { m_recycledTypes.push_back(type); }

    UnitStats m_record;
    std::vector<int> m_recycledTypes;
};

// Owns the objects a test makes; clones are deleted before their prototypes.
class WorldObjectTest : public testing::Test {
protected:
    // gPlayers borrows raw pointers from m_players, which keeps ownership. The global switches are
    // reset here as well as in TearDown, because they decide how Place treats a bad position and
    // what GetArmorClass returns.
    void SetUp() override
    {
        BuildTrigTables();
        BuildObjectTypeTable();   // the players read a type's level at its row's tech-level slot
        for (int slot = 0; slot < kPlayerSlots; ++slot) {
            m_players[slot] = std::make_unique<TestPlayer>(slot);
            gPlayers[slot] = m_players[slot].get();
        }
        gLocalPlayer = gPlayers[0];
        gTickingPlayer = nullptr;
        gApplyingNetMessage = 0;
        gIgnoreArmour = 0;
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_EQ(AllocTerrainCells(), 1);
    }
    void TearDown() override
    {
        FreeTerrain();
        // Clones go first because they point at their prototype's sphere array instead of holding
        // a copy. The player table is emptied after the objects are gone, so it is still filled
        // while they are being deleted.
        for (auto it = m_clones.rbegin(); it != m_clones.rend(); ++it)
            delete *it;
        for (WorldObject* p : m_prototypes)
            delete p;
        for (int slot = 0; slot < kPlayerSlots; ++slot)
            gPlayers[slot] = nullptr;
        gLocalPlayer = nullptr;
        gTickingPlayer = nullptr;
        gApplyingNetMessage = 0;
        gIgnoreArmour = 0;
    }

    // Builds a prototype whose half height is half its radius: radius 100 gives half sizes 100,
    // 50, 100. With no spheres listed it passes a null array and a count of 0, which makes
    // collisions fall back on the bounding sphere.
    WorldObject* Prototype(uint8_t type, float radius, std::initializer_list<CollisionSphere> spheres = {},
                           uint32_t flags = 0, Transform* model = nullptr)
    {
        const float half[3] = {radius, radius / 2, radius};
        CollisionSphere* s = spheres.size() ? MakeSpheres(spheres) : nullptr;
        auto* p = new WorldObject(half, radius, s, int16_t(spheres.size()), model);
        // Type and flags are set after construction, so they must be in place before Clone is
        // called: the clone takes both from the prototype as it stands then.
        p->m_type = type;
        p->m_flags = flags;
        m_prototypes.push_back(p);
        return p;
    }
    WorldObject* Clone(WorldObject* prototype)
    {
        auto* c = new WorldObject(prototype);
        m_clones.push_back(c);
        return c;
    }
    // A placed clone with its world sphere centres at the position plus the local centres.
    WorldObject* Placed(WorldObject* prototype, uint32_t guid, Vec3 at)
    {
        WorldObject* c = Clone(prototype);
        EXPECT_EQ(c->Place(guid, at, 0, 0, 0), 1);
        // Adding the local centres without turning them is right because Place was given zero for
        // all three angles. An object without spheres has a count of 0 and skips the loop.
        for (int i = 0; i < c->m_sphereCount; ++i)
            VectorAdd(&c->m_pWorldSphereCentres[i], at, c->m_pSpheres[i].centre);
        return c;
    }
    TestPlayer* PlayerAt(int slot) { return m_players[slot].get(); }

    std::unique_ptr<TestPlayer> m_players[kPlayerSlots];
    WorldObject m_head;   // an owner list head that outlives the test's objects
    std::vector<WorldObject*> m_prototypes;
    std::vector<WorldObject*> m_clones;
};

// Index of the 4096-unit grid cell under a point, 32 cells to a row, with x choosing the row;
// height plays no part. For x 9000 and z 17000 this is 2 * 32 + 4 = 68. The point must lie from 0
// up to, but not including, 131072 on both axes.
int CellOf(const Vec3& p) { return (int(p.x) >> 12) * 32 + (int(p.z) >> 12); }

// The walk starts after the head, which is a list anchor and not an object. The cast picks the
// ObjectRoot part of the object, since that is what the cell lists link together.
bool InCellList(ObjectRoot* head, const WorldObject* o)
{
    for (ObjectRoot* n = head->m_next; n; n = n->m_next)
        if (n == static_cast<const ObjectRoot*>(o))
            return true;
    return false;
}

TEST_F(WorldObjectTest, CloneSharesSpheresAndOwnsItsCopies)
{
    auto* model = new ModelNode("chr");
    WorldObject* proto = Prototype(23, 100, {{{0, 0, 0}, 50}, {{0, 0, 60}, 40}}, 0x2040, model);
    // A prototype has no world sphere centres, as it never stands in the world; each clone gets an
    // array of its own because its centres depend on where it is placed.
    EXPECT_EQ(proto->m_pWorldSphereCentres, nullptr);
    EXPECT_EQ(proto->m_pPrototype, nullptr);
    EXPECT_EQ(proto->m_convertingPlayer, -1);

    WorldObject* clone = Clone(proto);
    EXPECT_EQ(clone->m_type, 23);
    EXPECT_EQ(clone->m_flags, 0x2040u);
    EXPECT_EQ(clone->m_pSpheres, proto->m_pSpheres);
    EXPECT_EQ(clone->m_sphereCount, 2);
    EXPECT_NE(clone->m_pWorldSphereCentres, nullptr);
    EXPECT_EQ(clone->m_pPrototype, proto);
    ASSERT_NE(clone->m_pModel, nullptr);
    EXPECT_NE(clone->m_pModel, model);
    EXPECT_EQ(clone->m_guid, 0u);
    EXPECT_EQ(clone->m_hitPoints, 0);
    EXPECT_EQ(clone->m_convertingPlayer, -1);

    // The footprint outline runs round the half sizes.
    ASSERT_EQ(clone->m_outlineCount, 4);
    // With half sizes of 100 the four edges go from (-100, -100) to (-100, 100), on to (100, 100),
    // then (100, -100) and back, each written as x, z.
    EXPECT_EQ(clone->m_pOutline[0].start.x, -100.0f);
    EXPECT_EQ(clone->m_pOutline[0].end.z, 100.0f);
    EXPECT_EQ(clone->m_pOutline[2].start.x, 100.0f);
    EXPECT_EQ(clone->m_pOutline[3].end.z, -100.0f);
    Matrix34 m;
    // With zero angles the matrix only moves the outline, so the end of edge 1 goes from (100,
    // 100) to (5100, 6100). The local outline is kept apart from the world one.
    BuildOrientationMatrix(&m, 0, 0, 0, Vec3{5000, 0, 6000});
    clone->TransformBoundingBox(m);
    EXPECT_EQ(clone->m_pWorldOutline[1].end.x, 5100.0f);
    EXPECT_EQ(clone->m_pWorldOutline[1].end.z, 6100.0f);
}

TEST_F(WorldObjectTest, PlaceTakesTheOwnersRecordAndRegisters)
{
    auto* model = new ModelNode("chr");
    WorldObject* proto = Prototype(23, 100, {}, 0, model);
    WorldObject* o = Clone(proto);
    Vec3 at = {9000, 50, 17000};
    // Angles wrap at 2048 steps, a full turn: 2053 becomes 5 and 4095 becomes 2047. The last hex
    // digit of the GUID gives the owner's slot, so 0x43 belongs to slot 3 and takes its figures
    // and its colour remap.
    ASSERT_EQ(o->Place(0x43, at, 2048 + 5, 4095, 1024), 1);
    EXPECT_EQ(o->m_guid, 0x43u);
    EXPECT_EQ(o->m_heading, 5);
    EXPECT_EQ(o->m_pitch, 2047);
    EXPECT_EQ(o->m_roll, 1024);
    EXPECT_EQ(o->m_hitPoints, 1500);
    EXPECT_EQ(o->m_stat1, 30);
    EXPECT_EQ(o->m_armorClass, 7);
    EXPECT_EQ(o->m_pModel->m_pColourRemap, PlayerAt(3)->m_shadeRemap);
    EXPECT_TRUE(InCellList(&gWorldGrid.m_layer0[CellOf(at)], o));

    // The layer 1 flag moves the object out of layer 0, while layer 3 is an additional list
    // threaded through the separate ObjectLink part. One object can therefore be in layers 1 and 3
    // at once without its links clashing.
    WorldObject* layered = Clone(Prototype(108, 10, {}, kObjectGridLayer1 | kObjectGridLayer3));
    ASSERT_EQ(layered->Place(0x44, at, 0, 0, 0), 1);
    EXPECT_TRUE(InCellList(&gWorldGrid.m_layer1[CellOf(at)], layered));
    EXPECT_FALSE(InCellList(&gWorldGrid.m_layer0[CellOf(at)], layered));
    EXPECT_EQ(gWorldGrid.m_layer3[CellOf(at)].m_next, static_cast<ObjectLink*>(layered));
}

TEST_F(WorldObjectTest, StatisticsWithoutAPlayerOrUnderTheArmourCheat)
{
    WorldObject* o = Clone(Prototype(23, 10));
    // Setting the GUID by hand is enough here: the getters find the owner through it, and slot 5
    // answers without the object being placed.
    o->m_guid = 0x45;
    EXPECT_EQ(o->GetArmorClass(), 7);
    gIgnoreArmour = 1;
    EXPECT_EQ(o->GetArmorClass(), 0);
    // The armour switch gives 0 while no side is ticking, but the owner's own tick still sees the
    // real value of 7.
    gTickingPlayer = gPlayers[5];
    EXPECT_EQ(o->GetArmorClass(), 7);

    // Without an owner the getters return fixed fallbacks: 25 hit points, 0 for the other two.
    // gTickingPlayer stays valid, since m_players still owns the side taken out of the table.
    gPlayers[5] = nullptr;
    EXPECT_EQ(o->GetMaxHitPoints(), 25);
    EXPECT_EQ(o->GetStat1(), 0);
    EXPECT_EQ(o->GetArmorClass(), 0);
    o->m_guid = 0x4C;   // slot 12: no such player
    EXPECT_EQ(o->GetMaxHitPoints(), 25);
}

TEST_F(WorldObjectTest, RecycleReturnsTheObjectFirstOnItsFreeList)
{
    WorldObject* proto = Prototype(22, 50);
    WorldObject* first = Clone(proto);
    WorldObject* second = Clone(proto);
    Vec3 at = {40000, 0, 40000};
    ASSERT_EQ(first->Place(0x41, at, 100, 0, 0), 1);
    ASSERT_EQ(second->Place(0x81, at, 0, 0, 0), 1);
    // A head local to the test is enough because Recycle unlinks the object before the head goes
    // out of scope. Tests that leave objects linked use m_head instead.
    WorldObject head;
    first->LinkIntoOwnerList(&head);
    // Recycling must clear the 0xEE0000 bits and keep 0x1000, so 0xEE1000 comes back as 0x1000.
    first->m_flags |= 0xEE0000 | 0x1000;
    first->m_convertingPlayer = 4;
    first->m_conversionMeter = 90;

    first->Recycle();
    EXPECT_EQ(first->m_guid, 0u);
    EXPECT_EQ(first->m_hitPoints, 0);
    EXPECT_EQ(first->m_convertingPlayer, -1);
    EXPECT_EQ(first->m_conversionMeter, 0);
    EXPECT_EQ(first->m_flags, 0x1000u);
    EXPECT_EQ(first->m_position.x, 0.0f);
    EXPECT_EQ(first->m_heading, 0);
    EXPECT_EQ(head.m_pOwnerNext, nullptr);
    EXPECT_FALSE(InCellList(&gWorldGrid.m_layer0[CellOf(at)], first));
    // The prototype doubles as the head of its free list, and recycled objects go in at the front.
    // After both calls the order is prototype, second, first, so the one recycled last is the
    // first to be found.
    EXPECT_EQ(proto->ObjectRoot::m_next, static_cast<ObjectRoot*>(first));
    EXPECT_EQ(static_cast<ObjectRoot*>(first)->m_prev, static_cast<ObjectRoot*>(proto));
    // The owner has been told although the GUID is now 0, so Recycle has to find the side before
    // it clears the GUID. This is checked before the second object is recycled, because that one
    // belongs to slot 1 too.
    EXPECT_EQ(PlayerAt(1)->m_recycledTypes, std::vector<int>{22});

    second->Recycle();
    EXPECT_EQ(proto->ObjectRoot::m_next, static_cast<ObjectRoot*>(second));
    EXPECT_EQ(static_cast<ObjectRoot*>(second)->m_next, static_cast<ObjectRoot*>(first));
    EXPECT_EQ(static_cast<ObjectRoot*>(first)->m_prev, static_cast<ObjectRoot*>(second));
}

TEST_F(WorldObjectTest, PlacementOutsideTheWorldFromAPeerIsRefused)
{
    WorldObject* proto = Prototype(23, 50);
    WorldObject* o = Clone(proto);
    // While a network message is being applied, a bad position makes Place return 0 and recycle
    // the object. With the flag at 0 the same mistake ends the process.
    gApplyingNetMessage = 1;
    // These cover a negative coordinate, the first value past the far edge (32 cells * 4096 =
    // 131072) and NaN. Every ordered comparison with NaN is false, so a range check has to be
    // phrased to accept good values, not to reject bad ones.
    const Vec3 bad[] = {{-5, 0, 100}, {100, 0, 131072}, {std::nanf(""), 0, 100}};
    for (const Vec3& at : bad) {
        EXPECT_EQ(o->Place(0x42, at, 0, 0, 0), 0);
        EXPECT_EQ(o->m_guid, 0u);
        EXPECT_EQ(o->m_hitPoints, 0);
        EXPECT_EQ(proto->ObjectRoot::m_next, static_cast<ObjectRoot*>(o));
        // Taken off the free list again, as the bank would hand it out.
        gWorldGrid.Unregister(o);
    }
    // Just below the limit is still inside: x falls in row 31 and z in column 0, which is index
    // 992.
    EXPECT_EQ(o->Place(0x42, Vec3{131071.9f, 0, 100}, 0, 0, 0), 1);
    EXPECT_TRUE(InCellList(&gWorldGrid.m_layer0[31 * 32], o));
}

TEST_F(WorldObjectTest, PlacementOutsideTheWorldFromContentEndsWithTheExitCode)
{
    WorldObject* o = Clone(Prototype(23, 50));
    // EXPECT_EXIT runs the call in a child process, so the exit does not take the other tests with
    // it, and matches the message against its error output. An exit status keeps 8 bits, so 666 is
    // seen as 154.
    EXPECT_EXIT(o->Place(0x42, Vec3{200000, 0, 100}, 0, 0, 0), testing::ExitedWithCode(666 & 0xFF),
                "object of type 23 was placed outside the world");
}

TEST_F(WorldObjectTest, OwnerListWalksSkipTheDead)
{
    WorldObject& head = m_head;
    WorldObject* proto = Prototype(22, 5);
    WorldObject* a = Clone(proto);
    WorldObject* b = Clone(proto);
    WorldObject* c = Clone(proto);
    // Linking puts an object directly after the head, so linking c, b, a yields a, b, c. Fresh
    // clones have 0 hit points and count as dead; b is left that way so that NextLiving has
    // something to skip.
    c->LinkIntoOwnerList(&head);
    b->LinkIntoOwnerList(&head);
    a->LinkIntoOwnerList(&head);   // a, b, c
    a->m_hitPoints = 1;
    c->m_hitPoints = 1;
    EXPECT_EQ(head.NextLiving(), a);
    EXPECT_EQ(a->NextLiving(), c);
    EXPECT_EQ(c->NextLiving(), nullptr);

    b->UnlinkFromOwnerList();
    EXPECT_EQ(a->m_pOwnerNext, c);
    EXPECT_EQ(c->m_pOwnerPrev, a);
    EXPECT_EQ(b->m_pOwnerPrev, nullptr);
    EXPECT_EQ(b->m_pOwnerNext, c);   // a walk standing on b goes on
}

TEST_F(WorldObjectTest, InsideWorldBoundsIncludeTheEdges)
{
    WorldObject* o = Clone(Prototype(23, 100));
    struct Case {
        Vec3 p;
        int inside;
    };
    // For a radius of 100 the margin is 200 on each side, so x and z may run from 200 to 131072 -
    // 200 = 130872, both ends included. Height has its own limit of 30000 up or down, which does
    // not depend on the radius.
    const Case cases[] = {
        {{200, 0, 200}, 1},          {{199.9f, 0, 500}, 0},    {{130872, 0, 500}, 1},
        {{130872.1f, 0, 500}, 0},    {{500, 30000, 500}, 1},   {{500, -30000.1f, 500}, 0},
        {{500, 0, 130872}, 1},       {{500, 0, 130873}, 0},
    };
    for (const Case& c : cases) {
        o->m_position = c.p;
        EXPECT_EQ(o->IsInsideWorld(), c.inside) << c.p.x << " " << c.p.y << " " << c.p.z;
    }
}

TEST_F(WorldObjectTest, SpaceIsFreeOnlyAwayFromPlacedObjects)
{
    Placed(Prototype(23, 100), 0x41, Vec3{5000, 0, 5000});
    Placed(Prototype(23, 100), 0x41, Vec3{4090, 0, 9000});   // cell x 0, next to cell 1
    // The newcomer is cloned but not placed, so it is in no grid cell and cannot block itself.
    WorldObject* newcomer = Clone(Prototype(24, 50));
    struct Case {
        const char* what;
        Vec3 p;
        int free;
    };
    // The radii add up to 150, and a gap of exactly 150 still counts as taken. Height is part of
    // the distance, so 160 above is free. In the boundary case x 4200 is in row 1 and the obstacle
    // at 4090 in row 0, only 110 away, so neighbouring cells must be searched too.
    const Case cases[] = {
        {"overlapping", {5100, 0, 5000}, 0},
        {"just touching", {5150, 0, 5000}, 0},
        {"clear of it", {5151, 0, 5000}, 1},
        {"above it", {5000, 160, 5000}, 1},
        {"across a cell boundary", {4200, 0, 9000}, 0},
        {"too near the edge", {99, 0, 60000}, 0},
        {"at the edge margin", {100, 0, 60000}, 1},
        {"beyond the far edge", {131000, 0, 60000}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(newcomer->IsSpaceFree(c.p), c.free) << c.what;

    // Terrain cells are 512 units wide, so this blocks cell (0, 117). IsSpaceFree accepted this
    // very point above; CanPlaceAt also looks at the terrain and refuses it, while x 600 lies in
    // the next cell and passes.
    TerrainCellAt(100 >> 9, 60000 >> 9).flags = kTerrainBlocked;
    EXPECT_EQ(newcomer->CanPlaceAt(Vec3{100, 0, 60000}), 0);
    EXPECT_EQ(newcomer->CanPlaceAt(Vec3{600, 0, 60000}), 1);
}

TEST_F(WorldObjectTest, UpgradeCostsAndSideChoices)
{
    struct CostCase {
        uint8_t type;
        int level;
        int cost;
    };
    // Cost depends on type and level together: type 22 costs 20 at level 0 but 35 at level 3. Type
    // 30 has no price and gives 0.
    const CostCase costs[] = {{22, 0, 20}, {51, 1, 20}, {23, 0, 10}, {24, 2, 40}, {22, 3, 35}, {30, 1, 0}};
    for (const CostCase& c : costs) {
        WorldObject* o = Clone(Prototype(c.type, 10));
        EXPECT_EQ(o->GetUpgradeCost(c.level), c.cost) << int(c.type) << " level " << c.level;
    }

    WorldObject* o = Clone(Prototype(23, 10));
    struct SideCase {
        uint32_t guid;
        int rebelLevel;
        uint16_t expected;
    };
    // Slot 3 gets the first value and slot 8 the second. Slot 9 depends on its tech level for the
    // object's type: 0 and 1 give the first, 2 and 3 the second. A level of -1, or a slot without
    // a player, gives 0xFFFF.
    const SideCase sides[] = {{0x43, 0, 11}, {0x48, 0, 22}, {0x49, 0, 11},     {0x49, 1, 11},
                              {0x49, 2, 22}, {0x49, 3, 22}, {0x49, -1, 0xFFFF}, {0x4C, 0, 0xFFFF}};
    for (const SideCase& c : sides) {
        o->m_guid = c.guid;
        PlayerAt(9)->m_techLevels[23] = c.rebelLevel;
        EXPECT_EQ(o->PickBySide(11, 22), c.expected) << std::hex << c.guid << " level " << c.rebelLevel;
    }
    o->m_guid = 0x48;
    EXPECT_TRUE(o->IsImperiumOwned());
    o->m_guid = 0x40;
    EXPECT_TRUE(o->IsLocallyOwned());
    EXPECT_FALSE(o->IsRebelOwned());
}

TEST_F(WorldObjectTest, ComputerSidesCollideByBoundingSpheresOnly)
{
    // Bounding spheres of radius 100 touch at 150 apart; the small spheres do not.
    WorldObject* protoA = Prototype(23, 100, {{{0, 0, 0}, 10}});
    WorldObject* protoB = Prototype(23, 100, {{{0, 0, 0}, 10}});
    WorldObject* a = Placed(protoA, 0x48, Vec3{20000, 0, 20000});
    WorldObject* b = Placed(protoB, 0x49, Vec3{20150, 0, 20000});
    Vec3 contact;
    // The contact point divides the line between the centres in proportion to the radii: 20000 +
    // 150 * 100 / 200 = 20075.
    ASSERT_EQ(a->CollideWith(b, &contact), 1);
    EXPECT_FLOAT_EQ(contact.x, 20075.0f);   // where the two bounding spheres meet

    // One human side in the pair is enough to require the small spheres, whose radii add up to 20.
    // At 150 apart they miss; at 15 apart they meet at 20000 + 15 * 10 / 20 = 20007.5. Standing on
    // the same spot as b does no harm, as CollideWith looks at the given pair alone.
    WorldObject* human = Placed(protoB, 0x42, Vec3{20150, 0, 20000});
    EXPECT_EQ(a->CollideWith(human, &contact), 0);
    WorldObject* closeHuman = Placed(protoB, 0x42, Vec3{20015, 0, 20000});
    ASSERT_EQ(a->CollideWith(closeHuman, &contact), 1);
    EXPECT_FLOAT_EQ(contact.x, 20007.5f);   // where the small spheres meet
}

TEST_F(WorldObjectTest, PreciseTestsBySphereCounts)
{
    WorldObject* none = Prototype(23, 30);
    WorldObject* three = Prototype(23, 200, {{{-100, 0, 0}, 20}, {{0, 0, 0}, 20}, {{100, 0, 0}, 20}});
    WorldObject* bigThree = Placed(three, 0x41, Vec3{30000, 0, 30000});
    Vec3 contact;
    // No spheres against three: the first of its spheres that the bounding sphere reaches.
    WorldObject* plain = Placed(none, 0x42, Vec3{30140, 0, 30000});
    // The sphere at 30100 is the one reached: it is 40 away with radii adding up to 50, while the
    // middle one is 140 away. The contact is 30140 - 24 = 30116, and swapping the two objects
    // below must give the same point.
    ASSERT_EQ(plain->CollideWith(bigThree, &contact), 1);
    EXPECT_FLOAT_EQ(contact.x, 30140.0f - 30.0f * 40.0f / 50.0f);
    // Three against none: the bounding spheres first, then its spheres against the plain one.
    ASSERT_EQ(bigThree->CollideWith(plain, &contact), 1);
    EXPECT_FLOAT_EQ(contact.x, 30140.0f - 30.0f * 40.0f / 50.0f);
    // This point is about 78 from the big object's centre, well inside the bounding reach of 230,
    // but also about 78 from the two nearest small spheres, which reach 50. Passing the bounding
    // test alone must not count as a hit.
    WorldObject* between = Placed(none, 0x42, Vec3{30050, 0, 30060});
    EXPECT_EQ(bigThree->CollideWith(between, &contact), 0);
    // Two without spheres: the bounding spheres decide.
    WorldObject* other = Placed(none, 0x43, Vec3{30140 + 59, 0, 30000});
    ASSERT_EQ(plain->CollideWith(other, &contact), 1);
    EXPECT_FLOAT_EQ(contact.x, 30140.0f + 29.5f);
    other->m_position.x = 30140 + 61;
    EXPECT_EQ(plain->CollideWith(other, &contact), 0);
}

TEST_F(WorldObjectTest, StaticObjectsTestMoversWhereTheyAreDrawn)
{
    WorldObject* wall = Placed(Prototype(63, 100), 0x41, Vec3{50000, 0, 50000});
    // The mover is never placed, so it is in no cell list and can live on the stack.
    MobileObject mover;
    mover.m_type = 22;
    mover.m_radius = 20;
    mover.m_guid = 0x42;
    mover.m_position = {50110, 0, 50000};
    mover.m_renderPosition = {50300, 0, 50000};
    Vec3 contact;
    // The radii add up to 120. CollideWith measures to m_position, 110 away, and hits;
    // TestCollision measures to m_renderPosition, 300 away, and misses. Once the drawn position is
    // 115 away, TestCollision hits too.
    EXPECT_EQ(wall->CollideWith(&mover, &contact), 1);
    EXPECT_EQ(wall->TestCollision(&mover, &contact, nullptr), 0);
    mover.m_renderPosition = {50115, 0, 50000};
    ASSERT_EQ(wall->TestCollision(&mover, &contact, nullptr), 1);
    EXPECT_FLOAT_EQ(contact.x, 50000.0f + 115.0f * 100.0f / 120.0f);
}

TEST_F(WorldObjectTest, LowestGroundUnderTurnsTheFootprint)
{
    // Ground 200 lower west of the vertex column 18 (x = 9216), rising to it over one cell.
    for (int z = 0; z < 256; ++z)
        for (int x = 0; x < 18; ++x)
            TerrainCellAt(x, z).height = -200;
    WorldObject* o = Clone(Prototype(23, 10));
    // A footprint long in z and narrow in x makes the heading matter, because the ground varies
    // along x only. Unturned it covers x 9990 to 10010, all at height 0, so the result is just the
    // half height of 25; the incoming 999 is ignored.
    o->m_halfSize = {10, 25, 800};
    Vec3 p = {10000, 999, 10000};
    o->LowestGroundUnder(&p, 0);
    EXPECT_FLOAT_EQ(p.y, 25.0f);
    p = {10000, 999, 10000};
    // 512 steps are a quarter turn. x 9200 is 496 units into the 512-unit slope that starts at
    // 8704, so the ground there is -6.25 and the result 18.75.
    o->LowestGroundUnder(&p, 512);   // the long side now runs along x, reaching x = 9200
    EXPECT_FLOAT_EQ(p.y, -200.0f + 200.0f * 496.0f / 512.0f + 25.0f);
}

TEST_F(WorldObjectTest, SmokeOnlyNearTheCameraWithTheOptionOn)
{
    // A smoke puff prototype with one free clone in the bank.
    SmokePuff prototype, puff;
    prototype.m_next = &puff;
    puff.m_prev = &prototype;
    BankSlot(58) = &prototype;
    FixedCamera camera;
    camera.x = 60000;
    camera.z = 60000;
    gCurrentCamera = &camera;
    SetGraphicsOption(kGraphicsOptionSmoke, 0);

    WorldObject* o = Clone(Prototype(23, 50));
    // The emitter stands exactly at the range limit, which still counts as near. Its own distance
    // is what is measured: the puff's position is right under the camera in the refused case as
    // well.
    o->m_position = {60000 + 24576, 0, 60000};
    Vec3 at = {60000, 10, 60000};
    EXPECT_EQ(o->EmitSmoke(at, 0, 3), 0);
    SetGraphicsOption(kGraphicsOptionSmoke, 2);
    EXPECT_EQ(o->EmitSmoke(Vec3{99, 0, 60000}, 0, 3), 0);   // too near the world's edge
    o->m_position.x += 1;
    EXPECT_EQ(o->EmitSmoke(at, 0, 3), 0);                   // beyond 24576 units of the camera
    o->m_position.x -= 1;
    ASSERT_EQ(o->EmitSmoke(at, 0, 3), 1);
    EXPECT_EQ(gActiveEffects.m_pListNext, &puff);
    EXPECT_EQ(puff.m_pSmokeType, SmokeTypeRecord(3));
    EXPECT_EQ(puff.m_position.y, 10.0f);
    // The pool is empty now: the bank clones another puff from the prototype.
    ASSERT_EQ(o->EmitSmoke(at, 0, 3), 1);
    EffectObject* more = gActiveEffects.m_pListNext;
    ASSERT_NE(more, &puff);
    EXPECT_EQ(more->m_pPrototype, &prototype);
    EXPECT_EQ(more->m_pListNext, &puff);
    // This puff was allocated by the bank and is in neither of the fixture's lists, so it is
    // deleted by hand.
    delete more;

    gActiveEffects.m_pListNext = nullptr;
    BankSlot(58) = nullptr;
    gCurrentCamera = nullptr;
}

// A saved game in memory, written and read through the save stream.
TEST_F(WorldObjectTest, SaveAndLoadRestoreThePlacedState)
{
    WorldObject* proto = Prototype(23, 50, {}, 0, new ModelNode("chr"));
    WorldObject* o = Clone(proto);
    // These fractions are exact in a float, so the loaded position can be compared with plain
    // equality.
    Vec3 at = {70000.5f, 12.25f, 8000.75f};
    ASSERT_EQ(o->Place(0x1C5, at, 300, 2000, 17), 1);
    // Differs from the 1500 that the owner's record gives, which shows that the load restores the
    // saved hit points and does not refill them.
    o->m_hitPoints = 1234;
    o->m_convertingPlayer = 2;
    o->m_conversionMeter = 55;
    SavedGame game;
    SaveStream out = game.Writer();
    o->Save(out);
    // GUID, two ints, three floats, three shorts, three ints, each behind its tag.
    EXPECT_EQ(game.Bytes().size(), size_t(8 + 8 + 8 + 16 + 6 * 3 + 8 * 3));

    WorldObject* copy = Clone(proto);
    SaveStream in = game.Reader();
    ASSERT_EQ(copy->Load(in), 1);
    EXPECT_EQ(copy->m_guid, 0x1C5u);
    EXPECT_EQ(copy->m_position.x, at.x);
    EXPECT_EQ(copy->m_position.y, at.y);
    EXPECT_EQ(copy->m_position.z, at.z);
    EXPECT_EQ(copy->m_heading, 300);
    EXPECT_EQ(copy->m_pitch, 2000);
    EXPECT_EQ(copy->m_roll, 17);
    EXPECT_EQ(copy->m_hitPoints, 1234);
    EXPECT_EQ(copy->m_stat1, 30);
    EXPECT_EQ(copy->m_armorClass, 7);
    EXPECT_EQ(copy->m_convertingPlayer, 2);
    EXPECT_EQ(copy->m_conversionMeter, 55);
    // The remap is a pointer into the owning side, so it has to be found again through the loaded
    // GUID, here slot 5.
    EXPECT_EQ(copy->m_pModel->m_pColourRemap, PlayerAt(5)->m_shadeRemap);
    EXPECT_TRUE(InCellList(&gWorldGrid.m_layer0[CellOf(at)], copy));

    // Buildings, gates and checkpoints are not put back in the grid by the load.
    for (WorldObject* unregistered : {Clone(Prototype(40, 50, {}, kObjectBuilding)), Clone(Prototype(63, 50)),
                                      Clone(Prototype(76, 50))}) {
        // Each load needs a new reader, since the one before has already consumed the record. The
        // bytes were saved from type 23 and still load into the other types.
        SaveStream again = game.Reader();
        ASSERT_EQ(unregistered->Load(again), 1);
        EXPECT_FALSE(InCellList(&gWorldGrid.m_layer0[CellOf(at)], unregistered)) << int(unregistered->m_type);
    }
}

TEST_F(WorldObjectTest, LoadRefusesAPositionOutsideTheWorld)
{
    WorldObject* proto = Prototype(23, 50);
    WorldObject* saved = Clone(proto);
    // GUID and position are set directly because Place would end the process for this point. Load
    // must refuse it by returning 0, even outside a network message.
    saved->m_guid = 0x41;
    saved->m_position = {131072, 0, 500};
    SavedGame game;
    SaveStream out = game.Writer();
    saved->Save(out);

    WorldObject* o = Clone(proto);
    SaveStream in = game.Reader();
    EXPECT_EQ(o->Load(in), 0);
    EXPECT_EQ(o->m_guid, 0u);
    EXPECT_EQ(proto->ObjectRoot::m_next, static_cast<ObjectRoot*>(o));
    // The object must not be pulled back into the last row either: 131072 / 4096 is 32, one past
    // the last row.
    EXPECT_EQ(gWorldGrid.m_layer0[31 * 32].m_next, nullptr);
}

TEST_F(WorldObjectTest, LoadOfATruncatedOrCorruptedRecordFailsCleanly)
{
    WorldObject* proto = Prototype(23, 50);
    WorldObject* saved = Clone(proto);
    ASSERT_EQ(saved->Place(0x41, Vec3{1000, 0, 1000}, 0, 0, 0), 1);
    SavedGame game;
    SaveStream out = game.Writer();
    saved->Save(out);
    const std::vector<uint8_t> bytes = game.Bytes();

    // The cuts fall on nothing at all, inside the first tag, right after the GUID, inside the
    // first float and one byte short of the end. From 8 on the GUID has been read in full, so a
    // failed load has to clear it again.
    for (size_t cut : {size_t(0), size_t(3), size_t(8), size_t(30), bytes.size() - 1}) {
        game.Replace(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)));
        WorldObject* o = Clone(proto);
        SaveStream in = game.Reader();
        EXPECT_EQ(o->Load(in), 0) << "cut at " << cut;
        EXPECT_EQ(o->m_guid, 0u);
    }
    std::vector<uint8_t> wrongTag = bytes;
    // Offset 8 is the first byte after the GUID and its tag. The length stays right, so the tag
    // check alone has to catch this one.
    wrongTag[8] ^= 0x01;   // the first int's tag
    game.Replace(wrongTag);
    WorldObject* o = Clone(proto);
    SaveStream in = game.Reader();
    EXPECT_EQ(o->Load(in), 0);
}

}  // namespace
