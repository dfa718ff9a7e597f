// The Imperium AI's sense over small sets of map citadels: which tasks each state of the
// map activates, the frenzy, the waves and second waves, the hunt draws, giving up without
// a citadel, the owned share and a map of one citadel.
#include "ai_fixture.h"
#include "world/objects/typecodes.h"

#include <functional>
#include <string>

namespace {

ImperiumSettings& S = gImperiumSettings;

class SenseTest : public AiWorld {
protected:
    // The map's sites by owner: 'I' the Imperium's, 'H' human player 0's, '.' free; a capital
    // letter holds a tower on pad 0.
    void Map(const std::string& owners)
    {
        for (size_t i = 0; i < owners.size(); ++i) {
            char c = owners[i];
            if (c == '.')
                continue;
            Player* p = (c == 'I' || c == 'i') ? static_cast<Player*>(imperium()) : gPlayers[0];
            Claim(p, int(i), c == 'I' || c == 'H');
        }
        gCitadelSiteCount = int16_t(owners.size());
        FullHealth();
    }

    ImperiumAi* Start(const std::string& owners)
    {
        Map(owners);
        ImperiumAi* ai = MakeAi(int(owners.size()));
        ai->m_nActiveTasks = 0;   // no initial squad unless a test wants one
        return ai;
    }

    // The next case's map: every site free and bare, no AI, the defaults, no convoys.
    void ResetMap()
    {
        imperium()->ClearObjects();
        for (int i = 0; i < kSites; ++i) {
            ReleaseSite(i);
            for (Upgrade*& u : sites[i].m_pPadUpgrades)
                u = nullptr;
        }
        for (int32_t& n : imperium()->m_buildingCounts)
            n = 0;
        for (CitadelSite& site : sites)
            site.m_claimValue = 5000;
        for (int slot = 0; slot < kHumanSlots; ++slot)
            gPlayers[slot]->m_convoyCount = 0;
        SetImperiumDefaults();
        gImperiumInPlay = 1;
        gRandomIndex = 0;
    }

    static uint32_t Bit(int task) { return 1u << task; }

    // The tower of the site down to the share of its hit points.
    void Wear(int id, float share)
    {
        Upgrade* tower = sites[id].m_pPadUpgrades[0];
        tower->m_pStructure->m_hitPoints = int32_t(float(tower->GetMaxHitPoints()) * share);
    }
};

TEST_F(SenseTest, EachStateOfTheMapActivatesItsTasks)
{
    struct Case {
        const char* what;
        std::string map;
        int32_t tick;
        std::function<void(ImperiumAi*)> prepare;
        uint32_t expected;   // added to the mask by one sense
    };
    // Every case starts with no attack, hunt or expansion due by time.
    const uint32_t defence = Bit(1) | Bit(4);   // an own citadel with free pads
    const Case cases[] = {
        {"not a sensing tick", "IH.", 33, nullptr, 0},
        {"defence and development of an own citadel", "IH.", 32, nullptr, defence},
        {"no development with every pad built and the base plan complete", "IH.", 32,
         [this](ImperiumAi*) {
             for (int pad = 1; pad < 4; ++pad)
                 PutOnPad(&sites[0], pad, 37, kKindTankUpgrade);
             FullHealth();
             for (int kind : {2, 10, 4, 1, 3})
                 imperium()->m_buildingCounts[kind] = 1;
         },
         Bit(4)},
        {"development and expansion for a missing base upgrade with every pad built", "IH.", 32,
         [this](ImperiumAi*) {
             for (int pad = 1; pad < 4; ++pad)
                 PutOnPad(&sites[0], pad, 37, kKindTankUpgrade);
             FullHealth();
             for (int kind : {2, 10, 1, 3})
                 imperium()->m_buildingCounts[kind] = 1;
         },
         Bit(1) | Bit(3) | Bit(4)},
        {"expansion when the rate is due", "IH.", 1952, [](ImperiumAi* ai) { ai->m_nTaskTick[3] = 0; },
         defence | Bit(3)},
        {"expansion when outnumbered", "IHH.", 32, nullptr, defence | Bit(3)},
        {"no expansion without a free site", "IIHH", 32, nullptr, defence},
        {"recycling of spent energy", "IH.", 32,
         [this](ImperiumAi*) {
             PutOnPad(&sites[0], 1, 46, kKindEnergy);
             FullHealth();
             sites[0].m_claimValue = 0;
         },
         defence | Bit(11)},
        {"emergency repairs", "IH.", 32, [this](ImperiumAi*) { Wear(0, 0.4f); }, defence | Bit(7)},
        {"no repairs at half health", "IH.", 32, [this](ImperiumAi*) { Wear(0, 0.5f); }, defence},
        {"tower replacement", "iH.", 32, nullptr, defence | Bit(10)},
        {"a wave at a towerless enemy", "Ih.", 32, nullptr, defence | Bit(5)},
        {"a new attack when the interval has passed", "IH.", 800, [](ImperiumAi* ai) { ai->m_nTaskTick[5] = 0; },
         defence | Bit(5)},
        {"a missile strike with a launcher", "IH.", 32,
         [](ImperiumAi* ai) {
             ai->m_nBoosterType = 0;
             ai->m_nNextStrikeTick = 0;
             imperium()->m_buildingCounts[kKindBmsLauncher] = 1;
         },
         defence | Bit(13)},
        {"no strike before its tick", "IH.", 32,
         [](ImperiumAi* ai) {
             ai->m_nBoosterType = 0;
             ai->m_nNextStrikeTick = 32;
             imperium()->m_buildingCounts[kKindBmsLauncher] = 1;
         },
         defence},
        {"no strike without a launcher", "IH.", 32,
         [](ImperiumAi* ai) {
             ai->m_nBoosterType = 0;
             ai->m_nNextStrikeTick = 0;
         },
         defence},
        {"a retake of a lost site with units left, and no expansion though outnumbered", "IHH.", 992,
         [this](ImperiumAi* ai) {
             ai->m_pSiteUnits[3][0] = AiUnit(kTypeSoldier);
             ai->m_pSiteChangeTick[3] = 0;
         },
         defence | Bit(9)},
        {"a retake waits for the tower delay", "IHH.", 960,
         [this](ImperiumAi* ai) {
             ai->m_pSiteUnits[3][0] = AiUnit(kTypeSoldier);
             ai->m_pSiteChangeTick[3] = 0;
         },
         defence | Bit(3)},
        {"a running squad stops the sense after development", "IH.", 1952,
         [](ImperiumAi* ai) {
             ai->m_nTaskTick[3] = ai->m_nTaskTick[5] = ai->m_nTaskTick[2] = 0;
             ai->ActivateTask(8);
         },
         Bit(1)},
        {"the hunt is due", "IH.", 1952,
         [](ImperiumAi* ai) {
             ai->m_nTaskTick[2] = 0;
             S.m_attackPlayerRate = 100;
         },
         defence | Bit(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImperiumAi* ai = Start(c.map);
        ai->m_nTaskTick[2] = ai->m_nTaskTick[3] = ai->m_nTaskTick[5] = c.tick;
        if (c.prepare)
            c.prepare(ai);
        uint32_t before = ai->m_nActiveTasks;
        SenseAt(ai, c.tick);
        EXPECT_EQ(ai->m_nActiveTasks, c.expected | before);
        ResetMap();
    }
}

TEST_F(SenseTest, ExpansionStaysOffAtTheDisablingRateEvenWhenOutnumbered)
{
    S.m_expandRate = 999999999;
    ImperiumAi* ai = Start("IHH.");
    for (int32_t tick = 32; tick <= 32 * 200; tick += 32)
        SenseAt(ai, tick);
    EXPECT_FALSE(ai->IsTaskActive(3));
}

TEST_F(SenseTest, TheFrenzyRunsItsWavesAndIsThenSpent)
{
    // Three sites, two the enemy's: only one citadel is not held by others.
    S.m_psychoWaves = 2;
    ImperiumAi* ai = Start("IHH");
    ai->m_nTaskTick[2] = 100000;
    SenseAt(ai, 32);
    EXPECT_EQ(ai->m_nFrenzyState, 1);
    EXPECT_EQ(ai->m_nAttackInterval, 0);
    EXPECT_TRUE(ai->IsTaskActive(5));
    std::vector<int32_t> frenzyWaves;
    for (int32_t tick = 64; tick <= 64 + 32 * 6; tick += 32) {
        ai->FinishTask(5);   // each wave ends before the next sense
        SenseAt(ai, tick);
        frenzyWaves.push_back(ai->m_nFrenzyWaves);
    }
    EXPECT_EQ(ai->m_nFrenzyState, 2);
    // Waves 1 and 2 and the one that spends it; then it counts no more.
    EXPECT_EQ(frenzyWaves, (std::vector<int32_t>{1, 2, 3, 3, 3, 3, 3}));

    // With more citadels than the index not held by others the state is cleared, but the
    // waves it sent keep it spent at the next sense without a wave running.
    ReleaseSite(2);
    ai->ActivateTask(5);
    SenseAt(ai, 1024);
    EXPECT_EQ(ai->m_nFrenzyState, 0);
    ai->FinishTask(5);
    SenseAt(ai, 1056);
    EXPECT_EQ(ai->m_nFrenzyState, 2);
    EXPECT_EQ(ai->m_nFrenzyWaves, 3);
    EXPECT_FALSE(ai->IsTaskActive(5));
}

TEST_F(SenseTest, AttacksComeInWavesPerAttack)
{
    // Two waves per attack with one own citadel of three: W = 2.
    S.m_attackWaves = 2;
    ImperiumAi* ai = Start("IH.");
    ai->m_nTaskTick[2] = ai->m_nTaskTick[3] = 100000;
    SenseAt(ai, 800);
    EXPECT_EQ(ai->m_nWaves, 1);
    EXPECT_TRUE(ai->IsTaskActive(5));
    ai->FinishTask(5);
    SenseAt(ai, 832);   // the second wave of the attack follows at once
    EXPECT_EQ(ai->m_nWaves, 2);
    EXPECT_TRUE(ai->IsTaskActive(5));
    ai->FinishTask(5);
    SenseAt(ai, 864);   // the attack is over; the next waits for the interval
    EXPECT_EQ(ai->m_nWaves, 0);
    EXPECT_FALSE(ai->IsTaskActive(5));
}

TEST_F(SenseTest, ASecondWaveIsDrawnAgainstTwoEnemies)
{
    struct Case {
        std::string map;
        float draw;
        bool second;
        int draws;
    };
    const Case cases[] = {
        {"IHH", 0.05f, true, 1},   // 10 > 5
        {"IHH", 0.10f, false, 1},  // 10 is not above 10
        {"IHH", 0.50f, false, 1},
        {"IH.", 0.0f, false, 0},   // one enemy: no draw
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map + " " + std::to_string(c.draw));
        S.m_secondAttackChance = 10;
        S.m_psychoIndex = 0;
        ImperiumAi* ai = Start(c.map);
        ai->m_nTaskTick[5] = 0;
        ai->m_nTaskTick[2] = 100000;   // no hunt draws
        gRandomIndex = 10;
        NextDraws({c.draw});
        SenseAt(ai, 800);
        EXPECT_TRUE(ai->IsTaskActive(5));
        EXPECT_EQ(ai->IsTaskActive(6), c.second);
        EXPECT_EQ(ai->m_nSecondWaves, c.second ? 1 : 0);
        EXPECT_EQ(gRandomIndex, 10 + c.draws);
        ResetMap();
    }
}

TEST_F(SenseTest, TheHuntDrawsItsQuarry)
{
    struct Case {
        const char* what;
        float a, b, k;
        std::vector<int> convoyOwners;
        bool active;
        int32_t owner;
        int draws;
    };
    const Case cases[] = {
        {"the second convoy owner", 0.10f, 0.99f, 0.7f, {1, 3}, true, 3, 3},
        {"the first convoy owner", 0.10f, 0.99f, 0.2f, {1, 3}, true, 1, 3},
        {"no convoys: a player", 0.10f, 0.05f, 0.0f, {}, true, -1, 2},
        {"a player", 0.50f, 0.05f, 0.0f, {1}, true, -1, 2},
        {"nothing: finished at once", 0.50f, 0.50f, 0.0f, {1}, false, -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        S.m_attackConvoyRate = 20;
        S.m_attackPlayerRate = 11;
        for (int slot : c.convoyOwners) {
            gPlayers[slot]->Activate();
            gPlayers[slot]->m_convoyCount = 2;
        }
        ImperiumAi* ai = Start("IH.");
        ai->m_nTaskTick[5] = 100000;   // no wave draws
        ai->m_nTaskTick[3] = 100000;
        gRandomIndex = 20;
        NextDraws({c.a, c.b, c.k});
        SenseAt(ai, 1952);
        EXPECT_EQ(ai->IsTaskActive(2), c.active);
        EXPECT_EQ(ai->m_nHuntConvoyOwner, c.owner);
        EXPECT_EQ(gRandomIndex, 20 + c.draws);
        if (!c.active) {
            EXPECT_EQ(ai->m_nTaskTick[2], 1952);   // the next hunt is due a delay later
        }
        ResetMap();
    }
}

TEST_F(SenseTest, WithoutACitadelTheImperiumRebuildsASquadOrGivesUpForGood)
{
    SetImperiumPrice(kTypeCitadelTurret, 1000);   // the tower
    SetImperiumPrice(kTypeAav, 200);
    struct Case {
        const char* what;
        int32_t money;
        int32_t rebuilds;
        uint32_t expected;
    };
    const Case cases[] = {
        {"a squad", 1200, 1, Bit(8)},
        {"too poor", 1199, 1, Bit(14)},
        {"too many squads", 5000, 6, Bit(14)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImperiumAi* ai = Start("H..");
        imperium()->m_money = c.money;
        ai->m_nSquadRebuilds = c.rebuilds;
        SenseAt(ai, 32);
        EXPECT_EQ(ai->m_nActiveTasks, c.expected);
        EXPECT_EQ(ai->m_nSquadRebuilds, c.rebuilds + (c.expected == Bit(8) ? 1 : 0));
        if (c.expected == Bit(14)) {
            // Given up: money, free sites and time bring nothing back.
            imperium()->m_money = 100000;
            for (int32_t tick = 64; tick < 64 + 32 * 100; tick += 32)
                SenseAt(ai, tick);
            EXPECT_EQ(ai->m_nActiveTasks, Bit(14));
            EXPECT_FALSE(imperium()->IsStillFighting());
        }
        ResetMap();
    }

    // Units still at a lost site wait for it.
    ImperiumAi* ai = Start("H..");
    imperium()->m_money = 5000;
    ai->m_pSiteUnits[1][3] = AiUnit(kTypeAav);
    ai->m_pSiteChangeTick[1] = 32;
    SenseAt(ai, 64);
    EXPECT_EQ(ai->m_nActiveTasks, 0u);
}

TEST_F(SenseTest, TheOwnedShareAndRatiosOverTheOtherSites)
{
    struct Case {
        std::string map;
        int32_t share;
        int32_t interval;   // the attack interval of rate 640
    };
    const Case cases[] = {
        {"IHHH", 0, 640},
        {"IIHH", 26, 640 - 192},
        {"IIIH", 53, 640 - 384},
        {"I", 0, 0},        // one site: ratios 0, and it is the only one not held by others
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        S.m_attackRate = 640;
        S.m_psychoIndex = 0;
        ImperiumAi* ai = Start(c.map);
        SenseAt(ai, 32);
        EXPECT_EQ(ai->m_nOwnedShare, c.share);
        if (c.map.size() > 1) {
            EXPECT_EQ(ai->m_nAttackInterval, c.interval);
        }
        ResetMap();
    }
    ImperiumAi* ai = Start("IIII");
    SenseAt(ai, 32);
    EXPECT_EQ(ai->m_nOwnedShare, 80);
}

TEST_F(SenseTest, AMapOfOneCitadelSensesWithoutDividingByZero)
{
    S.m_attackWaves = 2;
    S.m_psychoIndex = 0;
    ImperiumAi* ai = Start("I");
    for (int32_t tick = 32; tick <= 32 * 80; tick += 32)
        SenseAt(ai, tick);
    EXPECT_EQ(ai->m_nOwnedShare, 0);
    EXPECT_EQ(ai->m_nAttackInterval, 640);   // nothing taken off for more citadels
    EXPECT_TRUE(ai->IsTaskActive(4));
    EXPECT_FALSE(ai->IsTaskActive(5));       // no enemy to attack
    EXPECT_EQ(ai->m_nTaskTick[2], 1952);     // the hunt came due 1920 ticks in, found nothing
}

}  // namespace
