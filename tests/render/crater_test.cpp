// Craters and pockmarks: which hits mark, the darkened cells and rebuilt patches of a large
// hit, the decal records of a small one split at patch borders, the ring's reuse, decals
// drawn into the cells a build made and into cached textures, the mesh masks refreshed
// after a dig, and the pockmark bitmap from the demo archive or missing.
#include "patchfixture.h"
#include "render/patchmesh.h"
#include "content/renderart.h"
#include "platform/archive.h"
#include "support/process.h"
#include "ui/image.h"
#include "world/objects/levelblocks.h"

#include <algorithm>
#include <unistd.h>

namespace {

// Lays an 8 x 8 pockmark bitmap, owned by the fixture, over the terrain and patch cache of
// PatchWorld, so the tests know which colour each decal texel must take. The global only points at
// m_pock, so the fixture must outlive each use of it.
class CraterWorld : public PatchWorld {
protected:
    void SetUp() override
    {
        PatchWorld::SetUp();
        // An 8 x 8 pockmark of colour 3 with a transparent first column.
        m_pockTexels.assign(64, 3);
        // Index v * 8 is the first texel of row v. Colour 254 is skipped when a decal is drawn,
        // which leaves the patch's own texels showing there.
        for (int v = 0; v < 8; ++v)
            m_pockTexels[size_t(v) * 8] = 254;
        m_pock = TextureRef{8, 8, m_pockTexels.data()};
        gPockmarkBitmap = &m_pock;
    }
    void TearDown() override
    {
        // Cleared before the base tears down, so that the global doesn't keep pointing into a
        // fixture about to be destroyed.
        gPockmarkBitmap = nullptr;
        PatchWorld::TearDown();
    }
    // The decal records now in a list, in ring order from the first record.
    static std::vector<PockmarkDecal*> ListedDecals()
    {
        std::vector<PockmarkDecal*> listed;
        // Each list is circular and its head is the end mark, so an empty list's head links to
        // itself and adds nothing. Records come out list by list, oldest first within a list.
        for (int i = 0; i < kDecalLists; ++i)
            for (PockmarkDecal* d = gDecalLists[i].listNext; d != &gDecalLists[i]; d = d->listNext)
                listed.push_back(d);
        return listed;
    }
    // Cells at shade 255, the value a large hit writes. They come out row by row in z, so a caller
    // comparing them with a fixed list sorts them first.
    static std::vector<std::pair<int, int>> DarkCells()
    {
        std::vector<std::pair<int, int>> cells;
        for (int z = 0; z < kTerrainSize; ++z)
            for (int x = 0; x < kTerrainSize; ++x)
                if (TerrainCellAt(x, z).shade == 255)
                    cells.push_back({x, z});
        return cells;
    }
    std::vector<uint8_t> m_pockTexels;
    TextureRef m_pock{};
};

// The limit between the two kinds of mark is 512: 511 still lays a decal and 512 already rebuilds.
// The case of -600 shows that the sign counts, since its magnitude alone would be a large hit.
TEST_F(CraterWorld, SmallHitsLayPockmarksLargeOnesRebuildTheirPatchesAndNoneBelowOne)
{
    struct Case {
        int size;
        bool decal, rebuilt;
    };
    for (Case c : {Case{0, false, false}, Case{-600, false, false}, Case{64, true, false}, Case{511, true, false},
                   Case{512, false, true}, Case{1024, false, true}}) {
        Init(false);
        // A patch is 2048 units wide, so the shift by 11 gives the patch under the hit: 20000 >>
        // 11 is 9 and 30000 >> 11 is 14.
        PatchCacheEntry* e = Take(20000 >> 11, 30000 >> 11, 3);
        // Cleared so that a value other than 0 afterwards can only come from the hit.
        e->dirty = 0;
        StampCraterMark(20000.0f, 30000.0f, c.size);
        EXPECT_EQ(!ListedDecals().empty(), c.decal) << c.size;
        EXPECT_EQ(e->dirty != 0, c.rebuilt) << c.size;
    }
}

// The markable flag overrides the refusing one when a cell has both, and a cell with neither takes
// marks. One refusing cell is enough to keep the whole hit off, not just its own part.
TEST_F(CraterWorld, CellsThatRefuseMarksKeepEveryHitOff)
{
    struct Case {
        uint8_t flags;
        bool marked;
    };
    for (Case c : {Case{kTerrainNoCraters, false}, Case{kTerrainNoCraters | kTerrainMarkable, true},
                   Case{kTerrainMarkable, true}, Case{0, true}}) {
        // One size for each kind of mark. Cells are 512 units wide, so around 5120 the hit of 300
        // spans 4970 to 5270, cells 9 and 10, and the one of 1024 spans 4608 to 5632, cells 9 to
        // 11. Both begin at cell 9.
        for (int size : {300, 1024}) {
            Init(false);
            for (int z = 0; z < kTerrainSize; ++z)
                for (int x = 0; x < kTerrainSize; ++x)
                    TerrainCellAt(x, z) = TerrainCell{0, 0, 0, 0, 255, 0};
            // The first cell of the block either hit covers.
            TerrainCellAt(9, 9).flags = c.flags;
            StampCraterMark(5120.0f, 5120.0f, size);
            // Either trace counts, a decal for the small hit or darkened cells for the large one.
            bool marked = !ListedDecals().empty() || !DarkCells().empty();
            EXPECT_EQ(marked, c.marked) << int(c.flags) << " size " << size;
        }
    }
}

// The hit spans cells 9 to 11 each way but darkens only a plus shape, leaving the four corners.
// These cells all lie in patch 2 (cells 8 to 11), yet the rebuild also reaches patch 3 on the far
// side, and not patch 1 on the near side.
TEST_F(CraterWorld, A1024CraterDarkensFiveCellsAndRebuildsPatchesTwoAndThree)
{
    Init(false);
    for (int z = 0; z < kTerrainSize; ++z)
        for (int x = 0; x < kTerrainSize; ++x)
            TerrainCellAt(x, z).shade = TerrainCellAt(x, z).loadedShade = 40;
    struct Patch {
        int px, pz;
        bool rebuilt;
    };
    const Patch patches[] = {{1, 2, false}, {2, 2, true},  {3, 2, true},  {4, 2, false},
                             {2, 1, false}, {2, 3, true},  {2, 4, false}, {3, 3, true}};
    std::vector<std::pair<PatchCacheEntry*, bool>> entries;
    for (int level = 0; level < 4; ++level)
        for (const Patch& p : patches) {
            PatchCacheEntry* e = Take(p.px, p.pz, level);
            ASSERT_EQ(e->level, level);
            // A marker value: a texture still holding nothing else was not rebuilt.
            memset(e->texture.pixels, 0x11, size_t(e->texture.width) * e->texture.height);
            e->dirty = 0;
            entries.push_back({e, p.rebuilt});
        }
    StampCraterMark(5120.0f, 5120.0f, 1024);

    std::vector<std::pair<int, int>> dark = DarkCells();
    std::sort(dark.begin(), dark.end());
    EXPECT_EQ(dark, (std::vector<std::pair<int, int>>{{9, 10}, {10, 9}, {10, 10}, {10, 11}, {11, 10}}));
    // The darkening goes into shade alone, and the shade loaded with the level is kept.
    EXPECT_EQ(TerrainCellAt(10, 10).loadedShade, 40);
    for (auto [e, rebuilt] : entries) {
        const std::vector<uint8_t> texels = Texture(e);
        bool untouched = std::all_of(texels.begin(), texels.end(), [](uint8_t t) { return t == 0x11; });
        EXPECT_EQ(untouched, !rebuilt) << "patch " << PatchKeyX(e->key) << ", " << PatchKeyZ(e->key) << " level "
                                       << e->level;
        // The hit sets the dirty bits and builds the patch in the same call, so the cell bits are
        // clear again and the others stay set.
        EXPECT_EQ(e->dirty, rebuilt ? ~kPatchAllCells : 0u);
    }
    EXPECT_TRUE(ListedDecals().empty());
}

// In x the mark spans 3746 to 4246 and the border is at 4096. The first 350 of its 500 units take
// bitmap columns 0 to 5.6 and the other 150 take 5.6 to 8. Rectangles are kept as fractions of
// their own patch, from 0 to 1.
TEST_F(CraterWorld, APockmarkOverAPatchBorderIsSplitWithTheBitmapCarriedAcross)
{
    Init(false);
    // 100 units before the border between patches 1 and 2 in x, in the middle of patch 3 in z.
    StampCraterMark(4096.0f - 100.0f, 3 * 2048.0f + 1024.0f, 500);
    std::vector<PockmarkDecal*> decals = ListedDecals();
    ASSERT_EQ(decals.size(), 2u);
    // The lists give no useful order between patches, so the records are sorted by key to put
    // patch 1 first.
    std::sort(decals.begin(), decals.end(), [](PockmarkDecal* a, PockmarkDecal* b) { return a->key < b->key; });
    const PockmarkDecal& a = *decals[0];
    const PockmarkDecal& b = *decals[1];
    EXPECT_EQ(a.key, PatchKey(1, 3));
    EXPECT_EQ(b.key, PatchKey(2, 3));
    EXPECT_FLOAT_EQ(a.xNear, 3746.0f / 2048.0f - 1.0f);
    // Compared exactly, as are the 0 opposite and the shared u below: any difference would leave a
    // gap or a jump in the picture at the border.
    EXPECT_EQ(a.xFar, 1.0f);
    EXPECT_EQ(b.xNear, 0.0f);
    EXPECT_FLOAT_EQ(b.xFar, 4246.0f / 2048.0f - 2.0f);
    EXPECT_EQ(a.uNear, 0.0f);
    EXPECT_EQ(b.uNear, a.uFar);
    EXPECT_NEAR(b.uFar, 8.0f, 1e-4f);
    EXPECT_NEAR(a.uFar, (1.0f - a.xNear) * 2048.0f * 8.0f / 500.0f, 1e-4f);
    for (const PockmarkDecal* d : decals) {
        EXPECT_FLOAT_EQ(d->zNear, 6918.0f / 2048.0f - 3.0f);
        EXPECT_FLOAT_EQ(d->zFar, 7418.0f / 2048.0f - 3.0f);
        EXPECT_EQ(d->vNear, 0.0f);
        EXPECT_NEAR(d->vFar, 8.0f, 1e-4f);
        EXPECT_EQ(d->bitmap, &m_pock);
    }
}

TEST_F(CraterWorld, TheFortyFirstDecalTakesTheFirstRecordFromItsList)
{
    Init(false);
    PockmarkDecal* first = gDecalRing;
    // Each decal is 100 units wide in the middle of its patch, so it crosses no border and takes
    // just one record. The loop therefore goes round the ring once, back to the first record.
    for (int i = 0; i < kPockmarkDecals; ++i)
        AddPockmarkDecal(2048.0f * float(i % 8) + 1024.0f, 1024.0f, 100, 100, &m_pock);
    EXPECT_EQ(ListedDecals().size(), size_t(kPockmarkDecals));
    EXPECT_EQ(gDecalRing, first);
    AddPockmarkDecal(5 * 2048.0f + 1024.0f, 9 * 2048.0f + 1024.0f, 100, 100, &m_pock);
    EXPECT_EQ(first->key, PatchKey(5, 9));
    EXPECT_EQ(ListedDecals().size(), size_t(kPockmarkDecals));
    // It is the newest of list (5 & 3) + (9 & 3) x 4 and in no other.
    EXPECT_EQ(gDecalLists[1 + 1 * 4].listPrev, first);
    // The record began in patch (0, 0), whose list is 0. Reusing it must unlink it there before it
    // joins the new list, or both lists would be corrupted.
    int inFirstList = 0;
    for (PockmarkDecal* d = gDecalLists[0].listNext; d != &gDecalLists[0]; d = d->listNext)
        inFirstList += d == first;
    EXPECT_EQ(inFirstList, 0);
}

TEST_F(CraterWorld, ADecalIsDrawnWithinItsRectangleAndOnlyIntoTheCellsBuilt)
{
    Init(false);
    PatchCacheEntry* e = Take(6, 6, 3);   // 32 x 32
    PockmarkDecal d{};
    d.xNear = 0.25f, d.xFar = 0.75f, d.zNear = 0.0f, d.zFar = 0.5f;
    d.uNear = 0, d.uFar = 8, d.vNear = 0, d.vFar = 8;
    d.bitmap = &m_pock;
    memset(e->texture.pixels, 0x11, 32 * 32);
    DrawDecalIntoPatch(e->texture.pixels, 32, 32, &d, kPatchAllCells);
    // Columns (7.775, 23.625], rows (-0.1, 15.75]: the bitmap's transparent first column
    // covers about two texels at the left.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t t = Texel(e, y, x);
            if (x < 8 || x > 23 || y > 15) {
                ASSERT_EQ(t, 0x11) << y << ", " << x;
            } else if (x >= 10) {
                ASSERT_EQ(t, 3) << y << ", " << x;
            }
        }

    // The decals of the patch drawn by a build of cells 0 and 1 reach those cells only.
    memset(e->texture.pixels, 0x11, 32 * 32);
    // This decal fills the patch exactly, so each bitmap column is 4 texels wide and the
    // transparent one covers columns 0 to 3. Column 4, at its edge, goes unchecked.
    AddPockmarkDecal(6 * 2048.0f + 1024.0f, 6 * 2048.0f + 1024.0f, 2048, 2048, &m_pock);
    ApplyPatchDecals(e, 0x0003);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // A patch has 4 x 4 cells, here 8 x 8 texels each. Bits 0 and 1 are the first two
            // cells along x in the first row.
            bool inBuilt = y < 8 && x < 16;
            if (!inBuilt) {
                ASSERT_EQ(Texel(e, y, x), 0x11) << y << ", " << x;
            } else if (x >= 5) {
                ASSERT_EQ(Texel(e, y, x), 3) << y << ", " << x;
            }
        }
}

TEST_F(CraterWorld, ADecalEndingOnAPatchBorderDrawsNothingInTheNextPatch)
{
    Init(false);
    PatchCacheEntry* next = Take(7, 6, 3);
    memset(next->texture.pixels, 0x11, 32 * 32);
    // Ends exactly at x = 7 x 2048: the record of patch 7 covers none of it.
    AddPockmarkDecal(6 * 2048.0f + 1024.0f, 6 * 2048.0f + 1024.0f, 2048, 1000, &m_pock);
    ASSERT_EQ(ListedDecals().size(), 2u);
    // Both ways of drawing decals are tried on the empty record, the region redraw and the patch
    // build. The upper ends stop one unit short of the border to keep the region within patch 7.
    RedrawDecalsInRegion(7 * 2048.0f, 6 * 2048.0f, 8 * 2048.0f - 1, 7 * 2048.0f - 1);
    ApplyPatchDecals(next, kPatchAllCells);
    const std::vector<uint8_t> texels = Texture(next);
    EXPECT_TRUE(std::all_of(texels.begin(), texels.end(), [](uint8_t t) { return t == 0x11; }));
}

TEST_F(CraterWorld, RegionRedrawsDrawTheNewestDecalOfEachPatchAndNothingElse)
{
    Init(false);
    PatchCacheEntry* withDecal = Take(7, 3, 2);
    PatchCacheEntry* without = Take(8, 3, 2);
    for (PatchCacheEntry* e : {withDecal, without})
        memset(e->texture.pixels, 0x11, 32 * 32);
    // The copy keeps the size and changes only the texels. Decal records point at their bitmap, so
    // both locals must live until the redraw is done.
    TextureRef older = m_pock;
    std::vector<uint8_t> olderTexels(64, 5);
    older.pixels = olderTexels.data();
    AddPockmarkDecal(7 * 2048.0f + 1024.0f, 3 * 2048.0f + 1024.0f, 1000, 1000, &older);
    AddPockmarkDecal(7 * 2048.0f + 1024.0f, 3 * 2048.0f + 1024.0f, 1000, 1000, &m_pock);
    RedrawDecalsInRegion(7 * 2048.0f, 3 * 2048.0f, 9 * 2048.0f - 1, 4 * 2048.0f - 1);
    EXPECT_EQ(Texel(withDecal, 16, 16), 3);
    // The newer bitmap's first column is transparent, so the older decal would show through there
    // if it had been drawn first. No texel of 5 means it was skipped, not covered.
    EXPECT_EQ(std::count(withDecal->texture.pixels, withDecal->texture.pixels + 1024, 5), 0);
    const std::vector<uint8_t> untouched = Texture(without);
    EXPECT_TRUE(std::all_of(untouched.begin(), untouched.end(), [](uint8_t t) { return t == 0x11; }));
}

TEST_F(CraterWorld, MeshMasksAreRefreshedOverTheDugRegionOnly)
{
    Init(false);
    PatchCacheEntry* dug = Take(2, 2, 1);
    PatchCacheEntry* away = Take(6, 2, 1);
    ASSERT_EQ(dug->meshMask, 0u);
    // Both patches get the same dent, so patch 6 would gain a mask too if the refresh went beyond
    // its region. With 5 vertices to a row, column 2 of row 1 is vertex 1 x 5 + 2 = 7.
    for (int x : {8 + 2, 24 + 2})
        TerrainCellAt(x, 8 + 1).height = -300;   // vertex 7 of patches 2 and 6
    RefreshPatchMeshMasks(4096.0f, 4096.0f, 6143.0f, 6143.0f);
    EXPECT_EQ(dug->meshMask, ComputePatchMeshMask(8, 8, 20));
    EXPECT_NE(dug->meshMask, 0u);
    EXPECT_EQ(away->meshMask, 0u);
}

// Loads the pockmark through the archive code instead of using a made one. The tests change the
// working directory, so it is saved first and restored at the end.
class PockmarkFile : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        BeginLevelBlocks();
    }
    void TearDown() override
    {
        FreePockmarkBitmap();
        FreeLevelBlocks();
        FreeArchiveDirectories();
        CloseArchiveFiles();
        EXPECT_EQ(chdir(m_oldDir), 0);
    }
    char m_oldDir[4096];
};

TEST_F(PockmarkFile, TheDemoPockmarkIsADarkSplatOnTheTransparentColour)
{
    ASSERT_EQ(chdir(TESSAROK_DEMO_DIR), 0);
    LoadArchiveDirectories();
    ASSERT_EQ(LoadPockmarkBitmap(), 1);
    ASSERT_NE(gPockmarkBitmap, nullptr);
    const TextureRef& p = *gPockmarkBitmap;
    // Bitmap file rows are padded to 4 bytes, so at such a width the stored rows follow each other
    // without gaps.
    EXPECT_EQ(p.width % 4, 0);
    const size_t n = size_t(p.width) * p.height;
    EXPECT_GT(std::count(p.pixels, p.pixels + n, 254), 0);
    for (size_t i = 0; i < n; ++i)
        ASSERT_TRUE(p.pixels[i] == 254 || p.pixels[i] < 16) << i;
    // Rows as stored, the bottom row first: the picture's bottom row is the last one written.
    kit::Picture picture = kit::PockmarkPicture();
    EXPECT_EQ(p.pixels[0], picture.At(0, picture.height - 1));
}

TEST_F(PockmarkFile, AMissingPockmarkEndsTheGameNamingTheFile)
{
    TempDir dir;
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    // The load runs in a child process, so its exit doesn't end the tests. Only the low 8 bits of
    // an exit code reach the parent, hence the mask: 13579 arrives as 11. The plain dot in the
    // pattern accepts either path separator.
    EXPECT_EXIT(LoadPockmarkBitmap(), testing::ExitedWithCode(13579 & 0xFF), "data.pockmark\\.bmp");
}

}  // namespace
