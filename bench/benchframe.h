// The drawing benchmarks' target and yardstick: a frame's colour (one byte a pixel, 17
// everywhere) and cleared depth (two), the seconds of as many memset passes over the two
// buffers as the benchmark drew frames, and a fill benchmark's run against them.
#pragma once
#include "render/raster.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

struct BenchFrame {
    int32_t width, height;
    std::vector<uint8_t> colour;
    std::vector<uint16_t> depth;
    BenchFrame(int32_t w, int32_t h)
        : width(w), height(h), colour(size_t(w) * size_t(h), 17), depth(size_t(w) * size_t(h))
    {
        ClearDepthBuffer(depth.data(), w * h * 2);
    }
};

inline double MemsetPassSeconds(std::vector<uint8_t>& colour, std::vector<uint16_t>& depth, int64_t passes)
{
    const auto a = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < passes; ++i) {
        memset(colour.data(), int(i), colour.size());
        memset(depth.data(), int(i), depth.size() * 2);
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

// Runs draw() every iteration into the frame (its depth buffer cleared outside the timing
// when depth-tested, so that every pixel passes) and reports pixels per second and
// vs_memset, the drawing's time over the memset passes'.
template <typename Draw>
void TimeFrameFills(benchmark::State& state, BenchFrame& frame, bool depthTested, Draw draw)
{
    double drawing = 0;
    for (auto _ : state) {
        if (depthTested) {
            state.PauseTiming();
            ClearDepthBuffer(frame.depth.data(), frame.width * frame.height * 2);
            state.ResumeTiming();
        }
        const auto a = std::chrono::steady_clock::now();
        draw();
        benchmark::ClobberMemory();
        drawing += std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
    }
    const double baseline = MemsetPassSeconds(frame.colour, frame.depth, int64_t(state.iterations()));
    state.SetItemsProcessed(int64_t(state.iterations()) * frame.width * frame.height);
    state.counters["vs_memset"] = baseline > 0 ? drawing / baseline : 0.0;
}
