// Citadel sites on the unit tests' battlefield: sites made as the map reader makes them, in a
// row across the middle of the map, players with money, a network game that keeps the claims,
// calls and sales it is asked to send, and a player's statistics of a type changed for a test.
#pragma once
#include "fieldworld.h"

#include "mission/map.h"
#include "net/netgame.h"
#include "units/citadel.h"
#include "units/citadelturret.h"
#include "units/transportship.h"
#include "units/upgrade.h"
#include "units/upgradestructure.h"
#include "world/sides/citadelplayer.h"

#include <initializer_list>
#include <map>
#include <tuple>

// A network game that keeps the citadel messages it is asked to send.
class CitadelNet : public NetGame {
public:
    void SendCitadelClaim(int32_t citadel, int slot, int32_t raiseTower, uint32_t firstGuid) override
    {
        claims.emplace_back(citadel, slot, raiseTower, firstGuid);
    }
    void SendUpgradeCall(int32_t citadel, int16_t kind, int32_t pad, uint32_t firstGuid) override
    {
        calls.emplace_back(citadel, kind, pad, firstGuid);
    }
    void SendUpgradeRemoved(int32_t citadel, int32_t pad) override { removals.emplace_back(citadel, pad); }
    std::vector<std::tuple<int32_t, int, int32_t, uint32_t>> claims;
    std::vector<std::tuple<int32_t, int16_t, int32_t, uint32_t>> calls;
    std::vector<std::pair<int32_t, int32_t>> removals;
};

class CitadelWorld : public FieldWorld {
protected:
    void SetUp() override
    {
        FieldWorld::SetUp();
        for (int slot : {0, 1, 8})
            AsCitadelPlayer(gPlayers[slot])->m_money = 100000;
    }
    void TearDown() override
    {
        // The sites go before the bank: their pads' structures go back to it.
        FreeCitadelSites();
        FreeUpgradePool();
        gSessionState = kSessionNone;
        gIsMultiplayer = 0;
        gIsHost = 1;
        gNetGame = nullptr;
        gApplyingNetMessage = 0;
        gTickingPlayer = nullptr;
        for (auto& [type, saved] : m_savedStats) {
            gObjectTypes[type].humanStats = saved.first;
            gObjectTypes[type].humanLevelCount = saved.second;
        }
        FieldWorld::TearDown();
    }

    // Sites with the given numbers of upgrade pads, 20000 apart along x at z = 60000, laid
    // out as field::MakeSite lays them.
    static void MakeSites(std::initializer_list<int> upgradePads)
    {
        std::vector<CitadelSite*> sites;
        for (int pads : upgradePads)
            sites.push_back(field::MakeSite(int(sites.size()), 40000.0f + 20000.0f * float(sites.size()), 60000.0f,
                                            pads));
        field::UseSites(sites);
    }

    // A mission is being played: claims and calls are paid for and delivered by ship.
    static void Play() { gSessionState = kSessionMission; }
    // A level load or a restore: nothing is paid, everything stands at once.
    static void Load() { gSessionState = kSessionNone; }

    static CitadelPlayer* Side(int slot) { return AsCitadelPlayer(gPlayers[slot]); }
    static CitadelSite* Site(int i) { return gCitadelSites[i]; }
    static Upgrade* Pad(int site, int pad) { return gCitadelSites[site]->m_pPadUpgrades[pad]; }
    static int32_t Price(int slot, int type) { return gPlayers[slot]->GetStat(type, kUnitStatPrice, 0); }

    // Ticks of the world (the players in play, then the release of the controllers let go).
    static void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            RunTick();
    }
    // Ticks until the pad's controller stands its structure, at most limit; the ticks run.
    static int TicksUntilStanding(int site, int pad, int limit = 2000)
    {
        for (int i = 1; i <= limit; ++i) {
            RunTick();
            Upgrade* u = Pad(site, pad);
            if (u && u->m_state == kUpgradeStanding)
                return i;
        }
        return -1;
    }

    // The human side's statistics record of a type at every level, with one attribute set.
    void SetHumanStat(int type, int attribute, int32_t value)
    {
        if (!m_savedStats.count(type)) {
            m_savedStats[type] = {gObjectTypes[type].humanStats, gObjectTypes[type].humanLevelCount};
            for (int level = 0; level < 4; ++level)
                m_stats[type][level] = gObjectTypes[type].humanStats[level < gObjectTypes[type].humanLevelCount
                                                                         ? level
                                                                         : gObjectTypes[type].humanLevelCount - 1];
            gObjectTypes[type].humanStats = m_stats[type].data();
            gObjectTypes[type].humanLevelCount = 4;
        }
        for (UnitStats& s : m_stats[type])
            s.m_attributes[attribute] = value;
    }

    std::map<int, std::pair<UnitStats*, int32_t>> m_savedStats;
    std::map<int, std::array<UnitStats, 4>> m_stats;   // node-based: the arrays keep their addresses
};
