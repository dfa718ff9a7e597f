// The depth grid: the square layout of its blocks, the offset between square centres, the
// grid built from the terrain flags and spread from the shore, the depth file and files that
// do not fit, and the demo's depth file equal to the grid its flags give.
#include "render/terrainfixture.h"

#include "content/kitfile.h"

#include <fstream>
#include <iterator>

namespace {

class DepthGridTest : public TerrainFolder {
protected:
    void SetUp() override
    {
        TerrainFolder::SetUp();
        ASSERT_EQ(AllocTerrainCells(), 1);
    }
    // Terrain cells with x in [x0, x1) and any z get the flag.
    static void DeepColumns(int x0, int x1, uint8_t flag)
    {
        for (int z = 0; z < kTerrainSize; ++z)
            for (int x = x0; x < x1; ++x)
                TerrainCellAt(x, z).flags = flag;
    }
    static std::vector<uint8_t> Levels()
    {
        std::vector<uint8_t> out(size_t(kDepthGridSize) * kDepthGridSize);
        for (int X = 0; X < kDepthGridSize; ++X)
            for (int Z = 0; Z < kDepthGridSize; ++Z)
                out[size_t(X) * kDepthGridSize + Z] = uint8_t(GetDepthCellAt(X, Z));
        return out;
    }
    void WriteDepthFile(const std::vector<uint8_t>& bytes)
    {
        ASSERT_TRUE(kit::WriteFile(m_dir.File("grids/depths/test.dph"), bytes));
    }
};

TEST_F(DepthGridTest, SquaresSitInNibblesOfTheirBlocksRows)
{
    // The kit writes a file with one square per block set; the game finds each where it put it.
    std::vector<uint8_t> levels(size_t(kDepthGridSize) * kDepthGridSize, 0);
    struct Square {
        int X, Z, level;
    };
    const Square squares[] = {{0, 0, 3}, {0, 1, 7}, {17, 34, 15}, {511, 511, 9}, {300, 2, 1}};
    for (const Square& s : squares)
        levels[size_t(s.X) * kDepthGridSize + s.Z] = uint8_t(s.level);
    MemoryFile file(kit::BuildDepthFile(levels).Data());
    ASSERT_EQ(ReadDepthFile(file), 1);
    EXPECT_EQ(Levels(), levels);
    const uint8_t* first = gDepthBlocks[0];
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first[0], 0x73);
    EXPECT_EQ(GetDepthCell(gDepthBlocks[1 * 32 + 2], 1, 2), 15);
    EXPECT_EQ(gDepthBlocks[5], nullptr);
    SetDepthCellAt(80, 80, 6);   // a missing block is made
    EXPECT_EQ(GetDepthCellAt(80, 80), 6);
    SetDepthCellAt(-1, 3, 6);
    SetDepthCellAt(512, 3, 6);
    EXPECT_EQ(GetDepthCellAt(512, 3), 0);
}

TEST_F(DepthGridTest, TheOffsetInterpolatesBetweenSquareCentres)
{
    SetDepthCellAt(10, 20, 15);
    SetDepthCellAt(11, 20, 14);
    SetDepthCellAt(511, 7, 12);
    struct Case {
        float x, z, depth;
    };
    const Case cases[] = {
        {10 * 256 + 128, 20 * 256 + 128, -120.0f},   // the centre of a square
        {10 * 256 + 192, 20 * 256 + 128, -118.0f},   // 64 toward a level-14 neighbour
        {11 * 256 + 128, 20 * 256 + 128, -112.0f},
        {10 * 256 + 64, 20 * 256 + 128, -90.0f},     // toward a dry neighbour
        {511 * 256 + 250, 7 * 256 + 128, -96.0f},    // the last column uses its own level
        {-1.0f, 20 * 256 + 128, 0.0f},
        {131072.0f, 20 * 256 + 128, 0.0f},
        {10 * 256 + 128, -300.0f, 0.0f},
        {50000.0f, 50000.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(GetDepthAt(c.x, c.z), c.depth) << c.x << ", " << c.z;
}

TEST_F(DepthGridTest, WithoutAFileTheDepthGrowsFromTheShoreUpTo14)
{
    // Deep ground in cells 0..49 (squares 0..99) across the whole map, a lake at cells
    // 120..122 (squares 240..245) that refuses placement, dry ground elsewhere.
    DeepColumns(0, 50, kTerrainDeep);
    DeepColumns(120, 123, kTerrainBlocked);
    LoadDepthGrid();
    for (int Z : {0, 200, 511}) {
        EXPECT_EQ(GetDepthCellAt(100, Z), 0);
        for (int k = 1; k <= 14; ++k)
            EXPECT_EQ(GetDepthCellAt(100 - k, Z), k) << "square " << 100 - k;
        for (int X = 0; X < 86; ++X)
            ASSERT_EQ(GetDepthCellAt(X, Z), 15) << X;
        EXPECT_EQ(GetDepthCellAt(239, Z), 0);
        EXPECT_EQ(GetDepthCellAt(240, Z), 1);
        EXPECT_EQ(GetDepthCellAt(242, Z), 3);
        EXPECT_EQ(GetDepthCellAt(243, Z), 3);
        EXPECT_EQ(GetDepthCellAt(245, Z), 1);
        EXPECT_EQ(GetDepthCellAt(246, Z), 0);
    }
    // Only blocks with deep squares exist.
    EXPECT_EQ(gDepthBlocks[10 * 32 + 3], nullptr);
    EXPECT_NE(gDepthBlocks[15 * 32 + 3], nullptr);
    FreeDepthGrid();
    for (uint8_t* block : gDepthBlocks)
        ASSERT_EQ(block, nullptr);
}

TEST_F(DepthGridTest, ADepthFileThatDoesNotFitIsIgnoredAndTheGridBuilt)
{
    DeepColumns(4, 6, kTerrainDeep);   // squares 8..11
    std::vector<uint8_t> levels(size_t(kDepthGridSize) * kDepthGridSize, 0);
    levels[size_t(300) * kDepthGridSize + 300] = 9;
    std::vector<uint8_t> good = kit::BuildDepthFile(levels).Data();
    ASSERT_EQ(good.size(), 4096u + 128u);

    WriteDepthFile(good);
    LoadDepthGrid();
    EXPECT_EQ(GetDepthCellAt(300, 300), 9);
    EXPECT_EQ(GetDepthCellAt(9, 40), 0);   // the file is taken as it is

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> twoMarked = good;
    twoMarked[4 * 7] = 1;   // a second block marked, none stored for it
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    const Case cases[] = {
        {"a block marked but missing", twoMarked},
        {"a byte too many", longer},
        {"a byte short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"half a table", std::vector<uint8_t>(good.begin(), good.begin() + 2000)},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        WriteDepthFile(c.bytes);
        LoadDepthGrid();
        EXPECT_EQ(GetDepthCellAt(300, 300), 0) << c.what;
        EXPECT_EQ(GetDepthCellAt(9, 40), 2) << c.what;
        MemoryFile file(c.bytes);
        EXPECT_EQ(ReadDepthFile(file), 0) << c.what;
        for (uint8_t* block : gDepthBlocks)
            ASSERT_EQ(block, nullptr) << c.what;
    }
}

// The demo's depth file, written by the kit from the flags, is the grid the game builds.
TEST_F(DemoFolderTest, TheDemosDepthFileIsTheGridItsFlagsGive)
{
    gUseTerrainPaks = 1;
    ASSERT_EQ(ReadMapTerrain("grids/demo.slk"), 1);
    std::ifstream in("grids/depths/demo.dph", std::ios::binary);
    MemoryFile stream(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {}));
    ASSERT_EQ(ReadDepthFile(stream), 1);
    std::vector<uint8_t> fromFile(size_t(kDepthGridSize) * kDepthGridSize), built(fromFile.size());
    int deep = 0;
    for (int X = 0; X < kDepthGridSize; ++X)
        for (int Z = 0; Z < kDepthGridSize; ++Z) {
            fromFile[size_t(X) * kDepthGridSize + Z] = uint8_t(GetDepthCellAt(X, Z));
            deep += GetDepthCellAt(X, Z) > 0;
        }
    gSlkFileName[0] = '\0';   // no such depth file: built from the flags
    LoadDepthGrid();
    for (int X = 0; X < kDepthGridSize; ++X)
        for (int Z = 0; Z < kDepthGridSize; ++Z)
            built[size_t(X) * kDepthGridSize + Z] = uint8_t(GetDepthCellAt(X, Z));
    EXPECT_EQ(fromFile, built);
    EXPECT_GT(deep, 1000);   // the river and the lake
}

}  // namespace
