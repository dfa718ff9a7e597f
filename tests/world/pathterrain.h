// Generated terrains for the pathfinder tests and benchmarks: rolling hills steep enough in
// places to fail the slope rule, with blocked blobs; flat ground with many blobs; flat open
// ground. Each fills a fresh terrain cell array; the caller builds the grids from it.
#pragma once
#include "render/terrain.h"

#include <cmath>
#include <cstdint>

enum PathTerrain { kPathHills, kPathBlobs, kPathOpen };

// A small seeded generator for terrains and for picking cells.
struct PathRandom {
    uint32_t seed;
    int Next(int n)
    {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % uint32_t(n));
    }
};

inline void ScatterPathBlobs(int count, uint32_t seed)
{
    PathRandom random{seed};
    for (int blob = 0; blob < count; ++blob) {
        int cx = random.Next(256), cz = random.Next(256), r = 1 + random.Next(4);
        for (int dz = -r; dz <= r; ++dz)
            for (int dx = -r; dx <= r; ++dx)
                if (dx * dx + dz * dz <= r * r)
                    TerrainCellAt(cx + dx, cz + dz).flags |= kTerrainBlocked;
    }
}

// 1, or 0 when the cell array could not be made.
inline int MakePathTerrain(int kind)
{
    if (!AllocTerrainCells())
        return 0;
    if (kind == kPathHills) {
        for (int z = 0; z < 256; ++z) {
            for (int x = 0; x < 256; ++x) {
                double h = 1800.0 * std::sin(x * 0.09) * std::cos(z * 0.07) + 900.0 * std::sin((x + 2 * z) * 0.21);
                TerrainCellAt(x, z).height = int16_t(h);
            }
        }
        ScatterPathBlobs(220, 12345);
    } else if (kind == kPathBlobs) {
        ScatterPathBlobs(700, 777);
    }
    return 1;
}
