// The player world with what the human, Imperium, damage and economy tests add: a table of
// map citadels, a sound manager on the null device whose log tells what played, the human side's statistics of a few types set
// by the test, and Wraiths for the human players.
#pragma once
#include "player_fixture.h"

#include "ai/imperiumai.h"
#include "mission/level.h"
#include "mission/map.h"
#include "platform/archive.h"
#include "support/process.h"
#include "ui/namedbitmap.h"
#include "world/bankfixture.h"
#include "world/objects/levelblocks.h"
#include "world/paths/minemask.h"
#include "mission/savegame.h"
#include "mission/debrieftext.h"
#include "shell/callbacks.h"
#include "sound/soundman.h"
#include "support/soundfixture.h"
#include "units/citadel.h"
#include "units/unitstats.h"
#include "units/citadelturret.h"
#include "units/upgrade.h"
#include "units/upgradestructure.h"
#include "support/padupgrade.h"
#include "weapons/explosion.h"
#include "world/sides/imperiumplayer.h"

#include <algorithm>
#include <map>
#include <unistd.h>
#include <utility>

// A controller on a pad: its structure, its kind and what its steps saw.
class TestUpgrade : public PadUpgrade {
public:
    TestUpgrade(WorldObject* structure, int16_t kind, float capacity = 0.0f, CitadelSite* site = nullptr,
                int16_t pad = 0)
        : PadUpgrade(structure, kind, site, pad), m_capacity(capacity)
    {
    }
    void Think() override { ++thinks; }
    void Update() override { ++updates; }
    float AddCharge(float amount) override
    {
        offered.push_back(amount);
        float taken = amount < m_capacity ? amount : m_capacity;
        return amount - taken;
    }
    // A unit building's answers to the player's call-in: the unit type, the charge still to
    // come and the production's result; the productions that were not dry runs are counted.
    int GetUnitType() override { return m_producedType; }
    int32_t ChargePercentLeft() override { return m_productionRemaining; }
    int32_t Produce(uint32_t, uint32_t, int dryRun) override
    {
        if (!dryRun && m_startResult == 0)
            ++m_productionStarts;
        return m_startResult;
    }
    float m_capacity;
    int thinks = 0;
    int updates = 0;
    std::vector<float> offered;
    int m_producedType = 0;
    int32_t m_productionRemaining = 0;
    int32_t m_startResult = 0;
    int32_t m_productionStarts = 0;
};

// A pad building of a type 36-46 without a model: a charging structure that serves soldiers.
class PadBuilding : public ChargingStructure {
public:
    explicit PadBuilding(uint8_t type)
        : ChargingStructure(type, kHalf, 300.0f, 0, nullptr, 0, nullptr, 0, nullptr, nullptr)
    {
    }
    uint8_t GetUnitType() override { return 22; }
    static constexpr float kHalf[3] = {300.0f, 300.0f, 300.0f};
};

// A network game that keeps the kills and hit points it is asked to send.
class DamageNet : public NetGame {
public:
    void SendKill(uint32_t victim, uint32_t killer) override { kills.emplace_back(victim, killer); }
    void SendHitPointsDown(uint32_t guid, int32_t hitPoints) override { sentHitPoints.emplace_back(guid, hitPoints); }
    std::vector<std::pair<uint32_t, uint32_t>> kills;
    std::vector<std::pair<uint32_t, int32_t>> sentHitPoints;
};

// While it lives, the object bank reads its models from a game archive in a temporary
// folder that holds one for every recipe; afterwards the bank and the archives are cleared.
class BankArchive {
public:
    BankArchive()
    {
        EXPECT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        EXPECT_EQ(chdir(m_dir.Path().c_str()), 0);
        kit::ArchiveWriter game;
        EXPECT_TRUE(bankfixture::AddBankModels(game));
        EXPECT_TRUE(game.Write(m_dir.File("tessarok.cln")));
        LoadArchiveDirectories();
        ResetNamedBitmaps();
        BeginLevelBlocks();
    }
    ~BankArchive()
    {
        ClearObjectBank();
        FreeNamedBitmapNames();
        ResetNamedBitmaps();
        FreeLevelBlocks();
        FreeArchiveDirectories();
        CloseArchiveFiles();
        EXPECT_EQ(chdir(m_oldDir), 0);
    }

    // Free clones of the prototype of a type and variant; -1 when the bank made none.
    static int Pooled(int type, int variant)
    {
        ObjectRoot* prototype = gObjectTypes[type].prototypes[PrototypeSlot(uint8_t(type), int16_t(variant))];
        if (!prototype)
            return -1;
        int n = 0;
        for (ObjectRoot* c = prototype->m_next; c; c = c->m_next)
            ++n;
        return n;
    }

private:
    TempDir m_dir;
    char m_oldDir[4096];
};

// Empty mine masks for every map citadel, as the map load makes them (the Imperium AI's
// saved record carries them); the next call or gCitadelMineMasks.Free() frees them.
inline void MakeEmptyMineMasks()
{
    gCitadelMineMasks.Free();
    const int n = gCitadelSiteCount;
    gCitadelMineMasks.m_masks = static_cast<uint8_t**>(PoolAlloc(sizeof(uint8_t*) * size_t(n)));
    for (int c = 0; c < n; ++c) {
        gCitadelMineMasks.m_masks[c] = static_cast<uint8_t*>(PoolAlloc(kMineMaskBytes));
        memset(gCitadelMineMasks.m_masks[c], 0, kMineMaskBytes);
    }
    gCitadelMineMasks.m_count = n;
}

class HumanWorld : public PlayerWorld {
protected:
    void SetUp() override
    {
        PlayerWorld::SetUp();
        sound.StartNumbered(74);
        for (int i = 0; i < kSites; ++i) {
            sites[i].m_id = i;
            sites[i].m_padCount = 4;
            // Claim rectangles of 2000 units along x, so that each site has its own square.
            sites[i].m_claimLowerX = 10000.0f + 14000.0f * float(i);
            sites[i].m_claimUpperX = sites[i].m_claimLowerX + 2000.0f;
            sites[i].m_claimLowerZ = 20000.0f;
            sites[i].m_claimUpperZ = 22000.0f;
            // The centre a map's site takes from its claim rectangle, on flat ground.
            sites[i].m_centreX = sites[i].m_claimLowerX + 1000.0f;
            sites[i].m_centreZ = 21000.0f;
            siteTable[i] = &sites[i];
        }
        gCitadelSites = siteTable;
        gCitadelSiteCount = kSites;
        gDifficulty = 1;
        gImperiumInPlay = 1;   // the Imperium makes its AI when asked
        // Dying objects' blasts come from an explosion prototype without art.
        if (!BankSlot(kTypeExplosion))
            BankSlot(kTypeExplosion) = new Explosion;
    }

    void TearDown() override
    {
        for (Player* p : gPlayers)
            if (p)
                p->ClearObjects();
        for (auto& entry : savedStats) {
            gObjectTypes[entry.first].humanStats = entry.second.first;
            gObjectTypes[entry.first].humanLevelCount = entry.second.second;
        }
        // The fixture's controllers are its own to free, not the sites'.
        for (CitadelSite& site : sites)
            for (Upgrade*& u : site.m_pPadUpgrades)
                u = nullptr;
        // The fixture's controllers a sale or clearance put on the release list are freed
        // here, not by the pool; whatever else is on it the pool frees.
        for (Upgrade** link = &gFreedUpgrades; *link;)
            if (std::find(upgrades.begin(), upgrades.end(), *link) != upgrades.end())
                *link = (*link)->m_pNextFreed;
            else
                link = &(*link)->m_pNextFreed;
        FreeUpgradePool();
        for (TestUpgrade* u : upgrades)
            delete u;
        for (WorldObject* o : structures)
            delete o;
        gCitadelMineMasks.Free();
        gCitadelSites = nullptr;
        gCitadelSiteCount = 0;
        gImperiumInPlay = 0;
        sound.Stop();
        gDifficulty = 1;
        gLoadingPlayer = nullptr;
        gNetGame = nullptr;
        gIsMultiplayer = 0;
        gIsHost = 1;
        ClearDebriefTexts();
        PlayerWorld::TearDown();
    }

    // The human side's record of a type at levels 0..3: DefaultUnitStats with attribute
    // index set to value at every level (and kept for more calls on the same type).
    void SetHumanStat(int type, int index, int32_t value)
    {
        if (!savedStats.count(type)) {
            savedStats[type] = {gObjectTypes[type].humanStats, gObjectTypes[type].humanLevelCount};
            for (UnitStats& s : stats[type].levels)
                s = DefaultUnitStats;
            gObjectTypes[type].humanStats = stats[type].levels;
            gObjectTypes[type].humanLevelCount = 4;
        }
        for (UnitStats& s : stats[type].levels)
            s.m_attributes[index] = value;
    }

    // A Wraith for the player, with its next shared GUID, at a point inside the world.
    static WraithUnit* GiveWraith(HumanPlayer* h, int32_t hitPoints)
    {
        auto* w = new WraithUnit;
        w->m_guid = h->NewGlobalGuid();
        w->m_hitPoints = hitPoints;
        w->m_position = Vec3{30000.0f, 0.0f, 30000.0f};
        h->m_pWraith = w;
        return w;
    }

    // Claims map site id for the player (no tower raised); with a tower, pad 0 holds a
    // citadel turret.
    CitadelSite* Claim(Player* p, int id, bool tower)
    {
        CitadelSite* site = &sites[id];
        EXPECT_EQ(site->Claim(p, 0), 3);
        if (tower)
            PutOnPad(site, 0, 30, kKindCitadelTurret);
        return site;
    }

    // A building of the type on a pad of the site, owned by the site's owner: a tower for
    // type 30, a pad building for 36-46, a plain object for any other type.
    TestUpgrade* PutOnPad(CitadelSite* site, int pad, uint8_t type, int16_t kind, float capacity = 0.0f)
    {
        WorldObject* building = type == 30 ? static_cast<WorldObject*>(new CitadelTurret)
                                : type >= 36 && type <= 46 ? new PadBuilding(type)
                                                           : new WorldObject;
        building->m_type = type;
        building->m_flags |= kObjectBuilding | kObjectOnPad;
        building->m_hitPoints = 100;
        if (site->m_owner)
            building->m_guid = site->m_owner->NewGlobalGuid();
        building->m_position = Vec3{site->m_claimLowerX + 500.0f * float(pad), 0.0f, site->m_claimLowerZ};
        structures.push_back(building);
        auto* u = new TestUpgrade(building, kind, capacity, site, int16_t(pad));
        upgrades.push_back(u);
        if (type == 30)
            static_cast<CitadelTurret*>(building)->m_pOwningUpgrade = u;
        else if (type >= 36 && type <= 46)
            static_cast<PadBuilding*>(building)->m_pOwningUpgrade = u;
        site->m_pPadUpgrades[pad] = u;
        ++site->m_occupiedCount;
        return u;
    }

    static constexpr int kSites = 4;
    SoundFixture sound;   // ids 0-73, id 73 with a range of 10000
    CitadelSite sites[kSites];
    CitadelSite* siteTable[kSites] = {};
    std::vector<TestUpgrade*> upgrades;
    std::vector<WorldObject*> structures;
    struct StatLevels {
        UnitStats levels[4];
    };
    std::map<int, StatLevels> stats;   // node-based: the arrays keep their addresses
    std::map<int, std::pair<UnitStats*, int32_t>> savedStats;
};
