// The battlefield the unit tests and the benchmarks stand on, free of the test framework:
// a game archive of the content kit's models (every type's, the demo's own tanks among
// them), the statistics tables, the ten players with the human side (slots 0 and 1) and the
// Imperium (slot 8) in play and their prototypes and weapon records made by the bank, flat
// ground at height 0 with an open obstacle map, and the players' game tick.
#pragma once
#include "content/archivewriter.h"
#include "content/demomodels.h"
#include "content/demotanks.h"
#include "mission/missionloop.h"
#include "mission/savegame.h"
#include "net/netgame.h"
#include "net/session.h"
#include "net/tickmsg.h"
#include "platform/archive.h"
#include "platform/nodepool.h"
#include "player/chat.h"
#include "render/terrain.h"
#include "shell/difficulty.h"
#include "ui/namedbitmap.h"
#include "units/unitstats.h"
#include "weapons/effectobject.h"
#include "world/bankfixture.h"
#include "world/humanplayer.h"
#include "world/levelblocks.h"
#include "world/localpath.h"
#include "world/obbank.h"
#include "world/objtype.h"
#include "world/order.h"
#include "world/player.h"
#include "world/proximity.h"
#include "world/tickmessage.h"
#include "world/weaponrecord.h"

#include <cstring>

namespace field {

// The models of every type the bank makes, the demo's replacing the fixture's boxes of the
// same names; the tables the object type table names them from are built first.
inline bool AddModels(kit::ArchiveWriter& game)
{
    BuildObjectTypeTable();
    return bankfixture::AddBankModels(game) && kit::AddDemoModels(game) && kit::AddDemoTankModels(game);
}

inline void OpenObstacleMap()
{
    for (int x = 0; x < 256; ++x)
        for (int z = 0; z < 256; ++z)
            gLocalPathfinder.SetBlocked(x, z, false);
}

inline void Block(int x0, int z0, int x1, int z1)
{
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z)
            gLocalPathfinder.SetBlocked(x, z, true);
}

inline void SetTick(int32_t t) { gGameTick = gLastRunTick = gPrevFrameTick = t; }

// With the archive written into the working folder: everything above. False when the
// ground cannot be allocated.
inline bool Enter()
{
    BuildTrigTables();
    BuildReciprocalTable();
    FillRandomTable();
    gRandomIndex = 0;
    BuildObjectTypeTable();
    BuildMapCodeTable();
    InitUnitStatsTables();
    LoadArchiveDirectories();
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
    if (!AllocTerrainCells())
        return false;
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
    for (int slot : {0, 1, 8}) {
        gPlayers[slot]->Activate();
        gPlayers[slot]->MakePrototypes();
    }
    for (int slot : {0, 1})
        static_cast<HumanPlayer*>(gPlayers[slot])->m_inGame = 1;
    LinkActivePlayers();
    return true;
}

inline void Leave()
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
    gTickingPlayer = nullptr;
    gLocalPlayer = nullptr;
    gLoadingPlayer = nullptr;
    gNetGame = nullptr;
    gIsMultiplayer = 0;
    gIsHost = 1;
    SetTick(0);
    memset(gTankProximityGrid, 0, sizeof gTankProximityGrid);
    memset(gAlliances, 0, sizeof gAlliances);
    FreeLevelBlocks();
    FreeNamedBitmapNames();
    ResetNamedBitmaps();
    FreeArchiveDirectories();
    CloseArchiveFiles();
}

// A unit of the type for the owner, placed on the ground at (x, z) with the owner's next
// shared GUID and in its lists; null when the bank has none or the place is refused.
template <class T>
T* Place(int owner, uint8_t type, float x, float z, uint16_t heading = 0)
{
    int16_t variant = int16_t(gPlayers[owner]->GetStat(type, kUnitStatModelVariant, 0));
    auto* unit = static_cast<T*>(static_cast<WorldObject*>(TakeObject(type, variant)));
    if (!unit)
        return nullptr;
    Vec3 at = {x, unit->m_halfSize.y, z};
    if (!unit->Place(gPlayers[owner]->NewGlobalGuid(), at, heading, 0, 0))
        return nullptr;
    gPlayers[owner]->AddObject(unit);
    return unit;
}

// One game tick of the players in play: their units think, then everything moves.
inline void Tick()
{
    ++gGameTick;
    gLastRunTick = gGameTick;
    TickActivePlayers();
    gPrevFrameTick = gLastRunTick;
}

}  // namespace field
