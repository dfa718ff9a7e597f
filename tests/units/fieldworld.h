// A battlefield for the unit tests: the statistics tables, the ten players with the human
// side (slots 0 and 1) and the Imperium (slot 8) in play and their prototypes and weapon
// records made by the bank from a game archive of the content kit's models (the demo's own
// tanks among them), flat ground at height 0 with an open obstacle map, the sound manager on
// the null device with every sound id, and the players' game tick.
#pragma once
#include "content/archivewriter.h"
#include "content/demomodels.h"
#include "content/demotanks.h"
#include "mission/level.h"
#include "mission/missionloop.h"
#include "mission/savegame.h"
#include "net/netgame.h"
#include "net/session.h"
#include "net/tickmsg.h"
#include "platform/archive.h"
#include "platform/nodepool.h"
#include "platform/startup.h"
#include "player/camera.h"
#include "player/chat.h"
#include "player/wraith.h"
#include "render/terrain.h"
#include "shell/difficulty.h"
#include "support/process.h"
#include "support/soundlog.h"
#include "ui/namedbitmap.h"
#include "units/tank.h"
#include "units/unitstats.h"
#include "weapons/effectobject.h"
#include "weapons/weapon.h"
#include "weapons/wreckage.h"
#include "world/bankfixture.h"
#include "world/humanplayer.h"
#include "world/imperiumplayer.h"
#include "world/levelblocks.h"
#include "world/localpath.h"
#include "world/obbank.h"
#include "world/objtype.h"
#include "world/order.h"
#include "world/player.h"
#include "world/proximity.h"
#include "world/tickmessage.h"
#include "world/weaponrecord.h"
#include "world/worldgrid.h"

#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

class FieldWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
        BuildTrigTables();
        BuildReciprocalTable();
        FillRandomTable();
        gRandomIndex = 0;
        BuildObjectTypeTable();
        BuildMapCodeTable();
        InitUnitStatsTables();
        kit::ArchiveWriter game;
        ASSERT_TRUE(bankfixture::AddBankModels(game));
        // The demo's tanks replace the fixture's boxes of the same names.
        ASSERT_TRUE(kit::AddDemoModels(game));
        ASSERT_TRUE(kit::AddDemoTankModels(game));
        ASSERT_TRUE(SoundLog::Write(m_dir.Path(), game, kSoundCount, {}, 3));
        ASSERT_TRUE(game.Write(m_dir.File("tessarok.cln")));
        LoadArchiveDirectories();
        m_sounds.Start();
        ResetNamedBitmaps();
        BeginLevelBlocks();
        gSessionState = kSessionNone;

        gObjectRecordPool.Init(5, kNodeObjectRecord, 5);
        gWeaponRecordPool.Init(1, kNodeWeaponRecord, 1);
        gSmallMessagePool.Init(6, kNodeSmallTickMessage, 4, 0);
        gMediumMessagePool.Init(6, kNodeMediumTickMessage, 4, 0);
        gLargeMessagePool.Init(3, kNodeLargeTickMessage, 1, 0);
        CreatePlayers();
        gLocalPlayer = gPlayers[0];
        memset(gAlliances, 0, sizeof gAlliances);
        for (int s = 0; s < kPlayerSlots; ++s)
            gAlliances[s * 10 + s] = 1;
        memset(gTankProximityGrid, 0, sizeof gTankProximityGrid);
        ASSERT_EQ(AllocTerrainCells(), 1);
        for (int i = 0; i < kTerrainCellCount; ++i)
            gTerrainCells[i].height = 0;
        gLocalPathfinder.Reset();
        OpenObstacleMap();
        gIsMultiplayer = 0;
        gIsHost = 1;
        gNetGame = nullptr;
        gApplyingNetMessage = 0;
        gTickingPlayer = nullptr;
        gIgnoreArmour = 0;
        gDifficulty = 1;
        SetTick(1000);
        m_camera.x = m_camera.z = 60000.0f;
        gCurrentCamera = &m_camera;

        for (int slot : {0, 1, 8}) {
            gPlayers[slot]->Activate();
            gPlayers[slot]->MakePrototypes();
        }
        for (int slot : {0, 1})
            Human(slot)->m_inGame = 1;
        LinkActivePlayers();
    }

    void TearDown() override
    {
        UnlinkActivePlayers();
        for (Player* p : gPlayers)
            if (p)
                p->ClearObjects();
        DeleteActiveEffects();
        DeletePlayers();
        ClearObjectBank();
        gObjectRecordPool.FreeAll();
        gWeaponRecordPool.FreeAll();
        gSmallMessagePool.FreeAll();
        gMediumMessagePool.FreeAll();
        gLargeMessagePool.FreeAll();
        FreeOrderPool();
        gLocalPathfinder.Reset();
        OpenObstacleMap();
        FreeTerrain();
        gCurrentCamera = nullptr;
        gTickingPlayer = nullptr;
        gLocalPlayer = nullptr;
        gLoadingPlayer = nullptr;
        gNetGame = nullptr;
        gIsMultiplayer = 0;
        gIsHost = 1;
        gGameTick = gLastRunTick = gPrevFrameTick = 0;
        memset(gTankProximityGrid, 0, sizeof gTankProximityGrid);
        memset(gAlliances, 0, sizeof gAlliances);
        m_sounds.Stop();
        FreeLevelBlocks();
        FreeNamedBitmapNames();
        ResetNamedBitmaps();
        FreeArchiveDirectories();
        CloseArchiveFiles();
        EXPECT_EQ(chdir(m_oldDir), 0);
    }

    static HumanPlayer* Human(int slot) { return static_cast<HumanPlayer*>(gPlayers[slot]); }
    static ImperiumPlayer* Imperium() { return static_cast<ImperiumPlayer*>(gPlayers[8]); }
    static void SetTick(int32_t t) { gGameTick = gLastRunTick = gPrevFrameTick = t; }
    // Every human player's tank counts as near everywhere (true) or nowhere (false).
    static void TanksNear(bool near) { memset(gTankProximityGrid, near ? 1 : 0, sizeof gTankProximityGrid); }
    static void OpenObstacleMap()
    {
        for (int x = 0; x < 256; ++x)
            for (int z = 0; z < 256; ++z)
                gLocalPathfinder.SetBlocked(x, z, false);
    }
    static void Block(int x0, int z0, int x1, int z1)
    {
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z)
                gLocalPathfinder.SetBlocked(x, z, true);
    }

    // A tank of the type for the owner, placed on the ground at (x, z) with the owner's next
    // shared GUID and in its lists.
    template <class T = TankUnit>
    static T* PlaceTank(int owner, uint8_t type, float x, float z, uint16_t heading = 0)
    {
        int16_t variant = int16_t(gPlayers[owner]->GetStat(type, kUnitStatModelVariant, 0));
        auto* tank = static_cast<T*>(static_cast<WorldObject*>(TakeObject(type, variant)));
        EXPECT_NE(tank, nullptr);
        if (!tank)
            return nullptr;
        Vec3 at = {x, tank->m_halfSize.y, z};
        EXPECT_EQ(tank->Place(gPlayers[owner]->NewGlobalGuid(), at, heading, 0, 0), 1);
        gPlayers[owner]->AddObject(tank);
        return tank;
    }

    // One game tick of the players in play: their units think, then everything moves.
    static void RunTick()
    {
        ++gGameTick;
        gLastRunTick = gGameTick;
        TickActivePlayers();
    }
    // A tick with the proximity grid built first from the human players' camera subjects.
    static void RunWorldTick()
    {
        BuildTankProximityGrid();
        RunTick();
        gPrevFrameTick = gLastRunTick;
    }

    // The objects of a list of a player, newest first.
    static std::vector<WorldObject*> Members(const WorldObject& head)
    {
        std::vector<WorldObject*> out;
        for (WorldObject* o = head.m_pOwnerNext; o; o = o->m_pOwnerNext)
            out.push_back(o);
        return out;
    }
    static std::vector<WorldObject*> OfType(int owner, uint8_t type)
    {
        std::vector<WorldObject*> out;
        for (const WorldObject* head : {&gPlayers[owner]->m_listA, &gPlayers[owner]->m_listB})
            for (WorldObject* o : Members(*head))
                if (o->m_type == type)
                    out.push_back(o);
        return out;
    }

    static constexpr int kSoundCount = 672;
    TempDir m_dir;
    char m_oldDir[4096];
    Camera m_camera;
    SoundLog m_sounds;
};
