// The demo's first citadel site as the terrain renderer textures it: its patch built at
// all four levels from the demo map and tiles with a fixed noise seed, then a crater and a
// pockmark stamped there; each texture against its checksum, written as a TGA for a look
// when it differs.
#include "content/palette.h"
#include "content/tgawriter.h"
#include "patchfixture.h"
#include "platform/archive.h"
#include "render/terrainfixture.h"

#include <cstdio>

namespace {

// Hashes the palette indices row by row as one run, so the order of the pixels counts but the
// width and height don't enter the sum.
uint32_t Checksum(const PatchCacheEntry* e)
{
    uint32_t h = 2166136261u;   // FNV-1a
    for (size_t i = 0, n = size_t(e->texture.width) * e->texture.height; i < n; ++i)
        h = (h ^ e->texture.pixels[i]) * 16777619u;
    return h;
}

// The texture holds palette indices, so the picture gets the demo level's palette to be viewable.
// A failed write only goes unreported; the checksum mismatch has already failed the test.
void WriteForALook(const PatchCacheEntry* e, const char* name)
{
    kit::Picture p(e->texture.width, e->texture.height);
    p.colours = kit::DemoLevelPalette();
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.At(x, y) = e->texture.pixels[size_t(y) * e->texture.width + size_t(x)];
    std::string path = std::string(testing::TempDir()) + name;
    if (kit::WriteTga(path, p))
        fprintf(stderr, "written: %s\n", path.c_str());
}

class DemoSitePatches : public DemoFolderTest {
protected:
    void SetUp() override
    {
        DemoFolderTest::SetUp();
        LoadArchiveDirectories();
        m_hiRes = gHiResTextures;
        m_dither = gDitherOn;
        m_frame = gPatchCacheFrame;
    }
    void TearDown() override
    {
        // Runs after a failed ASSERT in the test body too, so the tables and globals don't leak
        // into the next test.
        FreePockmarkBitmap();
        FreeTerrainTables();
        FreeArchiveDirectories();
        CloseArchiveFiles();
        gHiResTextures = m_hiRes;
        gDitherOn = m_dither;
        gPatchCacheFrame = m_frame;
        DemoFolderTest::TearDown();
    }
    int32_t m_hiRes = 0, m_dither = 1;
    uint32_t m_frame = 1;
};

TEST_F(DemoSitePatches, TheFirstSiteTexturesAtEveryLevelBeforeAndAfterItsCraters)
{
    ASSERT_EQ(ReadMapTerrain("grids/demo.slk"), 1);
    gHiResTextures = 1;
    gDitherOn = 1;
    // Seeded before the renderer starts, so that random numbers drawn from here on repeat in every
    // run; the checksums depend on it.
    HostSrand(1998);
    ASSERT_EQ(InitTerrainRenderer(), 1);
    ASSERT_EQ(LoadPockmarkBitmap(), 1);

    // The site's centre cell (40, 64) lies in patch (10, 16).
    const int px = 10, pz = 16;
    PatchCacheEntry* entries[4];
    for (int level = 0; level < 4; ++level) {
        ++gPatchCacheFrame;
        // The arguments are cells, four to a patch side: patch (10, 16) starts at cell (40, 64).
        entries[level] = GetCachedPatch(px * 4, pz * 4, level);
        ASSERT_EQ(entries[level]->level, level);
        uint32_t built = SelectedPatchBuilder()(entries[level], kPatchAllCells);
        ASSERT_EQ(built, kPatchAllCells);
        // Decals go on before the first check, so the "before" sums include whatever they add.
        ApplyPatchDecals(entries[level], built);
    }
    struct Stage {
        const char* name;
        uint32_t checksums[4];
    };
    const Stage before = {"before", {0x712444d5, 0x40f32baa, 0x68e6a421, 0x3a27eab1}};
    const Stage after = {"after", {0x78ed6993, 0x196d972b, 0xcf1f05d7, 0x5e418813}};
    // EXPECT rather than ASSERT lets every level be compared, and each that differs gets its own
    // file, such as site-before-0.tga.
    auto check = [&](const Stage& stage) {
        for (int level = 0; level < 4; ++level) {
            uint32_t sum = Checksum(entries[level]);
            EXPECT_EQ(sum, stage.checksums[level]) << stage.name << " level " << level << std::hex << " 0x" << sum;
            if (sum != stage.checksums[level])
                WriteForALook(entries[level], (std::string("site-") + stage.name + "-" + std::to_string(level) + ".tga").c_str());
        }
    };
    check(before);
    // A cell is 512 units and a patch 2048: x 20736 and z 33024 fall in patch (10, 16), as do
    // 21604 and 34092 below. Nothing is rebuilt before the second check, so the stamps must change
    // the cached textures themselves.
    StampCraterMark(40 * 512.0f + 256, 64 * 512.0f + 256, 1024);
    StampCraterMark(42 * 512.0f + 100, 66 * 512.0f + 300, 500);
    check(after);
}

}  // namespace
