// The area pathfinder: its three searches, threats, candidates, picks and saved records.
#include "mission/map.h"
#include "platform/newnew.h"
#include "render/terrain.h"
#include "player/wraith.h"
#include "units/citadel.h"
#include "world/paths/areapath.h"
#include "world/sides/humanplayer.h"
#include "world/sides/imperiumplayer.h"
#include "world/paths/localpath.h"
#include "world/paths/minemask.h"
#include "world/sides/player.h"
#include "world/maths/util3d.h"

#include "pathsupport.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// The cells are appended as given, with no check that neighbours touch, so {1, 1} followed by {3,
// 3} is accepted. Cost and penalty are filler: the tests that use these routes look at cells and
// pointers.
Route* MakeRoute(const Cells& cells)
{
    Route* route = NewRoute(nullptr);
    for (auto [x, z] : cells)
        route->AppendCell(uint8_t(x), uint8_t(z), 1.0f, 0);
    return route;
}

// The tests work on the one global pathfinder, so whatever a test leaves in it would reach the
// next. SetUp and TearDown therefore clear the search, the grid, the random draws and the globals
// that threats are read from.
class AreaPathTest : public testing::Test {
protected:
    AreaPathfinder& ap = gAreaPathfinder;

    void SetUp() override
    {
        ap.Reset();
        // Zero means free. A test starts with the whole grid open and blocks the cells it needs.
        memset(ap.m_baseGrid, 0, sizeof ap.m_baseGrid);
        // One value in the whole table makes the pick predictable: with 0.5 and a last candidate
        // of 7, it is int(3.5) = 3.
        FillRandom(0.5f);
    }
    void TearDown() override
    {
        // The tests point these globals at their own local sites and players, which are gone once
        // the test body returns, so the pointers must be cleared before another search reads them.
        gCitadelSites = nullptr;
        gCitadelSiteCount = 0;
        for (Player*& p : gPlayers)
            p = nullptr;
        memset(gAlliances, 0, sizeof gAlliances);
    }

    static void FillRandom(float value)
    {
        for (float& r : gRandomTable)
            r = value;
        // With the index back at 0 a test can count the draws made since.
        gRandomIndex = 0;
    }

    // Drives a started search to its end and counts the continuations. The start call is not
    // counted, so an id of 0, from a search that ended in its start, gives 0 calls.
    int RunToEnd(int id, Route* out)
    {
        int calls = 0;
        // The cap turns a search that does not end into a failed check on the id below instead of
        // a hang.
        while (id != 0 && calls < 10000) {
            EXPECT_EQ(ap.GetSearchId(), id);
            id = ap.RunSearch(id, out);
            ++calls;
        }
        EXPECT_EQ(ap.GetSearchId(), 0);
        return calls;
    }

    // Steps to one of the eight neighbours over free area cells, never past a blocked cell
    // on a diagonal, with the costs and penalties they add up to.
    void ExpectValidRoute(Route& route)
    {
        Cells cells = Walk(route);
        ASSERT_FALSE(cells.empty());
        float cost = 0.0f;
        int penalty = 0;
        // The loop begins at the second cell because cost and penalty are paid on entering a cell:
        // the start is free, and a one-cell route adds up to 0.
        for (size_t i = 1; i < cells.size(); ++i) {
            auto [x0, z0] = cells[i - 1];
            auto [x1, z1] = cells[i];
            int dx = x1 - x0, dz = z1 - z0;
            ASSERT_TRUE(std::abs(dx) <= 1 && std::abs(dz) <= 1 && (dx || dz));
            EXPECT_FALSE(ap.IsBaseBlocked(x1, z1));
            // For a step from (10, 10) to (11, 11) the side cells are (11, 10) and (10, 11).
            if (dx && dz) {
                EXPECT_FALSE(ap.IsBaseBlocked(x1, z0));
                EXPECT_FALSE(ap.IsBaseBlocked(x0, z1));
            }
            cost += (dx && dz) ? 1.41421f : 1.0f;
            // The penalty map is read after the search, so this sum matches only while the map is
            // still the one the route was searched on.
            penalty += ap.PenaltyAt(x1, z1);
        }
        EXPECT_FLOAT_EQ(route.m_cost, cost);
        EXPECT_EQ(route.m_penalty, penalty);
    }
};

} // namespace

TEST_F(AreaPathTest, StartEqualToGoalGivesTheOneCellRouteAtOnce)
{
    Route out;
    // A bound of -1 sets no cost limit. The return value 0 means that no search is left to
    // continue, not that no route was found.
    EXPECT_EQ(ap.FindRoute(40, 50, 40, 50, &out, -1.0f), 0);
    EXPECT_EQ(Walk(out), (Cells{{40, 50}}));
    EXPECT_EQ(out.m_heuristic, 0.0f);
    EXPECT_EQ(ap.GetSearchId(), 0);
}

TEST_F(AreaPathTest, AGoalBeyondTheCostBoundFailsAtOnce)
{
    Route out;
    // The cell put in beforehand proves that the failed start empties the route.
    out.AppendCell(1, 2, 1.0f, 0);
    // The goal is 20 cells away and the bound is 10, so no search starts. The failed route carries
    // the bound plus 1 as its heuristic, here 11.
    EXPECT_EQ(ap.FindRoute(10, 10, 30, 10, &out, 10.0f), 0);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(out.m_cost, 0.0f);
    EXPECT_EQ(out.m_heuristic, 11.0f);
    EXPECT_EQ(ap.GetSearchId(), 0);
}

TEST_F(AreaPathTest, CellsBeyondTheAreaGridGiveTheFailedRoute)
{
    Route out;
    struct Case {
        int sx, sz, gx, gz;
    };
    // Each case puts one of the four coordinates at 128 or more, which fits a uint8_t but not the
    // 128-cell grid.
    for (Case c : {Case{128, 5, 10, 10}, Case{5, 200, 10, 10}, Case{10, 10, 255, 10}, Case{10, 10, 10, 128}}) {
        out.AppendCell(3, 3, 1.0f, 0);
        EXPECT_EQ(ap.FindRoute(uint8_t(c.sx), uint8_t(c.sz), uint8_t(c.gx), uint8_t(c.gz), &out, 300.0f), 0);
        EXPECT_TRUE(out.IsEmpty());
        EXPECT_EQ(out.m_heuristic, 301.0f);
        EXPECT_EQ(ap.GetSearchId(), 0);
    }
    out.AppendCell(3, 3, 1.0f, 0);
    EXPECT_EQ(ap.ExploreFrom(130, 4, 10.0f, &out), 0);
    EXPECT_TRUE(out.IsEmpty());
    // Exploring takes a budget and no cost bound, so the failed route has FLT_MAX here and not a
    // bound plus 1.
    EXPECT_EQ(out.m_heuristic, FLT_MAX);
    out.AppendCell(3, 3, 1.0f, 0);
    // The start's z of 250 is off the grid; the cost bound of 40 gives the heuristic 41.
    EXPECT_EQ(ap.FindEscapeRoute(4, 250, 4, 4, 20.0f, &out, 0, -1, 40.0f, -1), 0);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(out.m_heuristic, 41.0f);
}

TEST_F(AreaPathTest, FindsARouteAroundAWallOverSeveralCalls)
{
    // The wall can be passed at z 19 or z 101, both 41 rows from the row of the start and goal, so
    // the search needs more than the slice that FindRoute runs itself.
    for (int z = 20; z <= 100; ++z)
        ap.SetBaseBlocked(60, z, true);
    Route out;
    int id = ap.FindRoute(40, 60, 80, 60, &out, -1.0f);
    ASSERT_NE(id, 0);
    EXPECT_GT(RunToEnd(id, &out), 0);
    Cells cells = Walk(out);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front(), std::make_pair(40, 60));
    EXPECT_EQ(cells.back(), std::make_pair(80, 60));
    // A heuristic below 1 marks a route that arrived; a best route that fell short keeps the
    // distance still to go.
    EXPECT_LT(out.m_heuristic, 1.0f);
    ExpectValidRoute(out);
    // Every stored arrival reached the goal; the window test stopped the search.
    ASSERT_GE(ap.m_lastCandidate, 1);
    for (int i = 0; i <= ap.m_lastCandidate; ++i) {
        uint8_t x, z;
        ap.m_candidates[i]->LastCell(&x, &z);
        EXPECT_EQ(std::make_pair(int(x), int(z)), std::make_pair(80, 60));
    }
}

// With threshold 0 every arrival at the goal is stored until two are, and from then on the
// first popped route 4.0 or more worse than the first arrival ends the search: the later
// arrivals all lie inside that window, and the store never fills.
TEST_F(AreaPathTest, FindRouteStopsAtTheFirstRouteTheWindowWorseThanTheFirstArrival)
{
    Route out;
    // The way is 12 straight steps over open cells, so the first arrival has cost 12 and penalty
    // 0.
    RunToEnd(ap.FindRoute(40, 60, 52, 60, &out, -1.0f), &out);
    ASSERT_GE(ap.m_lastCandidate, 1);
    EXPECT_LT(ap.m_lastCandidate, kMaxCandidates - 1);
    auto total = [](const Route* r) { return r->m_cost + float(r->m_penalty); };
    float first = total(ap.m_candidates[0]);
    EXPECT_FLOAT_EQ(first, 12.0f);
    // Candidates 0 and 1 are stored whatever they cost, so the window is checked from 2 on.
    for (int i = 2; i <= ap.m_lastCandidate; ++i)
        EXPECT_LT(total(ap.m_candidates[i]) - first, ap.m_candidateWindow) << "candidate " << i;
    // The search was cut short: routes were still open when it stopped.
    EXPECT_GT(ap.m_search.OpenCount(), 0);
}

TEST_F(AreaPathTest, ADiagonalStepNeedsBothSideCellsFree)
{
    FillRandom(0.0f);   // the pick among the arrivals is the first arrival
    Route out;
    RunToEnd(ap.FindRoute(10, 10, 11, 11, &out, -1.0f), &out);
    EXPECT_EQ(Walk(out), (Cells{{10, 10}, {11, 11}}));

    for (auto side : {std::make_pair(11, 10), std::make_pair(10, 11)}) {
        // Each pass starts from an open grid again, so that just one of the two side cells is
        // blocked.
        ap.Reset();
        memset(ap.m_baseGrid, 0, sizeof ap.m_baseGrid);
        ap.SetBaseBlocked(side.first, side.second, true);
        RunToEnd(ap.FindRoute(10, 10, 11, 11, &out, -1.0f), &out);
        Cells cells = Walk(out);
        // With (11, 10) blocked the shortest way left is (10, 10), (10, 11), (11, 11): three cells
        // instead of two.
        ASSERT_GE(cells.size(), 3u);
        EXPECT_EQ(cells.back(), std::make_pair(11, 11));
        ExpectValidRoute(out);
    }
    // Steps to x -1 or x 128 leave the grid and count as blocked.
    EXPECT_EQ(ap.CanStep(0, 0, -1, 0), 0);
    EXPECT_EQ(ap.CanStep(127, 5, 1, 1), 0);
}

// The eight steps at once give what CanStep gives step by step, on a grid of blocked and
// closed cells and along its edges.
TEST_F(AreaPathTest, OpenStepsAgreeWithCanStep)
{
    // The fixed seed gives the same grid in each run, so a failure can be repeated.
    uint32_t seed = 5;
    for (uint8_t& byte : ap.m_workingGrid) {
        seed = seed * 1103515245u + 12345u;
        // Combining two bytes with AND leaves a bit set about one time in four, which mixes open
        // and closed steps; a denser grid would leave few steps open to compare.
        byte = uint8_t(seed >> 16) & uint8_t(seed >> 24);
    }
    for (int z = 0; z < kAreaGrid; ++z) {
        for (int x = 0; x < kAreaGrid; ++x) {
            // Bit i stands for kSearchSteps[i], so the bits and that table must keep the same
            // order.
            unsigned steps = ap.OpenSteps(x, z);
            for (int i = 0; i < 8; ++i)
                ASSERT_EQ((steps >> i) & 1, unsigned(ap.CanStep(x, z, kSearchSteps[i].dx, kSearchSteps[i].dz)))
                    << x << "," << z << " step " << i;
        }
    }
}

// Once the pools have grown for a search, the same search again allocates nothing.
TEST_F(AreaPathTest, AWarmSearchTakesNoMemory)
{
    for (int z = 10; z <= 110; ++z)
        ap.SetBaseBlocked(64, z, true);
    Route out;
    for (int pass = 0; pass < 2; ++pass) {
        // Memory is measured before the start call, so what FindRoute takes in its own slice
        // counts too. The first pass is not compared: it is the one that may grow the pools.
        size_t before = gPoolBytesInUse + gHeapBytesInUse;
        int id = ap.FindRoute(5, 60, 120, 70, &out, -1.0f);
        while (id) {
            id = ap.RunSearch(id, &out);
            if (pass == 1) {
                ASSERT_EQ(gPoolBytesInUse + gHeapBytesInUse, before);
            }
        }
        // From x 5 to x 120 a route enters at least 115 cells, so a count above 100 shows that the
        // search really crossed the grid.
        EXPECT_GT(out.CellCount(), 100);
    }
}

TEST_F(AreaPathTest, AnUnreachableGoalGivesTheBestRouteSeen)
{
    // The four sides form a closed ring from 68 to 72 around the goal (70, 70), which is itself
    // free but cannot be reached.
    for (int i = -2; i <= 2; ++i) {
        ap.SetBaseBlocked(70 + i, 68, true);
        ap.SetBaseBlocked(70 + i, 72, true);
        ap.SetBaseBlocked(68, 70 + i, true);
        ap.SetBaseBlocked(72, 70 + i, true);
    }
    // A box of free cells around both, so the search ends when the open list empties.
    for (int i = 50; i <= 90; ++i) {
        ap.SetBaseBlocked(i, 50, true);
        ap.SetBaseBlocked(i, 90, true);
        ap.SetBaseBlocked(50, i, true);
        ap.SetBaseBlocked(90, i, true);
    }
    Route out;
    RunToEnd(ap.FindRoute(60, 70, 70, 70, &out, -1.0f), &out);
    EXPECT_EQ(ap.m_lastCandidate, -1);
    Cells cells = Walk(out);
    // (67, 70) touches the ring on the start's side, 3 cells from the goal, which is the heuristic
    // checked next.
    EXPECT_EQ(cells.back(), std::make_pair(67, 70));
    EXPECT_FLOAT_EQ(out.m_heuristic, 3.0f);
}

TEST_F(AreaPathTest, ASearchThatReachesItsCostBoundIsGivenUp)
{
    // The only gap in the wall is at z 120, 110 rows from the start, so the way there alone costs
    // far more than the bound of 30. The straight distance of 20 is within it, so the search does
    // start.
    for (int z = 0; z < 128; ++z)
        if (z != 120)
            ap.SetBaseBlocked(60, z, true);
    Route out;
    RunToEnd(ap.FindRoute(50, 10, 70, 10, &out, 30.0f), &out);
    // Unlike a search that runs out of open cells, one stopped by its bound does not hand back the
    // best route seen.
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(out.m_heuristic, 31.0f);
}

TEST_F(AreaPathTest, ExploringCollectsRoutesOfTheBudgetAndPicksOne)
{
    Route out;
    // A budget of 0.5 is less than one step, so the start cell is the whole route and no candidate
    // is stored.
    EXPECT_EQ(ap.ExploreFrom(64, 64, 0.5f, &out), 0);
    EXPECT_EQ(Walk(out), (Cells{{64, 64}}));
    EXPECT_EQ(ap.m_lastCandidate, -1);

    RunToEnd(ap.ExploreFrom(64, 64, 6.0f, &out), &out);
    ASSERT_GE(ap.m_lastCandidate, 0);
    for (int i = 0; i <= ap.m_lastCandidate; ++i) {
        // A candidate has used the budget of 6 up to less than one step: its cost is above 5 and
        // its heuristic below 1.
        EXPECT_GT(ap.m_candidates[i]->m_cost, 5.0f);
        EXPECT_LT(ap.m_candidates[i]->m_heuristic, 1.0f);
    }
    // The pick: truncate(last candidate x the shared draw), here a draw of 0.5.
    Route* picked = ap.m_candidates[int(float(ap.m_lastCandidate) * 0.5f)];
    EXPECT_EQ(Walk(out), Walk(*picked));
    ExpectValidRoute(out);
}

TEST_F(AreaPathTest, WithTwoCandidatesTheRandomPickIsAlwaysTheFirst)
{
    EXPECT_EQ(ap.PickRandomRoute(), nullptr);
    Route* a = MakeRoute({{1, 1}, {2, 2}});
    Route* b = MakeRoute({{1, 1}, {3, 3}});
    EXPECT_EQ(ap.AddCandidate(a), 0);
    EXPECT_EQ(ap.AddCandidate(b), 0);
    // The last index is 1, and 1 times a draw below 1 truncates to 0, even for 0.9999999.
    for (float r : {0.0f, 0.5f, 0.9999999f}) {
        FillRandom(r);
        EXPECT_EQ(ap.PickRandomRoute(), a);
        EXPECT_EQ(gRandomIndex, 1);
    }
}

TEST_F(AreaPathTest, TheCandidateStoreHoldsAHundredRoutes)
{
    for (int i = 0; i < kMaxCandidates; ++i)
        EXPECT_EQ(ap.AddCandidate(MakeRoute({{i, 0}})), 0);
    EXPECT_EQ(ap.m_lastCandidate, kMaxCandidates - 1);
    // A full store answers 1 and keeps its last index at 99.
    EXPECT_EQ(ap.AddCandidate(MakeRoute({{5, 5}})), 1);
    EXPECT_EQ(ap.m_lastCandidate, kMaxCandidates - 1);
}

TEST_F(AreaPathTest, PickingAwayFromAStraightReferenceAlongZ)
{
    Route reference;
    reference.AppendCell(20, 20, 0.0f, 0);
    reference.AppendCell(20, 30, 10.0f, 0);   // equal x: straight along +z
    Route out;
    // The result is 1 when a route was picked and 0 when none was, here because the store is
    // empty.
    EXPECT_EQ(ap.PickRouteAwayFrom(reference, &out, 100), 0);

    ap.AddCandidate(MakeRoute({{20, 20}, {21, 29}}));
    EXPECT_EQ(ap.PickRouteAwayFrom(reference, &out, 100), 0);   // one candidate: none
    ap.AddCandidate(MakeRoute({{20, 20}, {20, 20}}));           // ends at the start: skipped
    ap.AddCandidate(MakeRoute({{20, 20}, {10, 20}}));           // along -x
    ap.AddCandidate(MakeRoute({{20, 20}, {20, 25}}));           // along +z, like the reference
    // The last index is 3, so the draws give int(0.0) = 0 and int(1.2) = 1. The walk from either
    // one passes over candidate 1 and reaches candidate 2, at a right angle to the reference.
    for (float r : {0.0f, 0.4f}) {
        FillRandom(r);
        ASSERT_EQ(ap.PickRouteAwayFrom(reference, &out, 100), 1) << r;
        EXPECT_EQ(Walk(out), (Cells{{20, 20}, {10, 20}}));
    }
    // The walk starts after the drawn candidate and tests as many as there are after the
    // first: starting from candidate 2 it never comes back to it.
    FillRandom(0.9f);
    // The draw gives int(2.7) = 2, so the walk tests 3, 0 and 1, none of which leads away from the
    // reference.
    EXPECT_EQ(ap.PickRouteAwayFrom(reference, &out, 100), 0);
    FillRandom(0.0f);
    // With 600 in place of 100 even the route at a right angle, picked before with this same draw,
    // is not enough.
    EXPECT_EQ(ap.PickRouteAwayFrom(reference, &out, 600), 0);
    FillRandom(0.9f);

    // A reference from a cell to itself has no direction; no arithmetic on it fails.
    Route still;
    still.AppendCell(20, 20, 0.0f, 0);
    EXPECT_EQ(ap.PickRouteAwayFrom(still, &out, 100), 1);
}

TEST_F(AreaPathTest, ThreatsMarkSevenBySevenBlocksAroundEnemyTowersAndWraiths)
{
    ImperiumPlayer imperium;
    // One penalty cell is 2048 units wide, so x 20480 is cell 10 and z 2048 is cell 1. A block
    // reaches 3 cells each way: x 7 to 13, z -2 to 4.
    HumanPlayer ally(2);
    // Penalty cells 10 and 1 (the block is cut at 0), and elsewhere.
    Vec3 enemyTower{20480.0f, 0.0f, 2048.0f}, far{60000.0f, 0.0f, 60000.0f}, other{100000.0f, 0.0f, 2048.0f};
    CitadelSite enemy, friendly, skipped, unclaimed;
    enemy.m_owner = &imperium;
    enemy.m_padCount = 1;
    enemy.m_padPoints = &enemyTower;
    friendly.m_owner = &ally;
    friendly.m_padCount = 1;
    friendly.m_padPoints = &far;
    skipped.m_owner = &imperium;   // as the enemy site, elsewhere
    skipped.m_padCount = 1;
    skipped.m_padPoints = &other;
    unclaimed.m_padCount = 1;
    unclaimed.m_padPoints = &far;
    CitadelSite* sites[] = {&enemy, &friendly, &skipped, &unclaimed};
    gCitadelSites = sites;
    gCitadelSiteCount = 4;
    // The row is the site owner's number and the column the searching player's: player 2 is allied
    // with player 0, so the friendly site marks nothing.
    gAlliances[2 * 10 + 0] = 1;

    // Of the three, the living player 3 alone is a threat: player 4's wraith has no hit points and
    // player 0 is the one searching.
    HumanPlayer living(3), dead(4), self(0);
    WraithUnit livingWraith, deadWraith, selfWraith;
    livingWraith.m_hitPoints = 10;
    livingWraith.m_position = {131071.0f, 0.0f, 65536.0f};   // penalty cell 63: the block is cut at the far edge
    deadWraith.m_hitPoints = 0;
    deadWraith.m_position = {30000.0f, 0.0f, 65536.0f};
    selfWraith.m_hitPoints = 10;
    selfWraith.m_position = {90000.0f, 0.0f, 65536.0f};
    living.m_pWraith = &livingWraith;
    dead.m_pWraith = &deadWraith;
    self.m_pWraith = &selfWraith;
    for (HumanPlayer* p : {&living, &dead, &self})
        p->Activate();
    gPlayers[0] = &self;
    gPlayers[3] = &living;
    gPlayers[4] = &dead;

    // The first argument is the searching player and the second the index of a site to leave out,
    // here sites[2].
    ap.MarkThreats(0, 2);
    std::vector<int> expected(kPenaltyMapSize * kPenaltyMapSize, 0);
    for (int b = 0; b < 7; ++b) {
        for (int a = 0; a < 7; ++a) {
            int x = 7 + a, z = -2 + b;
            if (z >= 0)
                expected[z * 64 + x] = 255;
            x = 60 + a;
            z = 29 + b;
            if (x < 64)
                expected[z * 64 + x] = 255;
        }
    }
    // Counting the differences gives one failure instead of one for each wrong cell.
    int differences = 0;
    for (int i = 0; i < kPenaltyMapSize * kPenaltyMapSize; ++i)
        differences += ap.m_penaltyMap[i] != expected[i];
    EXPECT_EQ(differences, 0);
}

TEST_F(AreaPathTest, AnEscapeInsideAMarkedBlockPaysForEveryCellEnteredThere)
{
    ImperiumPlayer imperium;
    Vec3 towerPad{64.0f * 1024.0f, 0.0f, 64.0f * 1024.0f};   // penalty cell 32: block 29..35
    CitadelSite tower;
    tower.m_owner = &imperium;
    tower.m_padCount = 1;
    tower.m_padPoints = &towerPad;
    CitadelSite* sites[] = {&tower};
    gCitadelSites = sites;
    gCitadelSiteCount = 1;

    Route out;
    RunToEnd(ap.FindEscapeRoute(64, 64, 64, 64, 20.0f, &out, 0, -1, -1.0f, -1), &out);
    ExpectValidRoute(out);
    Cells cells = Walk(out);
    int inside = 0;
    // A penalty cell covers two area cells each way, so the block 29 to 35 is area cells 58 to 71.
    for (size_t i = 1; i < cells.size(); ++i)
        inside += cells[i].first >= 58 && cells[i].first < 72 && cells[i].second >= 58 && cells[i].second < 72;
    EXPECT_GT(inside, 0);
    EXPECT_EQ(out.m_penalty, 255 * inside);
    EXPECT_LT(out.m_heuristic, 1.0f);
    uint8_t lx, lz;
    out.LastCell(&lx, &lz);
    // The heuristic is the part of the 20 cells still to flee; below 1 it means the end is more
    // than 19 away.
    EXPECT_GE(std::hypot(lx - 64, lz - 64), 19.0);

    // A penalty bound drops every route that enters the block: nothing gets away, and the
    // answer is the best route pushed (a first diagonal step).
    RunToEnd(ap.FindEscapeRoute(64, 64, 64, 64, 20.0f, &out, 0, -1, -1.0f, 255), &out);
    EXPECT_EQ(ap.m_lastCandidate, -1);
    EXPECT_EQ(out.CellCount(), 2);
    EXPECT_GE(out.m_heuristic, 1.0f);

    // Allied with the owner: no threat.
    gAlliances[8 * 10 + 0] = 1;
    RunToEnd(ap.FindEscapeRoute(64, 64, 64, 64, 20.0f, &out, 0, -1, -1.0f, -1), &out);
    EXPECT_EQ(out.m_penalty, 0);
    EXPECT_EQ(ap.FindEscapeRoute(64, 64, 64, 64, 0.5f, &out, 0, -1, -1.0f, -1), 0);
    EXPECT_EQ(Walk(out), (Cells{{64, 64}}));
}

TEST_F(AreaPathTest, TheAreaGridBlocksEveryCellOverABlockedObstacleCell)
{
    ASSERT_EQ(AllocTerrainCells(), 1);
    // An area cell covers two obstacle cells each way, so obstacle cell (41, 60) falls in area
    // cell (20, 30), and (100, 100) in (50, 50).
    TerrainCellAt(41, 60).flags = kTerrainBlocked;
    TerrainCellAt(100, 100).flags = kTerrainDeep;
    EXPECT_EQ(ap.BuildAreaGrid(), 1);
    EXPECT_TRUE(ap.IsBaseBlocked(20, 30));
    EXPECT_TRUE(ap.IsBaseBlocked(50, 50));
    EXPECT_FALSE(ap.IsBaseBlocked(21, 30));
    EXPECT_FALSE(ap.IsBaseBlocked(20, 31));
    int blocked = 0;
    for (int z = 0; z < kAreaGrid; ++z)
        for (int x = 0; x < kAreaGrid; ++x)
            blocked += ap.IsBaseBlocked(x, z);
    EXPECT_EQ(blocked, 4 * 127 + 2);   // the map border and the two cells
    EXPECT_EQ(gCitadelMineMasks.m_count, 0);
    EXPECT_EQ(ap.GetSearchId(), 0);
    EXPECT_EQ(gLocalPathfinder.GetSearchId(), 0);
    FreeTerrain();
}

namespace {

// A one-cell-wide serpentine corridor of the area grid from (2, 2).
Cells AreaSerpentine()
{
    Cells corridor;
    // Rows lie at z 2, 4, 6 and 8 with blocked rows between them. At the turn from (100, 2) to
    // (101, 3) the side cell (100, 3) is blocked, so no corner can be cut and the only route is
    // the corridor cell by cell.
    for (int row = 0; row < 4; ++row) {
        int z = 2 + 2 * row;
        for (int i = 0; i < 100; ++i)
            corridor.push_back({row % 2 == 0 ? 2 + i : 101 - i, z});
        corridor.push_back({row % 2 == 0 ? 101 : 2, z + 1});
    }
    return corridor;
}

void OpenOnly(AreaPathfinder& ap, const Cells& open)
{
    memset(ap.m_baseGrid, 0xFF, sizeof ap.m_baseGrid);
    for (auto [x, z] : open)
        ap.SetBaseBlocked(x, z, false);
}

} // namespace

TEST_F(AreaPathTest, SearchesRunInSlicesOfOneHundredEightyOperations)
{
    Cells corridor = AreaSerpentine();
    struct Case {
        int steps, continuations;
    };
    // One corridor step takes two operations, so a slice covers 90 steps and the continuations are
    // steps / 90: 89 gives 0, 179 gives 1, 300 gives 3.
    for (Case c : {Case{89, 0}, Case{90, 1}, Case{179, 1}, Case{180, 2}, Case{300, 3}}) {
        Cells open(corridor.begin(), corridor.begin() + c.steps + 1);
        OpenOnly(ap, open);
        Route out;
        auto [gx, gz] = open.back();
        int id = ap.FindRoute(2, 2, uint8_t(gx), uint8_t(gz), &out, -1.0f);
        EXPECT_EQ(RunToEnd(id, &out), c.continuations) << c.steps;
        EXPECT_EQ(Walk(out), open);
    }
}

TEST_F(AreaPathTest, AnIdleSaveHoldsTheCountersAndBounds)
{
    Route out;
    // The goal is 20 away with a bound of 5, so the start fails at once: the pathfinder stays idle
    // but keeps the bound.
    ap.FindRoute(10, 10, 30, 10, &out, 5.0f);
    ap.m_searchCounter = 9;
    SaveBytes bytes = SavedBytes([&](SaveStream& s) { ap.Save(s); });
    // Five values, each a 4-byte tag and 4 bytes of data.
    EXPECT_EQ(bytes.size(), 5 * 8u);
    ap.Reset();
    ASSERT_EQ(LoadFrom(bytes, [&](SaveStream& s) { return ap.Load(s); }), 1);
    EXPECT_EQ(ap.m_searchCounter, 9);
    EXPECT_EQ(ap.m_costBound, 5.0f);
    EXPECT_EQ(SavedBytes([&](SaveStream& s) { ap.Save(s); }), bytes);
}

TEST_F(AreaPathTest, ASearchSavedHalfWayRoundTripsAndContinues)
{
    Cells corridor = AreaSerpentine();
    Cells open(corridor.begin(), corridor.begin() + 301);
    OpenOnly(ap, open);
    // Two stored candidates make the candidate part of the record non-empty.
    ap.AddCandidate(MakeRoute({{2, 2}, {3, 2}}));
    Route out;
    int id = ap.FindRoute(2, 2, uint8_t(open.back().first), uint8_t(open.back().second), &out, -1.0f);
    ASSERT_NE(id, 0);
    // The start dropped the candidate added before it, so these two are numbers 0 and 1, as the
    // last index after loading shows.
    ap.AddCandidate(MakeRoute({{5, 5}, {6, 6}}));
    ap.AddCandidate(MakeRoute({{7, 7}}));
    SaveBytes bytes = SavedBytes([&](SaveStream& s) { ap.Save(s); });

    ap.Reset();
    ASSERT_EQ(LoadFrom(bytes, [&](SaveStream& s) { return ap.Load(s); }), 1);
    EXPECT_EQ(ap.GetSearchId(), id);
    EXPECT_EQ(ap.m_lastCandidate, 1);
    EXPECT_EQ(SavedBytes([&](SaveStream& s) { ap.Save(s); }), bytes);
    EXPECT_EQ(Walk(*ap.m_candidates[1]), (Cells{{7, 7}}));   // (a walk moves the read index)

    ap.m_lastCandidate = -1;   // leave the stored routes out of the rest of the search
    // The pathfinder owns the loaded routes, so taking them out by hand means releasing them and
    // clearing their slots.
    ReleaseRoute(ap.m_candidates[0]);
    ReleaseRoute(ap.m_candidates[1]);
    ap.m_candidates[0] = ap.m_candidates[1] = nullptr;
    // 300 steps take three continuations without a save as well, so loading neither loses nor
    // repeats work.
    EXPECT_EQ(RunToEnd(id, &out), 3);
    EXPECT_EQ(Walk(out), open);
}

TEST_F(AreaPathTest, DamagedSavesAreRefused)
{
    Route out;
    ASSERT_NE(ap.FindRoute(10, 10, 100, 100, &out, -1.0f), 0);
    ap.AddCandidate(MakeRoute({{5, 5}, {6, 6}}));
    SaveBytes good = SavedBytes([&](SaveStream& s) { ap.Save(s); });
    // Loading the undamaged bytes first shows that the later refusals come from the damage. It
    // also leaves a search and a candidate in place, which the first refused load has to clear.
    ASSERT_EQ(LoadFrom(good, [&](SaveStream& s) { return ap.Load(s); }), 1);

    std::vector<std::pair<const char*, SaveBytes>> bad;
    SaveBytes b = good;
    // The trailing record: last candidate, threshold, one route (3 floats, 2 ints, one chunk).
    size_t candidateRecord = 3 * 8 + 2 * 8 + (5 + 5 + 4 + 64);
    // Counted back from the end: the candidate record, the threshold's 8 bytes and then the 4
    // bytes of the last index itself.
    size_t lastAt = good.size() - candidateRecord - 8 - 4;
    ASSERT_EQ(good[lastAt], 0);
    // 100 is one past the highest index, and -2 below is one under the -1 that means an empty
    // store.
    PutInt(b, lastAt, 100);
    bad.push_back({"last candidate 100", b});
    b = good;
    PutInt(b, lastAt, -2);
    bad.push_back({"last candidate -2", b});
    b = good;
    // The last 64 bytes are the chunk's cells; 128 is the first coordinate off the grid.
    b[good.size() - 64 + 1] = 128;   // the candidate's second cell
    bad.push_back({"candidate cell", b});
    b = good;
    b[ValueOffset(good, kSaveTagBytes, 1)] = 130;   // the first open route's start cell
    bad.push_back({"open cell", b});
    // The step is more than a 89th of the size, so there are at most 89 cuts, the first of them an
    // empty save.
    for (size_t cut = 0; cut < good.size(); cut += good.size() / 89 + 1)
        bad.push_back({"truncated", SaveBytes(good.begin(), good.begin() + long(cut))});

    for (auto& [what, bytes] : bad) {
        EXPECT_EQ(LoadFrom(bytes, [&](SaveStream& s) { return ap.Load(s); }), 0) << what << " " << bytes.size();
        EXPECT_EQ(ap.GetSearchId(), 0) << what;
        EXPECT_EQ(ap.m_lastCandidate, -1) << what;
        EXPECT_EQ(ap.m_search.OpenCount(), 0) << what;
    }
}
