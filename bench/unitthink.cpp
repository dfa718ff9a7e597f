// A game tick of many units: every unit of the Imperium thinks through its order stack (a
// patrol ring of four points) and then moves, with its grid cell change and the collision
// query among the others; and the order churn of pushing, finishing and beginning orders.
#include "support/flatworld.h"
#include "support/straightwalker.h"
#include "mission/missionloop.h"
#include "mission/map.h"
#include "platform/nodepool.h"
#include "world/sides/humanplayer.h"
#include "world/objects/objtype.h"
#include "world/units/order.h"
#include "world/sides/player.h"
#include "world/units/unit.h"
#include "world/maths/util3d.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

using PatrolUnit = StraightWalker;

struct Army {
    explicit Army(int n)
    {
        BuildTrigTables();
        FillRandomTable();
        BuildObjectTypeTable();
        gObjectRecordPool.Init(5, kNodeObjectRecord, 5);
        bench::MakePlayers(false);
        prototype = bench::TankSizedPrototype<PatrolUnit>();
        // The fixed seed puts the units at the same places in every run, so that timings can be
        // compared.
        uint32_t s = 4242;
        for (int i = 0; i < n; ++i) {
            auto* u = new PatrolUnit(prototype);
            s = s * 1103515245u + 12345u;
            // The shift binds tighter than the mask, so this takes the upper 16 bits, which vary
            // better than the low bits of such a generator. 0 to 65535 times 1.9 puts x between
            // 2000 and about 126516.
            float x = 2000.0f + float(s >> 16 & 0xFFFF) * 1.9f;
            s = s * 1103515245u + 12345u;
            float z = 2000.0f + float(s >> 16 & 0xFFFF) * 1.9f;
            u->Place(gPlayers[8]->NewGlobalGuid(), Vec3{x, 0.0f, z}, 0, 0, 0);
            gPlayers[8]->AddObject(u);
            // A square with sides of 3000 that begins where the unit stands: from (2000, 2000) by
            // way of (5000, 2000) and (5000, 5000) to (2000, 5000).
            Vec3 points[4] = {{x, 0, z}, {x + 3000, 0, z}, {x + 3000, 0, z + 3000}, {x, 0, z + 3000}};
            MovementPath path = {points, 4, 1};
            u->FollowWaypoints(&path);
            units.push_back(u);
        }
    }
    ~Army()
    {
        // The units are deleted after the active players are unlinked but while the players and
        // the pools still exist; the pools are freed last.
        UnlinkActivePlayers();
        for (PatrolUnit* u : units)
            delete u;
        delete prototype;
        DeletePlayers();
        gObjectRecordPool.FreeAll();
        FreeOrderPool();
    }
    PatrolUnit* prototype;
    std::vector<PatrolUnit*> units;
};

}  // namespace

static void BM_UnitsThinkAndMove(benchmark::State& state)
{
    Army army(int(state.range(0)));
    for (auto _ : state) {
        ++gGameTick;
        TickActivePlayers();
    }
    // An item is one unit for one tick: 10 iterations with 200 units count as 2000.
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    // The counter is global, so a later benchmark would otherwise go on from this one's last tick.
    gGameTick = 0;
}
BENCHMARK(BM_UnitsThinkAndMove)->Arg(200)->Arg(1000);

// No tick runs here, so the unit's orders change only through the four calls in the loop, on top
// of the patrol that Army gave it.
static void BM_OrderPushFinish(benchmark::State& state)
{
    Army army(1);
    PatrolUnit* u = army.units[0];
    const Vec3 point = {9000.0f, kAnyHeight, 9000.0f};
    for (auto _ : state) {
        u->PushOrder(0, kOrderMoveTo, nullptr, &point, 1, 0, 0);
        u->PushSimpleOrder(0, kOrderAttack, nullptr);
        u->FinishOrder();
        u->DropWaypointOrders();
        benchmark::DoNotOptimize(u->m_pOrders);
    }
}
BENCHMARK(BM_OrderPushFinish);
