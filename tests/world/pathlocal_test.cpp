// The local pathfinder, the obstacle map and the slope rule, on small synthetic terrains.
#include "platform/newnew.h"
#include "render/terrain.h"
#include "world/paths/localpath.h"

#include "pathsupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

Cells Serpentine()
{
    Cells corridor;
    for (int row = 0; row < 4; ++row) {
        int z = 2 + 2 * row;
        for (int i = 0; i < 60; ++i)
            corridor.push_back({row % 2 == 0 ? 2 + i : 61 - i, z});
        corridor.push_back({row % 2 == 0 ? 61 : 2, z + 1});
    }
    return corridor;
}

class LocalPathTest : public testing::Test {
protected:
    LocalPathfinder& lp = gLocalPathfinder;

    void SetUp() override
    {
        ASSERT_EQ(AllocTerrainCells(), 1);
        lp.Reset();
        memset(lp.m_obstacleMap, 0, sizeof lp.m_obstacleMap);
    }
    void TearDown() override { FreeTerrain(); }

    void Block(int x, int z) { lp.SetBlocked(x, z, true); }
    void BlockAllBut(const Cells& open)
    {
        memset(lp.m_obstacleMap, 0xFF, sizeof lp.m_obstacleMap);
        for (auto [x, z] : open)
            lp.SetBlocked(x, z, false);
    }

    // Runs a search to its end; returns the number of RunSearch calls it took after the start.
    int RunToEnd(uint8_t sx, uint8_t sz, uint8_t gx, uint8_t gz, Route* out, float maxCost = -1.0f)
    {
        int id = lp.FindCellPath(sx, sz, gx, gz, out, maxCost);
        int calls = 0;
        while (id != 0) {
            EXPECT_EQ(lp.GetSearchId(), id);
            id = lp.RunSearch(id, out);
            ++calls;
            if (calls > 1000)
                break;
        }
        EXPECT_EQ(lp.GetSearchId(), 0);
        return calls;
    }

    // Steps are to one of the eight neighbours, on free cells, with the cost they add up to.
    void ExpectValidRoute(Route& route, int sx, int sz, int gx, int gz)
    {
        Cells cells = Walk(route);
        ASSERT_FALSE(cells.empty());
        EXPECT_EQ(cells.front(), std::make_pair(sx, sz));
        EXPECT_EQ(cells.back(), std::make_pair(gx, gz));
        float cost = 0.0f;
        for (size_t i = 1; i < cells.size(); ++i) {
            int dx = cells[i].first - cells[i - 1].first;
            int dz = cells[i].second - cells[i - 1].second;
            ASSERT_TRUE(std::abs(dx) <= 1 && std::abs(dz) <= 1 && (dx || dz));
            EXPECT_FALSE(lp.IsBlocked(cells[i].first, cells[i].second));
            cost += (dx && dz) ? 1.41421f : 1.0f;
        }
        EXPECT_FLOAT_EQ(route.m_cost, cost);
        EXPECT_LT(route.m_heuristic, 1.0f);
    }
};

} // namespace

TEST(SlopeRule, LimitsAlongAnEdgeAndAlongADiagonal)
{
    EXPECT_FLOAT_EQ(gMaxStraightRise, 731.21179f);
    EXPECT_NEAR(gMaxDiagonalRise, 1034.087f, 0.001f);

    ASSERT_EQ(AllocTerrainCells(), 1);
    struct Case {
        int x2, z2, rise, climbable;
    };
    const Case cases[] = {
        {11, 10, 731, 1}, {11, 10, 732, 0}, {10, 11, 731, 1}, {10, 11, 732, 0},
        {11, 10, -732, 0}, {11, 11, 1034, 1}, {11, 11, 1035, 0}, {9, 11, 1034, 1},
        {9, 11, -1035, 0},
    };
    for (const Case& c : cases) {
        TerrainCellAt(10, 10).height = 2000;
        TerrainCellAt(c.x2, c.z2).height = int16_t(2000 + c.rise);
        EXPECT_EQ(IsStepClimbable(10, 10, c.x2, c.z2), c.climbable) << c.x2 << "," << c.z2 << " " << c.rise;
        TerrainCellAt(c.x2, c.z2).height = 0;
    }
    // A vertex outside the map never fails the rule.
    TerrainCellAt(255, 10).height = 30000;
    EXPECT_EQ(IsStepClimbable(255, 10, 256, 10), 1);
    EXPECT_EQ(IsStepClimbable(-1, 0, 0, 0), 1);
    FreeTerrain();
}

TEST_F(LocalPathTest, ObstacleMapFromFlagsSlopesAndTheBorder)
{
    // Cell (20, 20): corners 0, 731, 0, 0 along the edges is climbable; 732 is not.
    TerrainCellAt(21, 20).height = 731;
    // Cell (40, 40): corners 0, 600, 600, 1034 keeps every edge and the diagonal within limits.
    TerrainCellAt(41, 40).height = 600;
    TerrainCellAt(40, 41).height = 600;
    TerrainCellAt(41, 41).height = 1034;
    // Cell (60, 60): the same with 1035 across the diagonal.
    TerrainCellAt(61, 60).height = 600;
    TerrainCellAt(60, 61).height = 600;
    TerrainCellAt(61, 61).height = 1035;
    const uint8_t flags[] = {0x02, 0x04, 0x10, 0x40, 0x01, 0x20, 0x08, 0x80};
    for (int i = 0; i < 8; ++i)
        TerrainCellAt(100 + i, 100).flags = flags[i];
    lp.BuildBlockMap();

    EXPECT_FALSE(lp.IsBlocked(20, 20));
    EXPECT_FALSE(lp.IsBlocked(40, 40));
    EXPECT_TRUE(lp.IsBlocked(60, 60));
    const bool blocked[] = {true, true, true, true, false, false, false, false};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(lp.IsBlocked(100 + i, 100), blocked[i]) << std::hex << int(flags[i]);

    TerrainCellAt(21, 20).height = 732;
    lp.BuildBlockMap();
    EXPECT_TRUE(lp.IsBlocked(20, 20));
    EXPECT_TRUE(lp.IsBlocked(21, 20));   // the cell to the right shares the edge to (21, 21)

    for (int i = 0; i < 256; ++i) {
        EXPECT_TRUE(lp.IsBlocked(i, 0));
        EXPECT_TRUE(lp.IsBlocked(i, 255));
        EXPECT_TRUE(lp.IsBlocked(0, i));
        EXPECT_TRUE(lp.IsBlocked(255, i));
    }
    EXPECT_FALSE(lp.IsBlocked(1, 1));
    EXPECT_FALSE(lp.IsBlocked(254, 254));
    EXPECT_EQ(IsObstacleCell(0, 5), 1);
    EXPECT_EQ(IsObstacleCell(5, 5), 0);
    EXPECT_EQ(IsObstacleCell(-1, 5), 1);
    EXPECT_EQ(IsObstacleCell(5, 256), 1);
}

// A cell is tested over six pairs of its corners: its four edges and its two diagonals.
// Each case makes one pair alone too steep (the other five stay within their limits), so
// each pair must block the cell by itself.
TEST_F(LocalPathTest, EachOfTheSixCornerPairsOfACellBlocksItAlone)
{
    struct Case {
        const char* pair;
        int16_t h00, h10, h01, h11;   // corners (x, z), (x + 1, z), (x, z + 1), (x + 1, z + 1)
    };
    const Case cases[] = {
        {"(x, z) to (x + 1, z)", 0, 740, 370, 370},
        {"(x, z) to (x, z + 1)", 0, 370, 740, 370},
        {"(x, z) to (x + 1, z + 1)", 0, 520, 520, 1040},
        {"(x, z + 1) to (x + 1, z)", 520, 1040, 0, 520},
        {"(x, z + 1) to (x + 1, z + 1)", 370, 370, 0, 740},
        {"(x + 1, z + 1) to (x + 1, z)", 370, 0, 370, 740},
    };
    for (int i = 0; i < 6; ++i) {
        const Case& c = cases[i];
        int x = 30 + 10 * i, z = 30;
        TerrainCellAt(x, z).height = c.h00;
        TerrainCellAt(x + 1, z).height = c.h10;
        TerrainCellAt(x, z + 1).height = c.h01;
        TerrainCellAt(x + 1, z + 1).height = c.h11;
    }
    lp.BuildBlockMap();
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(lp.IsBlocked(30 + 10 * i, 30)) << cases[i].pair;
    // The same corners 10 units lower on the steep side are climbable on every pair.
    for (int i = 0; i < 6; ++i) {
        const Case& c = cases[i];
        int x = 30 + 10 * i, z = 30;
        int16_t most = std::max({c.h00, c.h10, c.h01, c.h11});
        for (auto [cx, cz] : Cells{{x, z}, {x + 1, z}, {x, z + 1}, {x + 1, z + 1}})
            if (TerrainCellAt(cx, cz).height == most)
                TerrainCellAt(cx, cz).height = int16_t(most - (most == 740 ? 10 : 7));
    }
    lp.BuildBlockMap();
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(lp.IsBlocked(30 + 10 * i, 30)) << cases[i].pair;
}

TEST_F(LocalPathTest, WindowSitsBetweenStartAndGoalAndIsClamped)
{
    struct Case {
        int x1, z1, x2, z2, x0, z0;
    };
    const Case cases[] = {
        {10, 10, 20, 12, 0, 0},
        {250, 250, 240, 240, 192, 192},
        {100, 100, 101, 100, 69, 68},   // an odd sum rounds up
        {150, 60, 191, 61, 139, 29},
        {223, 223, 223, 223, 191, 191},   // 191 + 64 does not pass 255
        {224, 225, 224, 224, 192, 192},
    };
    for (const Case& c : cases) {
        lp.SetWindow(uint8_t(c.x1), uint8_t(c.z1), uint8_t(c.x2), uint8_t(c.z2));
        EXPECT_EQ(lp.m_windowX0, c.x0) << c.x1 << "," << c.z1;
        EXPECT_EQ(lp.m_windowZ0, c.z0) << c.x1 << "," << c.z1;
        EXPECT_EQ(lp.m_windowX1, c.x0 + 64);
        EXPECT_EQ(lp.m_windowZ1, c.z0 + 64);
    }
}

TEST_F(LocalPathTest, GoalsSixtyFourCellsAwayFailAtOnce)
{
    Route out;
    out.AppendCell(1, 1, 1.0f, 0);
    EXPECT_EQ(lp.FindCellPath(10, 10, 74, 10, &out, -1.0f), 0);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(out.m_heuristic, 65.0f);
    EXPECT_EQ(out.m_cost, 0.0f);
    EXPECT_EQ(lp.GetSearchId(), 0);
    EXPECT_EQ(lp.FindCellPath(10, 80, 10, 16, &out, -1.0f), 0);
    EXPECT_EQ(out.m_heuristic, 65.0f);
    // 63 apart is still searched.
    RunToEnd(10, 10, 73, 10, &out);
    ExpectValidRoute(out, 10, 10, 73, 10);
    EXPECT_FLOAT_EQ(out.m_cost, 63.0f);
}

TEST_F(LocalPathTest, StartEqualToGoalGivesTheOneCellRoute)
{
    Route out;
    EXPECT_EQ(lp.FindCellPath(30, 40, 30, 40, &out, -1.0f), 0);
    EXPECT_EQ(Walk(out), (Cells{{30, 40}}));
    EXPECT_EQ(out.m_heuristic, 0.0f);
    EXPECT_EQ(lp.GetSearchId(), 0);
}

TEST_F(LocalPathTest, FindsAWayAroundAWall)
{
    for (int z = 20; z <= 40; ++z)
        Block(30, z);
    Route out;
    RunToEnd(25, 30, 35, 30, &out);
    ExpectValidRoute(out, 25, 30, 35, 30);
    Cells cells = Walk(out);
    bool aroundTheEnd = false;
    for (auto [x, z] : cells)
        aroundTheEnd |= x == 30 && (z == 19 || z == 41);
    EXPECT_TRUE(aroundTheEnd);

    // World positions become cells by truncation and a shift by 9.
    Route viaWorld;
    int id = lp.FindPath(25.0f * 512 + 511.9f, 30.0f * 512, 35.0f * 512 + 3.0f, 30.0f * 512 + 100.0f,
                         &viaWorld, -1.0f);
    while (id)
        id = lp.RunSearch(id, &viaWorld);
    EXPECT_EQ(Walk(viaWorld), cells);
}

TEST_F(LocalPathTest, ADiagonalStepNeedsBothSideCellsFree)
{
    Route out;
    RunToEnd(10, 10, 11, 11, &out);
    EXPECT_EQ(Walk(out), (Cells{{10, 10}, {11, 11}}));
    EXPECT_FLOAT_EQ(out.m_cost, 1.41421f);

    for (auto side : {std::make_pair(11, 10), std::make_pair(10, 11)}) {
        memset(lp.m_obstacleMap, 0, sizeof lp.m_obstacleMap);
        Block(side.first, side.second);
        RunToEnd(10, 10, 11, 11, &out);
        Cells cells = Walk(out);
        ASSERT_EQ(cells.size(), 3u) << side.first << "," << side.second;
        EXPECT_EQ(cells.back(), std::make_pair(11, 11));
        EXPECT_NE(cells[1], side);
        EXPECT_FLOAT_EQ(out.m_cost, 2.0f);
    }
}

// The eight steps at once give what CanStep gives step by step: inside the window and along
// its edges, and from cells outside it (where a reachability test has moved the window).
TEST_F(LocalPathTest, OpenStepsAgreeWithCanStep)
{
    uint32_t seed = 7;
    for (uint8_t& byte : lp.m_workingMap) {
        seed = seed * 1103515245u + 12345u;
        byte = uint8_t(seed >> 16) & uint8_t(seed >> 24);
    }
    for (auto [x0, z0] : {std::make_pair(0, 0), std::make_pair(192, 192), std::make_pair(70, 100)}) {
        lp.m_windowX0 = x0;
        lp.m_windowZ0 = z0;
        lp.m_windowX1 = x0 + 64;
        lp.m_windowZ1 = z0 + 64;
        for (int z = std::max(0, z0 - 3); z < std::min(256, z0 + 67); ++z) {
            for (int x = std::max(0, x0 - 3); x < std::min(256, x0 + 67); ++x) {
                unsigned steps = lp.OpenSteps(x, z);
                for (int i = 0; i < 8; ++i)
                    ASSERT_EQ((steps >> i) & 1, unsigned(lp.CanStep(x, z, kSearchSteps[i].dx, kSearchSteps[i].dz)))
                        << x << "," << z << " step " << i;
            }
        }
    }
}

// Once the pools have grown for a search, the same search again allocates nothing.
TEST_F(LocalPathTest, AWarmSearchTakesNoMemory)
{
    for (int z = 100; z < 150; ++z)
        Block(120, z);
    Route out;
    for (int pass = 0; pass < 2; ++pass) {
        size_t before = gPoolBytesInUse + gHeapBytesInUse;
        int id = lp.FindCellPath(110, 125, 140, 126, &out, -1.0f);
        while (id) {
            id = lp.RunSearch(id, &out);
            if (pass == 1) {
                ASSERT_EQ(gPoolBytesInUse + gHeapBytesInUse, before);
            }
        }
        EXPECT_LT(out.m_heuristic, 1.0f);
    }
}

TEST_F(LocalPathTest, AnEnclosedGoalGivesTheRouteThatCameNearest)
{
    // The goal (40, 40) sits inside a closed ring of blocked cells of radius 2.
    for (int i = -2; i <= 2; ++i) {
        Block(40 + i, 38);
        Block(40 + i, 42);
        Block(38, 40 + i);
        Block(42, 40 + i);
    }
    Route out;
    RunToEnd(30, 40, 40, 40, &out);
    Cells cells = Walk(out);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front(), std::make_pair(30, 40));
    EXPECT_EQ(cells.back(), std::make_pair(37, 40));
    EXPECT_FLOAT_EQ(out.m_heuristic, 3.0f);
}

TEST_F(LocalPathTest, ACostBoundGivesTheSearchUp)
{
    Route out;
    RunToEnd(10, 10, 30, 10, &out, 10.0f);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(out.m_heuristic, 65.0f);
    RunToEnd(10, 10, 30, 10, &out, 25.0f);
    ExpectValidRoute(out, 10, 10, 30, 10);
}

// A one-cell-wide serpentine corridor from (2, 2) inside the window at (0, 0): each
// expansion pushes exactly one route, so a call of 180 operations expands 90 cells.
TEST_F(LocalPathTest, SearchesRunInSlicesOfOneHundredEightyOperations)
{
    Cells corridor = Serpentine();
    struct Case {
        int steps, continuations;
    };
    for (Case c : {Case{89, 0}, Case{90, 1}, Case{179, 1}, Case{180, 2}, Case{200, 2}}) {
        Cells open(corridor.begin(), corridor.begin() + c.steps + 1);
        BlockAllBut(open);
        Route out;
        auto [gx, gz] = open.back();
        EXPECT_EQ(RunToEnd(2, 2, uint8_t(gx), uint8_t(gz), &out), c.continuations) << c.steps;
        EXPECT_EQ(Walk(out), open);
    }
}

TEST_F(LocalPathTest, ANewSearchIdComesFromTheCounter)
{
    BlockAllBut({});
    Route out;
    for (int i = 0; i < 40; ++i)
        lp.SetBlocked(5 + i, 5, false);
    int first = lp.FindCellPath(5, 5, 44, 5, &out, -1.0f);
    EXPECT_EQ(first, 0);   // 39 steps end in the first slice
    memset(lp.m_obstacleMap, 0, sizeof lp.m_obstacleMap);
    int id = lp.FindCellPath(5, 5, 60, 60, &out, -1.0f);
    ASSERT_NE(id, 0);
    EXPECT_EQ(id, lp.m_searchCounter);
    int next = lp.FindCellPath(5, 5, 60, 60, &out, -1.0f);
    EXPECT_EQ(next, id + 1);   // the new start replaces the running search
    lp.Reset();
    EXPECT_EQ(lp.GetSearchId(), 0);
    EXPECT_EQ(lp.m_searchCounter, 1);
    EXPECT_EQ(lp.m_search.OpenCount(), 0);
}

TEST_F(LocalPathTest, ReachabilityCountsABlockedGoalBesideAReachedCell)
{
    // A building's cell: blocked itself, reached from a free cell beside it.
    Block(50, 50);
    EXPECT_EQ(lp.IsReachable(40, 50, 50, 50), 1);
    EXPECT_EQ(lp.m_reachGoalX, 50);
    EXPECT_EQ(lp.m_reachGoalZ, 50);

    // Walled in: neither the goal nor a cell beside it can be reached.
    for (int i = -3; i <= 3; ++i) {
        Block(50 + i, 47);
        Block(50 + i, 53);
        Block(47, 50 + i);
        Block(53, 50 + i);
    }
    EXPECT_EQ(lp.IsReachable(40, 50, 50, 50), 0);
    EXPECT_EQ(lp.IsReachable(40, 50, 30, 30), 1);

    // Start equal to goal: reached through a free neighbour, not by itself.
    EXPECT_EQ(lp.IsReachable(20, 20, 20, 20), 1);
    Block(21, 20);
    Block(19, 20);
    Block(20, 21);
    Block(20, 19);
    EXPECT_EQ(lp.IsReachable(20, 20, 20, 20), 0);
}

TEST_F(LocalPathTest, ReachabilityFloodsAWholeOpenWindow)
{
    // The worst case for the pending-cell stack: an empty window flooded to its last cell.
    EXPECT_EQ(lp.IsReachable(0, 0, 63, 63), 1);
    Block(62, 63);
    Block(63, 62);
    EXPECT_EQ(lp.IsReachable(0, 0, 63, 63), 0);
    EXPECT_EQ(lp.IsReachable(63, 0, 0, 63), 1);
}

TEST_F(LocalPathTest, AnIdlePathfinderSavesItsCountersAndWindow)
{
    lp.IsReachable(100, 100, 120, 90);
    lp.m_searchCounter = 17;
    lp.m_costBound = 12.5f;
    SaveBytes bytes = SavedBytes([&](SaveStream& s) { lp.Save(s); });
    EXPECT_EQ(bytes.size(), 7 * 8 + 8u);
    lp.Reset();
    ASSERT_EQ(LoadFrom(bytes, [&](SaveStream& s) { return lp.Load(s); }), 1);
    EXPECT_EQ(lp.m_searchCounter, 17);
    EXPECT_EQ(lp.m_windowX0, 78);
    EXPECT_EQ(lp.m_windowZ1, 95 - 32 + 64);
    EXPECT_EQ(lp.m_costBound, 12.5f);
    EXPECT_EQ(SavedBytes([&](SaveStream& s) { lp.Save(s); }), bytes);

    // The state right after a reset (all windows 0) loads too.
    lp.Reset();
    SaveBytes reset = SavedBytes([&](SaveStream& s) { lp.Save(s); });
    EXPECT_EQ(LoadFrom(reset, [&](SaveStream& s) { return lp.Load(s); }), 1);
}

TEST_F(LocalPathTest, ASearchSavedHalfWayContinuesAfterLoading)
{
    Cells corridor = Serpentine();
    Cells open(corridor.begin(), corridor.begin() + 201);
    BlockAllBut(open);
    Route out;
    int id = lp.FindCellPath(2, 2, uint8_t(open.back().first), uint8_t(open.back().second), &out, -1.0f);
    ASSERT_NE(id, 0);
    SaveBytes bytes = SavedBytes([&](SaveStream& s) { lp.Save(s); });

    lp.Reset();
    lp.IsReachable(200, 200, 210, 210);   // nothing of this survives the load
    ASSERT_EQ(LoadFrom(bytes, [&](SaveStream& s) { return lp.Load(s); }), 1);
    EXPECT_EQ(lp.GetSearchId(), id);
    EXPECT_EQ(SavedBytes([&](SaveStream& s) { lp.Save(s); }), bytes);
    int calls = 0;
    while (id) {
        id = lp.RunSearch(id, &out);
        ++calls;
    }
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Walk(out), open);
}

TEST_F(LocalPathTest, DamagedSavesAreRefused)
{
    Route out;
    int id = lp.FindCellPath(10, 10, 60, 60, &out, -1.0f);
    ASSERT_NE(id, 0);
    SaveBytes good = SavedBytes([&](SaveStream& s) { lp.Save(s); });
    ASSERT_EQ(LoadFrom(good, [&](SaveStream& s) { return lp.Load(s); }), 1);

    std::vector<std::pair<const char*, SaveBytes>> bad;
    auto withInt = [&](const char* what, int n, int32_t value) {
        SaveBytes b = good;
        PutInt(b, ValueOffset(b, kSaveTagInt, n), value);
        bad.push_back({what, b});
    };
    withInt("window x 193", 3, 193);
    withInt("window z -1", 4, -1);
    withInt("window z end", 5, 100);
    withInt("window x end", 6, 0);
    SaveBytes b = good;
    PutInt(b, b.size() - 4 - 8 * 3, 250);   // the search's own window
    bad.push_back({"search window", b});
    b = good;
    PutInt(b, b.size() - 4, 7);
    bad.push_back({"search window end", b});
    // The start cell of the first open route far outside the window.
    b = good;
    ASSERT_EQ(lp.m_search.m_best->ChunkCount(), 1);
    size_t cells = ValueOffset(b, kSaveTagBytes, 2);   // map, best route, first open route
    b[cells] = 200;
    bad.push_back({"open cell", b});
    for (size_t cut = 0; cut < good.size(); cut += good.size() / 97 + 1)
        bad.push_back({"truncated", SaveBytes(good.begin(), good.begin() + long(cut))});

    for (auto& [what, bytes] : bad) {
        EXPECT_EQ(LoadFrom(bytes, [&](SaveStream& s) { return lp.Load(s); }), 0) << what << " " << bytes.size();
        EXPECT_EQ(lp.GetSearchId(), 0) << what;
        EXPECT_EQ(lp.m_search.OpenCount(), 0) << what;
        EXPECT_EQ(lp.m_searchCounter, 1) << what;
    }
}
