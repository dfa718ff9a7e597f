// Fuzz target: the depth file ("grids\depths\<map>.dph") read by ReadDepthFile into the depth
// grid's block table. A file it takes fills exactly the blocks its table marks; the grid is
// then asked for every square's level and for depths across the world and beyond it, and
// freed again.
#include "fuzz/fuzz.h"

#include "content/terrainwriter.h"
#include "render/depthgrid.h"

#include <cmath>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzFile file(data, size);
    if (ReadDepthFile(file)) {
        int present = 0;
        for (int i = 0; i < kDepthBlockCount; ++i)
            if (gDepthBlocks[i]) {
                ++present;
                // Marked in the table: one of its four bytes is not zero.
                FuzzCheck(data[4 * i] | data[4 * i + 1] | data[4 * i + 2] | data[4 * i + 3]);
            }
        FuzzCheck(size == size_t(4 * kDepthBlockCount) + size_t(kDepthBlockBytes) * size_t(present));
        int sum = 0;
        for (int X = 0; X < kDepthGridSize; ++X)
            for (int Z = 0; Z < kDepthGridSize; ++Z) {
                int level = GetDepthCellAt(X, Z);
                FuzzCheck(level >= 0 && level <= kDepthLevelDeepest);
                sum += level;
            }
        FuzzCheck(sum >= 0);
        for (float x = -300.0f; x < 131072.0f + 300.0f; x += 1021.0f) {
            float depth = GetDepthAt(x, 131072.0f - x);
            FuzzCheck(std::isfinite(depth) && depth <= 0.0f && depth >= -120.0f);
        }
    } else {
        for (uint8_t* block : gDepthBlocks)
            FuzzCheck(block == nullptr);
    }
    FreeDepthGrid();
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    seeds.AddDemoFile("grids/depths/demo.dph");
    std::vector<uint8_t> levels(size_t(kit::kDepthSquares) * kit::kDepthSquares, 0);
    for (int X = 40; X < 60; ++X)
        for (int Z = 500; Z < 512; ++Z)
            levels[size_t(X) * kit::kDepthSquares + size_t(Z)] = uint8_t((X + Z) % 16);
    seeds.Add("two_blocks_at_the_edge.dph", kit::BuildDepthFile(levels).Data());
}
