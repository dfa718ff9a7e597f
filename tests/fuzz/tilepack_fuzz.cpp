// Fuzz target: terrain tile packs ("grids\packs\<map>_0N.pak") read by ReadTilePack, for each
// of the three levels with the tile count the input's length fits, one more and one. A
// pack it takes holds exactly the texels of that many tiles, all of them read.
#include "fuzz/fuzz.h"

#include "content/terrainwriter.h"
#include "platform/newnew.h"
#include "render/tilepack.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (int level = 1; level <= kTileLevels; ++level) {
        const size_t tileBytes = size_t(kTileSizes[level - 1]) * size_t(kTileSizes[level - 1]);
        const int fits = size > 4 ? int((size - 4) / tileBytes) : 0;
        for (int count : {fits, fits + 1, 1}) {
            if (count < 1)
                continue;
            FuzzFile file(data, size);
            uint8_t* texels = ReadTilePack(file, level, count);
            if (!texels)
                continue;
            FuzzCheck(4 + size_t(count) * tileBytes == size);
            uint32_t sum = 0;
            for (size_t i = 0; i < size_t(count) * tileBytes; ++i)
                sum += texels[i];
            FuzzCheck(sum < 0xFFFFFFFFu);
            PoolFree(texels);
        }
    }
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    for (int level = 1; level <= kTileLevels; ++level)
        seeds.AddDemoFile("grids/packs/demo_0" + std::to_string(level) + ".pak");
    std::vector<std::vector<uint8_t>> tiles;
    for (int t = 0; t < 3; ++t)
        tiles.push_back(std::vector<uint8_t>(8 * 8, uint8_t(70 + t)));
    seeds.Add("three_tiles_of_8.pak", kit::BuildTilePack(8, tiles).Data());
}
