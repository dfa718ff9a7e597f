// Tick message queues: taking, stamping and queueing many commands, then running them at
// their ticks, as a vehicle's queue, a player's queue and the sorted insertion see them.
#include "mission/missionloop.h"
#include "platform/gameclock.h"
#include "world/sides/humanplayer.h"
#include "world/sides/pilotcontrols.h"
#include "world/objects/tickmessage.h"

#include <benchmark/benchmark.h>

namespace {

class BenchVehicle : public PilotControls {
public:
    void ApplyControls(int32_t) override {}
    int SendMoveState(int32_t) override { return 0; }
    void ExecuteCommand(TickMessage* m) override { sum += m->m_kind; }
    uint32_t GetOwnerGuid() override { return 0x41; }
    int64_t sum = 0;
};

void InitPools()
{
    gSmallMessagePool.Init(6, kNodeSmallTickMessage, 4, 0);
    gMediumMessagePool.Init(6, kNodeMediumTickMessage, 4, 0);
    gLargeMessagePool.Init(3, kNodeLargeTickMessage, 1, 0);
}

void FreePools()
{
    gSmallMessagePool.FreeAll();
    gMediumMessagePool.FreeAll();
    gLargeMessagePool.FreeAll();
}

}  // namespace

// Commands issued in stamp order (the usual case: appended at the tail), then run tick by tick.
static void BM_VehicleQueueInOrder(benchmark::State& state)
{
    InitPools();
    BenchVehicle v;
    const int n = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            TickMessage* m = TakeTickMessage(kTickMedium);
            m->m_tick = i / 4;
            m->m_kind = TICK_HUMAN_TRRT_MOVE;
            v.QueueCommand(m);
        }
        for (gGameTick = 0; gGameTick <= n / 4; ++gGameTick)
            v.RunDueCommands();
    }
    benchmark::DoNotOptimize(v.sum);
    state.SetItemsProcessed(state.iterations() * n);
    gGameTick = 0;
    FreePools();
}
BENCHMARK(BM_VehicleQueueInOrder)->Arg(64)->Arg(1024);

// Commands arriving with scattered stamps (peers' commands out of order): the walk from the head.
static void BM_QueueScatteredStamps(benchmark::State& state)
{
    InitPools();
    const int n = int(state.range(0));
    for (auto _ : state) {
        TickMessage* head = nullptr;
        TickMessage* tail = nullptr;
        for (int i = 0; i < n; ++i) {
            TickMessage* m = TakeTickMessage(kTickSmall);
            m->m_tick = (i * 37) % 97;
            InsertTickMessage(head, tail, m);
        }
        while (TickMessage* m = PopTickMessage(head, tail))
            FreeTickMessage(m);
    }
    state.SetItemsProcessed(state.iterations() * n);
    FreePools();
}
BENCHMARK(BM_QueueScatteredStamps)->Arg(64)->Arg(512);

// A human player's commands: made, stamped and queued by the makers, then run at their tick.
static void BM_PlayerCommandsMadeAndRun(benchmark::State& state)
{
    InitPools();
    HumanPlayer player(0);
    const int n = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            player.SendTickTwoBytes(PLAYER_SET_ALLIES, uint8_t(i), 0);
        gGameTick = GetRealGameTick();
        player.RunDueTicks();
    }
    state.SetItemsProcessed(state.iterations() * n);
    gGameTick = 0;
    FreePools();
}
BENCHMARK(BM_PlayerCommandsMadeAndRun)->Arg(64)->Arg(1024);
