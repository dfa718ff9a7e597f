// Terrain test folders: a fresh temporary one with grids\packs and grids\depths and tile
// bitmaps written there with the content kit, or the demo's; small terrain blocks built with
// the kit's writer and read back from memory; bytes as an open stream.
#pragma once
#include "content/bmpwriter.h"
#include "content/palette.h"
#include "content/terrainwriter.h"
#include "mission/level.h"
#include "mission/mapfile.h"
#include "platform/startup.h"
#include "platform/textutil.h"
#include "render/depthgrid.h"
#include "render/terrain.h"
#include "render/tilepack.h"
#include "support/process.h"
#include "world/objects/levelblocks.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

// Bytes as an open read-only stream while it lives.
class MemoryFile {
public:
    explicit MemoryFile(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes))
    {
        // fmemopen takes no empty buffer: an empty file is a stream already at its end.
        size_t size = m_bytes.size();
        m_bytes.push_back(0);
        m_file = fmemopen(m_bytes.data(), size ? size : 1, "rb");
        if (m_file && !size)
            fgetc(m_file);
    }
    ~MemoryFile()
    {
        if (m_file)
            fclose(m_file);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    operator FILE*() const { return m_file; }

private:
    std::vector<uint8_t> m_bytes;
    FILE* m_file = nullptr;
};

// A picture of the size whose texel (x, y), top row first, is f(x, y).
template <typename F>
kit::Picture TilePicture(int size, F f)
{
    kit::Picture p(size, size);
    p.colours = kit::DemoPalette();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            p.At(x, y) = uint8_t(f(x, y));
    return p;
}

// The terrain state a test changes: the working directory moved into a folder and the map
// named; the switches, the terrain, the depth grid and the level's blocks restored afterwards.
class TerrainStateTest : public testing::Test {
protected:
    void Enter(const std::string& folder, const char* mapName)
    {
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        ASSERT_EQ(chdir(folder.c_str()), 0);
        BeginLevelBlocks();
        m_use = gUseTerrainPaks;
        m_write = gGenerateTerrainPaks;
        CopyString(gSlkFileName, mapName, sizeof gSlkFileName);
        gGenerateTerrainPaks = 0;
    }
    void TearDown() override
    {
        FreeTerrain();
        FreeDepthGrid();
        FreeLevelBlocks();
        gUseTerrainPaks = m_use;
        gGenerateTerrainPaks = m_write;
        gSlkFileName[0] = '\0';
        EXPECT_EQ(chdir(m_oldDir), 0);
    }

    char m_oldDir[4096];
    int32_t m_use = 1, m_write = 0;
};

// A fresh temporary folder with grids\packs and grids\depths, the map "test.slk", the packs
// switched off.
class TerrainFolder : public TerrainStateTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kit::MakeFolders(m_dir.File("grids/packs")));
        ASSERT_TRUE(kit::MakeFolders(m_dir.File("grids/depths")));
        Enter(m_dir.Path(), "test.slk");
        gUseTerrainPaks = 0;
    }

    // A tile bitmap under "tiles<level>\".
    void WriteTile(int level, const std::string& name, const kit::Picture& picture)
    {
        ASSERT_TRUE(kit::WriteBmp(m_dir.File("tiles" + std::to_string(level) + "/" + name), picture));
    }
    // A 32 x 32 level-1 bitmap of one colour per tile name.
    void WritePlainTiles(const std::vector<std::string>& names)
    {
        for (size_t i = 0; i < names.size(); ++i)
            WriteTile(1, names[i], TilePicture(32, [i](int, int) { return 72 + int(i); }));
    }

    // A cols x rows block naming the tiles, everything else zero.
    static kit::TerrainBlock Block(int cols, int rows, std::vector<std::string> tiles = {"t0.bmp"})
    {
        kit::TerrainBlock b;
        b.Resize(cols, rows);
        b.tileNames = std::move(tiles);
        return b;
    }
    static int Read(const std::vector<uint8_t>& bytes) { return ReadTerrainBlock(MemoryFile(bytes)); }
    static int Read(const kit::TerrainBlock& block) { return Read(kit::BuildTerrainBlock(block).Data()); }

    TempDir m_dir;
};

// The map's terrain block from a map file in the working directory; 1 when it was read.
inline int ReadMapTerrain(const char* path)
{
    FILE* file = fopen(path, "rb");
    if (!file)
        return 0;
    MapHeader header;
    int ok = ParseMapHeader(file, &header) && fseek(file, header.terrainOffset, SEEK_SET) == 0 &&
             ReadTerrainBlock(file);
    fclose(file);
    return ok;
}

// The demo folder and its map; nothing is written there.
class DemoFolderTest : public TerrainStateTest {
protected:
    void SetUp() override { Enter(TESSAROK_DEMO_DIR, "demo.slk"); }
};
