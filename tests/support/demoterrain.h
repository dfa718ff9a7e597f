// Shared by the tests and the benchmarks: the demo landscape written by the content kit
// into a temporary folder that is the working folder while this lives, and its terrain
// block read from the packs or from the tile bitmaps. Header only, free of the test
// framework.
#pragma once
#include "content/demolandscape.h"
#include "mission/level.h"
#include "mission/mapfile.h"
#include "platform/startup.h"
#include "platform/textutil.h"
#include "render/depthgrid.h"
#include "render/terrain.h"
#include "world/objects/levelblocks.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

class DemoLandscape {
public:
    DemoLandscape()
    {
        if (!getcwd(m_oldDir, sizeof m_oldDir) || !mkdtemp(m_dir) || chdir(m_dir) != 0)
            return;
        m_ok = kit::WriteDemoLandscape(m_dir);
        CopyString(gSlkFileName, "demo.slk", sizeof gSlkFileName);
        BeginLevelBlocks();
    }
    ~DemoLandscape()
    {
        FreeTerrain();
        FreeDepthGrid();
        FreeLevelBlocks();
        if (chdir(m_oldDir) != 0)
            return;
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    DemoLandscape(const DemoLandscape&) = delete;
    DemoLandscape& operator=(const DemoLandscape&) = delete;

    // The map's terrain block, from the packs or from the bitmaps.
    bool Load(bool fromPacks)
    {
        FreeTerrain();
        FreeLevelBlocks();
        BeginLevelBlocks();
        gUseTerrainPaks = fromPacks ? 1 : 0;
        gGenerateTerrainPaks = 0;
        FILE* map = fopen("grids/demo.slk", "rb");
        if (!map)
            return false;
        MapHeader header;
        bool ok = ParseMapHeader(map, &header) && fseek(map, header.terrainOffset, SEEK_SET) == 0 &&
                  ReadTerrainBlock(map) == 1;
        fclose(map);
        return ok;
    }
    bool Ok() const { return m_ok; }
    const char* Folder() const { return m_dir; }

private:
    char m_oldDir[4096] = "";
    char m_dir[32] = "/tmp/tessarok-demo-XXXXXX";
    bool m_ok = false;
};

// The demo landscape made once for the process, its terrain read from the packs.
inline DemoLandscape& LoadedDemoLandscape()
{
    static DemoLandscape demo;
    static bool loaded = demo.Ok() && demo.Load(true);
    (void)loaded;
    return demo;
}
