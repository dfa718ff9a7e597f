// The battlefield the unit benchmarks share: the test world (tests/units/field.h) entered
// from an archive of its models in a temporary folder, units put on it that nothing
// destroys, the tick timed with every human tank near or none, and the heavy tank's cost
// per tank in bench/tanks' battle, the unit every tick benchmark is also reported against.
// As in the game, a sound manager is there (on the null device): units play their sounds
// without asking whether one is.
#pragma once

#include "host/hostaudio.h"
#include "sound/soundman.h"
#include "units/field.h"
#include "units/tank.h"
#include "units/upgrade.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace bench {

class UnitField {
public:
    UnitField()
    {
        if (!mkdtemp(m_dir) || chdir(m_dir) != 0)
            return;
        kit::ArchiveWriter game;
        m_ok = field::AddModels(game) && game.Write("tessarok.cln") && field::Enter();
        if (m_ok)
            gSoundMan = new SoundMan(nullptr, HostAudioDriver::Null);
    }
    ~UnitField()
    {
        if (m_ok) {
            Withdraw();
            FreeCitadelSites();
            FreeUpgradePool();
            field::Leave();
            DestroySoundMan();
        }
        unlink("tessarok.cln");
        rmdir(m_dir);
    }
    UnitField(const UnitField&) = delete;
    UnitField& operator=(const UnitField&) = delete;
    bool Ok() const { return m_ok; }
    // Whether the field was made; when it was not, the benchmark is skipped in error.
    bool Made(benchmark::State& state) const
    {
        if (!m_ok)
            state.SkipWithError("the battlefield could not be made");
        return m_ok;
    }

    // A unit of the owner's at (x, z) that nothing destroys while it is measured.
    template <class T>
    T* Put(int owner, uint8_t type, float x, float z, uint16_t heading = 0)
    {
        T* u = field::Place<T>(owner, type, x, z, heading);
        if (u) {
            u->m_hitPoints = 1 << 30;
            m_units.push_back(u);
        }
        return u;
    }

    // n heavy tanks in bench/tanks' ranks either side of its wall field, four cells apart:
    // alternately human and Imperium when both sides take part, else all the Imperium's.
    int DeployHeavyTanks(int n, bool bothSides = true)
    {
        for (int i = 0; i < n; ++i) {
            const int side = bothSides ? i % 2 : 1, k = bothSides ? i / 2 : i;
            const float x = float((side ? 138 + (k % 10) * 4 : 118 - (k % 10) * 4) * 512 + 256);
            const float z = float((16 + (k / 10) * 4 % 224) * 512 + 256);
            Put<TankUnit>(side ? 8 : 0, kTypeHeavyTank, x, z, side ? 1536 : 512);
        }
        return n;
    }

    // The site claimed for the owner and its three pads' upgrades called, the kind of each
    // pad's being kindOf(pad), every structure then one that nothing destroys; false when the
    // claim, a call or a structure fails.
    template <class KindOf>
    static bool RaiseCitadel(CitadelSite* site, Player* owner, KindOf kindOf)
    {
        if (site->Claim(owner, 1) != 3)
            return false;
        for (int pad = 1; pad <= 3; ++pad)
            if (site->CallUpgrade(kindOf(pad), pad) != 0)
                return false;
        for (Upgrade* u : site->m_pPadUpgrades)
            if (!u || !u->m_pStructure)
                return false;
            else
                u->m_pStructure->m_hitPoints = 1 << 30;
        return true;
    }

    // Every unit put and whatever else the human and Imperium sides own goes back to the bank.
    void Withdraw()
    {
        for (WorldObject* u : m_units)
            if (u->m_guid) {
                u->UnlinkFromOwnerList();
                u->Recycle();
            }
        m_units.clear();
        for (int slot : {0, 8})
            for (WorldObject* head : {&gPlayers[slot]->m_listA, &gPlayers[slot]->m_listB, &gPlayers[slot]->m_listD})
                while (WorldObject* o = head->m_pOwnerNext) {
                    o->UnlinkFromOwnerList();
                    if (head->m_pOwnerNext == o)
                        head->m_pOwnerNext = o->m_pOwnerNext;
                    o->Recycle();
                }
    }

    // The mean time of a tick over `ticks`, every human tank near (real shells) or none
    // (chance shots); `before`, when given, runs ahead of each tick.
    template <class Before>
    static double TickNs(int ticks, bool near, Before before)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < ticks; ++i) {
            memset(gTankProximityGrid, near ? 1 : 0, sizeof gTankProximityGrid);
            before();
            field::Tick();
        }
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / ticks;
    }
    static double TickNs(int ticks, bool near)
    {
        return TickNs(ticks, near, [] {});
    }

    // The heavy tank's cost per tank over the empty tick given: 100 tanks, half a side, none
    // near, as bench/tanks measures it; the field is empty again afterwards.
    double HeavyTankCost(double emptyNs)
    {
        Withdraw();
        const int heavies = DeployHeavyTanks(100);
        TickNs(200, false);
        const double per = (TickNs(500, false) - emptyNs) / double(heavies);
        Withdraw();
        return per;
    }

protected:
    std::vector<WorldObject*> m_units;

private:
    char m_dir[32] = "/tmp/tessarok-bench-XXXXXX";
    bool m_ok = false;
};

}  // namespace bench
