// Weapons in a game tick: projectiles in flight over flat ground (100 and 1000), 100 blasts
// dealing their damage among 200 units, 200 wrecks flying and settling near a human tank
// and again with none near, 500 mines among 200 units, 10 mine layers dropping canisters,
// 5 shields among 500 units, 10 flame jets of 20 links and 20 K-Sat strikes over 200 units,
// each reported as a multiple of the empty tick (the same players without objects) measured
// in the same run; and the projectile classes (Jaeger missiles searching and steering among
// tanks, mortars splitting, flachettes, ballistic missiles cruising), each as a multiple of
// the tick with 1000 plain projectiles in flight measured in the same run.
#include "support/flatworld.h"
#include "content/archivewriter.h"
#include "content/sqcwriter.h"
#include "mission/level.h"
#include "mission/missionloop.h"
#include "platform/archive.h"
#include "platform/nodepool.h"
#include "render/terrain.h"
#include "ui/namedbitmap.h"
#include "weapons/explosion.h"
#include "weapons/ballisticmissile.h"
#include "weapons/flachette.h"
#include "weapons/lasershot.h"
#include "weapons/missiles.h"
#include "weapons/shells.h"
#include "weapons/flamegun.h"
#include "render/builtmesh.h"
#include "render/modelnode.h"
#include "weapons/energyshield.h"
#include "weapons/ksatstrike.h"
#include "weapons/mines.h"
#include "weapons/wreckage.h"
#include "world/objects/proximity.h"
#include "world/objects/levelblocks.h"
#include "world/objects/obbank.h"
#include "world/objects/objtype.h"
#include "world/sides/player.h"
#include "world/objects/weaponrecord.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using bench::PooledSphere;
using bench::Target;

// Two players on flat ground, a laser prototype, and the explosion prototype with its art
// from an archive in a temporary folder.
class Battlefield {
public:
    Battlefield()
    {
        if (!mkdtemp(m_dir) || chdir(m_dir) != 0)
            return;
        kit::ArchiveWriter game;
        struct Art {
            const char* name;
            int frames;
        };
        for (Art art : {Art{"exp2", 20}, Art{"bmb", 8}, Art{"Ndrk", 24}, Art{"Nndrk", 21}, Art{"tele", 21},
                        Art{"bl", 9}, Art{"pwe3c", 20}}) {
            kit::SequenceWriter frames{8, 8};
            for (int f = 0; f < art.frames; ++f)
                frames.AddFrame(std::vector<uint8_t>(64, uint8_t(f + 1)));
            game.AddStored(std::string("sprites\\") + art.name + ".sqc", frames.Build().Data());
        }
        game.Write("tessarok.cln");
        LoadArchiveDirectories();
        ResetNamedBitmaps();
        BeginLevelBlocks();
        bench::EnterFlatWorld();

        const float half[3] = {20.0f, 20.0f, 60.0f};
        gObjectTypes[kTypeLaserShot].prototypes[0] =
            new LaserShot(half, 60.0f, PooledSphere(30.0f), 1, nullptr, 0, nullptr, nullptr);
        MakePrototype(kTypeExplosion, 0);
    }
    ~Battlefield()
    {
        bench::LeaveFlatWorld();
        FreeLevelBlocks();
        FreeNamedBitmapNames();
        ResetNamedBitmaps();
        FreeArchiveDirectories();
        CloseArchiveFiles();
        unlink("tessarok.cln");
        rmdir(m_dir);
    }

private:
    char m_dir[32] = "/tmp/tessarok-bench-XXXXXX";
};

void Recycle(std::vector<WorldObject*>& objects)
{
    for (WorldObject* o : objects)
        if (o->m_guid)
            o->Recycle();
    objects.clear();
}

// Every object of the human player's for which `which` holds goes back to the bank.
template <typename Which>
void RecycleOwned(Which which)
{
    for (WorldObject* o = gPlayers[0]->m_listA.m_pOwnerNext; o;) {
        WorldObject* next = o->m_pOwnerNext;
        if (which(o))
            o->Recycle();
        o = next;
    }
}

template <class T>
T* Take(uint8_t type)
{
    return static_cast<T*>(static_cast<WorldObject*>(TakeObject(type, 0)));
}

// The mean nanoseconds of a tick while start() is run again, untimed, every period ticks:
// over the benchmark's iterations, or over `ticks` ticks when there is no state.
template <typename Start>
double MeanTick(benchmark::State* state, int32_t period, Start start, int ticks = 0)
{
    start();
    int32_t started = gGameTick;
    double total = 0.0;
    int64_t timed = 0;
    auto tick = [&] {
        if (gGameTick - started >= period) {
            if (state)
                state->PauseTiming();
            start();
            started = gGameTick;
            if (state)
                state->ResumeTiming();
        }
        auto begin = Clock::now();
        bench::TickPlayers();
        total += std::chrono::duration<double, std::nano>(Clock::now() - begin).count();
        ++timed;
    };
    if (state) {
        for (auto _ : *state)
            tick();
    } else {
        for (int i = 0; i < ticks; ++i)
            tick();
    }
    return timed ? total / double(timed) : 0.0;
}

// Units of the Imperium made from the prototype in rows of 20 from the corner, dx and dz
// apart, that nothing destroys.
std::vector<std::unique_ptr<Target>> PlaceUnits(Target* prototype, int n, Vec3 corner, float dx, float dz)
{
    std::vector<std::unique_ptr<Target>> units;
    for (int i = 0; i < n; ++i) {
        units.emplace_back(new Target(prototype));
        const Vec3 at{corner.x + float(i % 20) * dx, corner.y, corner.z + float(i / 20) * dz};
        units.back()->Place(gPlayers[8]->NewGlobalGuid(), at, 0, 0, 0);
        units.back()->m_hitPoints = 1 << 30;
    }
    return units;
}

// A block of n units as PlaceUnits makes it, step apart both ways at height 100.
std::vector<std::unique_ptr<Target>> PlaceUnits(Target* prototype, int n, float x0, float z0, float step)
{
    return PlaceUnits(prototype, n, Vec3{x0, 100.0f, z0}, step, step);
}

}  // namespace

static void BM_ProjectilesInFlight(benchmark::State& state)
{
    Battlefield field;
    const double empty = bench::PlayersTickNs(5000);
    WeaponRecord record;
    record.m_projectileType = kTypeLaserShot;
    record.m_speed = 20.0f;
    record.m_life = 100000;
    record.m_damage = 10;
    const int n = int(state.range(0));
    std::vector<WorldObject*> shots;
    const double tick = MeanTick(&state, 1000, [&] {
        Recycle(shots);
        for (int i = 0; i < n; ++i) {
            auto* shot = static_cast<Projectile*>(TakeObject(kTypeLaserShot, 0));
            float x = 45000.0f + float(i % 40) * 1000.0f, z = 45000.0f + float(i / 40 % 40) * 1000.0f;
            shot->Fire(gPlayers[0]->NewLocalGuid(), Vec3{x, 500.0f, z}, uint16_t(i * 37 & 2047), 0, 0, &record, nullptr);
            gPlayers[0]->AddObject(shot);
            shots.push_back(shot);
        }
    });
    Recycle(shots);
    state.counters["x empty tick"] = benchmark::Counter(tick / empty);
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(BM_ProjectilesInFlight)->Arg(100)->Arg(1000);

static void BM_BlastsAmongUnits(benchmark::State& state)
{
    Battlefield field;
    const double empty = bench::PlayersTickNs(5000);
    std::unique_ptr<Target> prototype = bench::TankTarget(kObjectMobile);
    auto units = PlaceUnits(prototype.get(), 200, Vec3{60000.0f, 300.0f, 60000.0f}, 200.0f, 400.0f);
    std::vector<WorldObject*> blasts;
    // Every tick starts the blasts again: each timed tick is their damage pass.
    const double tick = MeanTick(&state, 1, [&] {
        Recycle(blasts);
        for (auto& u : units)
            u->m_hitPoints = 1 << 30;
        for (int i = 0; i < 100; ++i) {
            auto* blast = static_cast<Explosion*>(TakeObject(kTypeExplosion, 0));
            Vec3 at = {60000.0f + float(i % 10) * 400.0f, 300.0f, 60000.0f + float(i / 10) * 400.0f};
            blast->StartWithArt(gPlayers[0]->NewLocalGuid(), &at, nullptr, 23, 0, 0.0f, 0.0f, 10, 0, 300.0f,
                                kBlastSparesOwner | kBlastNoSmoke, 0, 0, 0.0f, -1);
            gPlayers[0]->AddObject(blast);
            blasts.push_back(blast);
        }
    });
    Recycle(blasts);
    state.counters["x empty tick"] = benchmark::Counter(tick / empty);
    state.SetItemsProcessed(int64_t(state.iterations()) * 100);
    units.clear();
}
BENCHMARK(BM_BlastsAmongUnits);

namespace {

// The nanoseconds a tick of `count` objects of the type fired by `fire` takes, the objects
// fired anew every `refire` ticks, the human player's older objects gone first; with no
// state, over 2000 ticks.
template <typename FireOne>
double ClassTickNs(benchmark::State* state, int count, int refire, FireOne fire)
{
    std::vector<WorldObject*> shots;
    const double ns = MeanTick(state, refire, [&] {
        Recycle(shots);
        RecycleOwned([](WorldObject*) { return true; });
        for (int i = 0; i < count; ++i)
            if (WorldObject* shot = fire(i))
                shots.push_back(shot);
    }, 2000);
    Recycle(shots);
    return ns;
}

WorldObject* FireAt(uint8_t type, WeaponRecord& record, Vec3 at, uint16_t heading, uint16_t pitch)
{
    auto* shot = static_cast<Projectile*>(TakeObject(type, 0));
    if (!shot)
        return nullptr;
    shot->Fire(gPlayers[0]->NewLocalGuid(), at, heading, pitch, 0, &record, nullptr);
    gPlayers[0]->AddObject(shot);
    return shot;
}

}  // namespace

static void BM_ProjectileClasses(benchmark::State& state)
{
    Battlefield field;
    const float half[3] = {20.0f, 20.0f, 60.0f};
    gObjectTypes[kTypeHeatSeekingMissile].prototypes[0] = new HeatSeekingMissile(half, 60.0f, PooledSphere(30.0f), 1, nullptr);
    gObjectTypes[kTypeShrapnelGrenade].prototypes[0] = new ShrapnelGrenade(half, 60.0f, PooledSphere(30.0f), 1, nullptr);
    gObjectTypes[kTypeFlachette].prototypes[0] = new FlachetteShot(half, 60.0f, PooledSphere(30.0f), 1, nullptr);
    gObjectTypes[kTypeBallisticMissile].prototypes[0] = new BallisticMissile(half, 60.0f, PooledSphere(30.0f), 1, nullptr);

    // 200 enemy tanks ahead of the missiles.
    std::unique_ptr<Target> prototype = bench::TankTarget(kObjectMobile | kObjectUnit);
    auto tanks = PlaceUnits(prototype.get(), 200, Vec3{50000.0f, 300.0f, 70000.0f}, 1500.0f, 1500.0f);

    WeaponRecord record;
    record.m_speed = 20.0f;
    record.m_life = 100000;
    record.m_damage = 10;
    auto grid = [](int i) { return Vec3{45000.0f + float(i % 40) * 1000.0f, 500.0f, 45000.0f + float(i / 40 % 40) * 1000.0f}; };
    record.m_projectileType = kTypeLaserShot;
    const double plain = ClassTickNs(nullptr, 1000, 1000, [&](int i) {
        return FireAt(kTypeLaserShot, record, grid(i), uint16_t(i * 37 & 2047), 0);
    });

    const int which = int(state.range(0));
    double ns = 0.0;
    switch (which) {
    case 0:   // Jaeger missiles searching and steering among the tanks
        record.m_projectileType = kTypeHeatSeekingMissile;
        record.m_life = 300;
        ns = ClassTickNs(&state, 1000, 90, [&](int i) { return FireAt(kTypeHeatSeekingMissile, record, grid(i), 0, 0); });
        break;
    case 1:   // mortars lobbed, landing and splitting
        record.m_projectileType = kTypeShrapnelGrenade;
        record.m_speed = 40.0f;
        ns = ClassTickNs(&state, 100, 120, [&](int i) { return FireAt(kTypeShrapnelGrenade, record, grid(i * 7), 0, 0); });
        break;
    case 2:   // flachettes
        record.m_projectileType = kTypeFlachette;
        record.m_life = 200;
        ns = ClassTickNs(&state, 1000, 150, [&](int i) { return FireAt(kTypeFlachette, record, grid(i), uint16_t(i * 37 & 2047), 0); });
        break;
    default:   // ballistic missiles climbing and cruising over the terrain
        record.m_projectileType = kTypeBallisticMissile;
        record.m_speed = 150.0f;
        record.m_life = 100000;
        ns = ClassTickNs(&state, 50, 400, [&](int i) { return FireAt(kTypeBallisticMissile, record, grid(i * 20), 0, 0); });
        break;
    }
    state.counters["x_plain"] = benchmark::Counter(ns / plain);
    RecycleOwned([](WorldObject*) { return true; });
    gBallisticMissiles = nullptr;
    tanks.clear();
}
BENCHMARK(BM_ProjectileClasses)->ArgName("jaeger0_mortar1_flachette2_ballistic3")->DenseRange(0, 3);

// Argument 1: a human tank near every wreck; 0: none near (they go at once).
static void BM_WrecksFlyingAndSettling(benchmark::State& state)
{
    Battlefield field;
    const double empty = bench::PlayersTickNs(5000);
    MakePrototype(kTypeWreckage, 0);
    AddPoolInstances(kTypeWreckage, 0, 200);
    std::unique_ptr<ModelNode> piece(new ModelNode("piece"));
    piece->m_pPart = new ModelPart("piece");
    piece->m_pPart->m_radius = 300.0f;
    const bool near = state.range(0) != 0;
    // No swarm collector comes for the wrecks that settle: the wrecks alone are measured.
    const int32_t collectorDelay = gCollectorRespawnDelay;
    gCollectorRespawnDelay = -1;
    std::vector<WorldObject*> wrecks;
    double tick = MeanTick(&state, 120, [&] {
        Recycle(wrecks);
        memset(gTankProximityGrid, near ? 1 : 0, sizeof gTankProximityGrid);
        for (int i = 0; i < 200; ++i) {
            auto* w = Take<Wreckage>(kTypeWreckage);
            if (!w)
                break;
            w->SetModel(piece.get(), nullptr, 0);
            Vec3 at = {50000.0f + float(i % 20) * 600.0f, 500.0f, 50000.0f + float(i / 20) * 600.0f};
            w->Start(gPlayers[0]->NewLocalGuid(), at, 0, 0, 0, float(i % 7) - 3.0f, 30.0f, float(i % 5) - 2.0f, 2,
                     200, kWreckInFlight | kWreckExplodes | kWreckLifeFromLanding | kWreckNoSmoke, 0, 0);
            gPlayers[0]->AddObject(w);
            wrecks.push_back(w);
        }
        // The proximity grid stays as set: the tick does not rebuild it here.
    });
    Recycle(wrecks);
    gCollectorRespawnDelay = collectorDelay;
    memset(gTankProximityGrid, 0, sizeof gTankProximityGrid);
    piece.reset();
    state.counters["x empty tick"] = benchmark::Counter(tick / empty);
}
BENCHMARK(BM_WrecksFlyingAndSettling)->Arg(1)->Arg(0);

static void BM_MinesAmongUnits(benchmark::State& state)
{
    Battlefield field;
    const double empty = bench::PlayersTickNs(5000);
    const float half[3] = {40.0f, 20.0f, 40.0f};
    gObjectTypes[kTypeMine].prototypes[0] = new Mine(half, 40.0f, PooledSphere(40.0f), 1, nullptr);
    std::unique_ptr<Target> prototype = bench::TankTarget(kObjectMobile);
    auto units = PlaceUnits(prototype.get(), 200, 50000.0f, 50000.0f, 700.0f);
    WeaponRecord record;
    record.m_projectileType = kTypeMine;
    record.m_life = 0;
    std::vector<WorldObject*> mines;
    for (int i = 0; i < 500; ++i) {
        auto* mine = Take<Mine>(kTypeMine);
        Vec3 at = {50350.0f + float(i % 25) * 550.0f, 0.0f, 50350.0f + float(i / 25) * 550.0f};
        mine->Place(gPlayers[0]->NewGlobalGuid(), at, 0, 0, 0, &record, kTypeHeavyTank);
        gPlayers[0]->AddObject(mine);
        mines.push_back(mine);
    }
    double tick = MeanTick(&state, 1 << 30, [] {});
    Recycle(mines);
    units.clear();
    state.counters["x empty tick"] = benchmark::Counter(tick / empty);
}
BENCHMARK(BM_MinesAmongUnits);

static void BM_ShieldsAmongUnits(benchmark::State& state)
{
    Battlefield field;
    const double empty = bench::PlayersTickNs(5000);
    MakePrototype(kTypeEnergyShield, 0);
    MakePrototype(kTypeParticleBurst, 0);
    std::unique_ptr<Target> prototype = bench::TankTarget(kObjectMobile);
    auto units = PlaceUnits(prototype.get(), 500, 50000.0f, 50000.0f, 400.0f);
    std::vector<std::unique_ptr<Target>> shooters = PlaceUnits(prototype.get(), 5, 51000.0f, 52000.0f, 1500.0f);
    WeaponRecord record;
    record.m_projectileType = kTypeEnergyShield;
    record.m_damage = 1;
    record.m_explosionSize = 2000.0f;
    std::vector<WorldObject*> shields;
    for (auto& s : shooters) {
        auto* shield = Take<EnergyShield>(kTypeEnergyShield);
        shield->Start(gPlayers[0]->NewLocalGuid(), s->m_position, &record, s.get());
        gPlayers[0]->AddObject(shield);
        shields.push_back(shield);
    }
    double tick = MeanTick(&state, 1 << 30, [] {});
    Recycle(shields);
    units.clear();
    shooters.clear();
    state.counters["x empty tick"] = benchmark::Counter(tick / empty);
}
BENCHMARK(BM_ShieldsAmongUnits);

// Mine layers crossing the field, each throwing its canisters until its count is spent.
static void BM_MineLayersDropping(benchmark::State& state)
{
    Battlefield field;
    const double empty = bench::PlayersTickNs(5000);
    const float half[3] = {40.0f, 20.0f, 40.0f};
    gObjectTypes[kTypeMineLayer].prototypes[0] = new MineLayer(half, 40.0f, PooledSphere(40.0f), 1, nullptr);
    gObjectTypes[kTypeMine].prototypes[0] = new Mine(half, 40.0f, PooledSphere(40.0f), 1, nullptr);
    gObjectTypes[kTypeMineCanister].prototypes[0] = new MineCanister(half, 40.0f, PooledSphere(40.0f), 1, nullptr);
    std::unique_ptr<Target> prototype = bench::TankTarget(kObjectMobile);
    auto shooters = PlaceUnits(prototype.get(), 10, 50000.0f, 50000.0f, 1500.0f);
    WeaponRecord record;
    record.m_projectileType = kTypeMineLayer;
    record.m_speed = 30.0f;
    record.m_life = 10;
    std::vector<WorldObject*> layers;
    double tick = MeanTick(&state, 200, [&] {
        Recycle(layers);
        // The mines and canisters of the last round go too.
        RecycleOwned([](WorldObject* o) { return o->m_type == kTypeMine || o->m_type == kTypeMineCanister; });
        for (int i = 0; i < 10; ++i) {
            auto* layer = Take<MineLayer>(kTypeMineLayer);
            if (!layer)
                break;
            layer->Launch(gPlayers[0]->NewLocalGuid(), shooters[size_t(i)]->m_position, 0, 0, 0, &record,
                          shooters[size_t(i)].get());
            gPlayers[0]->AddObject(layer);
            layers.push_back(layer);
        }
    });
    Recycle(layers);
    shooters.clear();
    state.counters["x empty tick"] = benchmark::Counter(tick / empty);
}
BENCHMARK(BM_MineLayersDropping);

// Ten jets of twenty links each, fired into a block of units, made again as they burn out.
static void BM_FlameJetsOverUnits(benchmark::State& state)
{
    Battlefield field;
    const double empty = bench::PlayersTickNs(5000);
    auto* spheres = static_cast<CollisionSphere*>(PoolAlloc(sizeof(CollisionSphere) * 2));
    spheres[0] = {{0.0f, 0.0f, -10.0f}, 10.0f};
    spheres[1] = {{0.0f, 0.0f, 10.0f}, 10.0f};
    const float half[3] = {20.0f, 20.0f, 20.0f};
    gObjectTypes[kTypeFlameGunShot].prototypes[0] = new FlameGunShot(half, 20.0f, spheres, nullptr);
    std::unique_ptr<Target> prototype = bench::TankTarget(kObjectMobile);
    auto units = PlaceUnits(prototype.get(), 200, 50000.0f, 50000.0f, 300.0f);
    auto shooters = PlaceUnits(prototype.get(), 10, 50000.0f, 49000.0f, 300.0f);
    WeaponRecord record;
    record.m_projectileType = kTypeFlameGunShot;
    record.m_speed = 40.0f;
    record.m_life = 40;
    record.m_damage = 1;
    std::vector<WorldObject*> links;
    double tick = MeanTick(&state, 40, [&] {
        Recycle(links);
        for (auto& shooter : shooters) {
            FlameGunShot* older = nullptr;
            for (int k = 0; k < 20; ++k) {
                auto* link = Take<FlameGunShot>(kTypeFlameGunShot);
                if (!link)
                    break;
                Vec3 at = shooter->m_position;
                at.z += 60.0f * float(20 - k);
                link->Fire(gPlayers[0]->NewLocalGuid(), at, 0, 0, 0, &record, shooter.get());
                gPlayers[0]->AddObject(link);
                // The jet's chain as the Wraith's firing makes it.
                link->m_pOlder = older;
                if (older)
                    older->m_pNewer = link;
                older = link;
                links.push_back(link);
            }
        }
    });
    Recycle(links);
    units.clear();
    shooters.clear();
    state.counters["x empty tick"] = benchmark::Counter(tick / empty);
}
BENCHMARK(BM_FlameJetsOverUnits);

static void BM_KsatStrikesOverUnits(benchmark::State& state)
{
    Battlefield field;
    const double empty = bench::PlayersTickNs(5000);
    MakePrototype(kTypeKsatStrike, 0);
    AddPoolInstances(kTypeKsatStrike, 0, 20);
    std::unique_ptr<Target> prototype = bench::TankTarget(kObjectMobile);
    auto units = PlaceUnits(prototype.get(), 200, 50000.0f, 50000.0f, 300.0f);
    std::vector<WorldObject*> strikes;
    double tick = MeanTick(&state, 60, [&] {
        Recycle(strikes);
        for (int i = 0; i < 20; ++i) {
            auto* strike = Take<KsatStrike>(kTypeKsatStrike);
            if (!strike)
                break;
            Vec3 at = {50000.0f + float(i % 5) * 1200.0f, 6000.0f, 50000.0f + float(i / 5) * 1200.0f};
            strike->Place(gPlayers[0]->NewGlobalGuid(), at, 0, 0, 0);
            gPlayers[0]->AddObject(strike);
            strikes.push_back(strike);
        }
    });
    Recycle(strikes);
    units.clear();
    state.counters["x empty tick"] = benchmark::Counter(tick / empty);
}
BENCHMARK(BM_KsatStrikesOverUnits);
