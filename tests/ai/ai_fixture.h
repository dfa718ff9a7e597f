// The Imperium AI's world: the players and the four map citadels of the human world (or of
// a world built on it, such as the command tests' open ground with its bank prototypes),
// the settings at their single-player defaults, the Imperium's prices of a few types set by
// the test, an AI made and started by the Imperium player as the mission set-up does, and
// units the test keeps at its sites.
#pragma once
#include "world/human_fixture.h"

#include "ai/imperiumai.h"
#include "ai/imperiumsettings.h"
#include "mission/level.h"
#include "net/session.h"
#include "net/takeover.h"
#include "units/tanks.h"
#include "world/maths/util3d.h"
#include "world/objects/typecodes.h"

#include <map>
#include <vector>

template <class World>
class AiWorldOf : public World {
protected:
    void SetUp() override
    {
        World::SetUp();
        gIsMultiplayer = 0;
        gIsHost = 1;
        gLocalHostQuitting = 0;
        SetImperiumDefaults();
        gImperiumInPlay = 1;
        gRebelsInPlay = 1;
        gRandomIndex = 0;
        memcpy(savedRandom, gRandomTable, sizeof savedRandom);
        for (float& r : gRandomTable)
            r = 0.99f;   // no draw below any rate unless a test says so
    }

    void TearDown() override
    {
        // The AI before the units it may hold; the world's own teardown clears the lists.
        delete imperium()->m_pAi;
        imperium()->m_pAi = nullptr;
        for (Unit* u : siteUnits)
            delete u;
        siteUnits.clear();
        for (auto& [type, saved] : savedImperiumStats) {
            gObjectTypes[type].imperiumStats = saved.first;
            gObjectTypes[type].imperiumLevelCount = saved.second;
        }
        memcpy(gRandomTable, savedRandom, sizeof savedRandom);
        gRandomIndex = 0;
        gRebelsInPlay = 1;
        gIsMultiplayer = 0;
        gIsHost = 1;
        gLocalHostQuitting = 0;
        SetImperiumDefaults();
        World::TearDown();
    }

    static ImperiumPlayer* imperium() { return static_cast<ImperiumPlayer*>(gPlayers[kImperiumSlot]); }

    // The AI the Imperium player makes at mission start, over the first `sites` map citadels.
    ImperiumAi* MakeAi(int sites = World::kSites)
    {
        gCitadelSiteCount = int16_t(sites);
        imperium()->CreateImperiumAi();
        return imperium()->m_pAi;
    }

    // The Imperium's price (attribute 8) of a type at every level.
    void SetImperiumPrice(int type, int32_t price)
    {
        if (!savedImperiumStats.count(type)) {
            savedImperiumStats[type] = {gObjectTypes[type].imperiumStats, gObjectTypes[type].imperiumLevelCount};
            imperiumStats[type] = DefaultUnitStats;
            gObjectTypes[type].imperiumStats = &imperiumStats[type];
            gObjectTypes[type].imperiumLevelCount = 1;
        }
        imperiumStats[type].m_attributes[8] = price;
    }

    // The next draws of the shared table, from its current read position.
    static void NextDraws(std::initializer_list<float> values)
    {
        int i = gRandomIndex;
        for (float v : values) {
            if (i == 1024)
                i = 0;
            gRandomTable[i++] = v;
        }
    }

    // An Imperium unit of the type, not placed, with its GUID; behind the unit given, when
    // one is (a follower of its group). Heavy tanks (52) are of their own class.
    Unit* AiUnit(uint8_t type, Unit* behind = nullptr)
    {
        static const float kHalf[3] = {100.0f, 100.0f, 100.0f};
        const Vec3 none = {0.0f, 0.0f, 0.0f};
        Unit* u = type == kTypeSwarmHeavyTank
                      ? new SwarmHeavyTank(kHalf, 100.0f, nullptr, 0, 0, 0, none, none, none, nullptr)
                      : new Unit;
        u->m_type = type;
        u->m_hitPoints = 100;
        u->m_guid = imperium()->NewGlobalGuid();
        if (behind)
            behind->m_pRearLink = u;
        siteUnits.push_back(u);
        return u;
    }

    // A site back to nobody's, out of its owner's list.
    void ReleaseSite(int id)
    {
        CitadelSite& site = this->sites[id];
        if (site.m_pPrev)
            site.m_pPrev->m_pNext = site.m_pNext;
        if (site.m_pNext)
            site.m_pNext->m_pPrev = site.m_pPrev;
        site.m_pPrev = site.m_pNext = nullptr;
        site.m_owner = nullptr;
    }

    // Every structure on a pad of the sites at its full health.
    void FullHealth()
    {
        for (CitadelSite& site : this->sites)
            for (Upgrade* u : site.m_pPadUpgrades)
                if (u && u->m_pStructure)
                    u->m_pStructure->m_hitPoints = u->GetMaxHitPoints();
    }

    // Runs the AI's sense at the tick (a multiple of 32).
    static void SenseAt(ImperiumAi* ai, int32_t tick)
    {
        gGameTick = tick;
        ai->Sense();
    }

    float savedRandom[1024];
    std::vector<Unit*> siteUnits;
    std::map<int, UnitStats> imperiumStats;
    std::map<int, std::pair<UnitStats*, int32_t>> savedImperiumStats;
};

using AiWorld = AiWorldOf<HumanWorld>;
