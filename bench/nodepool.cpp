// Node pools: the take/return pair under every command, contact and packet.
#include "platform/nodepool.h"

#include <benchmark/benchmark.h>
#include <vector>

// Times nodes taken from a pool and given back, one by one in the first benchmark and as one
// linked chain in the second.
static void BM_MessagePoolTakeReturn(benchmark::State& state)
{
    MessagePool pool;
    pool.Init(6, kNodeSmallTickMessage, 4, 0);
    std::vector<PoolNode*> taken(size_t(state.range(0)));
    for (auto _ : state) {
        // Every node is out before the first goes back, so Arg(256) holds 256 at once.
        for (PoolNode*& n : taken)
            n = pool.Get();
        for (PoolNode* n : taken)
            pool.Put(n);
    }
    pool.FreeAll();
}
BENCHMARK(BM_MessagePoolTakeReturn)->Arg(8)->Arg(256);

static void BM_RecordPoolChain(benchmark::State& state)
{
    RecordPool pool;
    pool.Init(5, kNodeObjectRecord, 5);
    for (auto _ : state) {
        PoolNode* head = nullptr;
        for (int i = 0; i < state.range(0); ++i) {
            PoolNode* n = pool.Get();
            // The first node links to null, which ends the chain handed to PutList.
            n->m_next = head;
            head = n;
        }
        pool.PutList(head);
    }
    pool.FreeAll();
}
BENCHMARK(BM_RecordPoolChain)->Arg(16)->Arg(256);
