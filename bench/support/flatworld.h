// The pieces the tick benchmarks on flat ground share: the shared tables, the human player
// (the local one) and the Imperium's active and linked, each allied to itself alone, on
// terrain of empty cells; the tick of the active players and its mean time; collision
// spheres from the pool; and the tank-sized objects the benchmarks put among their shots.
#pragma once

#include "mission/missionloop.h"
#include "platform/newnew.h"
#include "platform/nodepool.h"
#include "render/terrain.h"
#include "world/maths/util3d.h"
#include "world/objects/mobileobject.h"
#include "world/objects/obbank.h"
#include "world/objects/objtype.h"
#include "world/sides/player.h"

#include <chrono>
#include <cstring>
#include <memory>

namespace bench {

// The players made, the human's (slot 0) the local one; the Imperium's (slot 8) active, and
// the human's too when asked; the active ones linked.
inline void MakePlayers(bool humanActive)
{
    CreatePlayers();
    gLocalPlayer = gPlayers[0];
    if (humanActive)
        gPlayers[0]->Activate();
    gPlayers[8]->Activate();
    LinkActivePlayers();
}

// The tables, the record pool, both players allied to themselves alone, flat terrain and
// the game tick at 1000.
inline void EnterFlatWorld()
{
    BuildTrigTables();
    FillRandomTable();
    BuildObjectTypeTable();
    gObjectRecordPool.Init(64, kNodeObjectRecord, 64);
    MakePlayers(true);
    memset(gAlliances, 0, sizeof gAlliances);
    for (int s = 0; s < kPlayerSlots; ++s)
        gAlliances[s * 10 + s] = 1;
    AllocTerrainCells();
    gGameTick = gLastRunTick = 1000;
}

// Everything the players own, the players, the bank's prototypes, the record pool and the
// terrain go again; the tick is 0.
inline void LeaveFlatWorld()
{
    for (Player* p : gPlayers)
        if (p)
            p->ClearObjects();
    UnlinkActivePlayers();
    DeletePlayers();
    ClearObjectBank();
    gObjectRecordPool.FreeAll();
    FreeTerrain();
    gGameTick = gLastRunTick = 0;
}

// One game tick of the active players.
inline void TickPlayers()
{
    ++gGameTick;
    gLastRunTick = gGameTick;
    TickActivePlayers();
}

// The mean nanoseconds of a tick of the players as they stand, over `ticks` ticks.
inline double PlayersTickNs(int ticks)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < ticks; ++i)
        TickPlayers();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / ticks;
}

// One collision sphere of the radius round the object's centre, from the pool.
inline CollisionSphere* PooledSphere(float radius)
{
    auto* sphere = static_cast<CollisionSphere*>(PoolAlloc(sizeof(CollisionSphere)));
    *sphere = {{0.0f, 0.0f, 0.0f}, radius};
    return sphere;
}

// A unit-sized target with one collision sphere.
class Target : public MobileObject {
public:
    using MobileObject::MobileObject;
};

// A target the size of a tank, with the heavy tank's type and the flags given.
inline std::unique_ptr<Target> TankTarget(uint32_t flags)
{
    const float half[3] = {50.0f, 50.0f, 50.0f};
    std::unique_ptr<Target> prototype(new Target(half, 80.0f, PooledSphere(80.0f), 1, nullptr));
    prototype->m_type = kTypeHeavyTank;
    prototype->m_flags |= flags;
    return prototype;
}

// A prototype of the unit class, the size of a tank with no spheres or model, with the
// heavy tank's type.
template <class T>
T* TankSizedPrototype()
{
    const float half[3] = {50.0f, 50.0f, 50.0f};
    T* prototype = new T(half, 100.0f, nullptr, 0, nullptr);
    prototype->m_type = kTypeHeavyTank;
    return prototype;
}

}  // namespace bench
