// The routes the pathfinder target's corpus gives stay the ones recorded: each seed the
// target writes, the cuts and single-bit flips the replay program runs and a further spread
// of flips over the whole record are loaded over the fuzz world, and every running search
// is continued to its end. A digest of what each load answered, every call's result and the
// result route (cells, cost, penalty, heuristic and estimate) is kept per seed, so a faster
// search must give the same routes, call for call and cost for cost.
#include "fuzz/fuzz.h"
#include "fuzz/pathfinderreplay.h"

#include "world/maths/util3d.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ios>
#include <gtest/gtest.h>
#include <string>
#include <vector>

void FuzzSeeds_pathfinder(FuzzSeeds& seeds);

namespace {

// FNV-1a over the bytes given.
struct Digest {
    uint64_t h = 14695981039346656037ull;
    void Add(const void* data, size_t size)
    {
        for (size_t i = 0; i < size; ++i) {
            h ^= static_cast<const uint8_t*>(data)[i];
            h *= 1099511628211ull;
        }
    }
    template <class T>
    void Value(T v)
    {
        Add(&v, sizeof v);
    }
};

void AddRun(Digest& d, const PathfinderReplay::Run& run)
{
    d.Value(run.loaded);
    d.Value(uint32_t(run.results.size()));
    for (int r : run.results)
        d.Value(r);
    const Route& out = run.out;
    d.Value(out.m_cost);
    d.Value(out.m_heuristic);
    d.Value(out.m_estimate);
    d.Value(out.m_penalty);
    for (const RouteChunk* c = out.m_first; c; c = c->m_next) {
        d.Value(c->m_count);
        d.Add(c->m_x, c->m_count);
        d.Add(c->m_z, c->m_count);
    }
}

// The inputs made of one seed: itself, the replay program's two cuts and eight flips, and
// one flip in every 64 bytes of the record beyond those.
std::vector<FuzzBytes> Variants(const FuzzBytes& seed)
{
    std::vector<FuzzBytes> inputs{seed};
    size_t n = seed.size();
    for (size_t cut : {n / 2, n > 0 ? n - 1 : 0})
        if (cut < n)
            inputs.emplace_back(seed.begin(), seed.begin() + long(cut));
    auto flip = [&](size_t at, int bit) {
        FuzzBytes flipped = seed;
        flipped[at] = uint8_t(flipped[at] ^ (1u << bit));
        inputs.push_back(flipped);
    };
    for (int k = 0; n > 0 && k < 8; ++k)
        flip(n * size_t(2 * k + 1) / 16, k);
    for (size_t at = 0; at < n; at += 64)
        flip(at, int(at / 64 % 8));
    return inputs;
}

struct Recorded {
    const char* seed;
    size_t inputs;
    int areaLoads;
    int localLoads;
    uint64_t digest;
};

const Recorded kRecorded[] = {
    {"exploring_with_candidates", 481, 441, 384, 0x0333ee799aaf3dc9ull},
    {"idle", 13, 10, 3, 0x50bf754312d2fe1aull},
    {"searches_half_way", 597, 514, 454, 0xbc81a70c9e2d583eull},
};

TEST(PathfinderCorpus, GivesTheRecordedRoutes)
{
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tessarok-routes-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::string folder = pattern;
    FuzzSeeds seeds(folder);
    FuzzSeeds_pathfinder(seeds);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), std::size(kRecorded));

    for (size_t s = 0; s < names.size(); ++s) {
        bool ok = false;
        FuzzBytes seed = ReadFuzzFile(folder + "/" + names[s], &ok);
        ASSERT_TRUE(ok) << names[s];
        Digest d;
        int areaLoads = 0, localLoads = 0;
        std::vector<FuzzBytes> inputs = Variants(seed);
        for (const FuzzBytes& input : inputs) {
            // The pick among the candidates draws from the shared table.
            gRandomIndex = 0;
            PathfinderReplay replay;
            ReplayPathfinderRecords(input.data(), input.size(), &replay);
            areaLoads += replay.area.loaded;
            localLoads += replay.local.loaded;
            AddRun(d, replay.area);
            AddRun(d, replay.local);
        }
        const Recorded& r = kRecorded[s];
        EXPECT_EQ(names[s], r.seed);
        EXPECT_EQ(inputs.size(), r.inputs) << names[s];
        EXPECT_EQ(areaLoads, r.areaLoads) << names[s];
        EXPECT_EQ(localLoads, r.localLoads) << names[s];
        EXPECT_EQ(d.h, r.digest) << names[s] << std::hex << ": digest 0x" << d.h;
    }
    std::filesystem::remove_all(folder);
}

} // namespace
