// Damage and the human player's tick: the damage of many hits on a crowd of mixed targets
// (enemies, allies, buildings, armour), and one human player's per-tick steps with claimed
// citadels full of upgrades and a list of living objects.
#include "mission/missionloop.h"
#include "player/wraith.h"
#include "units/citadel.h"
#include "support/padupgrade.h"
#include "units/upgrade.h"
#include "weapons/projectile.h"
#include "world/sides/humanplayer.h"
#include "world/objects/objtype.h"
#include "world/objects/weaponrecord.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace {

class TickingObject : public WorldObject {
public:
    TickingObject() { m_hitPoints = 1; }
    void HandleUniverseTick() override { ++ticks; }
    int64_t ticks = 0;
};

class StepUpgrade : public PadUpgrade {
public:
    void Think() override { ++steps; }
    void Update() override { ++steps; }
    int64_t steps = 0;
};

}  // namespace

// A projectile hitting 256 targets of every kind of the rules in turn.
static void BM_ComputeDamageOfAHitMix(benchmark::State& state)
{
    BuildObjectTypeTable();
    CreatePlayers();
    gLocalPlayer = gPlayers[0];
    memset(gAlliances, 0, sizeof gAlliances);
    for (int s = 0; s < 10; ++s)
        gAlliances[s * 10 + s] = 1;
    gAlliances[0 * 10 + 1] = gAlliances[1 * 10 + 0] = 1;
    std::vector<WorldObject> targets(256);
    for (size_t i = 0; i < targets.size(); ++i) {
        WorldObject& t = targets[i];
        t.m_guid = 0x40u | uint32_t(i % 3 == 0 ? 1 : 8);
        // Every fifth a piece of scenery (a code of its family), the rest heavy tanks.
        t.m_type = i % 5 == 0 ? uint8_t(kTypeScenery + 2) : kTypeHeavyTank;
        t.m_flags = i % 4 == 0 ? kObjectBuilding : 0;
        t.m_stat1 = int32_t(i % 7);
        t.m_armorClass = int32_t(i % 17);
        t.m_hitPoints = 1000;
    }
    WeaponRecord record;
    record.m_damage = 120;
    record.m_damageKind = 3;
    Projectile shot;
    shot.m_pRecord = &record;
    shot.m_guid = 0x80000000u;
    int64_t sum = 0;
    for (auto _ : state)
        for (WorldObject& t : targets)
            sum += t.ComputeDamage(&shot);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * int64_t(targets.size()));
    DeletePlayers();
}
BENCHMARK(BM_ComputeDamageOfAHitMix);

// One human player's TickObjects and Update with 8 claimed citadels of 4 pads each and
// 200 living objects.
static void BM_HumanTickWithCitadels(benchmark::State& state)
{
    BuildObjectTypeTable();
    CreatePlayers();
    auto* h = static_cast<HumanPlayer*>(gPlayers[0]);
    gLocalPlayer = h;
    auto* wraith = new WraithUnit;
    wraith->m_guid = h->NewGlobalGuid();
    wraith->m_hitPoints = 100;
    h->m_pWraith = wraith;
    CitadelSite sites[8];
    std::vector<StepUpgrade> upgrades(32);
    for (int i = 0; i < 8; ++i) {
        sites[i].m_id = i;
        sites[i].m_padCount = 4;
        for (int pad = 0; pad < 4; ++pad)
            sites[i].m_pPadUpgrades[pad] = &upgrades[size_t(i * 4 + pad)];
        sites[i].Claim(h, 1);
    }
    std::vector<TickingObject> objects(200);
    for (TickingObject& o : objects) {
        o.m_flags = kObjectBuilding;
        h->AddObject(&o);
    }
    gGameTick = 0;
    for (auto _ : state) {
        h->TickObjects();
        h->Update();
        ++gGameTick;
    }
    benchmark::DoNotOptimize(upgrades[0].steps);
    state.SetItemsProcessed(state.iterations());
    for (TickingObject& o : objects)
        o.UnlinkFromOwnerList();
    // The controllers are the vector's, not the sites'.
    for (CitadelSite& site : sites)
        for (Upgrade*& u : site.m_pPadUpgrades)
            u = nullptr;
    h->m_claimedCitadels.m_pNext = nullptr;
    gGameTick = 0;
    DeletePlayers();
    delete wraith;
}
BENCHMARK(BM_HumanTickWithCitadels);
