// The Imperium's attack waves (tasks 5 and 6) step by step over the human world: the
// target by its weighted score (random when every site scores the same), a single enemy
// citadel and towerless ones, the sizes from the defences round the target, the bombers
// one by one, the side route and the call-ins at its far ends, the voice warning and the
// orders, the watch and its time limits, and the draws of one whole wave.
#include "task_fixture.h"

#include "units/tanks.h"
#include "world/paths/route.h"
#include "world/objects/worldgrid.h"
#include "world/objects/typecodes.h"

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

ImperiumSettings& S = gImperiumSettings;

class WavesTest : public TaskWorld {
protected:
    void SetUp() override
    {
        TaskWorld::SetUp();
        for (int type : {22, 24, 25, 50, 52})
            SetImperiumPrice(type, 100);
        gLocalPlayer = gPlayers[0];
    }
    void TearDown() override
    {
        for (WorldObject* o : placed)
            gWorldGrid.Unregister(o);
        S.m_enableMinderTanks = 0;
        TaskWorld::TearDown();
    }

    // Sites 0 and 1 the Imperium's (0 with its tower), 2 and 3 the human player's with
    // towers; the AI surveyed them; the task active at its step.
    void Field(int task, int step = 0)
    {
        ClaimWithTower(imperium(), 0);
        Claim(imperium(), 1, false);
        ClaimWithTower(gPlayers[0], 2);
        ClaimWithTower(gPlayers[0], 3);
        Ready(task, step);
    }
    void Ready(int task, int step)
    {
        Start();
        gGameTick = 1000;
        ai->AssessSites(1);
        ai->ActivateTask(task);
        ai->m_nTaskStep[task] = uint8_t(step);
    }
    // The Imperium's upgrade buildings counted by kind.
    void Buildings(const std::vector<int>& kinds)
    {
        for (int& n : imperium()->m_buildingCounts)
            n = 0;
        for (int k : kinds)
            ++imperium()->m_buildingCounts[k];
    }
    // The task's target: site s and its tower.
    void Target(int task, int s)
    {
        ai->m_pTaskTarget[task] = &sites[s];
        ai->m_pTaskTargetObject[task] = sites[s].m_pPadUpgrades[0]->m_pStructure;
        ai->m_nTaskTargetGuid[task] = ai->m_pTaskTargetObject[task]->m_guid;
    }
    // An object of the player's at the point in the world grid, with the flags.
    WorldObject* Threat(Player* owner, uint8_t type, uint32_t flags, const Vec3& at)
    {
        WorldObject* o = Placed(owner, type, kObjectMobile, at);
        o->m_flags |= flags;
        placed.push_back(o);
        return o;
    }
    void SetAllScores(int site, int32_t v)
    {
        for (int32_t* a : {ai->m_pScoreEffect, ai->m_pScoreUpgrades, ai->m_pScoreLode, ai->m_pScoreProximity,
                           ai->m_pScoreHealth, ai->m_pScoreOwner, ai->m_pScoreHistory})
            a[site] = v;
    }

    std::vector<WorldObject*> placed;
};

TEST_F(WavesTest, TheBestWeightedScoreIsTheTargetAndEqualScoresGiveARandomOne)
{
    struct Case {
        std::string name;
        int32_t score2, score3;
        int32_t weight;
        float draw;
        int target;
        int draws;
    } cases[] = {
        {"site 3 scores higher", 1, 2, 1, 0.9f, 3, 0},
        {"site 2 scores higher", 3, 2, 1, 0.9f, 2, 0},
        {"equal scores, a low draw: the first", 2, 2, 1, 0.2f, 2, 1},
        {"equal scores, a high draw: the second", 2, 2, 1, 0.7f, 3, 1},
        // Summed wide and clamped: both at the largest score, so equal.
        {"weights too large for 32 bits", 9, 10, INT32_MAX, 0.7f, 3, 1},
    };
    for (const Case& c : cases) {
        ResetSites();
        Field(5);
        for (int32_t* w : {&S.m_effectivenessWeight, &S.m_upgradeUsedWeight, &S.m_platformHealthWeight,
                           &S.m_platformProximityWeight, &S.m_platformLodeWeight, &S.m_ownerProximityWeight,
                           &S.m_attackHistoryWeight})
            *w = c.weight;
        for (int phase = 0; phase < 3; ++phase)
            Visit(5);
        ASSERT_EQ(ai->m_nTaskPhase[5], 3) << c.name;
        SetAllScores(2, c.score2);
        SetAllScores(3, c.score3);
        gRandomIndex = 0;
        Draws({c.draw});
        Visit(5);
        EXPECT_EQ(ai->m_pTaskTarget[5], &sites[c.target]) << c.name;
        EXPECT_EQ(ai->m_pTaskTargetObject[5], sites[c.target].m_pPadUpgrades[0]->m_pStructure) << c.name;
        EXPECT_EQ(ai->m_nTaskTargetGuid[5], ai->m_pTaskTargetObject[5]->m_guid) << c.name;
        EXPECT_EQ(gRandomIndex, c.draws) << c.name;
        EXPECT_EQ(ai->m_pTargetTick[c.target], gGameTick) << c.name;
        EXPECT_EQ(ai->m_nTaskStep[5], 1) << c.name;
    }
    SetImperiumDefaults();
}

TEST_F(WavesTest, ASingleEnemySiteEndsTheSecondWaveAndIsTheFirstWavesTargetAsAreTowerlessOnes)
{
    ClaimWithTower(imperium(), 0);
    ClaimWithTower(gPlayers[0], 2);
    for (int task : {5, 6}) {
        Ready(task, 0);
        Visit(task);
        if (task == 6) {
            EXPECT_FALSE(ai->IsTaskActive(6));
            continue;
        }
        EXPECT_EQ(ai->m_pTaskTarget[5], &sites[2]);
        EXPECT_EQ(ai->m_pTaskTargetObject[5], sites[2].m_pPadUpgrades[0]->m_pStructure);
        EXPECT_EQ(ai->m_nTaskStep[5], 1);
    }

    // Two enemy citadels, one without a tower: its first building from pad 1 on is the
    // target; with nothing on its pads there is none, and the wave ends.
    Claim(gPlayers[0], 3, false);
    for (bool building : {true, false}) {
        TestUpgrade* b = building ? PutOnPad(&sites[3], 2, 36, 1) : nullptr;
        Ready(5, 0);
        ASSERT_TRUE(ai->m_bEnemySiteWithoutTower);
        Visit(5);
        if (building) {
            EXPECT_EQ(ai->m_pTaskTarget[5], &sites[3]);
            EXPECT_EQ(ai->m_pTaskTargetObject[5], b->m_pStructure);
            EXPECT_EQ(ai->m_nTaskStep[5], 1);
            sites[3].m_pPadUpgrades[2] = nullptr;
            --sites[3].m_occupiedCount;
        } else {
            EXPECT_EQ(ai->m_pTaskTargetObject[5], nullptr);
            EXPECT_FALSE(ai->IsTaskActive(5));
        }
    }
}

TEST_F(WavesTest, TheSizesFollowTheDefencesRoundTheTarget)
{
    struct Case {
        std::string name;
        bool tower;
        int both, ground, air;           // threat objects by their flags
        bool turretThreat;               // a turret with both flags (never counted in the cells)
        bool frenzy;
        bool secondWave;                 // tasks 5 and 6 both under way
        int bomberBuildings;
        int32_t aux;
        float bomberDraw;
        int soldiers, tanks, aavs, bombers;
    } cases[] = {
        {"a tower and nothing round it", true, 0, 0, 0, false, false, false, 0, 0, 0.5f, 4, 0, 2, 0},
        {"no tower: more soldiers", false, 0, 0, 0, false, false, false, 0, 0, 0.5f, 8, 0, 0, 0},
        {"tanks and AAV sites round it (soldiers 12, at most 8)", true, 1, 2, 1, true, false, false, 0, 0, 0.5f, 8, 2, 6, 0},
        {"the frenzy: three tanks, half again the soldiers", true, 0, 0, 1, false, true, false, 0, 0, 0.5f, 8, 3, 2, 0},
        {"the frenzy with nothing round it", true, 0, 0, 0, false, true, false, 0, 0, 0.5f, 6, 3, 2, 0},
        {"bombers only when the task's first bit asks", true, 0, 0, 0, false, false, false, 3, 0, 0.5f, 4, 0, 2, 0},
        {"the first bit set and a keeping draw", true, 0, 0, 0, false, false, false, 3, 1, 0.5f, 4, 0, 2, 3},
        {"the first bit set and a draw below a third", true, 0, 0, 0, false, false, false, 3, 1, 0.3f, 4, 0, 2, 0},
        {"two waves share the bombers, the first the larger half", true, 0, 0, 0, false, false, true, 3, 1, 0.5f, 4,
         0, 2, 2},
        {"each count at most 8", true, 3, 3, 0, false, false, false, 9, 1, 0.5f, 8, 3, 8, 8},
    };
    for (const Case& c : cases) {
        ResetSites();
        for (WorldObject* o : placed)
            o->Recycle();
        placed.clear();
        ClaimWithTower(imperium(), 0);
        if (c.tower)
            ClaimWithTower(gPlayers[0], 2);
        else
            Claim(gPlayers[0], 2, false);
        PutOnPad(&sites[2], 1, 36, 1);
        Ready(5, 1);
        Buildings(std::vector<int>(size_t(c.bomberBuildings), 4));
        ai->m_pTaskTarget[5] = &sites[2];
        ai->m_pTaskTargetObject[5] = sites[2].m_pPadUpgrades[1]->m_pStructure;
        ai->m_nTaskAux[5] = c.aux;
        ai->m_nFrenzyState = c.frenzy ? 1 : 0;
        if (c.secondWave)
            ai->ActivateTask(6);
        const Vec3 at = ClaimMiddle(sites[2]);
        for (int i = 0; i < c.both; ++i)
            Threat(gPlayers[0], 23, kObjectHitsAir | kObjectHitsGround, at);
        for (int i = 0; i < c.ground; ++i)
            Threat(gPlayers[0], 29, kObjectHitsGround, at);
        for (int i = 0; i < c.air; ++i)
            Threat(gPlayers[0], 40, kObjectHitsAir, at);
        // Never threats: the Imperium's own, and a turret in the cells.
        Threat(imperium(), 23, kObjectHitsAir | kObjectHitsGround, at);
        if (c.turretThreat)
            Threat(gPlayers[0], 26, kObjectHitsAir | kObjectHitsGround, at);
        gRandomIndex = 0;
        Draws({c.bomberDraw});
        Visit(5);
        EXPECT_EQ(ai->m_nWaveSoldiers[5], c.soldiers) << c.name;
        EXPECT_EQ(ai->m_nWaveTanks[5], c.tanks) << c.name;
        EXPECT_EQ(ai->m_nWaveAavs[5], c.aavs) << c.name;
        EXPECT_EQ(ai->m_nWaveBombers[5], c.bombers) << c.name;
        EXPECT_EQ(gRandomIndex, c.aux & 1 ? 1 : 0) << c.name;
        EXPECT_EQ(ai->m_nTaskStep[5], 2) << c.name;
        EXPECT_EQ(ai->m_nTaskPhase[5], 0) << c.name;
    }
}

TEST_F(WavesTest, ACrowdedTargetGetsNoNewUnitsOnlyTheWatch)
{
    struct Case {
        int32_t units, tanks;
        bool crowded;
    } cases[] = {{20, 5, false}, {21, 0, true}, {0, 6, true}};
    for (const Case& c : cases) {
        ResetSites();
        Field(5, 1);
        Buildings({1, 2, 3});
        Target(5, 2);
        ai->m_pSiteUnitCount[2] = c.units;
        ai->m_pSiteUnitKinds[2][2] = c.tanks;
        Visit(5);
        EXPECT_EQ(ai->m_nTaskStep[5], 2) << c.units;
        EXPECT_EQ(ai->m_nTaskPhase[5], c.crowded ? 8 : 0) << c.units;
        if (!c.crowded)
            continue;
        // The watch keeps on while the units at the target outnumber a fifth of the wave.
        for (int i = 0; i < 5; ++i)
            Visit(5);
        EXPECT_TRUE(ai->calls.empty());
        EXPECT_TRUE(ai->IsTaskActive(5));
        EXPECT_EQ(ai->m_nTaskPhase[5], 8);
    }
}

TEST_F(WavesTest, EightBombersGoOutOneByOneIntoTheirEightEntries)
{
    // Three own citadels with eight bomber upgrade buildings on their nine pads.
    ClaimWithTower(imperium(), 0);
    ClaimWithTower(imperium(), 1);
    ClaimWithTower(imperium(), 2);
    ClaimWithTower(gPlayers[0], 3);
    Ready(5, 2);
    std::vector<Vec3> pads;
    for (int s = 0; s < 3; ++s)
        for (int pad = 1; pad < 4 && pads.size() < 8; ++pad) {
            Building(&sites[s], pad, 40, 4);
            pads.push_back(padPoints[s][pad]);
        }
    ASSERT_EQ(imperium()->m_buildingCounts[4], 8);
    Target(5, 3);
    ai->m_nWaveBombers[5] = 8;
    Visit(5);   // phase 0
    // A search of another's holds the pathfinder: the bombers wait for it.
    pathfinder.Hold();
    Visit(5);
    EXPECT_EQ(ai->m_nTaskPhase[5], 1);
    pathfinder.Release();
    for (int n = 8; n >= 1; --n) {
        Visit(5);   // the pad found, the route to it
        ASSERT_EQ(ai->m_nTaskPhase[5], 2) << n;
        Visit(5);   // the bomber called and sent
        ASSERT_EQ(ai->m_nWaveBombers[5], n - 1) << n;
        Unit* b = ai->m_pWaveUnits2[5][n - 1];
        ASSERT_NE(b, nullptr) << n;
        EXPECT_EQ(b->m_type, 25) << n;
        const TaskAi::CallIn& call = ai->calls.back();
        EXPECT_EQ(call.at.x, pads[size_t(n - 1)].x) << n;
        EXPECT_EQ(call.at.z, pads[size_t(n - 1)].z) << n;
        EXPECT_EQ(Orders(b)[0], std::make_pair(int(kOrderAttack), 2)) << n;
        EXPECT_EQ(b->m_pOrders->m_pTarget, ai->m_pTaskTargetObject[5]) << n;
        EXPECT_EQ(Orders(b)[1], std::make_pair(int(kOrderFlee), 2)) << n;
        EXPECT_EQ(b->m_pOrders->Next()->m_argument, 320) << n;
    }
    // Eight bombers in eight entries, the next task's row untouched.
    for (int k = 0; k < 8; ++k)
        for (int j = k + 1; j < 8; ++j)
            EXPECT_NE(ai->m_pWaveUnits2[5][k], ai->m_pWaveUnits2[5][j]);
    EXPECT_EQ(ai->m_pWaveUnits2[6][0], nullptr);
    // No ground forces to follow: the wave ends.
    Visit(5);
    EXPECT_EQ(ai->m_nTaskStep[5], 3);
}

TEST_F(WavesTest, TheWaveComesInAtTheFarEndsOfItsRoutesWarnsTheOwnerAndAttacks)
{
    for (bool heavy : {false, true}) {
        ResetSites();
        for (WorldObject* o : placed)
            o->Recycle();
        placed.clear();
        pathfinder.Clear();
        Field(5, 2);
        Buildings({1, 2, 3});
        S.m_enableMinderTanks = heavy ? 1 : 0;
        Target(5, 2);
        ai->m_nWaveSoldiers[5] = 3;
        ai->m_nWaveTanks[5] = 2;
        ai->m_nWaveAavs[5] = 3;
        // A group of an earlier wave in slot 0, and one in slot 7.
        Unit* earlier = ai->MakeUnit(kTypeSoldier, ClaimMiddle(sites[2]));
        Unit* oldest = ai->MakeUnit(kTypeSoldier, ClaimMiddle(sites[2]));
        earlier->SetFrontLink(ai);
        oldest->SetFrontLink(ai);
        ai->m_pSiteUnits[2][0] = earlier;
        ai->m_pSiteUnits[2][7] = oldest;
        pathfinder.plannedSide = {2, 0.5f, 40, 10};
        pathfinder.awayAnswers = {true};
        pathfinder.awayEnd = 30;
        Visit(5);   // phase 0
        Visit(5);   // no bombers: the side route starts
        ASSERT_EQ(pathfinder.sideStarts.size(), 1u);
        const TaskPathfinder::Start& start = pathfinder.sideStarts[0];
        const Vec3 tower = padPoints[2][0];
        EXPECT_EQ(start.startX, int(tower.x) >> 10);
        EXPECT_EQ(start.awayX, int(tower.x) >> 10);
        EXPECT_EQ(start.distance, 14.0f);
        EXPECT_EQ(start.side, kImperiumSlot);
        // The target is the tower: its own citadel is not avoided.
        EXPECT_EQ(start.skip, 2);
        EXPECT_EQ(ai->m_nTaskPhase[5], 5);
        Visit(5);   // the search's last slice
        Visit(5);   // the second route picked away from the first
        EXPECT_EQ(pathfinder.awayAngles, std::vector<int>{256});
        Visit(5);   // the call-ins
        const Vec3 first = {40.0f * 1024.0f, 0.0f, 10.0f * 1024.0f};
        const Vec3 second = {30.0f * 1024.0f, 0.0f, 30.0f * 1024.0f};
        const int tankType = heavy ? kTypeSwarmHeavyTank : kTypeSwarmLightTank;
        int aav = 0;
        for (const TaskAi::CallIn& call : ai->calls) {
            // Soldiers at the first route's end, tanks at the second's, AAVs by turns.
            const Vec3* expected = call.type == kTypeSoldier ? &first : call.type == tankType ? &second : nullptr;
            if (call.type == kTypeAav)
                expected = (aav++ & 1) ? &second : &first;
            ASSERT_NE(expected, nullptr) << call.type;
            EXPECT_EQ(call.at.x, expected->x) << call.type;
            EXPECT_EQ(call.at.z, expected->z) << call.type;
        }
        EXPECT_EQ(CallsOf(kTypeSoldier).size(), 3u);
        EXPECT_EQ(CallsOf(tankType).size(), 2u);
        EXPECT_EQ(CallsOf(kTypeAav).size(), 3u);
        sound.ClearQueue();
        ai->m_pSiteUnitCount[2] = 100;
        Visit(5);   // the warning and the orders
        EXPECT_EQ(Human(0)->m_pendingVoice, 39);
        EXPECT_EQ(Human(0)->m_lastWarningSite, 2);
        EXPECT_EQ(Human(0)->m_lastWarningTick, gGameTick);
        // The earlier groups behind the oldest; the new units head groups of their own.
        EXPECT_EQ(oldest->m_pRearLink, earlier);
        Unit* soldiers = ai->m_pSiteUnits[2][0];
        Unit* tanks = ai->m_pSiteUnits[2][1];
        Unit* aavs = ai->m_pSiteUnits[2][2];
        ASSERT_TRUE(soldiers && tanks && aavs);
        EXPECT_EQ(soldiers->m_type, 22);
        EXPECT_EQ(soldiers->m_pFrontLink, ai);
        EXPECT_EQ(ai->m_nWaveUnitCount[5], 8);
        WorldObject* target = ai->m_pTaskTargetObject[5];
        // Soldiers: the attack at priority 0 under the second route's moves.
        EXPECT_EQ(Orders(soldiers)[0], std::make_pair(int(kOrderMoveTo), 0));
        EXPECT_EQ(Orders(soldiers)[1], std::make_pair(int(kOrderAttack), 0));
        EXPECT_EQ(Orders(aavs)[0], std::make_pair(int(kOrderAttack), 0));
        EXPECT_EQ(aavs->m_pOrders->m_pTarget, target);
        if (heavy) {
            // The assault: the heavy tank guards the target and keeps the second route for
            // its escorts.
            EXPECT_EQ(tanks->m_type, 52);
            auto* leader = static_cast<SwarmHeavyTank*>(tanks);
            EXPECT_EQ(tanks->m_pOrders->m_kind, kOrderGuardActive);
            EXPECT_EQ(leader->m_pAssaultTarget, target);
            ASSERT_NE(leader->m_pRouteOut, nullptr);
            EXPECT_EQ(leader->m_pRouteOut->CellCount(), ai->m_pTaskRoute2[5]->CellCount());
        } else {
            // The attack at priority 2 under the first route's moves, for the whole group.
            EXPECT_EQ(Orders(tanks)[0], std::make_pair(int(kOrderMoveTo), 2));
            EXPECT_EQ(tanks->m_pOrders->m_position.x, float(int(tower.x) >> 10) * 1024.0f);
            EXPECT_EQ(Orders(tanks)[1], std::make_pair(int(kOrderAttack), 2));
            ASSERT_NE(tanks->m_pRearLink, nullptr);
            EXPECT_EQ(Orders(tanks->m_pRearLink)[1], std::make_pair(int(kOrderAttack), 2));
        }
        EXPECT_EQ(ai->m_nTaskPhase[5], 8);
        Visit(5);
        EXPECT_EQ(ai->m_nTaskPhase[5], 8);   // watching: 100 at the citadel
    }
}

TEST_F(WavesTest, AWaveWithoutAWayInTurnsToTheNextBuildingAndThenComesInAroundTheTarget)
{
    Field(5, 2);
    Buildings({1, 2, 3});
    TestUpgrade* building = PutOnPad(&sites[2], 2, 36, 1);
    Target(5, 2);
    ai->m_nWaveSoldiers[5] = 2;
    pathfinder.plannedSide = {1, 30.0f, 40, 10};
    Visit(5);
    Visit(5);   // the search ends at once, short of its distance
    EXPECT_EQ(ai->m_pTaskTargetObject[5], building->m_pStructure);
    EXPECT_EQ(ai->m_nTaskPhase[5], 4);
    Visit(5);   // the next building from its own cell: no way in either
    EXPECT_EQ(ai->m_nWaveSoldiers[5], 0);
    EXPECT_EQ(ai->m_nTaskPhase[5], 6);
    EXPECT_TRUE(ai->m_pTaskRoute[5]->IsEmpty());
    // No soldiers or tanks: every unit comes in on one point round the target.
    ai->m_nWaveAavs[5] = 2;
    gRandomIndex = 0;
    Visit(5);
    EXPECT_EQ(gRandomIndex, 1);
    ASSERT_EQ(CallsOf(kTypeAav).size(), 2u);
    const Vec3 a = CallsOf(kTypeAav)[0].at, b = CallsOf(kTypeAav)[1].at, t = building->m_pStructure->m_position;
    EXPECT_EQ(a.x, b.x);
    EXPECT_NEAR(std::sqrt((a.x - t.x) * (a.x - t.x) + (a.z - t.z) * (a.z - t.z)), 6553.6f, 1.0f);
}

TEST_F(WavesTest, TheWaveEndsWhenItsTargetGoesAndAtItsTimeLimits)
{
    struct Case {
        std::string name;
        int phase;
        int32_t after;           // ticks after the task's start
        bool targetGone;
        bool active;
        int step;
    } cases[] = {
        {"the target gone while the search runs", 5, 10, true, false, 0},
        {"orders at 1920", 7, 1920, false, true, 2},
        {"orders after 1920", 7, 1921, false, false, 0},
        {"watching at 3840", 8, 3840, false, true, 2},
        {"watching after 3840", 8, 3841, false, true, 3},
    };
    for (const Case& c : cases) {
        ResetSites();
        Field(5, 2);
        Buildings({1});
        Target(5, 2);
        ai->m_pSiteUnitCount[2] = 100;
        ai->m_nTaskPhase[5] = uint8_t(c.phase);
        if (c.phase == 5) {
            pathfinder.Hold();
            ai->m_nTaskSearch[5] = pathfinder.GetSearchId();
        }
        if (c.targetGone)
            ai->m_pTaskTargetObject[5]->m_guid += 64;
        gGameTick = ai->m_nTaskTick[5] + c.after;
        Visit(5);
        EXPECT_EQ(ai->IsTaskActive(5), c.active) << c.name;
        EXPECT_EQ(ai->m_nTaskStep[5], c.step) << c.name;
        if (c.phase == 5) {
            EXPECT_EQ(pathfinder.GetSearchId(), 0) << c.name;
            EXPECT_EQ(ai->m_nTaskSearch[5], 0) << c.name;
        }
        if (c.targetGone)
            ai->m_pTaskTargetObject[5]->m_guid -= 64;
    }
}

TEST_F(WavesTest, OneWholeWaveDrawsOnlyTheDrawsItsStepsMake)
{
    // Two enemy citadels scoring the same (a draw for the target), the first bit of the
    // task's word set (a draw for the bombers), one bomber (no draw of its own here), a
    // route picked away from the first (a draw): three draws in this order.
    Field(5);
    Buildings({1});
    Building(&sites[1], 1, 40, 4);
    ai->m_nTaskAux[5] = 1;
    for (int phase = 0; phase < 3; ++phase)
        Visit(5);
    SetAllScores(2, 3);
    SetAllScores(3, 3);
    pathfinder.plannedSide = {1, 0.5f, 40, 10};
    pathfinder.awayAnswers = {false};
    ai->m_nTaskTick[5] = gGameTick;
    gRandomIndex = 0;
    Draws({0.7f, 0.9f, 0.4f});
    int visits = 0;
    while (ai->IsTaskActive(5) && ai->m_nTaskPhase[5] != 8 && visits++ < 40)
        Visit(5);
    EXPECT_EQ(ai->m_pTaskTarget[5], &sites[3]);
    EXPECT_EQ(CallsOf(kTypeBomber).size(), 1u);
    EXPECT_EQ(CallsOf(kTypeSoldier).size(), 4u);
    EXPECT_EQ(pathfinder.awayAngles.size(), 1u);
    EXPECT_EQ(gRandomIndex, 3);
}

}  // namespace
