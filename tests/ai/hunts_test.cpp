// The Imperium's hunts (task 2) step by step: the quarry (a player's tank, or a convoy
// truck), the exploration round it and when it counts as failed, a quarry on the move or
// gone, the call-in points and forces, the call-ins every 16 ticks, and the draws of one
// whole hunt.
#include "task_fixture.h"
#include "world/objects/typecodes.h"

#include <string>
#include <vector>

namespace {

ImperiumSettings& S = gImperiumSettings;

class HuntsTest : public TaskWorld {
protected:
    void SetUp() override
    {
        TaskWorld::SetUp();
        for (int slot : {0, 1}) {
            Human(slot)->m_active = 1;
            GiveWraith(Human(slot), 100)->m_position = Vec3{60000.0f + 20000.0f * float(slot), 0.0f, 80000.0f};
        }
        // Player 1 only when a test makes it a quarry too.
        Human(1)->m_active = 0;
    }
    void TearDown() override
    {
        for (int slot = 0; slot < 8; ++slot) {
            delete Human(slot)->m_pWraith;
            Human(slot)->m_pWraith = nullptr;
        }
        TaskWorld::TearDown();
    }

    // The AI with its soldier, tank and AAV buildings counted, a player hunt active.
    void Ready(std::vector<int> kinds = {1, 2, 3})
    {
        ClaimWithTower(imperium(), 0);
        Start();
        gGameTick = 2000;
        for (int& n : imperium()->m_buildingCounts)
            n = 0;
        for (int k : kinds)
            ++imperium()->m_buildingCounts[k];
        ai->m_nHuntConvoyOwner = -1;
        ai->ActivateTask(2);
    }
    // Visits at one tick each until the hunt leaves phase 2 (its points placed).
    void ToCallIns()
    {
        for (int i = 0; i < 10 && ai->m_nTaskPhase[2] < 3 && ai->IsTaskActive(2); ++i) {
            ++gGameTick;
            Visit(2);
        }
    }
    // The units called since the last look, by type.
    std::vector<int> Burst()
    {
        std::vector<int> out(3, 0);
        for (size_t i = seen; i < ai->calls.size(); ++i) {
            int type = ai->calls[i].type;
            ++out[type == kTypeSoldier ? 0 : type == kTypeAav ? 2 : 1];
        }
        seen = ai->calls.size();
        return out;
    }
    WraithUnit* Wraith(int slot) { return Human(slot)->m_pWraith; }

    size_t seen = 0;
};

TEST_F(HuntsTest, ADefaultHuntBringsTwelveSoldiersFiveTanksAndAnAavAtMostSixThreeAndOneATurn)
{
    struct Case {
        std::string name;
        std::vector<bool> picks;     // the picks away from the route before
        std::vector<int> kinds;
        int soldiers, tanks, aavs;
        std::vector<std::vector<int>> bursts;
    } cases[] = {
        {"the first pick away succeeds: twice the forces", {true, true, true}, {1, 2, 3}, 12, 5, 1,
         {{6, 3, 1}, {6, 2, 0}}},
        {"it fails: the forces once", {false, true, true}, {1, 2, 3}, 6, 2, 0, {{6, 2, 0}}},
        {"no tank building: no tanks", {true}, {1, 3}, 12, 0, 1, {{6, 0, 1}, {6, 0, 0}}},
    };
    for (const Case& c : cases) {
        ResetSites();
        pathfinder.Clear();
        pathfinder.awayAnswers = c.picks;
        pathfinder.plannedLast = 5;
        Ready(c.kinds);
        seen = 0;
        ToCallIns();
        ASSERT_EQ(ai->m_nTaskPhase[2], 3) << c.name;
        EXPECT_EQ(ai->m_nHuntTarget, 0) << c.name;
        EXPECT_EQ(ai->m_nWavePointCount, 6) << c.name;
        EXPECT_EQ(ai->m_nWaveSoldiers[2], c.soldiers) << c.name;
        EXPECT_EQ(ai->m_nWaveTanks[2], c.tanks) << c.name;
        EXPECT_EQ(ai->m_nWaveAavs[2], c.aavs) << c.name;
        // The exploration from the quarry's cell, radius 10.
        ASSERT_EQ(pathfinder.explorations.size(), 1u) << c.name;
        EXPECT_EQ(pathfinder.explorations[0], std::make_tuple(60000 >> 10, 80000 >> 10, 10.0f)) << c.name;
        for (const std::vector<int>& burst : c.bursts) {
            // A turn every 16 ticks, nothing between them.
            for (int t = 0; t < 16 && ai->m_nTaskStep[2] == 0; ++t) {
                ++gGameTick;
                Visit(2);
                const std::vector<int> none = {0, 0, 0};
                EXPECT_EQ(Burst(), t == 0 ? burst : none) << c.name << " tick " << t;
            }
        }
        EXPECT_EQ(ai->m_nTaskStep[2], 1) << c.name;
        // Each one heads its kind's group of the hunted slot and engages the quarry.
        Unit* soldiers = ai->m_pHuntUnits[0][0];
        ASSERT_NE(soldiers, nullptr) << c.name;
        EXPECT_EQ(soldiers->m_type, 22) << c.name;
        EXPECT_EQ(soldiers->m_pFrontLink, ai) << c.name;
        int group = 1;
        for (Unit* u = soldiers->m_pRearLink; u; u = u->m_pRearLink)
            ++group;
        EXPECT_EQ(group, c.soldiers) << c.name;
        // The call-in points in turn, wrapping at their count.
        for (size_t i = 0; i < ai->calls.size(); ++i) {
            const Vec3& p = ai->m_vWavePoint[i % 6];
            EXPECT_EQ(ai->calls[i].at.x, p.x) << c.name << " " << i;
            EXPECT_EQ(ai->calls[i].at.z, p.z) << c.name << " " << i;
        }
        // The last step lets the task end.
        Visit(2);
        Visit(2);
        EXPECT_FALSE(ai->IsTaskActive(2)) << c.name;
        EXPECT_EQ(ai->m_nHuntState, 0) << c.name;
    }
}

TEST_F(HuntsTest, RefusedCallInsUseTheirTurnsSoThatTheHuntEnds)
{
    Ready();
    pathfinder.awayAnswers = {true};
    ai->refused = {50, 24};
    ToCallIns();
    for (int t = 0; t < 40 && ai->IsTaskActive(2); ++t) {
        ++gGameTick;
        Visit(2);
    }
    EXPECT_FALSE(ai->IsTaskActive(2));
    EXPECT_EQ(ai->m_pHuntUnits[1][0], nullptr);
}

TEST_F(HuntsTest, AnExplorationStoringNoneOrMoreThanTwentyOneRoutesFails)
{
    struct Case {
        int last;            // the index of the last stored route
        int32_t lastHunt;    // ticks since the player was last hunted, -1 never
        int points;          // -1: failed
        bool active;
    } cases[] = {
        {-1, -1, -1, true},      // never hunted: after 9600 ticks it explores again
        {-1, 500, -1, false},    // hunted lately: the task ends
        {21, 500, -1, false},
        {0, 500, 1, true},
        {20, 500, 20, true},     // twenty-one stored, twenty points at most
    };
    for (const Case& c : cases) {
        ResetSites();
        pathfinder.Clear();
        pathfinder.plannedLast = c.last;
        Ready();
        gGameTick = 20000;
        for (int32_t& t : ai->m_nLastHuntTick)
            t = c.lastHunt < 0 ? 0 : gGameTick - c.lastHunt;
        ToCallIns();
        if (c.points < 0) {
            EXPECT_EQ(ai->IsTaskActive(2), c.active) << c.last;
            if (c.active) {
                EXPECT_EQ(ai->m_nTaskPhase[2], 1) << c.last;
            }
            EXPECT_EQ(ai->m_nWavePointCount, 0) << c.last;
            continue;
        }
        EXPECT_EQ(ai->m_nTaskPhase[2], 3) << c.last;
        EXPECT_EQ(ai->m_nWavePointCount, c.points) << c.last;
        // A hunt under way: the player counts as hunted now.
        EXPECT_EQ(ai->m_nLastHuntTick[0], gGameTick) << c.last;
    }
}

TEST_F(HuntsTest, AQuarryMovingMoreThan4096RestartsTheExplorationAndOneGoneEndsTheChoice)
{
    for (float moved : {4096.0f, 4097.0f}) {
        ResetSites();
        pathfinder.Clear();
        pathfinder.exploreCalls = 5;
        Ready();
        Visit(2);   // the quarry
        ASSERT_EQ(ai->m_nTaskPhase[2], 1);
        // A search of the hunt's own is under way while it waits in phase 1.
        pathfinder.Hold();
        ai->m_nTaskSearch[2] = pathfinder.GetSearchId();
        Wraith(0)->m_position.x += moved;
        ++gGameTick;
        Visit(2);
        if (moved > 4096.0f) {
            EXPECT_EQ(ai->m_vHuntPoint[0].x, Wraith(0)->m_position.x);
            EXPECT_EQ(ai->m_nTaskSearch[2], 0);
            EXPECT_EQ(pathfinder.releases, 1);
            EXPECT_EQ(ai->m_nTaskPhase[2], 1);
            ++gGameTick;
            Visit(2);
            ASSERT_EQ(pathfinder.explorations.size(), 1u);
            EXPECT_EQ(std::get<0>(pathfinder.explorations[0]), int(Wraith(0)->m_position.x) >> 10);
        } else {
            // Not far enough: the running search goes on.
            EXPECT_EQ(pathfinder.releases, 0);
            EXPECT_EQ(ai->m_nTaskPhase[2], 2);
        }
    }

    // The quarry dies during the call-ins: back to choosing, and with nobody to hunt the
    // hunt waits 160 ticks.
    Wraith(0)->m_position.x -= 4097.0f;
    ResetSites();
    pathfinder.Clear();
    pathfinder.awayAnswers = {true};
    Ready();
    ToCallIns();
    ASSERT_EQ(ai->m_nTaskPhase[2], 3);
    Wraith(0)->m_hitPoints = -1;
    ++gGameTick;
    Visit(2);
    EXPECT_EQ(ai->m_nTaskPhase[2], 0);
    // The turn's wait still holds: the choice comes 16 ticks on.
    gGameTick += 16;
    Visit(2);
    EXPECT_EQ(ai->m_nHuntState, gGameTick + 160);
    EXPECT_EQ(ai->m_pHuntObject, nullptr);
}

TEST_F(HuntsTest, ConvoysAreHuntedOnlyAtTheirRateAndOnlyAHumanPlayers)
{
    // Player 1 runs two convoy trucks.
    Human(1)->m_active = 1;
    Human(1)->m_convoyCount = 2;
    std::vector<Unit*> trucks;
    for (int i = 0; i < 2; ++i) {
        auto* t = new Unit;
        t->m_type = kTypeConvoyTruck;
        t->m_flags = kObjectUnit | kObjectMobile;
        t->m_hitPoints = 100;
        t->m_guid = Human(1)->NewGlobalGuid();
        t->m_position = Vec3{30000.0f + 5000.0f * float(i), 0.0f, 90000.0f};
        Human(1)->AddObject(t);
        trucks.push_back(t);
    }
    struct Case {
        int32_t rate;
        float draw;      // the convoy draw (x 100 against the rate)
        int owner;
    } cases[] = {{0, 0.0f, -1}, {50, 0.6f, -1}, {50, 0.4f, 1}, {100, 0.99f, 1}};
    for (const Case& c : cases) {
        ResetSites();
        ClaimWithTower(imperium(), 0);
        Start();
        S.m_attackConvoyRate = c.rate;
        S.m_attackPlayerRate = 100;
        gRandomIndex = 0;
        Draws({c.draw, 0.0f, 0.0f});
        SenseAt(ai, 32 * 100);
        ASSERT_TRUE(ai->IsTaskActive(2)) << c.rate;
        EXPECT_EQ(ai->m_nHuntConvoyOwner, c.owner) << c.rate << " " << c.draw;
    }
    // The k-th truck of the owner's: trunc(draw x 2) + 1.
    for (float draw : {0.2f, 0.7f}) {
        ai->m_nActiveTasks = 0;
        ai->m_nHuntConvoyOwner = 1;
        ai->ActivateTask(2);
        gRandomIndex = 0;
        Draws({draw});
        Visit(2);
        // The owner's list runs newest first.
        EXPECT_EQ(ai->m_pHuntObject, draw < 0.5f ? trucks[1] : trucks[0]) << draw;
        EXPECT_EQ(ai->m_nHuntTarget, 1) << draw;
    }
    // The Imperium's own slot as the owner: no hunt.
    ai->m_nActiveTasks = 0;
    ai->m_nHuntConvoyOwner = kImperiumSlot;
    ai->ActivateTask(2);
    Visit(2);
    EXPECT_FALSE(ai->IsTaskActive(2));
    S.m_attackConvoyRate = 0;
    Human(1)->m_convoyCount = 0;
}

TEST_F(HuntsTest, OneWholeHuntDrawsOnlyTheDrawsItsStepsMake)
{
    // Two players to hunt (a draw: the second replaces the first unless it is below a
    // third), three stored routes, each point picked away from the one before (a draw)
    // or, when that fails, a random route (a second draw): 1 + 1 + 2 + 1 draws.
    Human(1)->m_active = 1;
    pathfinder.plannedLast = 2;
    pathfinder.awayAnswers = {true, false, true};
    Ready();
    gRandomIndex = 0;
    Draws({0.5f, 0.1f, 0.1f, 0.1f, 0.1f});
    for (int t = 0; t < 80 && ai->IsTaskActive(2); ++t) {
        ++gGameTick;
        Visit(2);
    }
    EXPECT_FALSE(ai->IsTaskActive(2));
    EXPECT_EQ(ai->m_nHuntTarget, 1);
    EXPECT_EQ(pathfinder.randomPicks, 1);
    EXPECT_EQ(ai->m_nWavePointCount, 3);
    EXPECT_EQ(gRandomIndex, 5);
}

}  // namespace
