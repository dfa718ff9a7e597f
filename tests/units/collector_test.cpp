// The swarm collector's sending rules, its flight to a wreck and back, its saved wreck link,
// and crater digging over the terrain cells.
#include "fieldworld.h"

#include "render/terrain.h"
#include "units/collector.h"
#include "units/digcrater.h"
#include "world/objects/typecodes.h"

namespace {

class CollectorTest : public FieldWorld {
protected:
    void SetUp() override
    {
        FieldWorld::SetUp();
        ResetCollectors();
        gCollectorRespawnDelay = 10;
    }
    void TearDown() override
    {
        gCollectorRespawnDelay = 120;
        ResetCollectors();
        FieldWorld::TearDown();
    }
    // A wreck piece come to rest at (x, z) on the ground, in the human's movers.
    static Wreckage* RestingWreck(float x, float z)
    {
        auto* wreck = static_cast<Wreckage*>(TakeObject(kTypeWreckage, 0));
        EXPECT_NE(wreck, nullptr);
        wreck->Start(Human(0)->NewLocalGuid(), Vec3{x, 50.0f, z}, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0);
        Human(0)->AddObject(wreck);
        return wreck;
    }
    static std::vector<SwarmCollector*> Collectors()
    {
        std::vector<SwarmCollector*> out;
        for (WorldObject* o : Members(Imperium()->m_listA))
            if (o->m_type == kTypeSwarmCollector)
                out.push_back(static_cast<SwarmCollector*>(o));
        return out;
    }
};

TEST_F(CollectorTest, TheDelaySpacesCollectorsAndRestartsEvenWhenNoneIsSent)
{
    Wreckage* wreck = RestingWreck(30000, 30000);
    // Off at -1: nothing, and the delay does not restart.
    gCollectorRespawnDelay = -1;
    EXPECT_EQ(SpawnSwarmCollector(wreck), 0);
    EXPECT_EQ(gNextCollectorTick, 0);
    EXPECT_EQ(gLiveCollectors, 0);

    // A cell with any flag of 0x77 keeps the wreck and the delay as they are.
    gCollectorRespawnDelay = 10;
    TerrainCellAt(58, 58).flags = 0x04;
    EXPECT_EQ(SpawnSwarmCollector(wreck), 0);
    EXPECT_EQ(gNextCollectorTick, 0);
    TerrainCellAt(58, 58).flags = 0x08;   // not one of them

    // Sent: the delay of 10 s is 312 ticks (10000 >> 5).
    EXPECT_EQ(SpawnSwarmCollector(wreck), 1);
    EXPECT_EQ(gLiveCollectors, 1);
    EXPECT_EQ(gNextCollectorTick, gGameTick + 312);
    ASSERT_EQ(Collectors().size(), 1u);
    // A second wreck within the delay gets none.
    EXPECT_EQ(SpawnSwarmCollector(RestingWreck(40000, 30000)), 0);

    // Ten about: the eleventh is not sent, but the delay restarts all the same.
    gLiveCollectors = kMaxLiveCollectors;
    SetTick(gNextCollectorTick);
    EXPECT_EQ(SpawnSwarmCollector(wreck), 0);
    EXPECT_EQ(gNextCollectorTick, gGameTick + 312);
    gLiveCollectors = 1;
}

TEST_F(CollectorTest, ACollectorRisesToTheWreckTakesItAndSinksThenRecyclesItself)
{
    Wreckage* wreck = RestingWreck(30000, 30000);
    const uint32_t wreckGuid = wreck->m_guid;
    ASSERT_EQ(SpawnSwarmCollector(wreck), 1);
    SwarmCollector* c = Collectors().at(0);
    EXPECT_EQ(c->m_position.y, 50.0f - 2000.0f);
    EXPECT_EQ(c->m_position.z, 30000.0f - 1500.0f);
    EXPECT_EQ(wreck->m_life, 1000);
    EXPECT_EQ(c->m_stat1, 100);
    EXPECT_EQ(c->OwnerSlot(), kImperiumSlot);
    SoundLog::Voice voice;
    EXPECT_TRUE(m_sounds.Last(kCollectorSound, &voice));

    float highest = c->m_position.y;
    int ticks = 0;
    while (c->m_guid && ticks < 2000) {
        c->HandleUniverseTick();
        highest = std::max(highest, c->m_position.y);
        ++ticks;
    }
    EXPECT_LT(ticks, 2000);
    EXPECT_EQ(c->m_guid, 0u);           // recycled at the end of the carry-away
    EXPECT_NE(wreck->m_guid, wreckGuid);   // the wreck was taken
    EXPECT_NEAR(highest, 50.0f, 40.0f);   // up to the wreck, never much beyond
    EXPECT_EQ(gLiveCollectors, 0);
}

// The collector's last approach step ends inside the wreck: its touch must not break the
// small piece it comes for (a resting piece under 1000 across breaks at any other touch),
// while another collector's touch still does.
TEST_F(CollectorTest, TheCollectorsTouchLeavesItsOwnSmallWreckWhole)
{
    Wreckage* wreck = RestingWreck(30000, 30000);
    Wreckage* other = RestingWreck(40000, 30000);
    ASSERT_TRUE(wreck->m_wreckFlags & kWreckSmall);
    const uint32_t wreckGuid = wreck->m_guid, otherGuid = other->m_guid;
    ASSERT_EQ(SpawnSwarmCollector(wreck), 1);
    SwarmCollector* c = Collectors().at(0);
    ASSERT_TRUE(c->IsFetching(*wreck));
    EXPECT_FALSE(c->IsFetching(*other));

    wreck->TakeDamage(c, 0.0f, 25.0f, 0.0f, &wreck->m_position);
    EXPECT_EQ(wreck->m_guid, wreckGuid);
    other->TakeDamage(c, 0.0f, 25.0f, 0.0f, &other->m_position);
    EXPECT_NE(other->m_guid, otherGuid);

    // It goes on to take the wreck.
    for (int i = 0; i < 2000 && c->m_guid && !c->m_leaving; ++i)
        c->HandleUniverseTick();
    EXPECT_EQ(c->m_leaving, 1);
    EXPECT_EQ(c->m_pWreck, nullptr);
    EXPECT_NE(wreck->m_guid, wreckGuid);
    EXPECT_FALSE(c->IsFetching(*wreck));
}

TEST_F(CollectorTest, AWreckThatGoesAwayMakesTheCollectorGiveUp)
{
    Wreckage* wreck = RestingWreck(30000, 30000);
    ASSERT_EQ(SpawnSwarmCollector(wreck), 1);
    SwarmCollector* c = Collectors().at(0);
    c->HandleUniverseTick();
    wreck->UnlinkFromOwnerList();
    wreck->Recycle();
    c->HandleUniverseTick();
    EXPECT_EQ(c->m_leaving, 1);
    EXPECT_EQ(c->m_pWreck, nullptr);
    // The give-up path dives back: 2000 down at 32 a tick.
    for (int i = 0; i < 200 && c->m_guid; ++i)
        c->HandleUniverseTick();
    EXPECT_EQ(c->m_guid, 0u);
}

TEST_F(CollectorTest, ASavedCollectorFindsItsWreckByGuidOrGivesUp)
{
    for (bool keepWreck : {true, false}) {
        SCOPED_TRACE(keepWreck);
        ResetCollectors();
        Wreckage* wreck = RestingWreck(30000, 30000);
        ASSERT_EQ(SpawnSwarmCollector(wreck), 1);
        SwarmCollector* c = Collectors().at(0);
        for (int i = 0; i < 10; ++i)
            c->HandleUniverseTick();
        gLiveCollectors = 2;   // the recycle in the round trip counts one down
        SavedGame game;
        int loaded = 0;
        SwarmCollector* back = RoundTrip(c, game, &loaded);
        ASSERT_EQ(loaded, 1);
        EXPECT_EQ(back->m_wreckGuid, wreck->m_guid);
        if (!keepWreck) {
            wreck->UnlinkFromOwnerList();
            wreck->Recycle();
        }
        back->RelinkAfterLoad();
        EXPECT_EQ(back->m_pWreck, keepWreck ? wreck : nullptr);
        back->HandleUniverseTick();
        EXPECT_EQ(back->m_leaving, keepWreck ? 0 : 1);
        back->UnlinkFromOwnerList();
        back->Recycle();
        if (keepWreck) {
            wreck->UnlinkFromOwnerList();
            wreck->Recycle();
        }
    }
}

class CraterTest : public FieldWorld {
protected:
    static void Fill(int height, int depth)
    {
        for (int i = 0; i < kTerrainCellCount; ++i) {
            gTerrainCells[i].height = int16_t(height);
            gTerrainCells[i].digAllowance = uint8_t(depth);
            gTerrainCells[i].flags = 0;
        }
    }
};

TEST_F(CraterTest, DiggingLowersByTheRimDistanceSpendsDepthAndStopsAtNoCraterCells)
{
    Fill(100, 255);
    // At a cell corner: radius 2 cells (R = 1024). The cell at the point sinks by
    // trunc(1024 x 2) >> 7 = 16 and spends 8; one cell over (d = 512) by
    // trunc(sqrt(1024^2 - 512^2) x 2) >> 7 = 13.
    const Vec3 at = {100.0f * 512, 0.0f, 100.0f * 512};
    TerrainCellAt(102, 101).flags = kTerrainNoCraters;
    DigCrater(at, 2.0f, 2);
    EXPECT_EQ(TerrainCellAt(100, 100).height, 100 - 16);
    EXPECT_EQ(TerrainCellAt(100, 100).digAllowance, 255 - 8);
    EXPECT_EQ(TerrainCellAt(101, 100).height, 100 - 13);
    // Exactly at the radius: not dug.
    EXPECT_EQ(TerrainCellAt(102, 100).height, 100);
    // The 0x20 cell ends its row: the cells after it (toward +x) are left alone, the cells
    // before it are dug.
    EXPECT_EQ(TerrainCellAt(102, 101).height, 100);
    EXPECT_EQ(TerrainCellAt(101, 101).height, 100 - 11);
    Fill(100, 255);
    TerrainCellAt(99, 101).flags = kTerrainNoCraters;
    DigCrater(at, 2.0f, 2);
    EXPECT_EQ(TerrainCellAt(100, 101).height, 100);
    EXPECT_EQ(TerrainCellAt(101, 101).height, 100);
    EXPECT_EQ(TerrainCellAt(99, 100).height, 100 - 13);   // other rows go on
}

TEST_F(CraterTest, DigDepthCapsEachLoweringAndHeightsStopAtTheLowestValue)
{
    struct Case {
        const char* name;
        int height, depth;
        float strength;
        int heightAfter, depthAfter;
    };
    const Case cases[] = {
        {"no depth left: never lowered", 100, 0, 40.0f, 100, 0},
        {"a weak dig still lowers by 1 and spends nothing", 100, 3, 0.01f, 99, 3},
        {"capped at twice the depth", 100, 3, 40.0f, 94, 0},
        {"the height stops at the lowest value", -32760, 255, 40.0f, -32768, 255 - 160},
    };
    for (const Case& c : cases) {
        Fill(c.height, c.depth);
        DigCrater(Vec3{100.0f * 512, 0.0f, 100.0f * 512}, c.strength, 2);
        EXPECT_EQ(TerrainCellAt(100, 100).height, c.heightAfter) << c.name;
        EXPECT_EQ(TerrainCellAt(100, 100).digAllowance, c.depthAfter) << c.name;
    }
}

}  // namespace
