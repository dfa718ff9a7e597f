// The battlefield the unit tests and the benchmarks stand on, free of the test framework:
// a game archive of the content kit's models (every type's, the demo's own tanks and
// citadel models among them), the statistics tables, the ten players with the human side
// (slots 0 and 1) and the Imperium (slot 8) in play and their prototypes and weapon records
// made by the bank with the effects and wrecks a mission makes before play, flat ground at
// height 0 with an open obstacle map, and the players' game tick (which frees the pads'
// released controllers at its end).
#pragma once
#include "content/archivewriter.h"
#include "content/democitadels.h"
#include "content/demomodels.h"
#include "content/demotanks.h"
#include "mission/map.h"
#include "mission/missionloop.h"
#include "mission/savegame.h"
#include "net/netgame.h"
#include "net/session.h"
#include "net/tickmsg.h"
#include "platform/archive.h"
#include "platform/nodepool.h"
#include "player/chat.h"
#include "render/terrain.h"
#include "render/terrainheight.h"
#include "shell/callbacks.h"
#include "ui/namedbitmap.h"
#include "units/citadel.h"
#include "units/unitstats.h"
#include "units/upgrade.h"
#include "weapons/effectobject.h"
#include "world/bankfixture.h"
#include "world/sides/humanplayer.h"
#include "world/objects/levelblocks.h"
#include "world/paths/localpath.h"
#include "world/objects/obbank.h"
#include "world/objects/objtype.h"
#include "world/units/order.h"
#include "world/sides/player.h"
#include "world/objects/proximity.h"
#include "world/objects/tickmessage.h"
#include "world/objects/weaponrecord.h"
#include "world/objects/typecodes.h"
#include "support/loneplayers.h"

#include <cstring>
#include <vector>

namespace field {

// The models of every type the bank makes, the demo's replacing the fixture's boxes of the
// same names; the tables the object type table names them from are built first.
inline bool AddModels(kit::ArchiveWriter& game)
{
    BuildObjectTypeTable();
    return bankfixture::AddBankModels(game) && kit::AddDemoModels(game) && kit::AddDemoTankModels(game) &&
           kit::AddDemoCitadelModels(game);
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
    // One player's game on this machine, as the mission counts it: its command points.
    gParticipantCount = 1;
    CreateLonePlayers();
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
    // What the mission's initialisation makes before play: the effects and the wrecks.
    for (int type = kTypeExplosion; type <= kTypeTeleporter; ++type)
        MakePrototype(uint8_t(type), 0);
    for (int type : {kTypeDebris, kTypePowerup, kTypeFlash, kTypeTrackingFlash, kTypeAnchoredFlash})
        MakePrototype(uint8_t(type), 0);
    for (int16_t variant = 0; variant < 3; ++variant)
        MakePrototype(kTypeWreckage, variant);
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
    FreeUpgradePool();
    FreeTickObjects();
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
    gParticipantCount = 0;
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

// A site as the map reader makes it: the tower pad at (cx, cz) in a claim square 5000 wide,
// pad 1 to the south-east, pad 2 to the north-east and pad 3 to the west, 1500 out on both
// axes, every pad facing north and on the ground.
inline CitadelSite* MakeSite(int id, float cx, float cz, int upgradePads)
{
    const int count = upgradePads + 1;
    auto* points = static_cast<Vec3*>(PoolAlloc(sizeof(Vec3) * size_t(count)));
    auto* headings = static_cast<uint16_t*>(PoolAlloc(sizeof(uint16_t) * size_t(count)));
    const float offsets[4][2] = {{0, 0}, {1500, -1500}, {1500, 1500}, {-1500, 0}};
    for (int p = 0; p < count; ++p) {
        points[p] = Vec3{cx + offsets[p % 4][0], 0.0f, cz + offsets[p % 4][1]};
        points[p].y = GetTerrainHeight(points[p].x, points[p].z);
        headings[p] = 0;
    }
    const CitadelRect claim = {cx - 2500.0f, cz - 2500.0f, cx + 2500.0f, cz + 2500.0f};
    return new CitadelSite(id, 6000, claim, points, headings, int16_t(upgradePads), nullptr, 0);
}

// The sites as the level's table; FreeCitadelSites frees them (before the bank is cleared).
inline void UseSites(const std::vector<CitadelSite*>& sites)
{
    gCitadelSites = static_cast<CitadelSite**>(PoolAlloc(sizeof(CitadelSite*) * sites.size()));
    for (size_t i = 0; i < sites.size(); ++i)
        gCitadelSites[i] = sites[i];
    gCitadelSiteCount = int16_t(sites.size());
}

// One game tick of the players in play: their units think, then everything moves.
inline void Tick()
{
    ++gGameTick;
    gLastRunTick = gGameTick;
    TickActivePlayers();
    // The pads' controllers let go during the tick are freed at its end.
    FreeUpgradePool();
    gPrevFrameTick = gLastRunTick;
}

}  // namespace field
