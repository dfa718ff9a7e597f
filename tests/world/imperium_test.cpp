// The Imperium and the rebels: forces and the AI's tasks, prices and money, the sides'
// weapon statistics, the tick steps, prototypes and records, and the Imperium's saved record.
#include "human_fixture.h"

#include "platform/savestream.h"
#include "world/sides/rebelplayer.h"
#include "world/objects/weaponrecord.h"

#include <cstdio>
#include "support/savedgame.h"

namespace {

// Checks the two computer sides through their player calls: forces, prices, weapon words, ticks,
// mission set-up and saving. SetUp keeps the global side weapon arrays and TearDown puts them
// back, because tests point them at tables inside the fixture, where a number tells which array
// and level it was read from. Unit statistics are swapped in a similar way, per type on first use.
// The last test saves the Imperium, empties it and loads it again.
class ImperiumTest : public HumanWorld {
protected:
    void SetUp() override
    {
        HumanWorld::SetUp();
        imperium = static_cast<ImperiumPlayer*>(gPlayers[kImperiumSlot]);
        rebels = static_cast<RebelPlayer*>(gPlayers[kRebelSlot]);
        for (int a = 0; a < kSideWeaponArrayCount; ++a) {
            savedImperium[a] = gImperiumWeaponStats[a];
            savedRebels[a] = gRebelWeaponStats[a];
        }
    }
    void TearDown() override
    {
        for (int a = 0; a < kSideWeaponArrayCount; ++a) {
            gImperiumWeaponStats[a] = savedImperium[a];
            gRebelWeaponStats[a] = savedRebels[a];
        }
        // Only the types in this list are restored. A test that gives SetImperiumStat another type
        // must add it here, or gObjectTypes would keep a pointer into the map of a fixture that is
        // gone.
        for (int t : {30, 36, 47, 50, 52})
            if (savedImperiumStats.count(t)) {
                gObjectTypes[t].imperiumStats = savedImperiumStats[t].first;
                gObjectTypes[t].imperiumLevelCount = savedImperiumStats[t].second;
            }
        HumanWorld::TearDown();
    }

    // A side array of four levels whose word 5 is array * 100 + level and word 0 (damage)
    // array * 1000 + level.
    void NumberArray(WeaponStatsArray* side, int array)
    {
        // Level 2 of array 3 gets 302 in word 5 and 3002 in word 0. Level 0 of array 0 gets 0 in
        // both, the same as the answer for a weapon a side has not.
        for (int level = 0; level < 4; ++level) {
            numbered[array][level] = WeaponStats::Zero();
            numbered[array][level].m_attributes[5] = array * 100 + level;
            numbered[array][level].m_attributes[0] = array * 1000 + level;
        }
        side[array] = {numbered[array], 4};
    }

    void SetImperiumStat(int type, int index, int32_t value)
    {
        // The first call for a type keeps the original pointer and count and switches the type to
        // a copy of DefaultUnitStats; further calls change words in that copy. Without the check,
        // a second call would save the copy as the original.
        if (!savedImperiumStats.count(type)) {
            savedImperiumStats[type] = {gObjectTypes[type].imperiumStats, gObjectTypes[type].imperiumLevelCount};
            imperiumStats[type] = DefaultUnitStats;
            // A std::map does not move its elements when others are added, so this address holds
            // while more types are set.
            gObjectTypes[type].imperiumStats = &imperiumStats[type];
            gObjectTypes[type].imperiumLevelCount = 1;
        }
        imperiumStats[type].m_attributes[index] = value;
    }

    ImperiumPlayer* imperium = nullptr;
    RebelPlayer* rebels = nullptr;
    WeaponStatsArray savedImperium[kSideWeaponArrayCount];
    WeaponStatsArray savedRebels[kSideWeaponArrayCount];
    WeaponStats numbered[kSideWeaponArrayCount][4];
    std::map<int, UnitStats> imperiumStats;
    std::map<int, std::pair<UnitStats*, int32_t>> savedImperiumStats;
};

// HasForces is true on any one of three grounds: the AI's kAiTaskKeepsForces bit, a claimed
// citadel or a unit in the lists. The test takes one ground away before it tries the next.
// kAiTaskGivenUp turns IsStillFighting false but leaves HasForces true.
TEST_F(ImperiumTest, ForcesComeFromTheAiTasksTheCitadelsOrTheLists)
{
    EXPECT_FALSE(imperium->HasForces());   // no AI, no units, no claimed citadel
    EXPECT_FALSE(imperium->IsStillFighting());
    imperium->CreateImperiumAi();
    EXPECT_FALSE(imperium->HasForces());
    imperium->m_pAi->m_nActiveTasks = kAiTaskKeepsForces;
    EXPECT_TRUE(imperium->HasForces());
    EXPECT_TRUE(imperium->IsStillFighting());
    imperium->m_pAi->m_nActiveTasks = kAiTaskKeepsForces | kAiTaskGivenUp;
    EXPECT_TRUE(imperium->HasForces());
    EXPECT_FALSE(imperium->IsStillFighting());   // the AI has given up
    // The task bits are cleared first so that the citadel, even without a tower, has to give the
    // answer alone.
    imperium->m_pAi->m_nActiveTasks = 0;
    Claim(imperium, 1, false);
    EXPECT_TRUE(imperium->HasForces());
    imperium->ClearObjects();
    EXPECT_EQ(imperium->m_pAi, nullptr);
    EXPECT_EQ(imperium->m_claimedCitadels.m_pNext, nullptr);
    EXPECT_FALSE(imperium->HasForces());
    Placed(imperium, 50, kUnitFlags, Vec3{5000, 0, 5000});
    EXPECT_TRUE(imperium->HasForces());
}

// GetUpgradeCost turns an upgrade kind into a building type and reads word 8 of its Imperium
// statistics: kind 0 gives type 30's 700, kind 5 type 47's 470. -1 means that the side has no such
// upgrade, 0 that the building's unit is withheld.
TEST_F(ImperiumTest, PricesAndMoneyOfTheComputerSides)
{
    SetImperiumStat(30, 8, 700);
    SetImperiumStat(36, 8, 360);
    SetImperiumStat(47, 8, 470);
    EXPECT_EQ(imperium->GetUpgradeCost(0), 700);
    EXPECT_EQ(imperium->GetUpgradeCost(1), 360);
    EXPECT_EQ(imperium->GetUpgradeCost(5), 470);
    EXPECT_EQ(imperium->GetUpgradeCost(11), -1);   // the light-tank buildings are the humans'
    EXPECT_EQ(imperium->GetUpgradeCost(-1), -1);
    EXPECT_EQ(imperium->GetUnitCost(36), 360);
    // Levels are stored by techLevelSlot and not by type, so the slot is looked up first. Kind 1,
    // at 360 just above, then costs 0.
    int slot22 = gObjectTypes[22].techLevelSlot;
    imperium->m_techLevels[slot22] = -1;
    EXPECT_EQ(imperium->GetUpgradeCost(1), 0);      // no soldiers: their building costs nothing
    EXPECT_EQ(imperium->GetUpgradeCost(6), 0);
    EXPECT_EQ(imperium->GetUnitCost(67), 0);

    imperium->m_money = 300;
    EXPECT_TRUE(imperium->CanAfford(300));
    EXPECT_FALSE(imperium->CanAfford(301));
    // Spend does not hold back when CanAfford would refuse: 300 - 500 leaves -200. A caller that
    // wants no debt must ask first.
    imperium->Spend(500);
    EXPECT_EQ(imperium->m_money, -200);   // the Imperium may run into debt
    imperium->EarnMoney(50);              // no Wraith needed
    EXPECT_EQ(imperium->m_money, -150);
    EXPECT_EQ(imperium->m_counters.m_moneyReceived, 50);
    imperium->AddMoney(10);
    EXPECT_EQ(imperium->m_counters.m_changed, 1);
    imperium->SetMoney(5);
    EXPECT_EQ(imperium->m_money, 5);

    // The rebels never refuse and never pay.
    EXPECT_TRUE(rebels->CanAfford(1000000));
    rebels->Spend(100);
    rebels->EarnMoney(100);
    EXPECT_EQ(rebels->GetUnitCost(22), 0);
    EXPECT_EQ(rebels->GetUpgradeCost(0), 0);
    EXPECT_EQ(AsCitadelPlayer(rebels), nullptr);
    EXPECT_EQ(AsCitadelPlayer(imperium), imperium);
}

// GetWeaponStat picks an array by weapon and carrier, then a level by the tech level that goes
// with that array. The Imperium's bomber laser reads the bomber array at level 3; its mole mines
// read the AAV array at level 2 even when type 23 carries them. A weapon the side has not gives 0.
TEST_F(ImperiumTest, EachSideReadsItsOwnWeaponArraysAtTheLevelsItNames)
{
    for (int a = 0; a < kSideWeaponArrayCount; ++a) {
        NumberArray(gImperiumWeaponStats, a);
        NumberArray(gRebelWeaponStats, a);
    }
    auto level = [](Player* p, int type, int value) { p->m_techLevels[gObjectTypes[type].techLevelSlot] = value; };
    level(imperium, 22, 1);
    level(imperium, 24, 2);
    level(imperium, 25, 3);
    level(imperium, 50, 1);
    struct Case {
        const char* what;
        int weapon;
        int carrier;
        int32_t expected;   // word 5
    };
    const Case imperiumCases[] = {
        {"laser of a bomber", 0, 25, kBomberLaserStats * 100 + 3},
        {"laser of anything else", 0, 21, kAavLaserStats * 100 + 2},
        {"mole mines", 6, 23, kAavMoleMineStats * 100 + 2},
        {"soldier missiles", 9, 22, kSoldierMissileStats * 100 + 1},
        {"tank missiles", 9, 23, kTankMissileStats * 100 + 1},
        {"soldier mines", 16, 22, kSoldierMineStats * 100 + 1},
        {"its own mines", 16, 16, kMineStats * 100 + 0},
        {"a weapon it has not", 4, 23, 0},
    };
    for (const Case& c : imperiumCases)
        EXPECT_EQ(imperium->GetWeaponStat(c.weapon, c.carrier, 5), c.expected) << c.what;
    // Shrike missiles follow the AAV's level, but never beyond level 3.
    for (int aav : {0, 3, 5}) {
        // Level 5 is cut to 3, the last of the four numbered levels; 0 and 3 are used as they are.
        level(imperium, 24, aav);
        EXPECT_EQ(imperium->GetWeaponStat(13, 24, 5), kShrikeMissileStats * 100 + (aav > 3 ? 3 : aav)) << aav;
    }

    level(rebels, 22, 2);
    level(rebels, 24, 1);
    level(rebels, 25, 3);
    // The rebels' missiles and mines use the soldier arrays whoever carries them, here at level 2.
    // A tank's laser gives 0, where the Imperium falls back on the AAV array for a carrier other
    // than the bomber.
    const Case rebelCases[] = {
        {"laser of an AAV", 0, 24, kAavLaserStats * 100 + 1},
        {"laser of a bomber", 0, 25, kBomberLaserStats * 100 + 3},
        {"laser of a tank", 0, 23, 0},
        {"mole mines", 6, 25, kAavMoleMineStats * 100 + 1},
        {"missiles of anyone", 9, 23, kSoldierMissileStats * 100 + 2},
        {"mines of anyone", 16, 7, kSoldierMineStats * 100 + 2},
        {"a weapon they have not", 13, 24, 0},
    };
    for (const Case& c : rebelCases)
        EXPECT_EQ(rebels->GetWeaponStat(c.weapon, c.carrier, 5), c.expected) << c.what;
    // Level 7 lies past the four entries. The answer is 0; the level is not cut to the last one as
    // for the Imperium's shrike missiles.
    level(rebels, 22, 7);   // beyond the array
    EXPECT_EQ(rebels->GetWeaponStat(9, 22, 5), 0);
}

// Each counter must stand at exactly 1 after the tick, so no unit or upgrade is reached twice, for
// instance through the lists and again through its citadel.
TEST_F(ImperiumTest, TheTickStepsTheCitadelsThenTheAiAndUpdatesTheCitadelsAfterTheLists)
{
    imperium->CreateImperiumAi();
    CitadelSite* site = Claim(imperium, 2, true);
    TestUpgrade* pad = PutOnPad(site, 1, 37, kKindTankUpgrade);
    auto* tower = static_cast<TestUpgrade*>(site->m_pPadUpgrades[0]);
    auto* unit = static_cast<CountingUnit*>(Placed(imperium, 50, kUnitFlags, Vec3{5000, 0, 5000}));
    imperium->Activate();
    LinkActivePlayers();
    gGameTick = 1;   // not a sensing tick: the AI only moves to its next task slot
    TickActivePlayers();
    EXPECT_EQ(unit->thinks, 1);
    EXPECT_EQ(unit->ticks, 1);
    EXPECT_EQ(pad->thinks, 1);
    EXPECT_EQ(tower->thinks, 1);
    EXPECT_EQ(pad->updates, 1);
    EXPECT_EQ(imperium->m_pAi->m_nCurrentTask, 1);
    UnlinkActivePlayers();
}

// The records are made from the side's weapon arrays at its current levels, here 0, so a damage of
// array * 1000 names the array it came from: the mind gun's record reads the heavy tank array.
TEST_F(ImperiumTest, ImperiumPrototypesMakeItsOwnRecordsAndTeardownReturnsThem)
{
    BankArchive bank;
    // Records told apart by their damage word; every variant 0, which the bank can make.
    for (int a : {kMineStats, kHeavyTankWeaponStats, kBmsMissileStats}) {
        for (int level = 0; level < 4; ++level) {
            numbered[a][level] = WeaponStats::Zero();
            numbered[a][level].m_attributes[0] = a * 1000 + level;
        }
        gImperiumWeaponStats[a] = {numbered[a], 4};
    }
    imperium->ClearTechLevels();
    imperium->MakePrototypes();
    ASSERT_NE(imperium->m_pMineRecord, nullptr);
    EXPECT_EQ(imperium->m_pMineRecord->m_projectileType, 16);
    EXPECT_EQ(imperium->m_pMineRecord->m_damage, kMineStats * 1000);
    ASSERT_NE(imperium->m_pMindGunRecord, nullptr);
    EXPECT_EQ(imperium->m_pMindGunRecord->m_projectileType, 20);
    EXPECT_EQ(imperium->m_pMindGunRecord->m_damage, kHeavyTankWeaponStats * 1000);
    EXPECT_EQ(imperium->m_pMindGunRecord->m_ammunition, -1);
    ASSERT_NE(imperium->m_weaponRecords[kRecordBallisticMissile], nullptr);
    EXPECT_EQ(imperium->m_weaponRecords[kRecordBallisticMissile]->m_damage, kBmsMissileStats * 1000);
    EXPECT_NE(imperium->m_weaponRecords[kRecordLightTank], nullptr);
    EXPECT_NE(imperium->m_weaponRecords[kRecordCitadelTurret], nullptr);
    EXPECT_GE(BankArchive::Pooled(16, 0), 5);    // its mines (and the soldiers')
    EXPECT_EQ(BankArchive::Pooled(50, 0), 9);    // light tanks
    EXPECT_EQ(BankArchive::Pooled(52, 0), 3);    // heavy tanks
    EXPECT_EQ(BankArchive::Pooled(20, 0), 20);   // their mind-gun shots
    EXPECT_EQ(BankArchive::Pooled(53, 0), 12);   // BMS missiles
    EXPECT_EQ(BankArchive::Pooled(72, 0), 3);    // collector mounds
    EXPECT_EQ(BankArchive::Pooled(71, 0), 3);    // swarm collectors
    EXPECT_GE(BankArchive::Pooled(48, 0), 0);    // the transport ship
    // Gives the second MakePrototypes below a count to bring back to 0.
    imperium->CountBuilding(kKindEnergy);

    imperium->ClearObjects();
    EXPECT_EQ(imperium->m_pMineRecord, nullptr);
    EXPECT_EQ(imperium->m_pMindGunRecord, nullptr);
    for (int slot = 1; slot < kWeaponRecordSlots; ++slot)
        EXPECT_EQ(imperium->m_weaponRecords[slot], nullptr) << slot;
    imperium->MakePrototypes();
    EXPECT_EQ(imperium->m_buildingCounts[kKindEnergy], 0);   // counted anew every mission
    imperium->ClearObjects();
}

// A temporary saved game.
TEST_F(ImperiumTest, TheImperiumsRecordCarriesItsAiMoneyAndCitadelsInClaimOrder)
{
    MakeEmptyMineMasks();
    imperium->CreateImperiumAi();
    imperium->m_pAi->m_nActiveTasks = 0x4100;
    imperium->m_money = -40;
    // Towerless: a tower's own record is the citadel tests' (tests/units).
    Claim(imperium, 3, false);
    // A claim goes to the head of the list, so claiming 3, 0, 2 leaves it as 2, 0, 3. The loaded
    // list must read the same way and not reversed.
    Claim(imperium, 0, false);
    Claim(imperium, 2, false);
    WorldObject* tank = Placed(imperium, 50, kUnitFlags, Vec3{5000, 0, 5000});
    imperium->m_pAi->m_pSiteUnits[2][4] = static_cast<Unit*>(tank);
    const uint32_t tankGuid = tank->m_guid;
    uint32_t aiGuid = imperium->m_pAi->m_guid;
    SavedGame game;
    SaveStream out = game.Writer();
    imperium->Save(out);
    ASSERT_FALSE(out.Failed());

    imperium->ClearObjects();
    // The sites belong to the fixture, so owner and links are wiped by hand; what is found in them
    // later must come from Load.
    for (CitadelSite& s : sites) {
        s.m_owner = nullptr;
        s.m_pNext = s.m_pPrev = nullptr;
    }
    AddFreeClones(kTypeSwarmLightTank, kUnitFlags, 1);
    imperium->CreateImperiumAi();
    gLoadingPlayer = imperium;
    SaveStream in = game.Reader();
    ASSERT_EQ(imperium->Load(in), 1);
    EXPECT_EQ(imperium->m_pAi->m_guid, aiGuid);
    EXPECT_EQ(imperium->m_pAi->m_nActiveTasks, 0x4100u);
    EXPECT_EQ(imperium->m_money, -40);
    std::vector<int> order;
    for (CitadelSite* s = imperium->m_claimedCitadels.m_pNext; s; s = s->m_pNext) {
        order.push_back(s->m_id);
        EXPECT_EQ(s->m_owner, imperium);
    }
    EXPECT_EQ(order, (std::vector<int>{2, 0, 3}));
    ASSERT_NE(imperium->m_listB.m_pOwnerNext, nullptr);
    // Relinking comes after the load because a saved GUID can be turned into a pointer only when
    // the object that has it exists again.
    imperium->RelinkObjects();
    EXPECT_EQ(static_cast<CountingUnit*>(imperium->m_listB.m_pOwnerNext)->relinks, 1);
    // The AI finds the unit it kept at a site again by its GUID.
    ASSERT_NE(imperium->m_pAi->m_pSiteUnits[2][4], nullptr);
    EXPECT_EQ(imperium->m_pAi->m_pSiteUnits[2][4]->m_guid, tankGuid);
}

}  // namespace
