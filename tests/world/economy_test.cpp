// The human player's economy and saved state: costs, spending and earning, the human side's
// weapon statistics, ready units, command points, mission weapons, the default remap, the
// teardown, and the saved record with its refusals.
#include "human_fixture.h"

#include "player/overhead.h"
#include "platform/savestream.h"
#include "render/palette.h"
#include "world/objects/tickmessage.h"
#include "world/objects/weaponrecord.h"
#include "world/objects/weapontable.h"

#include <cstdio>
#include <cstring>
#include <string>
#include "support/savedgame.h"

namespace {

// Checks the human player's money, prices, weapon statistics, unit counters and teardown, then the
// saved record. The economy tests put numbers into the statistics tables and read them back
// through the player's methods, where the tech level picks the entry and -1 means the player lacks
// it. The record tests fill a player, write it, wipe it and load it again, or feed Load records
// that are cut or forged. Since the tables are globals that may point into this fixture, TearDown
// restores them before the base cleans up.
class EconomyTest : public HumanWorld {
protected:
    void SetUp() override
    {
        HumanWorld::SetUp();
        h = Human(0);
        for (int a = 0; a < kSideWeaponArrayCount; ++a)
            savedHuman[a] = gHumanWeaponStats[a];
    }
    // The numbered arrays are members of this fixture, so a table left unrestored would point into
    // freed memory in the next test.
    void TearDown() override
    {
        for (int a = 0; a < kSideWeaponArrayCount; ++a)
            gHumanWeaponStats[a] = savedHuman[a];
        for (auto& entry : savedWeaponRows) {
            gWeaponTable[entry.first].statistics = entry.second.first;
            gWeaponTable[entry.first].levelCount = entry.second.second;
        }
        HumanWorld::TearDown();
    }
    // Goes through the type's tech-level slot, which is shared by units and weapons; the type
    // number itself need not be the index.
    void SetLevel(int type, int level) { h->m_techLevels[gObjectTypes[type].techLevelSlot] = level; }

    // Four numbered levels of a human array or weapon-table row: word 5 = id * 100 + level.
    void NumberArray(int array)
    {
        // The number read back names both the array and the level: array 2 at level 3 holds 203.
        for (int level = 0; level < 4; ++level)
            numbered[array][level].m_attributes[5] = array * 100 + level;
        gHumanWeaponStats[array] = {numbered[array], 4};
    }
    void NumberRow(int weapon)
    {
        // The old row is saved first. Call this once per weapon in a test: a second call would
        // save the numbered row as the original. The offset of 5000 keeps weapon rows apart from
        // the human arrays, so 5602 is weapon 6 at level 2.
        savedWeaponRows[weapon] = {gWeaponTable[weapon].statistics, gWeaponTable[weapon].levelCount};
        for (int level = 0; level < 4; ++level)
            rows[weapon][level].m_attributes[5] = 5000 + weapon * 100 + level;
        gWeaponTable[weapon].statistics = rows[weapon];
        gWeaponTable[weapon].levelCount = 4;
    }

    HumanPlayer* h = nullptr;
    WeaponStatsArray savedHuman[kSideWeaponArrayCount];
    WeaponStats numbered[kSideWeaponArrayCount][4] = {};
    WeaponStats rows[kWeaponCount][4] = {};
    // By weapon: the table's own statistics pointer and level count.
    std::map<int, std::pair<WeaponStats*, int32_t>> savedWeaponRows;
};

// Checks both price methods against distinct numbers, so the result shows which type's statistics
// were read. The answer 0 stands for something the player lacks the technology for, -1 for a kind
// that has no price at all.
TEST_F(EconomyTest, CostsOfTheStrikeAndTheCitadelUpgrades)
{
    SetHumanStat(47, 12, 1300);   // the strike's price
    SetHumanStat(47, 8, 470);
    SetHumanStat(36, 8, 360);
    SetHumanStat(30, 8, 300);
    SetHumanStat(38, 8, 380);
    SetHumanStat(22, 8, 22);
    // A level set by one row stays for the next ones, so the order of the rows matters.
    struct Case {
        const char* what;
        int fieldedType;   // set to the level below first, -1 none
        int level;
        bool upgrade;
        int arg;
        int32_t cost;
    };
    // Kind 1 takes its price from type 36 but needs soldiers, type 22: 0 without them and 360 with
    // them. Kind 0 is priced from type 30 and does not ask for soldiers. Kind 65537 is 0x10001,
    // whose low 16 bits are 1, so it costs 360 as well.
    const Case cases[] = {
        {"the strike without a launcher", 47, -1, false, 67, 0},
        {"the strike with a launcher", 47, 0, false, 67, 1300},
        {"a soldier", -1, 0, false, 22, 22},
        {"kind 1 without soldiers", 22, -1, true, 1, 0},
        {"kind 1 with soldiers", 22, 0, true, 1, 360},
        {"kind 0 always has a price", 22, -1, true, 0, 300},
        {"kind 5 with a launcher", 47, 0, true, 5, 470},
        {"kind 11 without its own level", 38, -1, true, 11, 0},
        {"kind 11", 38, 1, true, 11, 380},
        {"kind 13", -1, 0, true, 13, -1},
        {"kind -1", -1, 0, true, -1, -1},
        {"kind 65537 is kind 1 as 16 bits", 22, 0, true, 65537, 360},
    };
    for (const Case& c : cases) {
        if (c.fieldedType >= 0)
            SetLevel(c.fieldedType, c.level);
        int32_t cost = c.upgrade ? h->GetUpgradeCost(c.arg) : h->GetUnitCost(c.arg);
        EXPECT_EQ(cost, c.cost) << c.what;
    }
}

// 300 - 500 leaves -200 in single player and stops at 0 in multiplayer. The spent counter takes
// the full 500 both times, so in multiplayer it can exceed what was really taken.
TEST_F(EconomyTest, SpendingInSinglePlayerMayGoIntoDebtButNotInMultiplayer)
{
    for (int multiplayer : {0, 1}) {
        gIsMultiplayer = multiplayer;
        h->m_money = 300;
        h->m_counters.m_moneySpent = 0;
        h->Spend(500);
        EXPECT_EQ(h->m_money, multiplayer ? 0 : -200) << multiplayer;
        EXPECT_EQ(h->m_counters.m_moneySpent, 500) << multiplayer;
    }
}

// The money of another machine's player is not judged here, so the answer is yes even at 0. For
// the local player the limit is inclusive: 10 pays for 10.
TEST_F(EconomyTest, OnlyTheMachineRunningThePlayersDecisionsTestsItsMoney)
{
    HumanPlayer* remote = Human(4);
    remote->m_money = 0;
    EXPECT_FALSE(remote->CanAfford(1));
    gIsMultiplayer = 1;
    EXPECT_TRUE(remote->CanAfford(1000));   // another machine's player
    h->m_money = 10;
    EXPECT_TRUE(h->CanAfford(10));
    EXPECT_FALSE(h->CanAfford(11));
}

// EarnMoney feeds the balance and two counters, and does nothing without a living Wraith. AddMoney
// skips that test and leaves the counter of money earned alive at 40, while the balance goes 40 +
// 25 = 65.
TEST_F(EconomyTest, EarningNeedsALivingWraithWhileAddedMoneyAlwaysCounts)
{
    WraithUnit* wraith = GiveWraith(h, 100);
    h->EarnMoney(40);
    EXPECT_EQ(h->m_money, 40);
    EXPECT_EQ(h->m_counters.m_moneyEarnedAlive, 40);
    EXPECT_EQ(h->m_counters.m_moneyReceived, 40);
    EXPECT_EQ(h->m_counters.m_changed, 1);

    // The Wraith destroyed: killed by damage, it is recycled with 0 hit points.
    wraith->m_hitPoints = 0;
    // Cleared by hand, so a mark left by the first earning cannot pass for a new one.
    h->m_counters.m_changed = 0;
    h->EarnMoney(25);
    EXPECT_EQ(h->m_money, 40);
    EXPECT_EQ(h->m_counters.m_moneyEarnedAlive, 40);
    EXPECT_EQ(h->m_counters.m_moneyReceived, 40);
    EXPECT_EQ(h->m_counters.m_changed, 0);

    h->AddMoney(25);
    EXPECT_EQ(h->m_money, 65);
    EXPECT_EQ(h->m_counters.m_moneyReceived, 65);
    EXPECT_EQ(h->m_counters.m_moneyEarnedAlive, 40);
    EXPECT_EQ(h->m_counters.m_changed, 1);
    h->SetMoney(7);
    EXPECT_EQ(h->m_money, 7);

    Human(1)->EarnMoney(10);   // no Wraith at all
    EXPECT_EQ(Human(1)->m_money, 0);
}

// Two choices are tested: which table a weapon and its carrier lead to, and whose tech level picks
// the entry. The levels differ enough that a wrong source shows up in the number.
TEST_F(EconomyTest, TheHumanSidesWeaponStatisticsByWeaponAndCarrier)
{
    for (int a = 0; a < kSideWeaponArrayCount; ++a)
        NumberArray(a);
    for (int w : {0, 6, 9, 16})
        NumberRow(w);
    SetLevel(0, 1);
    SetLevel(6, 2);
    SetLevel(9, 3);
    SetLevel(16, 0);
    SetLevel(7, 2);
    SetLevel(22, 1);
    SetLevel(24, 3);
    SetLevel(25, 2);
    SetLevel(30, 1);
    struct Case {
        const char* what;
        int weapon;
        int carrier;
        int32_t expected;
    };
    // A weapon follows its own level unless the carrier has an array of its own: weapon 6 on a
    // bomber is row 6 at level 2, so 5602, while on an AAV it takes that type's level 3. A tank's
    // laser uses the level of type 30 and not one of its own.
    const Case cases[] = {
        {"the Wraith's laser", 0, 21, 5001},
        {"an AAV's laser", 0, 24, kAavLaserStats * 100 + 3},
        {"a bomber's laser", 0, 25, kBomberLaserStats * 100 + 2},
        {"a citadel turret's laser", 0, 30, kCitadelLaserStats * 100 + 1},
        {"a tank's laser is the citadel laser", 0, 23, kCitadelLaserStats * 100 + 1},
        {"an AAV's mole mines", 6, 24, kAavMoleMineStats * 100 + 3},
        {"the Wraith's mole mines", 6, 21, 5602},
        {"a bomber's mole mines follow the rule", 6, 25, 5602},
        {"a soldier's missiles", 9, 22, kSoldierMissileStats * 100 + 1},
        {"a light tank's missiles follow the rule", 9, 51, 5903},
        {"the mine layer's mines", 16, 7, kMineLayerStats * 100 + 2},
        {"the Wraith's mines", 16, 21, 6600},
        {"a soldier's mines", 16, 22, kSoldierMineStats * 100 + 1},
        {"an AAV's mines are the soldier's", 16, 24, kSoldierMineStats * 100 + 1},
        {"weapon 21", 21, 21, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(h->GetWeaponStat(c.weapon, c.carrier, 5), c.expected) << c.what;
    // Three levels are numbered 0 to 2, so level 3 is past the end and must give 0 instead of
    // reading on. Level -1, below, gives 0 as well.
    SetLevel(7, 3);   // the mine layer's array holds three levels
    gHumanWeaponStats[kMineLayerStats].levelCount = 3;
    EXPECT_EQ(h->GetWeaponStat(16, 7, 5), 0);
    SetLevel(0, -1);
    EXPECT_EQ(h->GetWeaponStat(0, 21, 5), 0);
}

TEST_F(EconomyTest, ReadyUnitsCommandPointsAndForeignUnitsNearby)
{
    const int soldierSlot = gObjectTypes[22].freeUnitSlot;
    // A slot of at least 0 is needed to index the counts; type 36 further down has a negative one
    // and must be ignored.
    ASSERT_GE(soldierSlot, 1);
    h->AddReadyUnit(22);
    h->AddReadyUnit(22);
    EXPECT_EQ(h->m_readyUnits[soldierSlot], 2);
    h->UseReadyUnit(22);
    h->UseReadyUnit(22);
    h->UseReadyUnit(22);
    EXPECT_EQ(h->m_readyUnits[soldierSlot], 0);   // not below 0
    // Comparing the whole array also catches a write to a neighbouring count, which a check of one
    // entry would miss.
    int32_t before[kReadyUnitCounts];
    memcpy(before, h->m_readyUnits, sizeof before);
    ASSERT_LT(gObjectTypes[36].freeUnitSlot, 0);
    h->AddReadyUnit(36);   // no free-unit slot
    h->UseReadyUnit(36);
    h->AddReadyUnit(300);
    EXPECT_EQ(memcmp(before, h->m_readyUnits, sizeof before), 0);

    SetHumanStat(25, 20, 90);
    SetHumanStat(22, 20, 10);
    SetHumanStat(51, 20, 30);
    // Type 25 costs 90 points, 1200 - 90 = 1110, but adds to none of the four unit counts. The
    // next four types add one to each count.
    h->m_commandPointsLeft = 1200;
    h->ChargeCommandPoints(25);
    EXPECT_EQ(h->m_commandPointsLeft, 1110);
    EXPECT_EQ(h->m_unitCounts[0] + h->m_unitCounts[1] + h->m_unitCounts[2] + h->m_unitCounts[3], 0);
    h->ChargeCommandPoints(22);
    h->ChargeCommandPoints(51);
    h->ChargeCommandPoints(24);
    h->ChargeCommandPoints(23);
    // Types 24 and 23 got no number of their own above, so each is charged word 20 of the default
    // statistics.
    EXPECT_EQ(h->m_commandPointsLeft, 1200 - 90 - 10 - 30 - 2 * DefaultUnitStats.m_attributes[20]);
    EXPECT_EQ(h->m_unitCounts[0], 1);
    EXPECT_EQ(h->m_unitCounts[1], 1);
    EXPECT_EQ(h->m_unitCounts[2], 1);
    EXPECT_EQ(h->m_unitCounts[3], 1);

    // Eight types go in and 1 + 4 + 1 = 6 are counted, so two of them belong to no class.
    for (int type : {22, 23, 50, 51, 52, 24, 25, 26})
        h->CountForeignUnitNearby(type);
    EXPECT_EQ(h->m_classCounters[0], 1);
    EXPECT_EQ(h->m_classCounters[1], 4);
    EXPECT_EQ(h->m_classCounters[2], 1);
}

TEST_F(EconomyTest, AMissionWeaponIsGrantedOnceAndOnlyForWeaponsFiveAndSix)
{
    // The test writes m_techLevels[5] and [6] directly, which is right only while these types use
    // slots of the same number.
    ASSERT_EQ(gObjectTypes[5].techLevelSlot, 5);
    ASSERT_EQ(gObjectTypes[6].techLevelSlot, 6);
    h->m_techLevels[5] = -1;
    h->m_techLevels[6] = -1;
    EXPECT_EQ(h->GrantMissionWeapon(5), 1);
    EXPECT_EQ(h->m_techLevels[5], 0);
    // Weapon 5 sets bit 0 and weapon 6 bit 1, so both together give 3. A repeated grant returns 0
    // and leaves the mask alone.
    EXPECT_EQ(h->m_techGrantMask, 1u);
    EXPECT_EQ(h->GrantMissionWeapon(5), 0);
    EXPECT_EQ(h->m_techGrantMask, 1u);
    EXPECT_EQ(h->GrantMissionWeapon(6), 1);
    EXPECT_EQ(h->m_techGrantMask, 3u);
    h->m_techLevels[4] = -1;
    EXPECT_EQ(h->GrantMissionWeapon(4), 0);
    EXPECT_EQ(h->m_techLevels[4], -1);
    EXPECT_EQ(h->GrantMissionWeapon(21), 0);
    h->NotePowerUpCollected();
    h->NotePowerUpCollected();
    EXPECT_EQ(h->m_powerUpsCollected, 2);
}

// Another human counts as driven here until the game is a network game; then that player's own
// machine takes over.
TEST_F(EconomyTest, PlayersAreDrivenHereInSinglePlayerAndOnlyTheLocalOneInMultiplayer)
{
    EXPECT_TRUE(Human(3)->IsDrivenHere());
    gIsMultiplayer = 1;
    EXPECT_TRUE(h->IsDrivenHere());
    EXPECT_FALSE(Human(3)->IsDrivenHere());
}

TEST_F(EconomyTest, TheDefaultRemapTurnsThePlayerKeyColoursIntoTenAndFifteen)
{
    BuildDefaultRemap();
    EXPECT_EQ(gDefaultRemap[251], 10);
    EXPECT_EQ(gDefaultRemap[252], 15);
    EXPECT_EQ(gDefaultRemap[100], 100);
    // Eight shades of 256 entries. The comparison covers the whole table, where the three checks
    // above look at single entries of the first shade.
    uint8_t expected[8 * 256];
    const uint8_t newColours[2] = {10, 15}, keys[2] = {251, 252};
    BuildShadeRemap(expected, 2, newColours, keys);
    EXPECT_EQ(memcmp(expected, gDefaultRemap, sizeof expected), 0);
}

// Gives the player one of each thing that a teardown must return or forget, then checks the pools
// as well as the pointers, since a pointer set to null could still hide a lost block.
TEST_F(EconomyTest, TeardownLetsGoOfTheWraithQueuesRecordsGroupAndCitadels)
{
    GiveWraith(h, 100);
    SetRealTick(50);
    h->SendTick(PLAYER_SELECT_UNIT);
    h->SendTickByte(PLAYER_SET_ALLIES, 1);
    // A queue of a single message: head and tail are the same node. With the two messages sent
    // above, three are out.
    h->m_pSecondTickHead = h->m_pSecondTickTail = TakeTickMessage(kTickSmall);
    h->m_pCitadelLaserRecord = TakeWeaponRecord();
    h->m_pWraithRecords[3] = TakeWeaponRecord();
    h->m_pMineLayerRecord = TakeWeaponRecord();
    h->m_weaponRecords[kRecordCitadelTurret] = TakeWeaponRecord();
    h->m_weaponRecords[kRecordBallisticMissile] = TakeWeaponRecord();
    h->m_weaponRecords[kRecordSoldier] = TakeWeaponRecord();
    // A local object, so the teardown may drop its references to it but must not recycle or delete
    // it.
    WorldObject member;
    h->m_pGroupMembers[0] = &member;
    h->m_groupCount = 1;
    h->m_pControlledVehicle = h->m_pCameraSubject = h->m_pRememberedTarget = &member;
    h->m_rememberedTargetGuid = 5;
    h->m_rememberedTower = 2;
    Claim(h, 1, true);
    int32_t messagesOut = gSmallMessagePool.m_total - gSmallMessagePool.m_freeCount +
                          gMediumMessagePool.m_total - gMediumMessagePool.m_freeCount;
    ASSERT_EQ(messagesOut, 3);

    h->ClearObjects();
    EXPECT_EQ(h->m_pWraith, nullptr);
    EXPECT_EQ(h->m_pTickHead, nullptr);
    EXPECT_EQ(h->m_pTickTail, nullptr);
    EXPECT_EQ(h->m_pSecondTickHead, nullptr);
    EXPECT_EQ(gSmallMessagePool.m_total - gSmallMessagePool.m_freeCount, 0);
    EXPECT_EQ(gMediumMessagePool.m_total - gMediumMessagePool.m_freeCount, 0);
    EXPECT_EQ(h->m_pCitadelLaserRecord, nullptr);
    EXPECT_EQ(h->m_pWraithRecords[3], nullptr);
    EXPECT_EQ(h->m_pMineLayerRecord, nullptr);
    for (int slot = 1; slot < kWeaponRecordSlots; ++slot)
        EXPECT_EQ(h->m_weaponRecords[slot], nullptr) << slot;
    // Walking the free list and comparing it with the pool's total proves that the six records
    // taken above came back, once each.
    int32_t free = 0;
    for (PoolNode* n = gWeaponRecordPool.m_head; n; n = n->m_next)
        ++free;
    EXPECT_EQ(free, gWeaponRecordPool.m_total);
    EXPECT_EQ(h->m_groupCount, 0);
    EXPECT_EQ(h->m_pGroupMembers[0], nullptr);
    EXPECT_EQ(h->m_pControlledVehicle, nullptr);
    EXPECT_EQ(h->m_pCameraSubject, nullptr);
    EXPECT_EQ(h->m_pRememberedTarget, nullptr);
    EXPECT_EQ(h->m_rememberedTargetGuid, 0u);
    EXPECT_EQ(h->m_rememberedTower, -1);
    EXPECT_EQ(h->m_claimedCitadels.m_pNext, nullptr);
    EXPECT_EQ(sites[1].m_owner, h);   // the map's record is not touched
}

// ---- saved records ----

char* PoolText(const char* text)
{
    // The extra byte holds the terminator that strcpy writes, so even an empty text gets a block.
    auto* block = static_cast<char*>(PoolAlloc(strlen(text) + 1));
    strcpy(block, text);
    return block;
}

// The usual order is Fill, Write, Forget, Load. Forget spoils the fields and globals the record
// covers, so a value found afterwards must have come from the load.
class HumanRecordTest : public EconomyTest {
protected:
    // A player with something in every field its record holds.
    void Fill(HumanPlayer* p)
    {
        CopyName(p, "Commander Vale");
        // Multiples of a quarter are exact in binary, so the floats can be compared for equality
        // after loading.
        for (int i = 0; i < kWaypointMarkers; ++i)
            gWaypointMarkers[i] = {100.0f * float(i) + 0.25f, 7.5f * float(i)};
        WraithUnit* w = GiveWraith(p, 812);
        w->m_heading = 300;
        p->m_lives = 3;
        for (int i = 0; i < kFreeUnitKinds; ++i)
            p->m_freeUnits[i] = 10 + i;
        p->m_techGrantMask = 2;
        p->m_powerUpTotalWeight = 9;
        p->m_powerUpMinDistance = 1000;
        p->m_powerUpMaxDistance = 4000;
        p->m_powerUpMinInterval = 300;
        p->m_powerUpMaxInterval = 900;
        p->m_nextPowerUpTick = 612;
        for (int i = 0; i < kReadyUnitCounts; ++i)
            p->m_readyUnits[i] = 20 + i;
        p->m_powerUpsCollected = 14;
        p->m_wraithMotionSteps = 123456;
        p->m_money = 4321;
        // Three kinds of line: a status with a text, a status without one, and a status with an
        // empty text.
        gDebriefLineStatus[0] = 5;
        gDebriefLines[0] = PoolText("Citadels held");
        gDebriefLineStatus[2] = -3;
        gDebriefLineStatus[3] = 8;
        gDebriefLines[3] = PoolText("");
        gDebriefParTime = PoolText("00:12:30");
        // Towerless: a tower's own record is the citadel tests' (tests/units).
        Claim(p, 2, false);
        Claim(p, 0, false);
        Claim(p, 3, false);
        Placed(p, 22, kUnitFlags, Vec3{5000, 0, 5000});
        p->m_counters.m_killCounts[4] = 6;
    }
    static void CopyName(HumanPlayer* p, const char* name) { snprintf(p->m_name, sizeof p->m_name, "%s", name); }

    // Everything the record restores, forgotten: the fields, the globals, the citadels.
    void Forget(HumanPlayer* p)
    {
        // Runs while the lists and pointers are still valid; after it the plain fields may be
        // overwritten.
        p->ClearObjects();
        // Leaves the name without a terminator, so a load that stops early has to supply one.
        memset(p->m_name, 'x', sizeof p->m_name);
        for (WaypointMarker& m : gWaypointMarkers)
            m = {-1.0f, -1.0f};
        p->m_lives = p->m_money = p->m_powerUpsCollected = p->m_wraithMotionSteps = 0;
        for (int32_t& n : p->m_freeUnits)
            n = 0;
        for (int32_t& n : p->m_readyUnits)
            n = 0;
        p->m_techGrantMask = 0;
        p->m_nextPowerUpTick = 0;
        p->m_counters.Reset();
        ClearDebriefTexts();
        gDebriefLines[5] = PoolText("stale");   // replaced by the load
        // ClearObjects leaves the map's sites as they are, so owners and links are wiped here by
        // hand.
        for (CitadelSite& s : sites) {
            s.m_owner = nullptr;
            s.m_pNext = s.m_pPrev = nullptr;
        }
        // The saved soldier needs a free object of its type to be loaded into.
        AddFreeClones(kTypeSoldier, kUnitFlags, 1);
        // Load fills the Wraith the player already has. Its GUID of 0 and single hit point make
        // the restored values recognisable.
        WraithUnit* w = GiveWraith(p, 1);
        w->m_guid = 0;
        gLoadingPlayer = p;
    }

    void Write(HumanPlayer* p, SavedGame& game)
    {
        SaveStream out = game.Writer();
        p->Save(out);
        ASSERT_FALSE(out.Failed());
    }
};

TEST_F(HumanRecordTest, AHumanWithClaimedCitadelsComesBackEqual)
{
    Fill(h);
    // Both GUIDs are copied now, because Forget recycles the objects.
    uint32_t wraithGuid = h->m_pWraith->m_guid;
    uint32_t unitGuid = h->m_listB.m_pOwnerNext->m_guid;
    SavedGame game;
    Write(h, game);
    Forget(h);

    SaveStream in = game.Reader();
    ASSERT_EQ(h->Load(in), 1);
    EXPECT_FALSE(in.Failed());
    EXPECT_STREQ(h->m_name, "Commander Vale");
    for (int i = 0; i < kWaypointMarkers; ++i) {
        EXPECT_EQ(gWaypointMarkers[i].x, 100.0f * float(i) + 0.25f) << i;
        EXPECT_EQ(gWaypointMarkers[i].z, 7.5f * float(i)) << i;
    }
    EXPECT_EQ(h->m_pWraith->m_guid, wraithGuid);
    EXPECT_EQ(h->m_pWraith->m_hitPoints, 812);
    EXPECT_EQ(h->m_pWraith->m_heading, 300);
    EXPECT_EQ(h->m_lives, 3);
    for (int i = 0; i < kFreeUnitKinds; ++i)
        EXPECT_EQ(h->m_freeUnits[i], 10 + i) << i;
    EXPECT_EQ(h->m_techGrantMask, 2u);
    EXPECT_EQ(h->m_powerUpTotalWeight, 9);
    EXPECT_EQ(h->m_powerUpMinDistance, 1000);
    EXPECT_EQ(h->m_powerUpMaxDistance, 4000);
    EXPECT_EQ(h->m_powerUpMinInterval, 300);
    EXPECT_EQ(h->m_powerUpMaxInterval, 900);
    EXPECT_EQ(h->m_nextPowerUpTick, 612);
    for (int i = 0; i < kReadyUnitCounts; ++i)
        EXPECT_EQ(h->m_readyUnits[i], 20 + i) << i;
    EXPECT_EQ(h->m_powerUpsCollected, 14);
    EXPECT_EQ(h->m_wraithMotionSteps, 123456);
    EXPECT_EQ(h->m_money, 4321);
    EXPECT_EQ(h->m_counters.m_killCounts[4], 6);
    ASSERT_NE(h->m_listB.m_pOwnerNext, nullptr);
    EXPECT_EQ(h->m_listB.m_pOwnerNext->m_guid, unitGuid);

    EXPECT_EQ(gDebriefLineStatus[0], 5);
    EXPECT_STREQ(gDebriefLines[0], "Citadels held");
    EXPECT_EQ(gDebriefLineStatus[2], -3);
    EXPECT_EQ(gDebriefLines[2], nullptr);
    EXPECT_EQ(gDebriefLineStatus[3], 8);
    EXPECT_EQ(gDebriefLines[3], nullptr);   // an empty text comes back as none
    EXPECT_EQ(gDebriefLines[5], nullptr);
    EXPECT_STREQ(gDebriefParTime, "00:12:30");

    std::vector<int> order;
    for (CitadelSite* s = h->m_claimedCitadels.m_pNext; s; s = s->m_pNext) {
        order.push_back(s->m_id);
        EXPECT_EQ(s->m_owner, h);
    }
    // Fill claims 2, 0 and 3, and a claim goes to the front of the list. The load has to keep that
    // order and not reverse it.
    EXPECT_EQ(order, (std::vector<int>{3, 0, 2}));

    // Written again, the record is the same bytes.
    SavedGame again;
    Write(h, again);
    EXPECT_EQ(again.Bytes(), game.Bytes());
    h->RelinkObjects();
    EXPECT_EQ(static_cast<CountingUnit*>(h->m_listB.m_pOwnerNext)->relinks, 1);
}

TEST_F(HumanRecordTest, ARecordOfVersionTwelveIsRefusedAndThePlayerGoesOn)
{
    SavedGame game;
    SaveStream out = game.Writer();
    // The current version is 13. The refusal must come before the name is read, or the player
    // would lose state to a record that is then rejected.
    out.WriteInt(12);
    out.WriteChars("Someone", 8);
    GiveWraith(h, 50);
    CopyName(h, "Kept");
    SaveStream in = game.Reader();
    EXPECT_EQ(h->Load(in), 0);
    EXPECT_STREQ(h->m_name, "Kept");   // nothing past the version was read
    EXPECT_EQ(h->m_pWraith->m_hitPoints, 50);
}

TEST_F(HumanRecordTest, EveryCutOfAHumanRecordIsRefused)
{
    Fill(h);
    SavedGame game;
    Write(h, game);
    std::vector<uint8_t> bytes = game.Bytes();
    ASSERT_GT(bytes.size(), 400u);
    testing::internal::CaptureStderr();
    // Steps by three bytes from the empty file up, so cuts fall inside values as well as between
    // them. A load that fails may have changed the player, hence the Forget in each round.
    for (size_t n = 0; n < bytes.size(); n += 3) {
        Forget(h);
        FILE* f = SavedGame::Prefix(bytes, n);
        SaveStream in(f);
        EXPECT_EQ(h->Load(in), 0) << "cut at " << n;
        // Past the version (tag and value), whatever of the name was read ends in its field.
        if (n >= 8) {
            EXPECT_EQ(h->m_name[kHumanNameSize - 1], '\0') << "cut at " << n;
        }
        fclose(f);
    }
    testing::internal::GetCapturedStderr();
    // The same bytes uncut must load; this shows that the refusals came from the cuts.
    Forget(h);
    FILE* f = SavedGame::Prefix(bytes, bytes.size());
    SaveStream in(f);
    EXPECT_EQ(h->Load(in), 1);
    fclose(f);
}

// The start of a record (everything before the debriefing texts) for a player of slot 0.
void WriteRecordHead(SaveStream& s, const char name[32])
{
    // The sequence of writes has to match what Load reads, field by field. When the record's
    // layout changes, this helper must change with it, or the forged cases fail for the wrong
    // reason.
    s.WriteInt(13);
    s.WriteChars(name, 32);
    for (int i = 0; i < 30; ++i)
        s.WriteFloat(0.0f);
    // The Wraith's own record, as a Wraith writes it.
    WraithUnit wraith;
    wraith.m_guid = 0x40;
    wraith.m_hitPoints = 100;
    wraith.m_position = Vec3{30000, 0, 30000};
    wraith.Save(s);
    for (int i = 0; i < 6 + 1 + 3 + 3; ++i)
        s.WriteInt(0);
    int32_t ready[17] = {};
    s.WriteInts(ready, 17);
    s.WriteInt(0);
    s.WriteInt(0);
}

void WriteEmptyDebrief(SaveStream& s)
{
    // A line is a status and a text length, and length 0 means no text follows. The last 0 is the
    // length of the par time.
    for (int i = 0; i < 7; ++i) {
        s.WriteInt(0);
        s.WriteInt(0);
    }
    s.WriteInt(0);
}

// The base part of an empty player.
void WriteEmptyBase(SaveStream& s)
{
    s.WriteInt(5);
    for (int list = 0; list < 4; ++list)
        s.WriteInt(0);
    WriteCountersAndAlliances(s);
}

// A site without a tower or buildings.
void WriteSite(SaveStream& s)
{
    s.WriteInt(0);
    int32_t kinds[3] = {};
    s.WriteInts(kinds, 3);
}

// Builds records by hand with one field out of range, so a refusal can be traced to that field.
// The accepted cases lie right at the limits.
TEST_F(HumanRecordTest, ForgedNamesTextsAndCitadelListsAreCutOrRefused)
{
    char unterminated[32];
    memset(unterminated, 'Q', sizeof unterminated);
    const char plain[32] = "Plain";
    struct Case {
        const char* what;
        const char* name;
        int32_t textLength;    // of line 0; -1: an empty debriefing
        int32_t citadels;
        int32_t ids[3];
        int loads;
    };
    // Text lengths up to 4096 load and 4097 does not. The map has four sites, so ids run from 0 to
    // 3 and a count of 5 is too large. Listing site 2 twice has to be refused because the list
    // runs through the site's own pointers, and a site can be on it once.
    const Case cases[] = {
        {"a name filling its field", unterminated, -1, 0, {}, 1},
        {"a text of the greatest length", plain, 4096, 0, {}, 1},
        {"a text longer than any the game writes", plain, 4097, 0, {}, 0},
        {"a negative text length", plain, -5, 0, {}, 0},
        {"two citadels", plain, -1, 2, {1, 3}, 1},
        {"a negative citadel count", plain, -1, -1, {}, 0},
        {"more citadels than the map has", plain, -1, 5, {0, 1, 2}, 0},
        {"a citadel id beyond the map", plain, -1, 1, {4}, 0},
        {"a negative citadel id", plain, -1, 1, {-1}, 0},
        {"a citadel listed twice", plain, -1, 2, {2, 2}, 0},
    };
    for (const Case& c : cases) {
        Forget(h);
        SavedGame game;
        SaveStream s = game.Writer();
        WriteRecordHead(s, c.name);
        if (c.textLength == -1) {
            WriteEmptyDebrief(s);
        } else {
            s.WriteInt(1);
            s.WriteInt(c.textLength);
            // A negative length is written without a text, so the reader has to refuse the number
            // itself.
            if (c.textLength > 0) {
                std::string text(size_t(c.textLength), 't');
                s.WriteChars(text.c_str(), text.size() + 1);
            }
            for (int i = 1; i < 7; ++i) {
                s.WriteInt(0);
                s.WriteInt(0);
            }
            s.WriteInt(0);
        }
        s.WriteInt(77);   // money
        s.WriteInt(c.citadels);
        // At most three ids exist to be written; the case with a count of 5 must fail on the
        // count, before ids are missing.
        if (c.citadels > 0)
            s.WriteInts(c.ids, size_t(c.citadels < 3 ? c.citadels : 3));
        WriteEmptyBase(s);
        for (int i = 0; i < c.citadels && i < 3; ++i)
            WriteSite(s);
        SaveStream in = game.Reader();
        EXPECT_EQ(h->Load(in), c.loads) << c.what;
        // Holds for refused records as well: whatever was read of the name, its last byte is the
        // terminator.
        EXPECT_EQ(h->m_name[31], '\0') << c.what;
        // Compares the pointers, which is enough to single out the one case that uses this buffer.
        // Of its 32 letters 31 survive.
        if (c.loads && c.name == unterminated) {
            EXPECT_EQ(std::string(h->m_name), std::string(31, 'Q'));
        }
        if (c.loads && c.textLength == 4096) {
            EXPECT_EQ(strlen(gDebriefLines[0]), 4096u);
        }
        if (c.loads && c.citadels == 2) {
            // The list follows the order of the ids in the record, 1 and then 3.
            EXPECT_EQ(h->m_claimedCitadels.m_pNext, &sites[1]);
            EXPECT_EQ(sites[1].m_pNext, &sites[3]);
            EXPECT_EQ(h->m_money, 77);
        }
        // A refused list must not leave some of its sites claimed.
        if (!c.loads && c.citadels != 0) {
            EXPECT_EQ(h->m_claimedCitadels.m_pNext, nullptr) << c.what;
        }
    }
}

}  // namespace
