// Routes, route chunks, the free lists and the best-first search core.
#include "world/paths/route.h"

#include "pathsupport.h"
#include "platform/newnew.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

void Fill(Route& route, const Cells& cells)
{
    for (auto [x, z] : cells)
        route.AppendCell(uint8_t(x), uint8_t(z), 1.0f, 0);
}

Cells Line(int n)
{
    Cells cells;
    for (int i = 0; i < n; ++i)
        cells.push_back({i, 255 - i});
    return cells;
}

std::vector<int> ChunkCounts(const Route& route)
{
    std::vector<int> counts;
    for (const RouteChunk* c = route.m_first; c; c = c->m_next)
        counts.push_back(c->m_count);
    return counts;
}

int FreeChunks()
{
    int n = 0;
    for (RouteChunk* c = gFreeRouteChunks; c; c = c->m_next)
        ++n;
    return n;
}

int FreeRoutes()
{
    int n = 0;
    for (Route* r = gFreeRoutes; r; r = r->m_next)
        ++n;
    return n;
}

std::vector<float> OpenEstimates(const RouteSearch& search)
{
    std::vector<float> e;
    for (int32_t n = search.FirstOpen(); n >= 0; n = search.NextOpen(n))
        e.push_back(search.Node(n).estimate);
    return e;
}

// The whole routes of the open list, head to tail.
std::vector<const Route*> OpenRoutes(const RouteSearch& search)
{
    std::vector<const Route*> routes;
    for (int32_t n = search.FirstOpen(); n >= 0; n = search.NextOpen(n))
        routes.push_back(search.Node(n).route);
    return routes;
}

} // namespace

TEST(RouteChunks, TheThirtyThirdCellOpensASecondChunk)
{
    Route route;
    Fill(route, Line(32));
    EXPECT_EQ(route.ChunkCount(), 1);
    EXPECT_EQ(route.m_first, route.m_last);
    route.AppendCell(7, 9, 1.41421f, 3);
    ASSERT_EQ(route.ChunkCount(), 2);
    EXPECT_EQ(route.m_last->m_prev, route.m_first);
    EXPECT_EQ(route.m_last->m_count, 1);
    EXPECT_EQ(route.m_last->m_x[0], 7);
    EXPECT_EQ(route.m_last->m_z[0], 9);
    EXPECT_FLOAT_EQ(route.m_cost, 32.0f + 1.41421f);
    EXPECT_EQ(route.m_penalty, 3);
}

TEST(RouteChunks, AppendingToNoChunkGivesAFreshUnlinkedChunkWithThatCell)
{
    RouteChunk* chunk = AppendRouteCell(nullptr, 4, 5);
    EXPECT_EQ(chunk->m_count, 1);
    EXPECT_EQ(chunk->m_readIndex, 0);
    EXPECT_EQ(chunk->m_x[0], 4);
    EXPECT_EQ(chunk->m_z[0], 5);
    EXPECT_EQ(chunk->m_next, nullptr);
    EXPECT_EQ(chunk->m_prev, nullptr);
    EXPECT_EQ(AppendRouteCell(chunk, 6, 7), chunk);
    EXPECT_EQ(chunk->m_count, 2);
    ReleaseRouteChunk(chunk);
}

TEST(RouteWalk, CrossesChunksAndEndsAtTheLastCell)
{
    for (int n : {0, 1, 31, 32, 33, 64, 70}) {
        Route route;
        Fill(route, Line(n));
        EXPECT_EQ(Walk(route), Line(n)) << n;
    }
}

TEST(RouteCopy, SeventyCellsIntoFiveChunksLeaveThreeAndReleaseTwo)
{
    Route source;
    Fill(source, Line(70));
    source.m_heuristic = 2.5f;
    source.m_estimate = 80.0f;
    source.m_penalty = 9;

    Route five;
    Fill(five, Line(150));
    ASSERT_EQ(five.ChunkCount(), 5);
    int freeBefore = FreeChunks();
    five.CopyFrom(source);
    EXPECT_EQ(ChunkCounts(five), (std::vector<int>{32, 32, 6}));
    EXPECT_EQ(FreeChunks(), freeBefore + 2);
    EXPECT_EQ(five.m_last->m_next, nullptr);
    EXPECT_EQ(Walk(five), Line(70));
    EXPECT_FLOAT_EQ(five.m_cost, 70.0f);
    EXPECT_FLOAT_EQ(five.m_heuristic, 2.5f);
    EXPECT_FLOAT_EQ(five.m_estimate, 80.0f);
    EXPECT_EQ(five.m_penalty, 9);

    Route one;
    one.AppendCell(1, 1, 1.0f, 0);
    one.CopyFrom(source);
    EXPECT_EQ(ChunkCounts(one), (std::vector<int>{32, 32, 6}));
    EXPECT_EQ(Walk(one), Line(70));
}

TEST(RouteCopy, ReversedFortyCellsGiveThirtyTwoAndEightFromTheLastCell)
{
    Route source;
    Fill(source, Line(40));
    Cells reversed = Line(40);
    std::reverse(reversed.begin(), reversed.end());

    for (int startCells : {0, 100}) {
        Route route;
        Fill(route, Line(startCells));
        route.CopyReversed(source);
        EXPECT_EQ(ChunkCounts(route), (std::vector<int>{32, 8})) << startCells;
        EXPECT_EQ(route.m_last->m_next, nullptr);
        EXPECT_EQ(Walk(route), reversed);
        EXPECT_FLOAT_EQ(route.m_cost, 40.0f);
    }
}

TEST(RouteSimplify, KeepsTheStartTheCornersAndTheEnd)
{
    struct Case {
        float radius;
        Cells in;
        Cells out;
    };
    const Case cases[] = {
        {0.0f, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 2}, {4, 3}}, {{0, 0}, {2, 0}, {4, 2}, {4, 3}}},
        {0.0f, {{5, 5}}, {{5, 5}, {5, 5}}},
        {0.0f, {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {2, 0}}},
        // Cells inside the radius are dropped; the last one inside is kept once passing it.
        {2.0f, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, {{0, 0}, {1, 0}, {4, 0}}},
        {2.0f, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}, {{0, 0}, {1, 0}, {2, 0}, {2, 2}}},
        // The second cell is already outside: the first cell is repeated.
        {0.5f, {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {0, 0}, {2, 0}}},
    };
    for (const Case& c : cases) {
        Route route;
        Fill(route, c.in);
        route.m_heuristic = 3.0f;
        route.m_estimate = 4.0f;
        route.m_penalty = 5;
        route.Simplify(c.radius);
        EXPECT_EQ(Walk(route), c.out) << "radius " << c.radius << " cells " << c.in.size();
        EXPECT_EQ(route.m_cost, 0.0f);
        EXPECT_EQ(route.m_heuristic, 0.0f);
        EXPECT_EQ(route.m_estimate, 0.0f);
        EXPECT_EQ(route.m_penalty, 0);
    }
}

TEST(RouteSimplify, ALongStraightRouteAcrossChunksKeepsItsEnds)
{
    Route route;
    for (int i = 0; i < 100; ++i)
        route.AppendCell(uint8_t(i), 7, 1.0f, 0);
    route.Simplify(0.0f);
    EXPECT_EQ(Walk(route), (Cells{{0, 7}, {99, 7}}));
    EXPECT_EQ(route.ChunkCount(), 1);
}

TEST(RoutePools, TakesAndReleasesThroughTheFreeLists)
{
    FreeRoutePools();
    ASSERT_EQ(gFreeRoutes, nullptr);
    ASSERT_EQ(gFreeRouteChunks, nullptr);

    InitRoutePools(3, 5);
    EXPECT_EQ(FreeRoutes(), 3);
    EXPECT_EQ(FreeChunks(), 2);   // each route took one chunk as its first

    Route* top = gFreeRoutes;
    Route* route = NewRoute(nullptr);
    EXPECT_EQ(route, top);
    EXPECT_EQ(route->m_next, nullptr);
    EXPECT_EQ(route->m_prev, nullptr);
    EXPECT_EQ(gFreeRoutes->m_prev, nullptr);
    EXPECT_EQ(FreeRoutes(), 2);
    Fill(*route, Line(70));
    EXPECT_EQ(FreeChunks(), 0);   // two chunks taken, none made

    Route* copy = NewRoute(route);
    EXPECT_EQ(Walk(*copy), Line(70));
    ReleaseRoute(route);
    EXPECT_EQ(gFreeRoutes, route);
    EXPECT_TRUE(route->IsEmpty());
    EXPECT_EQ(route->ChunkCount(), 1);
    EXPECT_EQ(route->m_cost, 0.0f);
    ReleaseRoute(copy);
    EXPECT_EQ(FreeRoutes(), 3);

    // Once pooling is off, releases delete instead.
    gRoutePooling = 0;
    Route* gone = NewRoute(nullptr);
    int chunksBefore = FreeChunks();
    ReleaseRoute(gone);
    EXPECT_EQ(FreeRoutes(), 2);
    EXPECT_EQ(FreeChunks(), chunksBefore);
    gRoutePooling = 1;

    FreeRoutePools();
    EXPECT_EQ(gFreeRoutes, nullptr);
    EXPECT_EQ(gFreeRouteChunks, nullptr);
}

TEST(RouteSearchCore, OpenListStaysInOrderWithTiesBeforeTheTail)
{
    // In budget mode with a budget of 1 a one-cell route's estimate is 1 + its penalty.
    RouteSearch search(0, 0, 0.0f);
    search.Begin(0, 0, 1.0f, 1);
    auto push = [&](int penalty) {
        Route* r = NewRoute(nullptr);
        r->AppendCell(3, 3, 0.0f, penalty);
        return search.PushOpen(r);
    };
    push(0);
    push(1);
    push(9);
    push(7);
    EXPECT_EQ(OpenEstimates(search), (std::vector<float>{1, 2, 8, 10}));
    push(-1);
    push(20);
    push(2);   // nearer the head: goes before the first estimate >= 3
    EXPECT_EQ(OpenEstimates(search), (std::vector<float>{0, 1, 2, 3, 8, 10, 21}));

    search.Begin(0, 0, 1.0f, 1);
    Route* a = push(4);
    Route* b = push(4);
    Route* c = push(4);
    // A tie goes directly before the tail.
    EXPECT_EQ(OpenRoutes(search), (std::vector<const Route*>{a, c, b}));
    EXPECT_EQ(search.PopHead(), a);
    ReleaseRoute(a);
    EXPECT_EQ(OpenRoutes(search), (std::vector<const Route*>{c, b}));
    EXPECT_EQ(search.OpenCount(), 2);
    search.FreeScratchRoute();
}

// The exit handler's release of a search: every block the search took from the memory pool
// (its nodes, estimate groups, whole routes and best route) goes back, the search stays
// usable, and a second release after use gives back as much again.
TEST(RouteSearchCore, FreeMemoryGivesTheSearchsBlocksBackToThePool)
{
    setenv("TESSAROK_POOL", "on", 1);
    ASSERT_NE(PoolInit(0x1200000), kPoolOff);
    gRoutePooling = 0;   // released routes are deleted, not kept on the free lists
    const size_t before = gPoolBytesInUse;
    RouteSearch search(0, 0, 0.0f);
    for (int round = 0; round < 2; ++round) {
        search.Begin(40, 40, 0.0f, 0);
        Route* start = NewRoute(nullptr);
        start->AppendCell(1, 1, 0.0f, 0);
        search.PushOpen(start);
        int32_t node = search.PushStartCell(2, 2);
        for (int i = 0; i < 3000; ++i)   // past the first node array and group table
            node = search.PushChild(node, uint8_t(3 + i % 200), uint8_t(3 + i / 200), 1.0f + float(i), i % 7);
        EXPECT_EQ(search.OpenCount(), 3002) << round;
        EXPECT_GT(gPoolBytesInUse, before) << round;
        search.FreeMemory();
        EXPECT_EQ(search.OpenCount(), 0) << round;
        EXPECT_EQ(gPoolBytesInUse, before) << round;
    }
    gRoutePooling = 1;
    PoolRelease();
    unsetenv("TESSAROK_POOL");
}

namespace {

// The open list as an ordered list of routes, placed as the search places them: before the
// head when smaller, after the tail when larger, otherwise scanned for from the nearer end.
void ModelPush(std::vector<Route*>& list, Route* route)
{
    float e = route->m_estimate;
    if (list.empty() || e < list.front()->m_estimate) {
        list.insert(list.begin(), route);
    } else if (list.back()->m_estimate < e) {
        list.push_back(route);
    } else if (e - list.front()->m_estimate < list.back()->m_estimate - e) {
        size_t at = 1;
        while (at < list.size() && list[at]->m_estimate < e)
            ++at;
        list.insert(list.begin() + long(at), route);
    } else {
        long at = long(list.size()) - 2;
        while (at >= 0 && list[size_t(at)]->m_estimate > e)
            --at;
        if (at < 0)
            at = long(list.size()) - 1;
        list.insert(list.begin() + at + 1, route);
    }
}

} // namespace

// Many equal estimates, estimates far above and below the rest, pops and removals: the open
// list keeps the order of the ordered list throughout.
TEST(RouteSearchCore, TiesAndFarEstimatesKeepTheOrderedListsOrder)
{
    // Budget mode with a budget of 1: a one-cell route's estimate is 1 + its penalty.
    const int32_t penalties[] = {0, 0, 0, 1, 1, 2, 7, 255, 256, 510, -3, 100000, 100001, -100000, 40, 41};
    RouteSearch search(0, 0, 0.0f);
    search.Begin(0, 0, 1.0f, 1);
    std::vector<Route*> model;
    uint32_t seed = 99;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int op = 0; op < 4000; ++op) {
        uint32_t what = next(20);
        if (what < 11 || model.empty()) {
            Route* r = NewRoute(nullptr);
            r->AppendCell(3, 3, 0.0f, penalties[next(sizeof penalties / sizeof penalties[0])]);
            search.PushOpen(r);
            ModelPush(model, r);
        } else if (what < 17) {
            Route* head = search.PopHead();
            ASSERT_EQ(head, model.front()) << op;
            model.erase(model.begin());
            ReleaseRoute(head);
        } else {
            size_t i = next(uint32_t(model.size()));
            Route* r = model[i];
            // A new total below the existing one drops it.
            ASSERT_EQ(search.RemoveIfWorse(r, float(r->m_penalty) - 1.0f, 0), 0) << op;
            model.erase(model.begin() + long(i));
        }
        ASSERT_EQ(OpenRoutes(search), std::vector<const Route*>(model.begin(), model.end())) << op;
    }
    search.Begin(0, 0, 0.0f, 0);
    EXPECT_EQ(search.OpenCount(), 0);
    search.FreeScratchRoute();
}

TEST(RouteSearchCore, HeuristicOfTheThreeModes)
{
    RouteSearch search(0, 0, 0.0f);
    Route route;
    route.AppendCell(10, 10, 0.0f, 0);
    route.AppendCell(13, 10, 3.0f, 0);

    search.Begin(13, 15, 20.0f, 0);   // escape: 5 from the point, 3 from its own start
    EXPECT_FLOAT_EQ(search.Heuristic(route), 20.0f);
    Route far;
    far.AppendCell(0, 0, 0.0f, 0);
    far.AppendCell(8, 0, 8.0f, 0);   // 8 from its start: no bonus
    search.Begin(8, 3, 20.0f, 0);
    EXPECT_FLOAT_EQ(search.Heuristic(far), 17.0f);

    search.Begin(10, 10, 7.5f, 1);   // budget
    EXPECT_FLOAT_EQ(search.Heuristic(route), 4.5f);

    search.Begin(16, 14, 0.0f, 0);   // distance to the goal
    EXPECT_FLOAT_EQ(search.Heuristic(route), 5.0f);
    search.FreeScratchRoute();
}

TEST(RouteSearchCore, BestRouteFollowsTheSmallestHeuristicThenTheSmallestTotal)
{
    RouteSearch search(0, 0, 0.0f);
    search.Begin(20, 0, 0.0f, 0);
    auto push = [&](int x, float cost, int penalty) {
        Route* r = NewRoute(nullptr);
        r->AppendCell(0, 0, 0.0f, 0);
        r->AppendCell(uint8_t(x), 0, cost, penalty);
        search.PushOpen(r);
    };
    push(10, 10.0f, 5);
    uint8_t x, z;
    search.m_best->LastCell(&x, &z);
    EXPECT_EQ(x, 10);
    push(5, 1.0f, 0);   // worse heuristic
    search.m_best->LastCell(&x, &z);
    EXPECT_EQ(x, 10);
    push(10, 9.0f, 5);   // same heuristic, smaller total
    EXPECT_FLOAT_EQ(search.m_best->m_cost, 9.0f);
    push(10, 9.0f, 5);   // equal total: kept
    push(12, 30.0f, 0);   // better heuristic
    search.m_best->LastCell(&x, &z);
    EXPECT_EQ(x, 12);
    EXPECT_FLOAT_EQ(search.m_best->m_heuristic, 8.0f);
    search.FreeScratchRoute();
}

TEST(RouteSearchCore, RemoveIfWorseKeepsAnEqualRouteAndDropsAWorseOne)
{
    RouteSearch search(0, 0, 0.0f);
    search.Begin(0, 0, 0.0f, 0);
    Route* existing = NewRoute(nullptr);
    existing->AppendCell(1, 1, 7.0f, 3);   // total 10
    search.PushOpen(existing);
    EXPECT_EQ(search.RemoveIfWorse(nullptr, 1.0f, 0), 0);
    EXPECT_EQ(search.RemoveIfWorse(existing, 10.0f, 0), 1);
    EXPECT_EQ(search.RemoveIfWorse(existing, 9.0f, 1), 1);
    EXPECT_EQ(search.OpenCount(), 1);
    EXPECT_EQ(search.RemoveIfWorse(existing, 9.5f, 0), 0);
    EXPECT_EQ(search.OpenCount(), 0);
    EXPECT_EQ(search.FirstOpen(), -1);
    search.FreeScratchRoute();
}

// A search over the whole 256 x 256 grid with its table of the open route at each cell.
struct GridSearch : CellRouteSearch<GridSearch, 256 * 256> {
    int CellIndex(int x, int z) const { return x * 256 + z; }
};

int WalkedOpen(const RouteSearch& search)
{
    int n = 0;
    for (int32_t node = search.FirstOpen(); node >= 0; node = search.NextOpen(node))
        ++n;
    return n;
}

// A better route to a cell drops the open one there; when its own push then finds no memory
// the cell is left with no open route, not one naming the dropped node, so that the next
// route to the cell is pushed as to a fresh cell.
TEST(RouteSearchCore, APushThatFindsNoMemoryLeavesItsCellWithoutAnOpenRoute)
{
    auto search = std::make_unique<GridSearch>();
    search->Begin(64, 64, 0.0f, 0);
    int32_t start = search->PushStart(0, 0);
    // Two routes of one estimate (4 from the goal at cost 10): the drop of one leaves their
    // estimate in the list, so the better route's estimate needs a place of its own.
    search->Extend(start, 60, 64, 10.0f, 0, 10.0f);
    search->Extend(start, 68, 64, 10.0f, 0, 10.0f);
    gPoolFailAfter = 0;
    // Routes of estimates far apart until the open list has no room for another estimate.
    bool full = false;
    for (int i = 0; i < 256 * 8 && !full; ++i) {
        int before = search->OpenCount();
        float cost = 1000.0f * float(i + 1);
        search->Extend(start, i % 256, 150 + i / 256, cost, 0, cost);
        full = search->OpenCount() == before;
        if (full) {
            EXPECT_EQ(search->Entry(i % 256, 150 + i / 256), -1);
        }
    }
    ASSERT_TRUE(full);
    int open = search->OpenCount();
    EXPECT_EQ(search->Extend(start, 60, 64, 1.0f, 0, 1.0f), 1);
    EXPECT_EQ(search->Entry(60, 64), -1);
    EXPECT_EQ(search->OpenCount(), open - 1);
    EXPECT_EQ(WalkedOpen(*search), open - 1);

    gPoolFailAfter = -1;
    EXPECT_EQ(search->Extend(start, 60, 64, 0.5f, 0, 0.5f), 1);
    int32_t pushed = search->Entry(60, 64);
    ASSERT_GE(pushed, 0);
    EXPECT_EQ(search->Node(pushed).cost, 0.5f);
    EXPECT_EQ(search->OpenCount(), open);
    EXPECT_EQ(WalkedOpen(*search), open);
    EXPECT_EQ(search->PopNode(), pushed);
    search->Begin(0, 0, 0.0f, 0);
    search->FreeScratchRoute();
}

TEST(RouteSearchCore, BeginReleasesTheOpenRoutesAndClearsTheBestRoute)
{
    RouteSearch search(0, 0, 0.0f);
    search.Begin(5, 5, 0.0f, 0);
    for (int i = 0; i < 4; ++i) {
        Route* r = NewRoute(nullptr);
        r->AppendCell(uint8_t(i), 0, 0.0f, 0);
        search.PushOpen(r);
    }
    int freeBefore = FreeRoutes();
    search.m_searchTag = 7;
    search.Begin(1, 2, 3.0f, 1);
    EXPECT_EQ(FreeRoutes(), freeBefore + 4);
    EXPECT_EQ(search.OpenCount(), 0);
    EXPECT_TRUE(search.m_best->IsEmpty());
    EXPECT_EQ(search.m_searchTag, 0);
    EXPECT_EQ(search.m_fleeDistance, -1.0f);
    EXPECT_EQ(search.m_budget, 3.0f);
    search.Begin(1, 2, 3.0f, 0);
    EXPECT_EQ(search.m_fleeDistance, 3.0f);
    EXPECT_EQ(search.m_budget, -1.0f);
    search.FreeScratchRoute();
    EXPECT_EQ(search.m_best, nullptr);
}

TEST(RouteSave, RecordRoundTripsByteForByte)
{
    Route route;
    Fill(route, Line(70));
    route.m_heuristic = 1.5f;
    route.m_estimate = 77.25f;
    route.m_penalty = 510;
    route.m_first->m_readIndex = 32;
    route.m_last->m_readIndex = 3;
    SaveBytes bytes = SavedBytes([&](SaveStream& s) { route.Save(s); });
    // Three floats, two ints, then per chunk two bytes and the 64 cell bytes.
    ASSERT_EQ(bytes.size(), 3 * 8 + 2 * 8 + 3 * (5 + 5 + 4 + 64u));
    EXPECT_EQ(bytes[ValueOffset(bytes, kSaveTagInt, 1)], 3);   // chunks
    size_t firstChunk = ValueOffset(bytes, kSaveTagByte, 0);
    EXPECT_EQ(bytes[firstChunk], 32);   // count, then read index
    EXPECT_EQ(bytes[firstChunk + 5], 32);
    size_t cells = ValueOffset(bytes, kSaveTagBytes, 0);
    EXPECT_EQ(bytes[cells + 1], 1);          // x[1]
    EXPECT_EQ(bytes[cells + 32 + 1], 254);   // z[1]

    Route loaded;
    Fill(loaded, Line(200));
    ASSERT_EQ(LoadFrom(bytes, [&](SaveStream& s) { return loaded.Load(s); }), 1);
    EXPECT_EQ(ChunkCounts(loaded), (std::vector<int>{32, 32, 6}));
    EXPECT_EQ(loaded.m_last->m_readIndex, 3);
    EXPECT_EQ(SavedBytes([&](SaveStream& s) { loaded.Save(s); }), bytes);
    EXPECT_EQ(Walk(loaded), Line(70));
}

TEST(RouteSave, DamagedRecordsAreRefusedAndLeaveAnEmptyRoute)
{
    Route route;
    Fill(route, Line(40));
    SaveBytes good = SavedBytes([&](SaveStream& s) { route.Save(s); });
    size_t chunksAt = ValueOffset(good, kSaveTagInt, 1);
    size_t countAt = ValueOffset(good, kSaveTagByte, 0);
    size_t readAt = ValueOffset(good, kSaveTagByte, 1);

    std::vector<std::pair<const char*, SaveBytes>> bad;
    for (int32_t chunks : {0, -1, kMaxRouteChunks + 1}) {
        SaveBytes b = good;
        PutInt(b, chunksAt, chunks);
        bad.push_back({"chunk count", b});
    }
    SaveBytes b = good;
    b[countAt] = 33;
    bad.push_back({"cell count 33", b});
    b = good;
    b[countAt] = 31;   // a partly filled chunk that is not the last
    bad.push_back({"short first chunk", b});
    b = good;
    b[readAt] = 200;
    bad.push_back({"read index", b});
    b = good;
    b[ValueOffset(good, kSaveTagByte, 2)] = 0;   // only an empty route has an empty chunk
    bad.push_back({"an empty last chunk after a full one", b});
    // A cost or penalty no route of the grid can gather (a penalty near the largest int
    // overflowed the sums of the search).
    for (float cost : {-1.0f, kMaxRouteCost * 2.0f}) {
        b = good;
        uint32_t bits;
        memcpy(&bits, &cost, 4);
        PutInt(b, ValueOffset(good, kSaveTagFloat, 0), int32_t(bits));
        bad.push_back({"cost", b});
    }
    for (int32_t penalty : {-5, kMaxRoutePenalty + 1, 0x7ffffff0}) {
        b = good;
        PutInt(b, ValueOffset(good, kSaveTagInt, 0), penalty);
        bad.push_back({"penalty", b});
    }
    for (size_t cut = 0; cut < good.size(); cut += 3)
        bad.push_back({"truncated", SaveBytes(good.begin(), good.begin() + long(cut))});

    for (auto& [what, bytes] : bad) {
        Route loaded;
        Fill(loaded, Line(5));
        EXPECT_EQ(LoadFrom(bytes, [&](SaveStream& s) { return loaded.Load(s); }), 0) << what << " " << bytes.size();
        EXPECT_TRUE(loaded.IsEmpty());
        EXPECT_EQ(loaded.ChunkCount(), 1);
    }
}

TEST(RouteSave, SearchRecordRoundTripsAndRepushesTheOpenRoutes)
{
    RouteSearch search(0, 0, 0.0f);
    search.Begin(30, 40, 0.0f, 0);
    for (int i = 0; i < 5; ++i) {
        Route* r = NewRoute(nullptr);
        r->AppendCell(uint8_t(10 + i), 40, 0.0f, 0);
        r->AppendCell(uint8_t(11 + i), 40, 1.0f, 2 * i);   // estimates 20 + i: no ties
        search.PushOpen(r);
    }
    search.m_searchTag = 77;
    SaveBytes bytes = SavedBytes([&](SaveStream& s) { search.Save(s); });

    RouteSearch loaded(9, 9, 0.0f);
    ASSERT_EQ(LoadFrom(bytes, [&](SaveStream& s) { return loaded.Load(s, 100); }), 1);
    EXPECT_EQ(loaded.m_goalX, 30);
    EXPECT_EQ(loaded.m_goalZ, 40);
    EXPECT_EQ(loaded.m_searchTag, 77);
    EXPECT_EQ(OpenEstimates(loaded), OpenEstimates(search));
    EXPECT_EQ(SavedBytes([&](SaveStream& s) { loaded.Save(s); }), bytes);

    EXPECT_EQ(LoadFrom(bytes, [&](SaveStream& s) { return loaded.Load(s, 4); }), 0);
    EXPECT_EQ(loaded.OpenCount(), 0);
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        SaveBytes shortBytes(bytes.begin(), bytes.begin() + long(cut));
        EXPECT_EQ(LoadFrom(shortBytes, [&](SaveStream& s) { return loaded.Load(s, 100); }), 0) << cut;
        EXPECT_EQ(loaded.OpenCount(), 0);
    }
    search.FreeScratchRoute();
    loaded.FreeScratchRoute();
}

TEST(RouteSave, AnOpenRouteWhoseCostIsNoNumberIsRefused)
{
    RouteSearch search(0, 0, 0.0f);
    search.Begin(1, 1, 0.0f, 0);
    Route* r = NewRoute(nullptr);
    r->AppendCell(4, 4, 0.0f, 0);
    search.PushOpen(r);
    SaveBytes good = SavedBytes([&](SaveStream& s) { search.Save(s); });
    RouteSearch loaded(0, 0, 0.0f);
    ASSERT_EQ(LoadFrom(good, [&](SaveStream& s) { return loaded.Load(s, 10); }), 1);
    // The open route's cost: the sixth float (after the flee distance, the budget and the
    // best route's three).
    for (float cost : {NAN, INFINITY, -INFINITY}) {
        SaveBytes bad = good;
        uint32_t bits;
        memcpy(&bits, &cost, sizeof bits);
        PutInt(bad, ValueOffset(bad, kSaveTagFloat, 5), int32_t(bits));
        EXPECT_EQ(LoadFrom(bad, [&](SaveStream& s) { return loaded.Load(s, 10); }), 0) << cost;
        EXPECT_EQ(loaded.OpenCount(), 0);
    }
    search.FreeScratchRoute();
    loaded.FreeScratchRoute();
}

TEST(RouteSave, AnOpenRouteWithoutCellsIsRefused)
{
    RouteSearch search(0, 0, 0.0f);
    search.Begin(1, 1, 0.0f, 0);
    Route empty;
    SaveBytes bytes = SavedBytes([&](SaveStream& s) {
        search.Save(s);
    });
    // Replace the open count 0 by 1 and append an empty route record.
    PutInt(bytes, bytes.size() - 4, 1);
    SaveBytes route = SavedBytes([&](SaveStream& s) { empty.Save(s); });
    bytes.insert(bytes.end(), route.begin(), route.end());
    RouteSearch loaded(0, 0, 0.0f);
    EXPECT_EQ(LoadFrom(bytes, [&](SaveStream& s) { return loaded.Load(s, 10); }), 0);
    search.FreeScratchRoute();
    loaded.FreeScratchRoute();
}
