// Terrain patch textures under test: a flat grid of cells with tiles made here (texels given
// by a function of the tile row and column), the patch cache set up over it at chosen
// options, and every setting and table the cache and builders read restored afterwards.
#pragma once
#include "host/hostsys.h"
#include "mission/level.h"
#include "render/crater.h"
#include "render/graphicsoptions.h"
#include "render/patchcache.h"
#include "render/patchtexture.h"
#include "render/terrain.h"
#include "render/terrainshade.h"
#include "render/tilepack.h"
#include "render/view.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using TileTexel = std::function<uint8_t(int ty, int tx)>;

class PatchWorld : public testing::Test {
protected:
    void SetUp() override
    {
        m_hiRes = gHiResTextures;
        m_horizon = gHorizonDistance;
        m_halfFov = gHalfFov;
        m_dither = gDitherOn;
        m_randDc = gRandDcOn;
        m_frame = gPatchCacheFrame;
        gHorizonDistance = 17000;
        gHalfFov = 30.0f;
        gDitherOn = 0;
        gRandDcOn = 0;
        ASSERT_EQ(AllocTerrainCells(), 1);
        ASSERT_EQ(AllocTileTables(kTiles), 1);
        for (int t = 0; t < kTiles; ++t)
            SetTile(t, [t](int, int) { return uint8_t(0x28 + t); });
        for (int z = 0; z < kTerrainSize; ++z)
            for (int x = 0; x < kTerrainSize; ++x)
                TerrainCellAt(x, z).tile = 0;
    }
    void TearDown() override
    {
        FreeTerrainTables();
        FreeTerrain();
        gHiResTextures = m_hiRes;
        gHorizonDistance = m_horizon;
        gHalfFov = m_halfFov;
        gDitherOn = m_dither;
        gRandDcOn = m_randDc;
        gPatchCacheFrame = m_frame;
    }

    // The cache at the texture option, the noise from the seed.
    void Init(bool hiRes, uint32_t seed = 7)
    {
        gHiResTextures = hiRes ? 1 : 0;
        HostSrand(seed);
        ASSERT_EQ(InitTerrainRenderer(), 1);
    }

    // Tile t at its three sizes, texel (row ty, column tx) = f(ty, tx) of that size.
    void SetTile(int t, const TileTexel& f)
    {
        for (int level = 0; level < kTileLevels; ++level) {
            const int n = kTileSizes[level];
            std::vector<uint8_t>& texels = m_tiles[t][level];
            texels.resize(size_t(n) * size_t(n));
            for (int ty = 0; ty < n; ++ty)
                for (int tx = 0; tx < n; ++tx)
                    texels[size_t(ty) * size_t(n) + size_t(tx)] = f(ty, tx);
            gTileTables[level][t] = TextureRef{uint16_t(n), uint16_t(n), texels.data()};
        }
    }

    // Every cell of patch (px, pz) and its fifth row and column.
    static void ShadePatch(int px, int pz, uint8_t shade)
    {
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c)
                TerrainCellAt(px * 4 + c, pz * 4 + r).shade = shade;
    }

    // A new frame of the walk, so that the entries taken before may be recycled.
    static PatchCacheEntry* Take(int px, int pz, int level)
    {
        ++gPatchCacheFrame;
        return GetCachedPatch(px * 4, pz * 4, level);
    }

    static uint8_t& Texel(PatchCacheEntry* e, int y, int x) { return e->texture.pixels[size_t(y) * e->texture.width + size_t(x)]; }
    static std::vector<uint8_t> Texture(const PatchCacheEntry* e)
    {
        return std::vector<uint8_t>(e->texture.pixels, e->texture.pixels + size_t(e->texture.width) * e->texture.height);
    }

    static constexpr int kTiles = 4;
    std::vector<uint8_t> m_tiles[kTiles][kTileLevels];
    int32_t m_hiRes = 0, m_horizon = 17000, m_dither = 1, m_randDc = 0;
    float m_halfFov = 30.0f;
    uint32_t m_frame = 1;
};
