// Mobile and ballistic objects: the ballistic step, leaving the world, sphere freezing,
// contacts and their exclusions, the collider queries, the drawn state and debris.
#include "world/objects/ballisticobject.h"
#include "support/wreckprobe.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "mission/missionloop.h"
#include "net/netgame.h"
#include "platform/nodepool.h"
#include "platform/savestream.h"
#include "player/wraith.h"
#include "render/terrain.h"
#include "render/modelnode.h"
#include "weapons/explosion.h"
#include "weapons/wreckage.h"
#include "world/bankslot.h"
#include "world/objects/obbank.h"
#include "world/sides/humanplayer.h"
#include "world/sides/player.h"
#include "world/objects/worldgrid.h"
#include "objectparts.h"

namespace {

// A null m_prev means that the object stands in no list. The grid and the free lists share these
// links, so this alone does not tell which of the two holds it.
bool IsLinked(WorldObject* object) { return static_cast<ObjectRoot*>(object)->m_prev != nullptr; }

// Cells are 4096 units wide, 32 to a side, with x choosing the block of 32: position (50000,
// 50030) gives 12 * 32 + 12 = 396. The head of each list is not an object, so the walk starts at
// its m_next.
bool InCell(WorldObject* object)
{
    int cell = (int(object->m_position.x) >> 12) * 32 + (int(object->m_position.z) >> 12);
    for (ObjectRoot* node = gWorldGrid.m_layer0[cell].m_next; node; node = node->m_next)
        if (node == static_cast<ObjectRoot*>(object)) return true;
    return false;
}

int ContactCount(const MobileObject& object)
{
    int count = 0;
    for (PoolNode* node = object.m_pContacts; node; node = node->m_next) count++;
    return count;
}

// Who hit whom, in order.
struct Hit {
    WorldObject* victim;
    WorldObject* attacker;
    float vz;
};
// Shared by Target and Shot, so the order of entries shows the order of damage across both sides
// of a contact. SetUp clears it.
std::vector<Hit> gHits;

// Records the damage and takes none, so an obstacle survives any number of hits.
class Target : public WorldObject {
public:
    void TakeDamage(WorldObject* attacker, float, float, float vz, const Vec3*) override
    {
        gHits.push_back({this, attacker, vz});
    }
};

// Records damage like Target, but can also die in the middle of its own contact handling, which
// the walk over its contacts has to survive.
class Shot : public BallisticObject {
public:
    using BallisticObject::BallisticObject;
    void TakeDamage(WorldObject* attacker, float, float, float vz, const Vec3*) override
    {
        gHits.push_back({this, attacker, vz});
        // The check on the hit points keeps a second hit from recycling the object twice.
        if (m_diesOnHit && m_hitPoints > 0) {
            m_hitPoints = 0;
            Recycle();
        }
    }
    bool m_diesOnHit = false;
};

// Objects made through Keep belong to m_owned, while m_placed only points at them for the
// teardown. The unique pointers are destroyed after TearDown has run, so objects are off the world
// grid before they are deleted.
class MobileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Launching and placing turn headings into directions, so the tables have to exist before
        // a test places anything.
        BuildTrigTables();
        ASSERT_EQ(AllocTerrainCells(), 1);
        gObjectRecordPool.Init(5, kNodeObjectRecord, 5);
        gHits.clear();
        // With no multiplayer flag and all lead and lag values at zero, the drawn state equals the
        // simulated one. Tests of network drawing set their own values.
        gIsMultiplayer = 0;
        gLastRunTick = 0;
        gConvergeTicks = 0.0f;
        gFrameSimTick = 0;
        gTickLagAverage = 0.0f;
        gGameTick = 0;
        for (int32_t& a : gAlliances) a = 0;
    }
    void TearDown() override
    {
        for (WorldObject* object : m_placed) gWorldGrid.Unregister(object);
        gObjectRecordPool.FreeAll();
        FreeTerrain();
        // DebrisTest puts a player of its own in here, which is destroyed after this, so no
        // pointer to it may stay behind.
        for (int slot = 0; slot < kPlayerSlots; slot++) gPlayers[slot] = nullptr;
    }
    // Takes ownership and remembers the object for unregistering. A test that cuts an object's
    // links by hand has to keep this later step in mind.
    template <typename T>
    T* Keep(T* object)
    {
        m_owned.emplace_back(object);
        m_placed.push_back(object);
        return object;
    }
    // A registered plain object of a type at a point.
    WorldObject* Obstacle(uint8_t type, Vec3 at, float radius = 100.0f, uint32_t guid = 0x45)
    {
        // The low digit of the guid is the owner's slot, so the default 0x45 belongs to slot 5.
        // The guid, radius and position are set before Register, which files the object by its
        // position.
        Target* object = Keep(new Target);
        object->m_type = type;
        object->m_radius = radius;
        object->m_position = at;
        object->m_guid = guid;
        gWorldGrid.Register(object);
        return object;
    }
    std::vector<std::unique_ptr<WorldObject>> m_owned;
    std::vector<WorldObject*> m_placed;
};

TEST_F(MobileTest, BallisticFirstStepFallsFourUnits)
{
    BallisticObject* shot = Keep(new BallisticObject);
    shot->m_radius = 10.0f;
    // Heading 0 points along +z, so the whole speed of 30 goes into z. The drawn position is set
    // by the launch as well, before any step.
    shot->Launch(0x80000041, Vec3{50000.0f, 1000.0f, 50000.0f}, 0, 0, 0, 30.0f);
    EXPECT_EQ(shot->m_velocity.x, 0.0f);
    EXPECT_EQ(shot->m_velocity.y, 0.0f);
    EXPECT_EQ(shot->m_velocity.z, 30.0f);
    EXPECT_EQ(shot->m_renderPosition.z, 50000.0f);
    shot->Move();
    EXPECT_EQ(shot->m_position.x, 50000.0f);
    // Gravity changes the velocity before the position moves: 0 - 4 = -4 gives 996 on the first
    // step, and -8 gives 988 on the second.
    EXPECT_EQ(shot->m_position.y, 996.0f);
    EXPECT_EQ(shot->m_position.z, 50030.0f);
    EXPECT_EQ(shot->m_velocity.y, -4.0f);
    EXPECT_TRUE(InCell(shot));
    shot->Move();
    EXPECT_EQ(shot->m_position.y, 988.0f);   // gravity adds up

    // Launching along heading 512 sends it along +x.
    BallisticObject* side = Keep(new BallisticObject);
    // A full turn is 2048, so 512 is a quarter turn. The tolerance allows for the rounding of the
    // turned direction.
    side->Launch(0x80000081, Vec3{50000.0f, 1000.0f, 50000.0f}, 512, 0, 0, 30.0f);
    EXPECT_NEAR(side->m_velocity.x, 30.0f, 1e-3);
    EXPECT_NEAR(side->m_velocity.z, 0.0f, 1e-3);
}

TEST_F(MobileTest, IntegrationSpinsAndWrapsTheAngles)
{
    BallisticObject* shot = Keep(new BallisticObject);
    // The angles start close to their limits so that one step takes each over: heading 2040 + 16
    // passes 2048, pitch 1020 + 8 passes 1024, and roll 10 - 20 passes zero.
    shot->LaunchWithVelocity(0x80000041, Vec3{9000.0f, 500.0f, 9000.0f}, 2040, 1020, 10, 1.0f, 2.0f, 3.0f, 16, 8,
                             -20);
    EXPECT_EQ(shot->m_headingRate, 16);
    shot->Integrate();
    EXPECT_EQ(shot->m_heading, 8);                       // (2040 + 16) & 2047
    EXPECT_EQ(int16_t(shot->m_pitch), 1028 - 2048);       // above 1024 turns negative
    EXPECT_EQ(int16_t(shot->m_roll), -10);
    EXPECT_EQ(shot->m_position.x, 9001.0f);
    EXPECT_EQ(shot->m_position.z, 9003.0f);
}

TEST_F(MobileTest, LeavingTheWorldRecyclesAtOnce)
{
    BallisticObject prototype;
    BallisticObject* shot = Keep(new BallisticObject(&prototype));
    shot->m_radius = 10.0f;
    // The world ends at 32 * 4096 = 131072. From 131000 the first step along +x reaches 133000,
    // while the launch itself still lies in the last column of cells.
    shot->Launch(0x80000041, Vec3{131000.0f, 1000.0f, 5000.0f}, 512, 0, 0, 2000.0f);
    ASSERT_TRUE(InCell(shot));
    shot->Move();
    EXPECT_EQ(shot->m_hitPoints, 0);
    EXPECT_EQ(shot->m_guid, 0u);
    // The object returns to the free list of the prototype it was built from, and goes in at the
    // head.
    EXPECT_EQ(prototype.ObjectRoot::m_next, static_cast<ObjectRoot*>(shot));   // first on the free list
    EXPECT_EQ(static_cast<ObjectLink*>(shot)->m_prev, nullptr);
    // Its old cell cannot be worked out from a position outside the world, so all 32 * 32 lists
    // are searched.
    for (int cell = 0; cell < 1024; cell++)
        for (ObjectRoot* node = gWorldGrid.m_layer0[cell].m_next; node; node = node->m_next) ASSERT_NE(node, shot);
    // The object now hangs on the free list through the same links the grid uses, so the teardown
    // must not unregister it. The prototype is local and dies first.
    m_placed.clear();
    static_cast<ObjectRoot*>(shot)->m_prev = nullptr;   // leave the free list before deletion
    prototype.ObjectRoot::m_next = nullptr;
}

TEST_F(MobileTest, FrozenSpheresAreComputedOnce)
{
    float half[3] = {10, 10, 10};
    MobileObject prototype(half, 200.0f, MakeSpheres({{{0, 0, 100}, 30}, {{50, 0, 0}, 20}}), 2, nullptr);
    struct Case {
        uint32_t flags;
        bool worldFollows, renderFollows;
    };
    // Bit 0x80000 freezes the world centres and 0x40000 the drawn ones, each on its own. The
    // matching marks 0x800000 and 0x400000 appear once the centres have been computed.
    const Case cases[] = {{0, true, true}, {0x80000, false, true}, {0x40000, true, false}, {0xC0000, false, false}};
    for (const Case& c : cases) {
        MobileObject* object = Keep(new MobileObject(&prototype));
        object->m_flags |= c.flags;
        ASSERT_EQ(object->Place(0x41, Vec3{10000.0f, 0.0f, 10000.0f}, 0, 0, 0), 1);
        // Placed at 10000 with heading 0, the first sphere's offset of 100 along z gives 10100 and
        // the second's 50 along x gives 10050.
        EXPECT_FLOAT_EQ(object->m_pWorldSphereCentres[0].z, 10100.0f);
        EXPECT_FLOAT_EQ(object->m_pRenderSphereCentres[1].x, 10050.0f);
        EXPECT_EQ((object->m_flags & 0x800000) != 0, (c.flags & 0x80000) != 0);
        EXPECT_EQ((object->m_flags & 0x400000) != 0, (c.flags & 0x40000) != 0);

        // The grid files objects by position, so the object is taken out while its position is set
        // by hand and registered again afterwards.
        gWorldGrid.Unregister(object);
        object->m_position = {20000.0f, 0.0f, 20000.0f};
        object->UpdateMatrix();
        object->UpdateWorldPoints();
        object->UpdateRenderState();
        // A frozen centre keeps the value of the first placing, 10100, while one that follows
        // moves on with the object to 20100. The drawn centres behave the same way in x.
        EXPECT_FLOAT_EQ(object->m_pWorldSphereCentres[0].z, c.worldFollows ? 20100.0f : 10100.0f);
        EXPECT_FLOAT_EQ(object->m_pRenderSphereCentres[1].x, c.renderFollows ? 20050.0f : 10050.0f);
        gWorldGrid.Register(object);
    }
    // Recycling thaws them for the next life.
    MobileObject* object = static_cast<MobileObject*>(m_owned.back().get());
    // The last object kept is the case with both bits set, so both sets are frozen here. The mask
    // 0xEE0000 covers the two request bits and the two marks, among others.
    object->Recycle();
    EXPECT_EQ(object->m_flags & 0xEE0000, 0u);
    // The prototype is local to this test, so the links between it and the recycled object are cut
    // before either is destroyed.
    static_cast<ObjectRoot*>(object)->m_prev = nullptr;
    prototype.ObjectRoot::m_next = nullptr;
}

TEST_F(MobileTest, ContactsAreHandledNewestFirstAndStopWhenTheObjectDies)
{
    for (bool dies : {false, true}) {
        gHits.clear();
        WorldObject* older = Obstacle(23, Vec3{30000.0f, 1000.0f, 30100.0f});
        WorldObject* newer = Obstacle(23, Vec3{30000.0f, 1000.0f, 29900.0f});
        Shot* shot = Keep(new Shot);
        shot->m_radius = 50.0f;
        shot->m_diesOnHit = dies;
        // One step takes the shot from y 1004 to 1000 and from z 29990 to 30000, midway between
        // the obstacles. Each is then 100 away, inside the summed radii of 150, so the single move
        // gathers both contacts.
        shot->Launch(0x80000041, Vec3{30000.0f, 1004.0f, 29990.0f}, 0, 0, 0, 10.0f);
        shot->Move();
        // The walk meets the newer obstacle first, so the older one's contact is the newest.
        if (!dies) {
            // Each contact gives two entries, the obstacle's damage first and then the shot's own.
            // The obstacle gets the shot's velocity of 10, and the shot gets the resting
            // obstacle's 0.
            ASSERT_EQ(gHits.size(), 4u);
            EXPECT_EQ(gHits[0].victim, older);
            EXPECT_EQ(gHits[0].attacker, shot);
            EXPECT_EQ(gHits[0].vz, 10.0f);
            EXPECT_EQ(gHits[1].victim, shot);
            EXPECT_EQ(gHits[1].attacker, older);
            EXPECT_EQ(gHits[1].vz, 0.0f);
            EXPECT_EQ(gHits[2].victim, newer);
            EXPECT_EQ(gHits[3].victim, shot);
            EXPECT_TRUE(InCell(shot));
            EXPECT_EQ(shot->m_pContacts, nullptr);
        } else {
            // The shot dies in its own half of the first contact. The second contact is then
            // released without being handled, so the other obstacle is never hit.
            ASSERT_EQ(gHits.size(), 2u);
            EXPECT_EQ(gHits[0].victim, older);
            EXPECT_EQ(gHits[1].victim, shot);
            // This shot was built without a prototype, so once recycled it stands on no list at
            // all.
            EXPECT_FALSE(IsLinked(shot));
            EXPECT_EQ(shot->m_pContacts, nullptr);
        }
        // The second pass uses the same places, so anything left in the grid would add contacts of
        // its own.
        for (WorldObject* object : {older, newer, static_cast<WorldObject*>(shot)}) gWorldGrid.Unregister(object);
    }
    // Every record went back to the pool.
    int free = 0;
    // This includes the contact that was dropped unhandled when the shot died: a record still held
    // by an object would make the count fall short.
    for (PoolNode* node = gObjectRecordPool.m_head; node; node = node->m_next) free++;
    EXPECT_EQ(free, gObjectRecordPool.m_total);
}

TEST_F(MobileTest, CollisionExclusions)
{
    struct Case {
        uint8_t own;
        uint8_t other;
        int contact;
    };
    // The rule depends on which of the two is moving: 25 passes through 24, but 24 moving into 25
    // makes a contact.
    const Case cases[] = {
        {25, 24, 0}, {25, 25, 0}, {25, 64, 0}, {25, 68, 0}, {25, 23, 1},
        {64, 68, 0}, {68, 24, 0}, {23, 24, 1}, {24, 25, 1},
        {54, 64, 0}, {54, 23, 1},
        {21, 61, 1}, {23, 61, 0}, {54, 61, 0},
        {23, 63, 1},   // a gate that is not lowered
    };
    // Each pair gets a place two cells further on. The fifteenth lies at 10000 + 14 * 8192 =
    // 124688, and a sixteenth at 132880 would be past the world's end at 131072, so further cases
    // need a smaller step.
    float x = 10000.0f;
    for (const Case& c : cases) {
        WorldObject* other = Obstacle(c.other, Vec3{x, 0.0f, 10000.0f});
        BallisticObject ballistic;
        Explosion blast;   // a blast is only ever an explosion
        MobileObject& mover = c.own == 54 ? static_cast<MobileObject&>(blast) : ballistic;
        mover.m_type = c.own;
        mover.m_radius = 100.0f;
        // The centres are 10 apart with radii of 100, so the spheres always overlap and only the
        // types can prevent the contact. The previous position lies further off, so the mover is
        // approaching.
        mover.m_position = {x + 10.0f, 0.0f, 10000.0f};
        mover.HandleCollisions(Vec3{x + 300.0f, 0.0f, 10000.0f});
        EXPECT_EQ(ContactCount(mover), c.contact) << int(c.own) << " against " << int(c.other);
        if (mover.m_pContacts) {
            EXPECT_EQ(static_cast<ObjectRecord*>(mover.m_pContacts)->m_object, other);
        }
        gWorldGrid.Unregister(other);
        x += 8192.0f;
    }
}

TEST_F(MobileTest, MinesSpareFriendsButNotExplosions)
{
    WorldObject* mine = Obstacle(16, Vec3{40000.0f, 0.0f, 40000.0f}, 50.0f, 0x42);   // owner slot 2
    struct Case {
        uint8_t own;
        uint32_t guid;
        int allied;
        int contact;
    };
    // An ally's object passes the mine and an enemy's does not, while an explosion, type 54, meets
    // it even when allied. In the last case the mover belongs to the mine's own slot.
    const Case cases[] = {{23, 0x43, 1, 0}, {23, 0x43, 0, 1}, {54, 0x43, 1, 1}, {23, 0x42, 1, 0}};
    for (const Case& c : cases) {
        // Ten entries to a row, the column being the mover's slot: slot 3 reads entry 23. The
        // entry for slot 2 itself is set along with it for the last case.
        gAlliances[2 * 10 + 3] = c.allied;   // row: the mine's owner
        gAlliances[2 * 10 + 2] = c.allied;
        BallisticObject ballistic;
        Explosion blast;
        MobileObject& mover = c.own == 54 ? static_cast<MobileObject&>(blast) : ballistic;
        mover.m_type = c.own;
        mover.m_guid = c.guid;
        mover.m_radius = 50.0f;
        mover.m_position = {40010.0f, 0.0f, 40000.0f};
        mover.HandleCollisions(Vec3{40200.0f, 0.0f, 40000.0f});
        EXPECT_EQ(ContactCount(mover), c.contact) << int(c.own) << " allied " << c.allied;
    }
    // A one-way alliance from the mover's side does not spare it.
    gAlliances[2 * 10 + 3] = 0;
    // Entry 32 is the mover's row with the mine's owner as its column. Only the row of the mine's
    // owner counts, so the contact is still made.
    gAlliances[3 * 10 + 2] = 1;
    BallisticObject mover;
    mover.m_type = 23;
    mover.m_guid = 0x43;
    mover.m_radius = 50.0f;
    mover.m_position = {40010.0f, 0.0f, 40000.0f};
    mover.HandleCollisions(Vec3{40200.0f, 0.0f, 40000.0f});
    EXPECT_EQ(ContactCount(mover), 1);
    gWorldGrid.Unregister(mine);
}

TEST_F(MobileTest, WreckageKeepsClearOfItsSource)
{
    Target* source = Keep(new Target);
    source->m_type = 23;
    source->m_radius = 100.0f;
    source->m_guid = 0x1C5;
    source->m_position = {50000.0f, 0.0f, 50000.0f};
    gWorldGrid.Register(source);
    Wreckage* sibling = Keep(new Wreckage);
    sibling->m_radius = 50.0f;
    // Equal source guids mark pieces of the same object. The value is also the guid of the source
    // above, so the piece below has to pass both it and this sibling.
    sibling->m_sourceGuid = 0x1C5;
    sibling->m_position = {50020.0f, 0.0f, 50000.0f};
    gWorldGrid.Register(sibling);
    Wreckage* stranger = Keep(new Wreckage);
    stranger->m_radius = 50.0f;
    stranger->m_sourceGuid = 0x205;
    stranger->m_position = {50040.0f, 0.0f, 50000.0f};
    gWorldGrid.Register(stranger);

    Wreckage piece;
    piece.m_radius = 50.0f;
    piece.m_sourceGuid = 0x1C5;
    piece.m_position = {50010.0f, 0.0f, 50000.0f};
    piece.HandleCollisions(Vec3{50300.0f, 0.0f, 50000.0f});
    // All three objects overlap the piece, so the single contact shows that the other two were
    // left out by their guids and not by distance.
    ASSERT_EQ(ContactCount(piece), 1);
    EXPECT_EQ(static_cast<ObjectRecord*>(piece.m_pContacts)->m_object, stranger);

    // The source itself passes through its own pieces.
    BallisticObject mover;
    mover.m_type = 23;
    // This is the guid named as source by the stranger's piece, so here that piece is the one
    // passed through.
    mover.m_guid = 0x205;
    mover.m_radius = 50.0f;
    mover.m_position = {50030.0f, 0.0f, 50000.0f};
    mover.HandleCollisions(Vec3{50300.0f, 0.0f, 50000.0f});
    EXPECT_EQ(ContactCount(mover), 2);   // the source and the sibling, not its own piece
}

TEST_F(MobileTest, HandleCollisionsTellsWhetherAnObjectCameCloser)
{
    WorldObject* wall = Obstacle(23, Vec3{60000.0f, 0.0f, 60000.0f});
    BallisticObject mover;
    mover.m_type = 23;
    mover.m_radius = 50.0f;
    mover.m_position = {60100.0f, 0.0f, 60000.0f};
    // The result tells whether the distance shrank, here from 300 to 100. The contact is recorded
    // separately: moving out from 50 to 100 gives 0 below but still leaves a record.
    EXPECT_EQ(mover.HandleCollisions(Vec3{60300.0f, 0.0f, 60000.0f}), 1);
    ObjectRecord* record = static_cast<ObjectRecord*>(mover.m_pContacts);
    ASSERT_NE(record, nullptr);
    // The contact point lies where the spheres meet: two thirds of the way to the mover.
    EXPECT_FLOAT_EQ(record->m_values[0], 60000.0f + 100.0f * 100.0f / 150.0f);
    // Contacts pile up on the list from call to call, so it is emptied before each further count.
    mover.ReleaseContacts();
    EXPECT_EQ(mover.HandleCollisions(Vec3{60050.0f, 0.0f, 60000.0f}), 0);   // moving away
    EXPECT_EQ(ContactCount(mover), 1);
    mover.ReleaseContacts();
    // With this flag the object no longer counts towards the result, although its contact is still
    // recorded.
    wall->m_flags |= 0x400;
    EXPECT_EQ(mover.HandleCollisions(Vec3{60300.0f, 0.0f, 60000.0f}), 0);   // ignored by queries
    EXPECT_EQ(ContactCount(mover), 1);
    mover.ReleaseContacts();
    wall->m_flags = 0x200000;
    EXPECT_EQ(mover.HandleCollisions(Vec3{60300.0f, 0.0f, 60000.0f}), 0);   // teleporting in
    EXPECT_EQ(ContactCount(mover), 0);
    wall->m_flags = 0;
    // The teleport flag works from either side: set on the mover alone, it prevents the contact as
    // well.
    mover.m_flags |= 0x200000;
    EXPECT_EQ(mover.HandleCollisions(Vec3{60300.0f, 0.0f, 60000.0f}), 0);
    EXPECT_EQ(ContactCount(mover), 0);
}

// The collision walk passes over some objects by their bounding spheres without asking them:
// through a crowd of tanks, scenery and turrets of human and computer sides, with none to
// three world spheres, some reaching out past the bounding sphere, it still records exactly
// the objects whose own test touches the mover, newest first, with the same points.
TEST_F(MobileTest, HandleCollisionsRecordsEveryObjectThatTouchesTheMover)
{
    // A fixed seed gives the same crowd on each run, so a failure can be repeated. The generator
    // relies on unsigned wrap-around and hands out the upper bits, reduced to 0 .. n - 1.
    uint32_t seed = 99;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % uint32_t(n));
    };
    // The crowd reaches 700 units to each side, from 60300 to 61699, and so crosses the cell
    // border at 61440. The contacts therefore come from several cells and their order across cells
    // is tested too.
    const Vec3 centre = {61000.0f, 0.0f, 61000.0f};
    const uint8_t types[3] = {23, 108, 30};
    const uint32_t sides[3] = {0x40, 0x48, 0x49};   // slots 0, 8 and 9
    for (int i = 0; i < 300; ++i) {
        Target* o = Keep(new Target);
        o->m_type = types[next(3)];
        // Adding multiples of 64 makes each guid unique without changing the low six bits, which
        // hold the owner's slot.
        o->m_guid = sides[next(3)] + 64u * uint32_t(i);
        o->m_radius = float(20 + next(180));
        o->m_position = {centre.x + float(next(1400) - 700), float(next(200)), centre.z + float(next(1400) - 700)};
        int count = next(4);
        if (count > 0) {
            CollisionSphere list[3];
            // The world centres are filled in by hand because nothing here places or updates the
            // object. They have to agree with the offsets in m_pSpheres, and both arrays need as
            // many entries as m_sphereCount says.
            o->m_pWorldSphereCentres = static_cast<Vec3*>(PoolAlloc(sizeof(Vec3) * size_t(count)));
            for (int k = 0; k < count; ++k) {
                // Up to 300 units out: past the bounding sphere for many.
                Vec3 offset = {float(next(600) - 300), float(next(100)), float(next(600) - 300)};
                list[k] = {offset, float(10 + next(120))};
                o->m_pWorldSphereCentres[k] = {o->m_position.x + offset.x, o->m_position.y + offset.y,
                                               o->m_position.z + offset.z};
            }
            o->m_pSpheres = static_cast<CollisionSphere*>(PoolAlloc(sizeof(CollisionSphere) * size_t(count)));
            for (int k = 0; k < count; ++k)
                o->m_pSpheres[k] = list[k];
            o->m_sphereCount = int16_t(count);
        }
        gWorldGrid.Register(o);
    }
    for (uint32_t side : sides) {
        // Each side is tried with a plain bounding sphere and with three spheres, since passing
        // over objects early must be right for both kinds of mover.
        for (int spheres : {0, 3}) {
            BallisticObject mover;
            mover.m_type = 23;
            mover.m_guid = side;
            mover.m_radius = 150.0f;
            mover.m_position = centre;
            if (spheres) {
                mover.m_pSpheres = MakeSpheres({{{0, 0, 0}, 60.0f}, {{0, 40, 90}, 40.0f}, {{0, 60, -200}, 30.0f}});
                mover.m_pWorldSphereCentres = static_cast<Vec3*>(PoolAlloc(sizeof(Vec3) * 3));
                for (int k = 0; k < 3; ++k)
                    mover.m_pWorldSphereCentres[k] = {centre.x + mover.m_pSpheres[k].centre.x,
                                                      centre.y + mover.m_pSpheres[k].centre.y,
                                                      centre.z + mover.m_pSpheres[k].centre.z};
                mover.m_sphereCount = 3;
            }
            // Each object asked in the walk's order, the newest contact first.
            std::vector<std::pair<WorldObject*, Vec3>> expected;
            // The expected list asks every object in the neighbourhood without any shortcut.
            // Putting each hit at the front gives the newest-first order in which HandleCollisions
            // leaves its contacts.
            for (ObjectRoot* head : gWorldGrid.GetNeighbourhood(centre.x, centre.z)->cells) {
                for (ObjectRoot* node = head->m_next; node; node = node->m_next) {
                    auto* other = static_cast<WorldObject*>(node);
                    Vec3 point;
                    if (other->CollideWith(&mover, &point))
                        expected.insert(expected.begin(), {other, point});
                }
            }
            // With few or no contacts, the comparison below would pass without proving anything.
            ASSERT_GT(expected.size(), 10u);
            mover.HandleCollisions(Vec3{centre.x + 500.0f, 0.0f, centre.z});
            std::vector<std::pair<WorldObject*, Vec3>> recorded;
            for (PoolNode* node = mover.m_pContacts; node; node = node->m_next) {
                auto* record = static_cast<ObjectRecord*>(node);
                recorded.push_back({record->m_object, {record->m_values[0], record->m_values[1], record->m_values[2]}});
            }
            ASSERT_EQ(recorded.size(), expected.size()) << "side " << side << ", spheres " << spheres;
            for (size_t k = 0; k < recorded.size(); ++k) {
                EXPECT_EQ(recorded[k].first, expected[k].first);
                // The points are compared exactly and not within a tolerance, as the walk has to
                // arrive at the same floats as the object's own test.
                EXPECT_EQ(recorded[k].second.x, expected[k].second.x);
                EXPECT_EQ(recorded[k].second.y, expected[k].second.y);
                EXPECT_EQ(recorded[k].second.z, expected[k].second.z);
            }
            mover.ReleaseContacts();
        }
    }
}

TEST_F(MobileTest, TestCollisionNeedsAnApproachingMover)
{
    float half[3] = {10, 10, 10};
    MobileObject vehicle(half, 250.0f, MakeSpheres({{{0, 0, 200}, 30}}), 1, nullptr);
    // The query works on the drawn state: the drawn positions and sphere centres are set here, and
    // m_position is left alone.
    vehicle.m_renderPosition = {1000.0f, 0.0f, 1000.0f};
    vehicle.m_pRenderSphereCentres[0] = {1000.0f, 0.0f, 1200.0f};
    MobileObject mover;
    mover.m_radius = 20.0f;
    mover.m_renderPosition = {1000.0f, 0.0f, 1240.0f};

    Vec3 contact = {};
    const Vec3 farBehind = {1000.0f, 0.0f, 1400.0f};
    const Vec3 nearer = {1000.0f, 0.0f, 1100.0f};
    EXPECT_EQ(vehicle.TestCollision(&mover, &contact, &farBehind), 1);
    // The mover is 40 from the sphere's centre, with radii 30 and 20. The point lies 20/50 of the
    // way from the mover to the sphere, at 1240 - 16 = 1224.
    EXPECT_FLOAT_EQ(contact.z, 1240.0f - 40.0f * 20.0f / 50.0f);
    // The mover was 100 from the vehicle's centre and is now 240 away, so the overlap with the
    // sphere does not count.
    EXPECT_EQ(vehicle.TestCollision(&mover, &contact, &nearer), 0);   // moving away
    // Near the centre but clear of the sphere: no contact.
    mover.m_renderPosition = {1150.0f, 0.0f, 1000.0f};
    const Vec3 side = {1400.0f, 0.0f, 1000.0f};
    EXPECT_EQ(vehicle.TestCollision(&mover, &contact, &side), 0);
    // Beyond the bounding spheres.
    mover.m_renderPosition = {1000.0f, 0.0f, 1300.0f};
    const Vec3 further = {1000.0f, 0.0f, 1600.0f};
    EXPECT_EQ(vehicle.TestCollision(&mover, &contact, &further), 0);
}

TEST_F(MobileTest, TheWraithDrivesThroughSoldiersUntilItRestsOnTheGround)
{
    WorldObject* soldier = Obstacle(22, Vec3{70100.0f, 0.0f, 70000.0f}, 40.0f);
    // Passed as the preferred object but too far off to be touched, so that the answers come from
    // the walk over the grid.
    Target* far = Keep(new Target);
    far->m_radius = 10.0f;
    far->m_position = {90000.0f, 0.0f, 90000.0f};

    WraithUnit wraith;
    wraith.m_radius = 100.0f;
    wraith.m_position = wraith.m_renderPosition = {70000.0f, 0.0f, 70000.0f};
    Vec3 contact;
    const Vec3 previous = {69800.0f, 0.0f, 70000.0f};
    // Row 0 is the Wraith's slot and column 5 the soldier's, from the default guid 0x45. Without
    // this alliance the on-ground check below would find nothing.
    gAlliances[0 * 10 + 5] = 1;   // the soldier's side is the Wraith's ally
    EXPECT_EQ(wraith.FindColliderFiltered(previous, &contact, far), nullptr);
    wraith.m_stateFlags |= kWraithOnGround;
    EXPECT_EQ(wraith.FindColliderFiltered(previous, &contact, far), soldier);
    // An enemy soldier is passed over even on the ground.
    gAlliances[0 * 10 + 5] = 0;
    EXPECT_EQ(wraith.FindColliderFiltered(previous, &contact, far), nullptr);
    gAlliances[0 * 10 + 5] = 1;

    // Other movers always meet the soldier.
    MobileObject tank;
    tank.m_type = 23;
    tank.m_radius = 100.0f;
    tank.m_position = tank.m_renderPosition = wraith.m_position;
    EXPECT_EQ(tank.FindColliderFiltered(previous, &contact, far), soldier);
    EXPECT_EQ(tank.FindCollider(previous, &contact), soldier);

    // Passable wreckage is passable for the Wraith only.
    gWorldGrid.Unregister(soldier);
    Wreckage* wreck = Keep(new Wreckage);
    wreck->m_radius = 40.0f;
    wreck->m_passable = 1;
    wreck->m_position = wreck->m_renderPosition = {70050.0f, 0.0f, 70000.0f};
    gWorldGrid.Register(wreck);
    // The wreck is 50 away, well within the summed radii of 140, so only its m_passable mark keeps
    // the Wraith from meeting it. The tank at the same place does meet it.
    EXPECT_EQ(wraith.FindColliderFiltered(previous, &contact, far), nullptr);
    EXPECT_EQ(tank.FindColliderFiltered(previous, &contact, far), wreck);

    // The preferred object is asked first.
    Target* preferred = Keep(new Target);
    preferred->m_radius = 50.0f;
    // This object is not registered in the grid, so it can only be found through the argument. The
    // wreck also touches the tank, which shows that the preferred object wins.
    preferred->m_position = {70020.0f, 0.0f, 70000.0f};
    EXPECT_EQ(tank.FindColliderFiltered(previous, &contact, preferred), preferred);
    // Objects ignored by the queries are never found.
    wreck->m_flags |= 0x400;
    EXPECT_EQ(tank.FindCollider(previous, &contact), nullptr);
}

TEST_F(MobileTest, DrawnStateSnapsInSinglePlayerAndGlidesInNetworkGames)
{
    MobileObject object;
    object.m_position = {1000.0f, 50.0f, 2000.0f};
    object.m_heading = 8;
    object.m_pitch = uint16_t(-18);
    object.m_roll = 1028;
    object.m_renderPosition = {900.0f, 50.0f, 1800.0f};
    object.m_renderHeading = 2040;
    object.m_renderPitch = 10;
    object.m_renderRoll = 1020;

    // Single player: the lead is 0, so the drawn state snaps.
    gLastRunTick = 3;
    object.m_renderStamp = 2;
    // The stamp is one tick behind, so the call has work to do, and it brings the stamp up to
    // gLastRunTick.
    object.InterpolateRenderState();
    EXPECT_EQ(object.m_renderPosition.x, 1000.0f);
    EXPECT_EQ(object.m_renderHeading, 8);
    EXPECT_EQ(object.m_renderStamp, 3);

    // Four ticks of lead: a quarter of the way, angles the short way round.
    object.m_renderPosition = {900.0f, 50.0f, 1800.0f};
    object.m_renderHeading = 2040;
    object.m_renderPitch = 10;
    object.m_renderRoll = 1020;
    gConvergeTicks = 4.0f;
    gFrameSimTick = 3;
    gLastRunTick = 4;
    object.m_renderStamp = 3;
    // k = 4 - (4 - 3) = 3
    object.InterpolateRenderState();
    // Each step covers 1/k of the remaining gap, here a third: 100 / 3 in x and 200 / 3 in z.
    EXPECT_FLOAT_EQ(object.m_renderPosition.x, 900.0f + 100.0f / 3.0f);
    EXPECT_FLOAT_EQ(object.m_renderPosition.z, 1800.0f + 200.0f / 3.0f);
    // The plain difference 8 - 2040 = -2032 is taken as +16, the short way round a full turn of
    // 2048.
    EXPECT_EQ(object.m_renderHeading, 2045);          // 2040 + trunc(16 / 3)
    EXPECT_EQ(int16_t(object.m_renderPitch), 1);      // 10 + trunc(-28 / 3)
    EXPECT_EQ(object.m_renderRoll, 1022);             // 1020 + trunc(8 / 3)

    // A frame more than 10 ticks late snaps.
    gLastRunTick = 20;
    object.InterpolateRenderState();
    EXPECT_EQ(object.m_renderPosition.x, 1000.0f);
    EXPECT_EQ(object.m_renderRoll, 1028);
}

TEST_F(MobileTest, BallisticDrawnStateRunsAheadInNetworkGames)
{
    BallisticObject shot;
    shot.m_pModel = new ModelNode("chr");
    shot.m_position = {5000.0f, 100.0f, 5000.0f};
    shot.m_velocity = {10.0f, -2.0f, 0.0f};
    shot.m_heading = 2040;
    shot.m_headingRate = 5;
    // In single player nothing is added, so the drawn state is the simulated position and heading
    // themselves.
    shot.UpdateRenderState();
    EXPECT_EQ(shot.m_renderPosition.x, 5000.0f);
    EXPECT_EQ(shot.m_renderHeading, 2040);

    gIsMultiplayer = 1;
    gLastRunTick = 100;
    gFrameSimTick = 97;
    gTickLagAverage = 0.5f;   // n = 100 - trunc(97.5) = 3
    shot.UpdateRenderState();
    // Three ticks ahead adds three times the velocity and the heading rate: 5000 + 30, 100 - 6 and
    // 2040 + 15. Gravity takes no part in this, or y would be lower than 94.
    EXPECT_EQ(shot.m_renderPosition.x, 5030.0f);
    EXPECT_EQ(shot.m_renderPosition.y, 94.0f);
    EXPECT_EQ(shot.m_renderHeading, 2055);   // 16-bit sum, not masked
    // The model instance is drawn at the drawn position.
    EXPECT_EQ(shot.m_pModel->m_matrix[3], 5030.0f);
    EXPECT_EQ(shot.m_pModel->m_matrix[7], 94.0f);
}

TEST_F(MobileTest, SaveAndLoadRestoreTheDrawnState)
{
    MobileObject* object = Keep(new MobileObject);
    object->m_radius = 20.0f;
    ASSERT_EQ(object->Place(0x45, Vec3{12000.0f, 300.0f, 13000.0f}, 100, 20, 30), 1);
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    SaveStream out(file);
    object->Save(out);
    // The same file is written and then read, and the C library requires a repositioning between
    // the two.
    rewind(file);

    MobileObject* copy = Keep(new MobileObject);
    // A value that a load has to overwrite, so that the stamp of 0 below is shown to come from
    // Load.
    copy->m_renderStamp = 77;
    SaveStream in(file);
    ASSERT_EQ(copy->Load(in), 1);
    EXPECT_EQ(copy->m_renderPosition.x, 12000.0f);
    EXPECT_EQ(copy->m_renderHeading, 100);
    EXPECT_EQ(copy->m_renderRoll, 30);
    EXPECT_EQ(copy->m_renderStamp, 0);
    // The copy was never placed, so it is Load that registers it in the grid.
    EXPECT_TRUE(InCell(copy));
    fclose(file);
}

// Sets up what SpawnDebris draws on: a player in slot 1 to own the pieces, registered meshes of
// radius 25, four spare pieces on the free list of bank slot 66, and a random table with known
// draws.
class DebrisTest : public MobileTest {
protected:
    void SetUp() override
    {
        MobileTest::SetUp();
        m_owner = std::make_unique<HumanPlayer>(1);
        gPlayers[1] = m_owner.get();
        RegisterRadiusPieces(4, 25.0f);
        for (int i = 0; i < 4; i++) {
            m_pieces[i] = std::make_unique<Wreckage>(&m_prototype);
            ObjectRoot* node = m_pieces[i].get();
            // Each piece goes in directly behind the prototype, which heads the list, so the last
            // one made is the first to be taken: 3, 2, 1, 0.
            node->m_next = m_prototype.ObjectRoot::m_next;
            node->m_prev = &m_prototype;
            if (m_prototype.ObjectRoot::m_next) m_prototype.ObjectRoot::m_next->m_prev = node;
            m_prototype.ObjectRoot::m_next = node;
        }
        BankSlot(66) = &m_prototype;
        // The first four draws are set to different values so that a test can tell which draw fed
        // which result. All later ones give 0.
        for (int i = 0; i < 1024; i++) gRandomTable[i] = 0.0f;
        gRandomTable[0] = 0.5f;
        gRandomTable[1] = 0.25f;
        gRandomTable[2] = 0.75f;
        gRandomTable[3] = 0.1f;
        gRandomIndex = 0;
    }
    void TearDown() override
    {
        // The bank must not keep pointing at the prototype, which is a member of this fixture and
        // dies with it.
        BankSlot(66) = nullptr;
        // A started piece stands in the world grid, on the same links as the free list.
        for (auto& piece : m_pieces)
            gWorldGrid.Unregister(piece.get());
        for (auto& piece : m_pieces) {
            // A started piece stands in the world grid: it leaves it before it is deleted.
            if (piece->m_guid)
                gWorldGrid.Unregister(piece.get());
            // The prototype and the pieces are destroyed one after the other, so no link between
            // them may be left.
            static_cast<ObjectRoot*>(piece.get())->m_next = nullptr;
            static_cast<ObjectRoot*>(piece.get())->m_prev = nullptr;
        }
        m_prototype.ObjectRoot::m_next = nullptr;
        WreckPieceRegistry::Free();
        MobileTest::TearDown();
    }
    std::unique_ptr<HumanPlayer> m_owner;
    // Declared before m_pieces, which were built from it, so the pieces are destroyed first.
    Wreckage m_prototype{new BuiltMeshNode(20, 20)};
    std::unique_ptr<Wreckage> m_pieces[4];
};

TEST_F(DebrisTest, PiecesFlyFromTheirPartsAndGoToTheOwner)
{
    MobileObject source;
    source.m_guid = 0x1C1;
    source.m_position = {10000.0f, 500.0f, 10000.0f};
    source.m_heading = 512;
    // The parts' offsets are turned by the object's matrix, so it has to match the new heading
    // before the debris is spawned.
    source.UpdateMatrix();
    gGameTick = 5;
    const DebrisPart parts[2] = {
        {0, {0, 0, 0}, 0, 0, 0, 7, 1},      // at the object's own position, flung
        {3, {100, 0, 0}, 0, 0, 0, 9, 0},    // a part to the side, not flung
    };
    // The first value is added to the flung piece's speed in both x and z and the second in y,
    // before the factor g is applied: x is 2 * 4 = 8 and y is 33 * 4 = 132.
    source.SpawnDebris(2, parts, 2.0f, 3.0f, 0);
    EXPECT_EQ(ListedObjects(*m_owner), 2);

    Wreckage* first = m_pieces[3].get();   // the head of the free list is taken first
    Wreckage* second = m_pieces[2].get();
    // Straight up: s = 20 x 0.5 + 20 = 30, g = sqrt(400 / 25) = 4.
    EXPECT_FLOAT_EQ(first->m_velocity.x, (30.0f * 0.0f + 2.0f) * 4.0f);
    EXPECT_FLOAT_EQ(first->m_velocity.y, (30.0f * 1.0f + 3.0f) * 4.0f);
    EXPECT_FLOAT_EQ(first->m_velocity.z, first->m_velocity.x);
    // The lifetime is 60 ticks plus up to 180 more by the second draw: 180 * 0.25 = 45.
    EXPECT_EQ(first->m_life, 60 + 45);
    EXPECT_EQ(first->m_bounces, 1);           // (0 + 5) & 1
    EXPECT_EQ(first->m_wreckFlags & 0x1Fu, 7u | 0x10);
    EXPECT_EQ(first->m_sourceGuid, 0x1C1u);
    EXPECT_TRUE(WreckShows(first, WreckPieceRegistry::Piece(0)));
    // The low digit is the owner's slot, 1, taken from the source's guid 0x1C1.
    EXPECT_EQ(first->m_guid, 0x80000001u);
    EXPECT_EQ(first->m_position.y, 500.0f);

    // Turned with the object: local +x of heading 512 points along -z.
    EXPECT_NEAR(second->m_position.x, 10000.0f, 0.01);
    EXPECT_NEAR(second->m_position.z, 9900.0f, 0.01);
    EXPECT_EQ(second->m_heading, 512);
    // A part that is not flung gets no velocity and takes no draw for its speed.
    EXPECT_EQ(second->m_velocity.x, 0.0f);
    EXPECT_EQ(second->m_wreckFlags & 0x1Fu, 6u | 0x10);   // (1 + 5) is not a multiple of 4
    EXPECT_TRUE(WreckShows(second, WreckPieceRegistry::Piece(3)));
    // Speed and lifetime of the first, then its start's spin bits; the second's lifetime
    // and spin bits.
    EXPECT_EQ(second->m_life, 60 + int(180.0f * 0.1f));
    EXPECT_EQ(second->m_bounces, 0);
    // Three draws for the flung piece and two for the other.
    EXPECT_EQ(gRandomIndex, 5);
}

TEST_F(DebrisTest, PiecesWithoutARadiusAreFlungAtThePlainSpeed)
{
    // Registers the pieces again with radius 0, which cannot go into the division 400 / radius.
    // The factor is then 1, and the speed stays at 20 * 0.5 + 20 = 30.
    RegisterRadiusPieces(4, 0.0f);
    MobileObject source;
    source.m_guid = 0x1C1;
    source.m_position = {10000.0f, 500.0f, 10000.0f};
    source.UpdateMatrix();
    const DebrisPart part = {0, {0, 0, 0}, 0, 0, 0, 0, 1};
    source.SpawnDebris(1, &part, 0.0f, 0.0f, 0);
    Wreckage* piece = m_pieces[3].get();
    EXPECT_FLOAT_EQ(piece->m_velocity.y, 30.0f);
    EXPECT_EQ(piece->m_wreckFlags & 0x1Fu, 7u);   // (0 + 0) is a multiple of 4
}

}  // namespace
