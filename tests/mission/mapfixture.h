// Worlds to read map files in: the ten players, some in play and holding their start slots,
// an object bank, and map files made with the content kit's writers (or the demo's).
#pragma once
#include "content/mapwriter.h"
#include "content/terrainwriter.h"
#include "mission/level.h"
#include "mission/map.h"
#include "mission/mapfile.h"
#include "mission/namedobject.h"
#include "mission/savegame.h"
#include "mission/script.h"
#include "platform/archive.h"
#include "platform/startup.h"
#include "platform/textutil.h"
#include "render/depthgrid.h"
#include "render/terrain.h"
#include "render/terrainheight.h"
#include "render/terrainfixture.h"
#include "ui/namedbitmap.h"
#include "units/teleporter.h"
#include "units/pathlines.h"
#include "world/bankfixture.h"
#include "world/objects/levelblocks.h"
#include "world/player_fixture.h"

#include <initializer_list>
#include <string>
#include <unistd.h>
#include <vector>

// Everything a load built, so that the next load starts afresh: the map's lines, paths and
// names go with the script state, which is made anew as a mission's set-up makes it.
inline void ClearMap()
{
    for (Player* p : gPlayers)
        p->ClearObjects();
    FreeMissionScripts();
    InitMissionScripts();
    FreeCitadelSites();
}

// Every object the players hold in their lists, with its owner's slot.
inline std::vector<std::pair<WorldObject*, int>> Objects()
{
    std::vector<std::pair<WorldObject*, int>> out;
    for (int slot = 0; slot < kPlayerSlots; ++slot)
        for (WorldObject* head : {&gPlayers[slot]->m_listA, &gPlayers[slot]->m_listB, &gPlayers[slot]->m_listC,
                                  &gPlayers[slot]->m_listD})
            for (WorldObject* o = head->m_pOwnerNext; o; o = o->m_pOwnerNext)
                out.emplace_back(o, slot);
    return out;
}

// The object at a map position (cells), or null.
inline WorldObject* ObjectAt(float x, float z)
{
    for (auto [o, slot] : Objects())
        if (o->m_position.x == x * 512.0f && o->m_position.z == z * 512.0f)
            return o;
    return nullptr;
}

// The players and the object bank reading maps in a folder: the working directory moved there,
// its archives loaded, the map named, the given slots in play holding their start slots.
// Everything the map reader built is freed afterwards.
class MapReaderWorld : public PlayerWorld {
protected:
    void Enter(const std::string& folder, const char* mapName, std::initializer_list<int> slots)
    {
        BuildMapCodeTable();
        BuildTrigTables();
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        ASSERT_EQ(chdir(folder.c_str()), 0);
        LoadArchiveDirectories();
        ResetNamedBitmaps();
        BeginLevelBlocks();
        InitMissionScripts();
        m_use = gUseTerrainPaks;
        m_write = gGenerateTerrainPaks;
        gGenerateTerrainPaks = 0;
        CopyString(gSlkFileName, mapName, sizeof gSlkFileName);
        gLevelHasScript = 0;
        gNoMapCitadelsForHumans = 0;
        gSaveFile = nullptr;
        for (int32_t& owner : gStartSlotOwner)
            owner = -1;
        for (int slot : slots) {
            gStartSlotOwner[slot] = slot;
            gPlayers[slot]->Activate();
        }
    }
    void TearDown() override
    {
        ClearMap();
        FreeMissionScripts();
        PlayerWorld::TearDown();
        FreeTerrain();
        FreeDepthGrid();
        if (gSaveFile)
            fclose(gSaveFile);
        gSaveFile = nullptr;
        FreeNamedBitmapNames();
        ResetNamedBitmaps();
        FreeLevelBlocks();
        FreeArchiveDirectories();
        CloseArchiveFiles();
        for (int32_t& owner : gStartSlotOwner)
            owner = -1;
        gUseTerrainPaks = m_use;
        gGenerateTerrainPaks = m_write;
        gSlkFileName[0] = '\0';
        gLevelHasScript = 0;
        gNoMapCitadelsForHumans = 0;
        EXPECT_EQ(chdir(m_oldDir), 0);
    }

    char m_oldDir[4096];
    int32_t m_use = 1, m_write = 0;
};

// Map files of the test's own in a temporary folder, with models for every type and one
// tile bitmap; slots 0, 1, 8 and 9 in play.
class MapWorld : public MapReaderWorld {
protected:
    void SetUp() override
    {
        PlayerWorld::SetUp();
        kit::ArchiveWriter game;
        ASSERT_TRUE(bankfixture::AddBankModels(game));
        ASSERT_TRUE(game.Write(m_dir.File("tessarok.cln")));
        ASSERT_TRUE(kit::WriteBmp(m_dir.File("tiles1/t0.bmp"), TilePicture(32, [](int, int) { return 76; })));
        Enter(m_dir.Path(), "test.slk", {0, 1, 8, 9});
        gUseTerrainPaks = 0;
    }

    // A 16 x 16 terrain block rising to the east and north, with deep ground round cell (3, 3).
    static std::vector<uint8_t> Terrain()
    {
        kit::TerrainBlock b;
        b.Resize(16, 16);
        b.tileNames = {"t0.bmp"};
        for (int z = 0; z <= 16; ++z)
            for (int x = 0; x <= 16; ++x)
                b.Height(x, z) = int16_t(100 * x + 50 * z);
        b.Flags(3, 3) = 0x40;
        return kit::BuildTerrainBlock(b).Data();
    }
    // A map of the Imperium's and two human starts and nothing else.
    static kit::MapFile BaseMap()
    {
        kit::MapFile map;
        map.terrain = Terrain();
        map.starts = {{10, 10, 0}, {20.5f, 30.5f, 90}, {40.5f, 50.5f, -90}};
        return map;
    }
    void Write(const std::vector<uint8_t>& bytes) { ASSERT_TRUE(kit::WriteFile(m_dir.File("grids/test.slk"), bytes)); }
    int Load(const kit::MapFile& map)
    {
        Write(kit::BuildMapFile(map).Data());
        return LoadMapFile();
    }

    TempDir m_dir;
};
