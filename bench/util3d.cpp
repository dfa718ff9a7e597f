// The world maths that units, the AI and the renderer call many times a tick: octagonal
// distances, headings from vectors, orientation matrices and their inverse, line of sight.
#include "render/terrain.h"
#include "render/terrainheight.h"
#include "world/paths/lineofsight.h"
#include "world/maths/util3d.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

// Makes n points from a fixed seed, so each benchmark that asks for the same n works on the same
// data. The masks keep 17 bits for x and z, 0 to 131071, and 11 bits for y, 0 to 2047.
std::vector<Vec3> Points(size_t n)
{
    std::vector<Vec3> v(n);
    uint32_t s = 12345;
    for (Vec3& p : v) {
        s = s * 1103515245u + 12345u;
        p.x = float(s >> 15 & 0x1FFFF);
        s = s * 1103515245u + 12345u;
        p.y = float(s >> 20 & 0x7FF);
        s = s * 1103515245u + 12345u;
        p.z = float(s >> 15 & 0x1FFFF);
    }
    return v;
}

}  // namespace

static void BM_ApproxDistance(benchmark::State& state)
{
    std::vector<Vec3> p = Points(1024);
    for (auto _ : state) {
        float sum = 0;
        // Each point is paired with the one before it, so 1024 points give 1023 calls, the number
        // reported as items.
        for (size_t i = 1; i < p.size(); ++i)
            sum += ApproxDistance(p[i - 1].x, p[i - 1].z, p[i].x, p[i].z);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1023);
}
BENCHMARK(BM_ApproxDistance);

static void BM_Atan2Angle(benchmark::State& state)
{
    BuildTrigTables();
    std::vector<Vec3> p = Points(1024);
    for (auto _ : state) {
        int sum = 0;
        // The mask brings a negative angle into 0 to 2047 as well, -1 becoming 2047, and so the
        // sum stays below 2.1 million and fits an int.
        for (size_t i = 1; i < p.size(); ++i)
            sum += Atan2Angle(p[i].x - p[i - 1].x, p[i].z - p[i - 1].z) & 2047;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1023);
}
BENCHMARK(BM_Atan2Angle);

static void BM_BuildOrientationMatrix(benchmark::State& state)
{
    BuildTrigTables();
    Matrix34 m;
    int a = 0;
    for (auto _ : state) {
        // The three angles advance by 1, 3 and 7 a pass, so they drift apart: at a = 700 they are
        // 700, 52 and 804.
        BuildOrientationMatrix(&m, a & 2047, (a * 3) & 2047, (a * 7) & 2047, Vec3{1, 2, 3});
        benchmark::DoNotOptimize(m);
        ++a;
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_BuildOrientationMatrix);

static void BM_MatrixToAngles(benchmark::State& state)
{
    BuildTrigTables();
    std::vector<Matrix34> m(256);
    // The matrices are built before the timing starts, so only the way back to angles is measured.
    // The second angle runs from -384 to 381, the first from 0 to 2040.
    for (size_t i = 0; i < m.size(); ++i)
        BuildOrientationMatrix(&m[i], int(i * 8), int(i * 3) - 384, int(i * 5), Vec3{0, 0, 0});
    for (auto _ : state) {
        uint16_t h, p, r;
        for (const Matrix34& one : m) {
            MatrixToAngles(one, &h, &p, &r);
            benchmark::DoNotOptimize(h);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(m.size()));
}
BENCHMARK(BM_MatrixToAngles);

static void BM_HasLineOfSight(benchmark::State& state)
{
    BuildTrigTables();
    AllocTerrainCells();
    // Uneven ground that is the same in each run: heights jump by 37 and wrap at 400, so cell 10
    // gets 370 and cell 11 gets 7.
    for (int i = 0; i < kTerrainCellCount; ++i)
        gTerrainCells[i].height = int16_t((i * 37) % 400);
    std::vector<Vec3> p = Points(1024);
    // Lifts the points to between 600 and 2647, while the cell heights end at 399.
    for (Vec3& v : p)
        v.y += 600;
    for (auto _ : state) {
        int clear = 0;
        for (size_t i = 1; i < p.size(); ++i) {
            // Keeps the lines short: the end lies a sixteenth of the way to the next point in x
            // and z, but at that point's full height. From x = 1000 towards 17000 it is at 2000.
            Vec3 b = {p[i - 1].x + (p[i].x - p[i - 1].x) / 16, p[i].y, p[i - 1].z + (p[i].z - p[i - 1].z) / 16};
            clear += HasLineOfSight(p[i - 1], b);
        }
        benchmark::DoNotOptimize(clear);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1023);
}
BENCHMARK(BM_HasLineOfSight);
