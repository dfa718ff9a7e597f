// The Imperium's planner over a fake sliced pathfinder and sites laid out by the tests: the
// split by owner and its 320-tick turn, candidate scores and their order, the traces (a
// route's end, a busy pathfinder, the 100-slice limit), the failed target's factor, the
// search over every own tower with an origin lost on the way, and the saved record.
#include "planner_fixture.h"

#include "platform/savestream.h"
#include "support/savedgame.h"

#include <functional>
#include <string>

namespace {

// Checks how the planner picks a target and a route by calling it slice by slice and reading its
// members between calls. A test lays out sites, gives the fake pathfinder a slice count and a cost
// for each route it needs, and hands the planner its candidates. Search then works from one given
// point, and Step from the own towers in turn. Both return 1 while work is left and 0 at the end,
// so the target and route may still change until then. Refresh has to run before the planner sees
// a site's new owner.
constexpr int kImperium = kImperiumSlot;

// Adds nothing to the fixture; it names the suite and is the base that StepTest extends with its
// own sites.
class PlannerTest : public PlannerWorld {};

// The three arrays run parallel to the site table: site i stands at entry i of the one array that
// matches its owner, and the other two hold null there. Code that walks them must expect the gaps.
TEST_F(PlannerTest, RefreshSplitsTheSitesByOwnerAndWaitsItsTurnUnlessForced)
{
    CitadelSite* own = Site(10000, 10000, 1, kImperium);
    CitadelSite* free = Site(20000, 10000);
    CitadelSite* enemy = Site(30000, 10000, 1, 0);
    // The rebels have no array of their own, so this site raises the enemy total to 2.
    CitadelSite* rebel = Site(40000, 10000, 1, kRebelSlot);
    ImperiumPlanner planner;
    planner.Allocate();
    ASSERT_EQ(planner.SiteCount(), 4);
    gGameTick = 1000;
    planner.Refresh(false);
    const CitadelSite* expectOwn[] = {own, nullptr, nullptr, nullptr};
    const CitadelSite* expectFree[] = {nullptr, free, nullptr, nullptr};
    const CitadelSite* expectEnemy[] = {nullptr, nullptr, enemy, rebel};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(planner.m_pOwnSites[i], expectOwn[i]) << i;
        EXPECT_EQ(planner.m_pFreeSites[i], expectFree[i]) << i;
        EXPECT_EQ(planner.m_pEnemySites[i], expectEnemy[i]) << i;
    }
    EXPECT_EQ(planner.m_nOwnTotal, 1);
    EXPECT_EQ(planner.m_nFreeTotal, 1);
    EXPECT_EQ(planner.m_nEnemyTotal, 2);
    // The next turn is counted from the tick of the refresh: 1000 + 320.
    EXPECT_EQ(planner.m_nNextRefreshTick, 1320);

    // The Imperium takes the free site: an unforced refresh sees it at tick 1320, not before.
    free->m_owner = gPlayers[kImperium];
    // One tick short of the turn. The site already has its new owner, but the arrays still show
    // the split made at tick 1000.
    gGameTick = 1319;
    planner.Refresh(false);
    EXPECT_EQ(planner.m_pFreeSites[1], free);
    EXPECT_EQ(planner.m_nOwnTotal, 1);
    // The turn falls due on the stored tick itself, not on the one after it.
    gGameTick = 1320;
    planner.Refresh(false);
    EXPECT_EQ(planner.m_pOwnSites[1], free);
    EXPECT_EQ(planner.m_pFreeSites[1], nullptr);
    EXPECT_EQ(planner.m_nOwnTotal, 2);
    EXPECT_EQ(planner.m_nFreeTotal, 0);
    EXPECT_EQ(planner.m_nNextRefreshTick, 1640);
    // A forced one at once.
    free->m_owner = nullptr;
    // Far short of the turn at 1640, so it is the force alone that lets this refresh run.
    gGameTick = 1321;
    planner.Refresh(true);
    EXPECT_EQ(planner.m_pFreeSites[1], free);
    // The forced refresh starts the wait anew: 1321 + 320, and the old turn at 1640 is dropped.
    EXPECT_EQ(planner.m_nNextRefreshTick, 1641);
}

// A score is the distance less 3 for each pad beyond the tower, held at 0 or above: 4 pads take
// off 3 x 3 = 9, 2 pads take off 3, and a lone tower nothing. Three different sites are made to
// score exactly 2000, so that the sort has ties to keep in order.
TEST_F(PlannerTest, CandidatesScoreTheirDistanceLessThePadBonusAndSortWithEqualScoresInOrder)
{
    // From the origin (1000, 1000): distances along one axis, pads with the tower counted.
    const Vec3 origin = {1000.0f, 0.0f, 1000.0f};
    CitadelSite* a = Site(4000, 1000, 4);   // 3000 - 9
    CitadelSite* b = Site(3000, 1000, 1);   // 2000
    CitadelSite* c = Site(1005, 1000, 4);   // 5 - 9, never below 0
    CitadelSite* d = Site(1000, 3000, 1);   // 2000
    CitadelSite* e = Site(3003, 1000, 2);   // 2003 - 3
    // The octagonal distance is the longer axis plus half the shorter, here 1500, where the true
    // distance would be about 1414.
    CitadelSite* f = Site(2000, 2000, 1);   // octagonal: 1000 + 1000 / 2
    // It brings the table to seven sites. The planner's arrays have one entry per site, and the
    // loop below reads seven.
    Site(90000, 90000);                       // not a candidate
    ImperiumPlanner planner;
    // The null stands in the middle on purpose: it has to move behind the scored sites without
    // disturbing the order of d, b and e.
    Ready(planner, {a, d, b, nullptr, e, c, f});
    CitadelSite* target = nullptr;
    Route route;
    // One call is enough: it scores and sorts the candidates and also starts the first trace.
    planner.Search(&target, origin, &route);
    // Equal scores keep the order they were given in (d, b, e); the empty entry goes last.
    const CitadelSite* order[] = {c, f, d, b, e, a, nullptr};
    // An empty entry gets kPlannerNoScore, which sorts it after every real score.
    const float scores[] = {0.0f, 1500.0f, 2000.0f, 2000.0f, 2000.0f, 2991.0f, kPlannerNoScore};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(planner.m_pCandidates[i], order[i]) << i;
        EXPECT_EQ(planner.m_pScores[i], scores[i]) << i;
    }
    // The first traced is the first in that order.
    ASSERT_FALSE(pathfinder.m_starts.empty());
    // Traces run backwards, from the candidate's cell to the origin's. Cells are 1024 units wide,
    // so the origin at 1000 lies in cell 0.
    EXPECT_EQ(pathfinder.m_starts[0].startX, Cell(c).first);
    EXPECT_EQ(pathfinder.m_starts[0].goalX, 0);   // the origin's cell
}

TEST_F(PlannerTest, WithoutATowerOrACandidateTheSearchesFinishAtOnceWithNoTarget)
{
    struct Case {
        const char* what;
        bool ownSite, tower, candidate;
    };
    const Case cases[] = {
        {"no own site", false, true, true},
        {"an own site without a tower", true, false, true},
        {"no candidate", true, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Clear();
        // Without an own site the same place goes to player 0, so the level still has a tower, but
        // not one the planner may start from.
        Site(10000, 10000, 1, k.ownSite ? kImperium : 0, k.tower);
        CitadelSite* free = Site(30000, 10000);
        // A route is ready for the site, so if a trace were started by mistake it could find one.
        PlanRoute(free, {});
        ImperiumPlanner planner;
        Ready(planner, {k.candidate ? free : nullptr});
        // Target and route start out filled. A search that returned 0 without clearing them would
        // leave its caller with a stale target, and the checks below would fail.
        CitadelSite* target = free;
        Route route;
        route.AppendCell(1, 1, 1.0f, 0);
        // Twice: the second call starts afresh and reads no index the first left.
        for (int call = 0; call < 2; ++call) {
            EXPECT_EQ(planner.Step(&target, &route), 0);
            EXPECT_EQ(target, nullptr);
            EXPECT_TRUE(route.IsEmpty());
        }
        EXPECT_TRUE(pathfinder.m_starts.empty());
        // Search is given its origin as a point and needs no tower, so the lack of candidates has
        // to end it by itself too.
        if (!k.candidate) {
            ImperiumPlanner fromOne;
            Ready(fromOne, {nullptr});
            target = free;
            EXPECT_EQ(fromOne.Search(&target, Vec3{1000.0f, 0.0f, 1000.0f}, &route), 0);
            EXPECT_EQ(target, nullptr);
            EXPECT_TRUE(pathfinder.m_starts.empty());
        }
    }
}

// A trace may end short of the origin, so the planner compares the route's last cell with the
// origin's. The two axes are judged separately: (1, 1) is within one cell, while (2, 0) is not,
// although its steps add up to the same 2.
TEST_F(PlannerTest, ARouteIsTakenOnlyWhenItEndsWithinOneCellOfTheOrigin)
{
    struct Case {
        int dx, dz;
        bool taken;
    };
    const Case cases[] = {{0, 0, true}, {1, 1, true}, {-1, 1, true}, {2, 0, false}, {0, -2, false}, {-2, 2, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.dx) + ", " + std::to_string(k.dz));
        Clear();
        // The middle of cell 30: 30 x 1024 = 30720, and 512 is half a cell. The origin below is
        // the middle of cell 10 in the same way.
        CitadelSite* free = Site(30720 + 512, 30720 + 512);
        // Three slices at a cost of 12, with the end set off from the origin's cell by dx and dz.
        PlanRoute(free, {3, 12.0f, k.dx, k.dz});
        ImperiumPlanner planner;
        Ready(planner, {free});
        CitadelSite* target = nullptr;
        Route route;
        const Vec3 origin = {10240.0f + 512.0f, 0.0f, 10240.0f + 512.0f};
        // The call that starts the trace runs the first slice, so three slices take three calls. A
        // refused route takes just as many, since its end is known only when the trace is done.
        EXPECT_EQ(RunToEnd([&] { return planner.Search(&target, origin, &route); }), 3);
        EXPECT_EQ(target, k.taken ? free : nullptr);
        EXPECT_EQ(route.IsEmpty(), !k.taken);
        if (k.taken) {
            // From the target's cell to the end by the origin's.
            EXPECT_EQ(Cells(route), (std::vector<std::pair<int, int>>{{30, 30}, {10 + k.dx, 10 + k.dz}}));
            EXPECT_EQ(planner.m_fBestRawCost, 12.0f);
        }
    }
}

// The pathfinder's cost is multiplied by 4 x the failure count, or left alone at a count of 0, and
// the pad bonus comes off with 0 as the floor. A later route replaces the best one only if it is
// strictly cheaper: after two failures the first costs 80, so 80 loses to it and 79 wins.
TEST_F(PlannerTest, ATargetThatFailedBeforeNeedsARouteFourTimesItsCountCheaper)
{
    struct Case {
        const char* what;
        int32_t failures;
        float failedCost, otherCost;
        int otherPads;
        bool failedWins;
        float bestCost;
    };
    const Case cases[] = {
        {"twice: 8 x 10 beats 81", 2, 10.0f, 81.0f, 1, true, 80.0f},
        {"twice: 8 x 10 against 80, the earlier stays", 2, 10.0f, 80.0f, 1, true, 80.0f},
        {"twice: 79 wins", 2, 10.0f, 79.0f, 1, false, 79.0f},
        {"once: 39 wins against 4 x 10", 1, 10.0f, 39.0f, 1, false, 39.0f},
        {"once: 41 loses", 1, 10.0f, 41.0f, 1, true, 40.0f},
        {"the other's pads count: 9 less 9", 0, 10.0f, 9.0f, 4, false, 0.0f},
        {"never failed: the cheaper", 0, 10.0f, 30.0f, 1, true, 10.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Clear();
        CitadelSite* failed = Site(20000, 5000);    // nearer the origin: traced first
        CitadelSite* other = Site(40000, 5000, k.otherPads);
        PlanRoute(failed, {2, k.failedCost});
        PlanRoute(other, {2, k.otherCost});
        ImperiumPlanner planner;
        // The candidates are given in the wrong order; the sort by distance puts the failed
        // target, 15000 away, before the other at about 35000.
        Ready(planner, {other, failed});
        // -1 stands for no failed target.
        planner.m_nFailedTarget = k.failures ? failed->m_id : -1;
        planner.m_nFailedCount = k.failures;
        CitadelSite* target = nullptr;
        Route route;
        const Vec3 origin = {5000.0f, 0.0f, 5000.0f};
        RunToEnd([&] { return planner.Search(&target, origin, &route); });
        EXPECT_EQ(target, k.failedWins ? failed : other);
        // Two costs are kept: m_fBestCost, after the factor and the pad bonus, is the one
        // compared, while m_fBestRawCost is what the pathfinder gave.
        EXPECT_EQ(planner.m_fBestCost, k.bestCost);
        EXPECT_EQ(planner.m_fBestRawCost, k.failedWins ? k.failedCost : k.otherCost);
        // The second trace is bounded by the best cost the first gave.
        ASSERT_EQ(pathfinder.m_starts.size(), 2u);
        // With no route found yet there is no cost to beat, so the first trace gets the highest
        // bound.
        EXPECT_EQ(pathfinder.m_starts[0].maxCost, kPlannerNoScore);
        // For a cost of 10 the bound is 80 after two failures, 40 after one and 10 after none. It
        // is the weighted cost, not the raw one.
        EXPECT_EQ(pathfinder.m_starts[1].maxCost, k.failures ? k.failedCost * 4.0f * float(k.failures) : k.failedCost);
    }
}

TEST_F(PlannerTest, ABusyPathfinderDelaysTheTraceOfTheSameCandidate)
{
    CitadelSite* near = Site(20000, 5000);
    CitadelSite* far = Site(60000, 5000);
    PlanRoute(near, {1, 5.0f});
    PlanRoute(far, {1, 2.0f});
    ImperiumPlanner planner;
    Ready(planner, {far, near});
    CitadelSite* target = nullptr;
    Route route;
    const Vec3 origin = {5000.0f, 0.0f, 5000.0f};
    pathfinder.Busy();
    // A refused start still returns 1, so the caller keeps calling. The candidate index must stay
    // at 0, or the nearest site would be passed over without a trace.
    for (int call = 0; call < 3; ++call) {
        EXPECT_EQ(planner.Search(&target, origin, &route), 1);
        EXPECT_TRUE(pathfinder.m_starts.empty());
        EXPECT_EQ(planner.m_nCandidate, 0);
        EXPECT_EQ(planner.m_bTracing, 0);
    }
    pathfinder.Release();
    // The route needs a single slice, so this call both starts and finishes the trace. It returns
    // 1 because the far site is left, and the target it has set is provisional.
    EXPECT_EQ(planner.Search(&target, origin, &route), 1);
    ASSERT_EQ(pathfinder.m_starts.size(), 1u);
    EXPECT_EQ(pathfinder.m_starts[0].startX, Cell(near).first);
    EXPECT_EQ(target, near);
    EXPECT_EQ(planner.Search(&target, origin, &route), 0);
    EXPECT_EQ(target, far);   // cheaper, though farther
}

// The limit keeps one hopeless trace from holding the shared pathfinder for good. Giving up costs
// a call of its own, and the search then goes on with the next candidate.
TEST_F(PlannerTest, ATraceGivesUpAtItsHundredthSliceAndReleasesThePathfinder)
{
    CitadelSite* slow = Site(20000, 5000);
    CitadelSite* next = Site(40000, 5000);
    // Far more slices than the limit, so this trace cannot finish by itself.
    PlanRoute(slow, {100000, 1.0f});
    PlanRoute(next, {2, 30.0f});
    ImperiumPlanner planner;
    Ready(planner, {slow, next});
    CitadelSite* target = nullptr;
    Route route;
    const Vec3 origin = {5000.0f, 0.0f, 5000.0f};
    // The start and 99 slices run; the next call gives up.
    for (int call = 0; call < 100; ++call)
        ASSERT_EQ(planner.Search(&target, origin, &route), 1) << call;
    EXPECT_EQ(pathfinder.m_continues, 99);
    EXPECT_NE(pathfinder.GetSearchId(), 0);
    // The 101st call runs no slice: it frees the pathfinder, empties the partial route and returns
    // 1 because another candidate remains.
    EXPECT_EQ(planner.Search(&target, origin, &route), 1);
    EXPECT_EQ(pathfinder.m_continues, 99);
    EXPECT_EQ(pathfinder.m_releases, 1);
    EXPECT_EQ(pathfinder.GetSearchId(), 0);
    EXPECT_TRUE(planner.m_route.IsEmpty());
    EXPECT_EQ(target, nullptr);
    // The next candidate is traced at the next call.
    EXPECT_EQ(planner.Search(&target, origin, &route), 1);
    ASSERT_EQ(pathfinder.m_starts.size(), 2u);
    EXPECT_EQ(pathfinder.m_starts[1].startX, Cell(next).first);
    EXPECT_EQ(planner.Search(&target, origin, &route), 0);
    EXPECT_EQ(target, next);

    // A reset drops a running trace the same way.
    pathfinder.m_releases = 0;
    ImperiumPlanner again;
    Ready(again, {slow});
    EXPECT_EQ(again.Search(&target, origin, &route), 1);
    // The release matters as much as the planner's own flags: a search id left behind would keep
    // the pathfinder busy for whoever asks next.
    again.Reset();
    EXPECT_EQ(pathfinder.m_releases, 1);
    EXPECT_EQ(pathfinder.GetSearchId(), 0);
    EXPECT_EQ(again.m_bNewOrigin, 1);
    EXPECT_EQ(again.m_bRestart, 1);
}

// Two own towers and two free sites; the routes from the second tower are the cheaper.
class StepTest : public PlannerTest {
protected:
    // Five sites in table order: first, the one without a tower, second, a and b. The raw costs
    // fall in the order the routes are traced, 40, 30, 25, 20, so the winner is the last one found
    // and a search that stopped after one origin would end with another.
    void SetUp() override
    {
        PlannerTest::SetUp();
        first = Site(10240 + 512, 10240 + 512, 1, kImperium);
        Site(30720, 10240, 1, kImperium, false);   // no tower: never an origin
        second = Site(51200 + 512, 10240 + 512, 1, kImperium);
        a = Site(20480 + 512, 30720 + 512, 2);
        b = Site(40960 + 512, 30720 + 512, 1);
        PlanRoute(a, {3, 40.0f}, first);
        PlanRoute(b, {3, 30.0f}, first);
        PlanRoute(a, {3, 25.0f}, second);
        PlanRoute(b, {2, 20.0f}, second);
    }
    CitadelSite *first = nullptr, *second = nullptr, *a = nullptr, *b = nullptr;
};

TEST_F(StepTest, EveryOwnTowerIsAnOriginAndTheCheapestRouteWins)
{
    ImperiumPlanner planner;
    Ready(planner, {a, b});
    CitadelSite* target = nullptr;
    Route route;
    RunToEnd([&] { return planner.Step(&target, &route); });
    // From the first tower a then b (sorted by distance), then from the second in that order.
    ASSERT_EQ(pathfinder.m_starts.size(), 4u);
    // Cells 10 and 50 are the two towers. Cell 30, the own site without a tower, must not turn up.
    const int goals[] = {10, 10, 50, 50};
    // The order made for the first tower is kept for the second. From there b is the nearer, 25600
    // against 40960 for a, and yet a is still traced first.
    const int starts[] = {20, 40, 20, 40};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pathfinder.m_starts[i].goalX, goals[i]) << i;
        EXPECT_EQ(pathfinder.m_starts[i].startX, starts[i]) << i;
    }
    EXPECT_EQ(target, b);
    EXPECT_EQ(planner.m_nBestOrigin, second->m_id);
    EXPECT_EQ(planner.m_fBestRawCost, 20.0f);
    // The route runs from the target to the tower, as the trace did, so its front is the target's
    // cell.
    EXPECT_EQ(Cells(route).front(), Cell(b));
    EXPECT_EQ(Cells(route).back(), Cell(second));
    // Up once the search has ended, as after a Reset, so that the next Step begins a new search.
    EXPECT_EQ(planner.m_bRestart, 1);
}

TEST_F(StepTest, AnOriginLostDuringItsSearchIsSkippedAndTheSearchGoesOn)
{
    ImperiumPlanner planner;
    Ready(planner, {a, b});
    CitadelSite* target = nullptr;
    Route route;
    EXPECT_EQ(planner.Step(&target, &route), 1);   // the first tower's trace to a starts
    // The route to a takes three slices, so after two calls its trace is still running when the
    // tower is lost.
    EXPECT_EQ(planner.Step(&target, &route), 1);
    ASSERT_NE(pathfinder.GetSearchId(), 0);
    first->m_owner = gPlayers[0];
    // Forced, because the planner looks for the owner in its own arrays and the next turn may be
    // far off.
    planner.Refresh(true);
    EXPECT_EQ(planner.Step(&target, &route), 1);   // lost: its trace is dropped
    EXPECT_EQ(pathfinder.m_releases, 1);
    EXPECT_EQ(pathfinder.GetSearchId(), 0);
    RunToEnd([&] { return planner.Step(&target, &route); });
    // One trace dropped and two from the second tower. The lost tower's route to b is not tried.
    ASSERT_EQ(pathfinder.m_starts.size(), 3u);
    EXPECT_EQ(pathfinder.m_starts[1].goalX, 50);
    EXPECT_EQ(pathfinder.m_starts[2].goalX, 50);
    EXPECT_EQ(target, b);
    EXPECT_EQ(planner.m_nBestOrigin, second->m_id);
}

TEST_F(StepTest, ASearchSavedHalfWayLoadsAndEndsWithTheSameTargetAndRoute)
{
    // The search run through.
    ImperiumPlanner whole;
    Ready(whole, {a, b});
    // With one failure b costs 4 x 20 = 80 from the second tower, so a wins at a raw cost of 25. A
    // load that lost the failure count would end with b instead, as in the test without failures.
    whole.m_nFailedTarget = b->m_id;
    whole.m_nFailedCount = 1;
    CitadelSite* wholeTarget = nullptr;
    Route wholeRoute;
    const int calls = RunToEnd([&] { return whole.Step(&wholeTarget, &wholeRoute); });
    // With at least seven calls, calls - 2 is 5 or more, and each save point below falls while
    // Step still returns 1.
    ASSERT_GT(calls, 6);

    for (int at : {1, 2, 5, calls - 2}) {
        SCOPED_TRACE(at);
        // Each save point gets its own pathfinder with the same plans, so its starts can be
        // counted apart from those of the whole run.
        FakePathfinder fresh;
        fresh.m_plans = pathfinder.m_plans;
        gAiPathfinder = &fresh;
        ImperiumPlanner before;
        Ready(before, {a, b});
        before.m_nFailedTarget = b->m_id;
        before.m_nFailedCount = 1;
        // Set by hand to give the flag a value other than 0, so that the check after the load
        // shows it was saved.
        before.m_bSearching = 1;
        CitadelSite* target = nullptr;
        Route route;
        for (int call = 0; call < at; ++call)
            ASSERT_EQ(before.Step(&target, &route), 1);
        SavedGame game;
        SaveStream out = game.Writer();
        before.Save(out);
        ASSERT_FALSE(out.Failed());

        // The caller keeps its target and route itself; the planner its own state.
        ImperiumPlanner after;
        // Load fills arrays that must already be there, sized for the level's sites.
        after.Allocate();
        SaveStream in = game.Reader();
        ASSERT_EQ(after.Load(in), 1);
        // The own total counts the site without a tower too, although no search starts from it.
        EXPECT_EQ(after.m_nOwnTotal, 3);
        EXPECT_EQ(after.m_nFreeTotal, 2);
        EXPECT_EQ(after.m_bSearching, 1);
        EXPECT_EQ(after.m_nFailedTarget, b->m_id);
        for (int i = 0; i < after.SiteCount(); ++i) {
            EXPECT_EQ(after.m_pCandidates[i], before.m_pCandidates[i]) << i;
            EXPECT_EQ(after.m_pScores[i], before.m_pScores[i]) << i;
            EXPECT_EQ(after.m_pOwnSites[i], before.m_pOwnSites[i]) << i;
        }
        EXPECT_EQ(Cells(after.m_route), Cells(before.m_route));
        RunToEnd([&] { return after.Step(&target, &route); });
        EXPECT_EQ(target, wholeTarget);
        EXPECT_EQ(Cells(route), Cells(wholeRoute));
        EXPECT_EQ(after.m_nBestOrigin, whole.m_nBestOrigin);
        EXPECT_EQ(after.m_fBestCost, whole.m_fBestCost);
        // The pathfinder still holds the trace that was running at the save, and the loaded
        // planner goes on with it. Starting that trace again would make one start too many.
        EXPECT_EQ(fresh.m_starts.size(), pathfinder.m_starts.size());
        // The local pathfinder goes away with this pass, so the global must point back to the
        // fixture's before then.
        gAiPathfinder = &pathfinder;
    }
}

TEST_F(StepTest, ASavedRecordThatDoesNotFitTheLevelIsRefused)
{
    ImperiumPlanner planner;
    Ready(planner, {a, b});
    CitadelSite* target = nullptr;
    Route route;
    planner.Step(&target, &route);
    planner.Step(&target, &route);
    const int n = planner.SiteCount();   // 5

    // The record of a planner with one member changed before it is saved.
    struct Case {
        const char* what;
        std::function<void(ImperiumPlanner&)> change;
        int loads;
    };
    // With 5 sites an index may be 0 to 4, and the failed target also -1 for none. The slice
    // counter can stand at 100, since the limit is noticed only at the call after, so 100 loads
    // and 101 does not. The totals are checked against the arrays, which here hold three own
    // sites.
    const Case cases[] = {
        {"as saved", [](ImperiumPlanner&) {}, 1},
        {"a candidate index past the array", [n](ImperiumPlanner& p) { p.m_nCandidate = n; }, 0},
        {"an origin index past the array", [n](ImperiumPlanner& p) { p.m_nOrigin = n; }, 0},
        {"a best origin below -1", [](ImperiumPlanner& p) { p.m_nBestOrigin = -2; }, 0},
        {"a failed target past the sites", [n](ImperiumPlanner& p) { p.m_nFailedTarget = n; }, 0},
        {"a negative failure count", [](ImperiumPlanner& p) { p.m_nFailedCount = -1; }, 0},
        {"slices above 100", [](ImperiumPlanner& p) { p.m_nSlices = 101; }, 0},
        {"slices at 100", [](ImperiumPlanner& p) { p.m_nSlices = 100; }, 1},
        {"a flag of 2", [](ImperiumPlanner& p) { p.m_bTracing = 2; }, 0},
        {"totals that do not count the sites", [](ImperiumPlanner& p) { p.m_nOwnTotal = 2; }, 0},
        {"no failed target", [](ImperiumPlanner& p) { p.m_nFailedTarget = -1; }, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ImperiumPlanner saved;
        Ready(saved, {a, b});
        saved.Step(&target, &route);
        // The second call leaves a trace part way, so the record holds a running search and not
        // just starting values.
        saved.Step(&target, &route);
        k.change(saved);
        SavedGame game;
        SaveStream out = game.Writer();
        saved.Save(out);
        ImperiumPlanner loaded;
        loaded.Allocate();
        // A mark put in before the load: if it is still 3 afterwards, the refused record was not
        // half stored.
        loaded.m_nFailedTarget = 3;
        SaveStream in = game.Reader();
        EXPECT_EQ(loaded.Load(in), k.loads);
        // A refused record changes nothing.
        if (!k.loads) {
            EXPECT_EQ(loaded.m_nFailedTarget, 3);
        }
    }

    // Site ids written by hand: the trace target's and an entry's.
    SavedGame good;
    SaveStream out = good.Writer();
    planner.Save(out);
    const std::vector<uint8_t> bytes = good.Bytes();
    // The values are tagged words: 15 scalars, the trace target (the 16th), then the route.
    auto value = [&](size_t index) { return 8 * index + 4; };
    struct Patch {
        const char* what;
        size_t at;
        uint32_t word;
    };
    const Patch patches[] = {
        {"a trace target past the sites", value(15), uint32_t(n)},
        {"a trace target of -2", value(15), 0xFFFFFFFEu},
    };
    for (const Patch& p : patches) {
        SCOPED_TRACE(p.what);
        std::vector<uint8_t> damaged = bytes;
        // The low byte goes first: site id 5 is written as 5, 0, 0, 0.
        for (int k = 0; k < 4; ++k)
            damaged[p.at + size_t(k)] = uint8_t(p.word >> (8 * k));
        SavedGame game;
        game.Replace(damaged);
        ImperiumPlanner loaded;
        loaded.Allocate();
        SaveStream in = game.Reader();
        EXPECT_EQ(loaded.Load(in), 0);
    }
    // Every entry of the owner arrays, and the candidates, by id: a wrong id refused.
    for (int entry = 0; entry < 4; ++entry) {
        SCOPED_TRACE(entry);
        ImperiumPlanner wrong;
        Ready(wrong, {a, b});
        // Entry 0 of each array given site 1: the owner arrays refuse it, the candidates
        // take any site.
        CitadelSite** arrays[] = {wrong.m_pFreeSites, wrong.m_pOwnSites, wrong.m_pEnemySites, wrong.m_pCandidates};
        CitadelSite* was = arrays[entry][0];
        // Site 1 is the Imperium's site without a tower. In entry 0 it breaks the rule that entry
        // i of an owner array holds site i or nothing, even in the own array, where its owner
        // would fit.
        arrays[entry][0] = table[1];
        SavedGame game;
        SaveStream w = game.Writer();
        // The total is raised along with an entry that was empty, so that the count still agrees
        // and the wrong id alone is left as the reason to refuse. The own entry already held a
        // site, so its total stays.
        wrong.m_nFreeTotal += entry == 0 ? 1 : 0;
        wrong.m_nEnemyTotal += entry == 2 ? 1 : 0;
        wrong.m_nOwnTotal += entry == 1 && !was ? 1 : 0;
        wrong.Save(w);
        ImperiumPlanner loaded;
        loaded.Allocate();
        SaveStream in = game.Reader();
        EXPECT_EQ(loaded.Load(in), entry == 3 ? 1 : 0);
    }
    // Cut short anywhere: refused, never read past the record.
    for (size_t length = 0; length < bytes.size(); length += 7) {
        // Steps of 7 against values of 8 bytes move the cut by one byte each time, so the records
        // end between values as well as at each place inside one.
        FILE* f = SavedGame::Prefix(bytes, length);
        SaveStream in(f);
        ImperiumPlanner loaded;
        loaded.Allocate();
        EXPECT_EQ(loaded.Load(in), 0) << length;
        fclose(f);
    }
}

}  // namespace
