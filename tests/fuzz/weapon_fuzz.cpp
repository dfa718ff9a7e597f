// Fuzz target: saved weapons. The input is the records Weapon::Save writes (ammunition, last
// firing) for a twin gun and then a disruptor of a human player's Wraith, loaded in turn;
// each weapon that loads then fires over a few ticks, so that what the loaded values do to
// the reload, the burst, the warning and the charge is run too. The shots expire on the
// tick after they are fired; afterwards every object goes back to its free list.
#include "fuzz/fuzz.h"
#include "fuzz/fuzzworld.h"

#include "mission/missionloop.h"
#include "player/wraith.h"
#include "weapons/weapon.h"
#include "world/sides/humanplayer.h"
#include "world/sides/player.h"
#include "world/objects/weaponrecord.h"

namespace {

constexpr int kOwner = 1;

void SetRecord(WeaponRecord& r, uint8_t type)
{
    r.m_projectileType = type;
    r.m_speed = 100.0f;
    r.m_life = 0;
    r.m_damage = 20;
    r.m_reload = 3;
    r.m_ammunition = 5;
}

// A few ticks of firing: each shot ends on the tick after its firing.
void FireAndTick(Weapon& weapon, ChargeLauncher* charge, const Matrix34& aim)
{
    for (int tick = 0; tick < 8; ++tick) {
        ++gGameTick;
        gLastRunTick = gGameTick;
        gTickingPlayer = gPlayers[kOwner];
        if (charge) {
            if (tick == 0)
                charge->Fire(aim);
            if (tick == 4)
                charge->Release();
            charge->Update(aim, Vec3{0.0f, 0.0f, 100.0f});
        } else {
            weapon.FireAngles(0, 0, 0, aim);
        }
        gPlayers[kOwner]->Update();
    }
    gTickingPlayer = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnterFuzzWorld();
    static const std::vector<int> clones = FuzzFreeClones();
    static const int nodes = FuzzNodesInUse();
    auto* player = static_cast<HumanPlayer*>(gPlayers[kOwner]);
    WraithUnit* wraith = GiveFuzzWraith(player);
    WeaponRecord laser, disruptor;
    SetRecord(laser, 0);
    SetRecord(disruptor, 10);
    Matrix34 aim;
    BuildOrientationMatrix(&aim, 0, 0, 0, Vec3{40000.0f, 300.0f, 40000.0f});
    {
        Gun gun(wraith, &laser, 19, {-50, 0, 0}, {50, 0, 0}, 1, 1, 2, 1, nullptr);
        ChargeLauncher charge(wraith, &disruptor, 19, nullptr);
        FuzzStream in(data, size);
        if (gun.Load(in.Stream()))
            FireAndTick(gun, nullptr, aim);
        if (charge.Load(in.Stream()))
            FireAndTick(charge, &charge, aim);
    }
    ReturnFuzzObjects(kOwner);
    ReturnFuzzWraith(player);
    gGameTick = gLastRunTick = kFuzzGameTick;
    FuzzCheck(FuzzFreeClones() == clones);
    FuzzCheck(FuzzNodesInUse() == nodes);
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    EnterFuzzWorld();
    struct Seed {
        const char* name;
        int32_t ammunition[2];
        int32_t lastFire[2];
    };
    const Seed kSeeds[] = {
        {"fresh.sav", {5, 5}, {0, 0}},
        {"unlimited.sav", {-1, -1}, {kFuzzGameTick - 1, kFuzzGameTick - 100}},
        {"last-round.sav", {1, 1}, {kFuzzGameTick - 3, kFuzzGameTick}},
        {"empty.sav", {0, 0}, {kFuzzGameTick, kFuzzGameTick}},
    };
    for (const Seed& s : kSeeds) {
        seeds.AddRecord(s.name, [&](SaveStream& out) {
            WeaponRecord record;
            SetRecord(record, 0);
            for (int i = 0; i < 2; ++i) {
                Gun gun(nullptr, &record, 19, {0, 0, 0}, {0, 0, 0}, 0, 0, 1, 0, nullptr);
                gun.m_ammunition = s.ammunition[i];
                gun.m_lastFire = s.lastFire[i];
                gun.Save(out);
            }
        });
    }
}
