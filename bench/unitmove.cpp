// Units moving along routes: a game tick of many units walking back and forth across a field
// of walls (their MOVE_TO orders plan routes with the local pathfinder, push the corners as
// waypoints and step from corner to corner, scanning for targets every 16 ticks); one route
// plan round a wall; and one target scan among a crowd.
#include "support/flatworld.h"
#include "mission/missionloop.h"
#include "platform/nodepool.h"
#include "render/terrain.h"
#include "world/sides/humanplayer.h"
#include "world/paths/localpath.h"
#include "world/objects/objtype.h"
#include "world/units/order.h"
#include "world/sides/player.h"
#include "world/units/unit.h"
#include "world/maths/util3d.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

// A ground unit that aims its step vector at every move point, as the concrete classes do.
class Mover : public Unit {
public:
    using Unit::Unit;
    void OrderMoveTo(float x, float z) override
    {
        Unit::OrderMoveTo(x, z);
        if (m_orderState != kOrderStateMoving)
            return;
        float dx = m_movePoint.x - m_position.x, dz = m_movePoint.z - m_position.z;
        float length = std::sqrt(dx * dx + dz * dz);
        if (length > 0.0f) {
            m_stepX = dx / length * m_speed;
            m_stepZ = dz / length * m_speed;
        }
    }
    Vec3 m_goals[2] = {};
    int m_leg = 0;
};

float Centre(int cell) { return float(cell * 512 + 256); }

struct Field {
    explicit Field(int n)
    {
        BuildTrigTables();
        BuildReciprocalTable();
        FillRandomTable();
        BuildObjectTypeTable();
        gObjectRecordPool.Init(5, kNodeObjectRecord, 5);
        AllocTerrainCells();
        for (int i = 0; i < kTerrainCellCount; ++i)
            gTerrainCells[i].height = 0;
        gLocalPathfinder.Reset();
        gLocalPathfinder.BuildBlockMap();
        // Walls every 24 cells along x, 16 cells long, with gaps between them.
        for (int x = 20; x < 236; x += 24)
            for (int z0 = 8; z0 < 240; z0 += 24)
                for (int z = z0; z < z0 + 16; ++z)
                    gLocalPathfinder.SetBlocked(x, z, true);
        bench::MakePlayers(false);
        prototype = bench::TankSizedPrototype<Mover>();
        uint32_t s = 4242;
        for (int i = 0; i < n; ++i) {
            auto* u = new Mover(prototype);
            s = s * 1103515245u + 12345u;
            int cx = 14 + int(s >> 16 & 0xFFFF) % 200;
            s = s * 1103515245u + 12345u;
            int cz = 8 + int(s >> 16 & 0xFFFF) % 230;
            while (IsObstacleCell(cx, cz))
                ++cx;
            u->Place(gPlayers[8]->NewGlobalGuid(), Vec3{Centre(cx), 50.0f, Centre(cz)}, 0, 0, 0);
            gPlayers[8]->AddObject(u);
            // Back and forth across the next wall.
            int wall = 20 + ((cx - 20 + 23) / 24) * 24;
            int across = wall + 6 < 250 ? wall + 6 : wall - 30;
            u->m_goals[0] = {Centre(across), 0.0f, Centre(cz)};
            u->m_goals[1] = u->m_position;
            Vec3 goal = u->m_goals[0];
            u->CommandMoveTo(goal);
            units.push_back(u);
        }
    }
    ~Field()
    {
        UnlinkActivePlayers();
        for (Mover* u : units)
            delete u;
        delete prototype;
        DeletePlayers();
        gObjectRecordPool.FreeAll();
        FreeOrderPool();
        gLocalPathfinder.Reset();
        FreeTerrain();
    }
    // Units that arrived turn round.
    void TurnArrived()
    {
        for (Mover* u : units) {
            if (u->m_pOrders && u->m_pOrders->m_kind == kOrderGuardActive) {
                u->m_leg ^= 1;
                Vec3 goal = u->m_goals[u->m_leg];
                u->CommandMoveTo(goal);
            }
        }
    }
    Mover* prototype;
    std::vector<Mover*> units;
};

}  // namespace

static void BM_UnitsRouteAcrossWalls(benchmark::State& state)
{
    Field field(int(state.range(0)));
    // Past the first ticks, when every unit plans its first route at once.
    for (int t = 0; t < 32; ++t) {
        ++gGameTick;
        TickActivePlayers();
        field.TurnArrived();
    }
    for (auto _ : state) {
        ++gGameTick;
        TickActivePlayers();
        field.TurnArrived();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    gGameTick = 0;
}
BENCHMARK(BM_UnitsRouteAcrossWalls)->Arg(200)->Arg(1000);

static void BM_PlanRouteRoundAWall(benchmark::State& state)
{
    Field field(1);
    Mover* u = field.units[0];
    gLocalPathfinder.BuildBlockMap();
    for (int z = 100; z < 140; ++z)
        gLocalPathfinder.SetBlocked(120, z, true);
    u->m_position = {Centre(110), 50.0f, Centre(120)};
    const Vec3 goal = {Centre(130), kAnyHeight, Centre(120)};
    for (auto _ : state) {
        Vec3 point = goal;
        u->CommandMoveTo(point);
        u->m_lastScanTick = 1 << 30;
        u->DoMoveTo();
        benchmark::DoNotOptimize(u->m_pOrders);
    }
}
BENCHMARK(BM_PlanRouteRoundAWall);

static void BM_TargetScanInACrowd(benchmark::State& state)
{
    Field field(1);
    Mover* u = field.units[0];
    u->m_position = {60000.0f, 50.0f, 60000.0f};
    u->m_flags |= kObjectHitsGround;
    // Enemies of a human player all round it, some beyond the scan.
    std::vector<Mover*> enemies;
    uint32_t s = 777;
    for (int i = 0; i < int(state.range(0)); ++i) {
        auto* e = new Mover(field.prototype);
        s = s * 1103515245u + 12345u;
        float x = 60000.0f + float(int(s >> 16 & 0xFFFF) % 28000 - 14000);
        s = s * 1103515245u + 12345u;
        float z = 60000.0f + float(int(s >> 16 & 0xFFFF) % 28000 - 14000);
        while (IsObstacleCell(int(x) >> 9, int(z) >> 9))
            x += 512.0f;
        e->Place(gPlayers[1]->NewGlobalGuid(), Vec3{x, 50.0f, z}, 0, 0, 0);
        gPlayers[1]->AddObject(e);
        e->m_flags |= kObjectTargetUnit;
        enemies.push_back(e);
    }
    gTickingPlayer = gPlayers[8];
    for (auto _ : state)
        benchmark::DoNotOptimize(u->FindTargetInRange(u->GetTargetFlags(), 1));
    gTickingPlayer = nullptr;
    for (Mover* e : enemies)
        delete e;
}
BENCHMARK(BM_TargetScanInACrowd)->Arg(50)->Arg(500);
