// The packet layer's hot path: messages queued with QueuePacket, packed, carried, unpacked
// and handed to HandleNetMessage on the other machine, for short, middling and the longest
// messages, mostly zero or random; and the zero-run coder alone. Each reports its time per
// byte against one memcpy of the same bytes measured in the same run.
#include "net/packet.h"

#include "host/hosttime.h"
#include "net/netfixture.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <random>
#include <vector>

using namespace netfixture;

namespace {

// A tick message of size bytes: mostly zeros (a few fields set) or random after its type.
std::vector<uint8_t> Message(size_t size, bool random, uint32_t seed)
{
    std::vector<uint8_t> m(size, 0);
    std::mt19937 rng(seed);
    for (size_t i = 2; i < size; ++i)
        m[i] = random ? uint8_t(rng()) : (i % 16 == 4 ? uint8_t(rng()) : 0);
    m[0] = 'H';
    m[1] = 30;
    return m;
}

// Nanoseconds of one memcpy of n bytes, the same bytes each time.
double MemcpyNs(const std::vector<uint8_t>& bytes, size_t n)
{
    std::vector<uint8_t> src(n), dst(n);
    for (size_t i = 0; i < n; ++i)
        src[i] = bytes[i % bytes.size()];
    const int reps = 20000;
    auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < reps; ++r) {
        memcpy(dst.data(), src.data(), n);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / reps;
}

void ReportRatio(benchmark::State& state, double totalNs, double perItemMemcpyNs, int64_t items)
{
    double perItem = totalNs / double(items);
    state.counters["x_memcpy"] = benchmark::Counter(perItem / perItemMemcpyNs);
}

}  // namespace

// A batch of messages from one machine to another, through both machines' services.
static void BM_QueueToHandleNetMessage(benchmark::State& state)
{
    const size_t size = size_t(state.range(0));
    const bool random = state.range(1) != 0;
    const int batch = 64;
    // Each frame moves the clock past the pace at which an idle peer answers, so that the
    // acknowledgements keep up with the stream.
    HostSetVirtualClock(true);
    Game game(2);
    std::vector<uint8_t> m = Message(size, random, 7);
    int64_t delivered = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        game[0].Run([&] {
            for (int i = 0; i < batch; ++i)
                QueuePacket(1, uint32_t(size), m.data(), kQueueReliable);
        });
        while (game[1].net->m_receivedTicks.size() < size_t(batch))
            game.Frame(300);
        delivered += int64_t(game[1].net->m_receivedTicks.size());
        game[1].net->m_receivedTicks.clear();
    }
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    state.SetItemsProcessed(delivered);
    state.SetBytesProcessed(delivered * int64_t(size));
    ReportRatio(state, ns, MemcpyNs(m, size), delivered);
    HostSetVirtualClock(false);
}
BENCHMARK(BM_QueueToHandleNetMessage)
    ->ArgsProduct({{16, 128, 560}, {0, 1}})
    ->ArgNames({"bytes", "random"});

// The coder alone over one message.
static void BM_CompressZeroRuns(benchmark::State& state)
{
    const size_t size = size_t(state.range(0));
    std::vector<uint8_t> m = Message(size, state.range(1) != 0, 3);
    std::vector<uint8_t> out(size + size / 128 + 2);
    int64_t n = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(CompressZeroRuns(m.data(), out.data(), uint32_t(size)));
        benchmark::ClobberMemory();
        ++n;
    }
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    state.SetBytesProcessed(n * int64_t(size));
    ReportRatio(state, ns, MemcpyNs(m, size), n);
}
BENCHMARK(BM_CompressZeroRuns)->ArgsProduct({{16, 128, 560}, {0, 1}})->ArgNames({"bytes", "random"});
