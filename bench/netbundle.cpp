// The network game's command and tick message paths: commands (the Wraith's moves with
// their masks, fire, call-ins) packed by SendCommand and FlushBundle, and the bundle walked
// by ExecuteBundle into routed commands on the receiver; and tick messages of types 2, 6, 26
// and 32 built by their sends and applied by ProcessTickMessage over 1000 objects. Each is
// reported per second and as a multiple of one memcpy of the same bytes in the same run
// (x_memcpy).
#include "net/bundle.h"
#include "net/netgame.h"
#include "net/packet.h"
#include "net/tickmsg.h"
#include "net/netfixture.h"
#include "world/objects/mobileobject.h"
#include "world/objects/tickmessage.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

using namespace netfixture;

namespace {

using Clock = std::chrono::steady_clock;

double MemcpyNs(size_t n)
{
    std::vector<uint8_t> src(n, 0x5A), dst(n);
    const int reps = 20000;
    auto start = Clock::now();
    for (int r = 0; r < reps; ++r) {
        memcpy(dst.data(), src.data(), n);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / reps;
}

void InitCommandPools()
{
    gSmallMessagePool.Init(64, kNodeSmallTickMessage, 16, 0);
    gMediumMessagePool.Init(64, kNodeMediumTickMessage, 16, 0);
    gLargeMessagePool.Init(16, kNodeLargeTickMessage, 4, 0);
}

TickMessage* Command(uint8_t kind, uint32_t owner, uint8_t sizeClass)
{
    TickMessage* m = TakeTickMessage(sizeClass);
    if (!m)
        return nullptr;
    m->m_kind = kind;
    m->m_owner = owner;
    return m;
}

// One frame's commands of a player: a move of each mask, fire and its end, two call-ins.
void SendFrameCommands(NetGame* net, int frame)
{
    const uint8_t masks[4] = {0x01, 0x09, 0x3F, 0xFF};
    if (TickMessage* move = Command(TANK_MOVE, 0x41, kTickLarge)) {
        move->SetByte(0, masks[frame & 3]);
        for (int i = 0; i < 8; ++i)
            move->SetShort(1 + 2 * size_t(i), int16_t(frame + i));
        net->NetGame::SendCommand(move);
        FreeTickMessage(move);
    }
    for (uint8_t kind : {uint8_t(TANK_FIRE_WEAPON1), uint8_t(TANK_END_FIRE1)}) {
        if (TickMessage* fire = Command(kind, 0x41, kTickSmall)) {
            net->NetGame::SendCommand(fire);
            FreeTickMessage(fire);
        }
    }
    if (TickMessage* call = Command(PLAYER_CALL_AI_TANK, 0, kTickSmall)) {
        call->m_firstGuid = uint32_t(frame) << 6;
        net->NetGame::SendCommand(call);
        FreeTickMessage(call);
    }
    if (TickMessage* call = Command(PLAYER_CALL_SOLDIER, 0, kTickMedium)) {
        call->SetByte(0, 3);
        call->m_firstGuid = uint32_t(frame) << 6;
        net->NetGame::SendCommand(call);
        FreeTickMessage(call);
    }
}

}  // namespace

// Commands packed into bundles and flushed: bytes of bundle per second.
static void BM_CommandsIntoBundles(benchmark::State& state)
{
    HostSetVirtualClock(true);
    InitCommandPools();
    Game game(2);
    const double memcpyNs = MemcpyNs(128);
    int64_t bytes = 0, frames = 0;
    double ns = 0.0;
    game[0].Run([&] {
        for (auto _ : state) {
            auto begin = Clock::now();
            SendFrameCommands(gNetGame, int(frames));
            bytes += gNetGame->m_pCurrentBundle ? gNetGame->m_pCurrentBundle->m_used : 0;
            gNetGame->FlushBundle();
            ns += std::chrono::duration<double, std::nano>(Clock::now() - begin).count();
            ++frames;
            state.PauseTiming();
            if (gPlayerNetRecords[1])
                gPlayerNetRecords[1]->queueCount = 0;   // the queue is not the subject
            state.ResumeTiming();
        }
    });
    state.SetBytesProcessed(bytes);
    state.counters["x_memcpy"] = benchmark::Counter(ns / double(frames) / (memcpyNs * double(bytes) / 128.0 / double(frames)));
}
BENCHMARK(BM_CommandsIntoBundles);

// A full bundle walked by ExecuteBundle into commands routed to the sender's queues.
static void BM_ExecuteBundle(benchmark::State& state)
{
    HostSetVirtualClock(true);
    InitCommandPools();
    Game game(2);
    std::vector<uint8_t> bundle;
    game[0].Run([&] {
        for (int f = 0; f < 4 && bundle.size() < 100; ++f) {
            SendFrameCommands(gNetGame, f);
            if (gNetGame->m_pCurrentBundle)
                bundle.assign(gNetGame->m_pCurrentBundle->m_data,
                              gNetGame->m_pCurrentBundle->m_data + gNetGame->m_pCurrentBundle->m_used);
        }
    });
    const double memcpyNs = MemcpyNs(bundle.size());
    double ns = 0.0;
    int64_t walks = 0;
    game[1].Run([&] {
        PacketBuffer* b = gNetGame->TakeBuffer();
        for (auto _ : state) {
            memcpy(b->m_data, bundle.data(), bundle.size());
            b->m_used = uint32_t(bundle.size());
            b->m_sender = 0;
            auto begin = Clock::now();
            gNetGame->ExecuteBundle(b);
            ns += std::chrono::duration<double, std::nano>(Clock::now() - begin).count();
            ++walks;
            state.PauseTiming();
            auto* sender = static_cast<HumanPlayer*>(gPlayers[0]);
            FreeTickMessageChain(sender->m_pTickHead);
            sender->m_pTickHead = sender->m_pTickTail = nullptr;
            state.ResumeTiming();
        }
        gNetGame->ReturnBuffer(b);
    });
    state.SetBytesProcessed(walks * int64_t(bundle.size()));
    state.counters["x_memcpy"] = benchmark::Counter(ns / double(walks) / memcpyNs);
}
BENCHMARK(BM_ExecuteBundle);

// Tick messages of a type built by their send into the peer's queue and applied on the
// receiver, over 1000 objects of slot 1 (positions, hit points lowered, creations of known
// objects, kills of objects already dead).
static void BM_TickMessages(benchmark::State& state)
{
    const uint8_t type = uint8_t(state.range(0));
    const int n = 1000;
    HostSetVirtualClock(true);
    Game game(2);
    std::vector<std::unique_ptr<MobileObject>> objects;
    for (int i = 0; i < n; ++i) {
        objects.emplace_back(new MobileObject);
        MobileObject* o = objects.back().get();
        o->m_type = kTypeHeavyTank;
        o->m_guid = (uint32_t(1000 + i) << 6) | 1;
        o->m_hitPoints = type == 32 ? 0 : 100;
        o->m_position = {60000.0f, 0.0f, 60000.0f};
        gPlayers[1]->AddObject(o);
    }
    const size_t size = kTickTypes[type].size;
    const double memcpyNs = MemcpyNs(size);
    std::vector<uint8_t> m(size, 0);
    double ns = 0.0;
    int64_t count = 0;
    for (auto _ : state) {
        auto begin = Clock::now();
        game[1].Run([&] {
            const Vec3 p{60100.0f, 0.0f, 60100.0f};
            for (auto& o : objects) {
                switch (type) {
                case 2: gNetGame->NetGame::SendPosition(0, o->m_guid, p, p, 0, 1, 2, 3, 40); break;
                case 6: gNetGame->NetGame::SendHitPointsDown(o->m_guid, 100); break;
                case 26: gNetGame->NetGame::SendCreate(kTypeHeavyTank, o->m_guid, p, 0, 0, 0, 0); break;
                default: gNetGame->NetGame::SendKill(o->m_guid, 0); break;
                }
            }
            if (gPlayerNetRecords[0])
                gPlayerNetRecords[0]->queueCount = 0;
        });
        game[0].Run([&] {
            m[0] = 'H';
            m[1] = type;
            for (auto& o : objects) {
                WriteWireInt(m.data() + 4, int32_t(o->m_guid));
                if (type == 2) {
                    WriteWireFloat(m.data() + 8, 60100.0f);
                    WriteWireFloat(m.data() + 16, 60100.0f);
                } else if (type == 6) {
                    WriteWireShort(m.data() + 8, 50);
                } else if (type == 26) {
                    m[8] = 23;
                    WriteWireFloat(m.data() + 12, 60100.0f);
                    WriteWireFloat(m.data() + 20, 60100.0f);
                }
                ProcessTickMessage(m.data(), uint32_t(size), 1);
            }
        });
        ns += std::chrono::duration<double, std::nano>(Clock::now() - begin).count();
        count += n;
    }
    for (auto& o : objects)
        o->UnlinkFromOwnerList();
    gPlayers[1]->m_listB.m_pOwnerNext = nullptr;
    gPlayers[1]->m_listA.m_pOwnerNext = nullptr;
    state.SetItemsProcessed(count);
    state.counters["x_memcpy"] = benchmark::Counter(ns / double(count) / memcpyNs);
}
BENCHMARK(BM_TickMessages)->Arg(2)->Arg(6)->Arg(26)->Arg(32);
