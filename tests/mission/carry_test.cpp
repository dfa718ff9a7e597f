// The carry state: the records' resets, the mission start's apply with its fall-backs, the
// carried settings, the saved block's clamping, the shopping list and the ratings.
#include "mission/campaignfixture.h"

#include "mission/level.h"
#include "mission/missiondesc.h"
#include "mission/missionloop.h"
#include "net/session.h"
#include "world/objects/weapontable.h"
#include "world/sides/humanplayer.h"

#include <memory>

namespace {

// Checks the state carried between missions: records of 85 values for 8 slots, the level settings
// and the computer sides' levels. Applying moves them into the players and the level's globals,
// with the level's own start values wherever an entry is kCarryUnset; capturing goes the other
// way. Resets, shopping and the hidden grant change the records in between, and the ratings read
// them. The fixture makes players for slots 0 and 1 and for the computer sides in 8 and 9, and
// gives the level start values that tell an assertion which source was used.
class CarryTest : public CampaignTest {
protected:
    void SetUp() override
    {
        CampaignTest::SetUp();
        for (int slot : {0, 1, 8, 9}) {
            m_players[slot] = std::make_unique<HumanPlayer>(slot);
            gPlayers[slot] = m_players[slot].get();
        }
        gLocalPlayer = gPlayers[0];
        // The defaults go in before the test's own values, which would otherwise be lost.
        SetLevelDefaults();
        gInitEnergy = 3000;
        gInitLives = 4;
        gFreeSoldiers = 1;
        gFreeTanks = 2;
        gFreeAavs = 3;
        gFreeBombers = 4;
        gFreeLightTanks = 5;
        // Out of range on purpose: the apply has to hold it to 4.
        gPlayerConvoyTechLevel = 9;
        // Entry k weighs k + 1 and has the value 10k, so entry 9 is {10, 90} and the ten weights
        // add up to 55.
        for (int k = 0; k < kLevelPowerUps; ++k)
            gLevelPowerUps[k] = {k + 1, 10 * k};
        gPowerUpRadiusRange[0] = 100;
        gPowerUpRadiusRange[1] = 200;
        gPowerUpFreqRange[0] = 300;
        gPowerUpFreqRange[1] = 400;
        gParticipantCount = 1;
        gIsMultiplayer = 0;
        gIsHost = 1;
    }
    void TearDown() override
    {
        // gPlayers holds plain pointers to players that m_players owns. They are cleared here
        // because the players are destroyed with the fixture, after TearDown.
        for (int slot : {0, 1, 8, 9})
            gPlayers[slot] = nullptr;
        gLocalPlayer = nullptr;
        gParticipantCount = 0;
        gIsMultiplayer = 0;
        SetLevelDefaults();
        CampaignTest::TearDown();
    }
    // Only slots 0, 1, 8 and 9 have a player; another slot would dereference null.
    HumanPlayer& Human(int slot) { return *m_players[slot]; }
    // Points into the global record itself, so a write through it is what the next apply sees.
    // Valid for slots 0 to 7.
    int32_t* Record(int slot) { return gCampaignPlayerRecords[slot].m_values; }

    std::unique_ptr<HumanPlayer> m_players[10];
};

TEST_F(CarryTest, ARecordNotSetGivesTheLevelsOwnStart)
{
    Human(0).m_techLevels[3] = 2;
    ApplyCampaignCarryState();
    const HumanPlayer& p = Human(0);
    EXPECT_EQ(p.m_techLevels[3], 2);   // untouched
    EXPECT_EQ(p.m_techLevels[gObjectTypes[31].techLevelSlot], 4);   // the convoy level, held to 0-4
    EXPECT_EQ(p.m_money, 3000);
    // The player's counter is one less than the level's number of lives: 4 gives 3.
    EXPECT_EQ(p.m_lives, 3);
    EXPECT_EQ(p.m_freeUnits[kFreeSoldiers], 1);
    EXPECT_EQ(p.m_freeUnits[kFreeHeavyTanks], 2);
    EXPECT_EQ(p.m_freeUnits[kFreeAavs], 3);
    EXPECT_EQ(p.m_freeUnits[kFreeBombers], 4);
    EXPECT_EQ(p.m_freeUnits[kFreeLightTanks], 5);
    EXPECT_EQ(p.m_powerUps[9].weight, 10);
    EXPECT_EQ(p.m_powerUps[9].value, 90);
    EXPECT_EQ(p.m_powerUpTotalWeight, 55);
    EXPECT_EQ(p.m_powerUpMinDistance, 100);
    EXPECT_EQ(p.m_powerUpMaxInterval, 400);
}

TEST_F(CarryTest, ASetRecordReplacesWhatItHoldsAndItsLevelsAreHeldToTheItemsRange)
{
    int32_t* r = Record(0);
    r[2] = 99;                  // above the weapon's highest level
    r[22] = -5;                 // below -1
    r[23] = 1;
    r[kRecordMoney] = 777;
    r[kRecordLives] = 3;
    // 0 is a real value and must not be taken for an unset entry.
    r[kRecordFreeTanks] = 0;
    // The pairs lie weight first, then value: k = 7 puts 2 at offset 14 and 7 at offset 15. Ten
    // weights of 2 make the total of 20.
    for (int k = 0; k < 10; ++k) {
        r[kRecordPowerUps + 2 * k] = 2;
        r[kRecordPowerUps + 2 * k + 1] = k;
    }
    ApplyCampaignCarryState();
    const HumanPlayer& p = Human(0);
    EXPECT_EQ(p.m_techLevels[2], TechItemLevelCount(2) - 1);
    EXPECT_EQ(p.m_techLevels[22], -1);
    EXPECT_EQ(p.m_techLevels[23], ClampCarriedTechLevel(23, 1));
    EXPECT_EQ(p.m_money, 777);
    EXPECT_EQ(p.m_lives, 2);                        // lives 3 give a counter of 2
    EXPECT_EQ(p.m_freeUnits[kFreeHeavyTanks], 0);   // set to 0, not the level's 2
    EXPECT_EQ(p.m_freeUnits[kFreeSoldiers], 1);     // not set: the level's
    // Index 61 set, 81 and 83 not: the pairs from the record, the ranges from the level.
    EXPECT_EQ(p.m_powerUpTotalWeight, 20);
    EXPECT_EQ(p.m_powerUps[7].value, 7);
    EXPECT_EQ(p.m_powerUpMinDistance, 100);
    EXPECT_EQ(p.m_powerUpMinInterval, 300);
    // Slot 1's record is its own.
    EXPECT_EQ(Human(1).m_money, 3000);
}

TEST_F(CarryTest, ANetworkClientTakesTheReceivedCopyButItsOwnPowerUps)
{
    gIsMultiplayer = 1;
    gIsHost = 0;
    // The two sources disagree, so the result names the one used: money comes from the received
    // copy (4321, not 1), the power-up ranges from the client's own record.
    gNetCampaignPlayerRecords[0].m_values[kRecordMoney] = 4321;
    Record(0)[kRecordMoney] = 1;
    Record(0)[kRecordRadiusRange] = 7;
    Record(0)[kRecordRadiusRange + 1] = 8;
    ApplyCampaignCarryState();
    EXPECT_EQ(Human(0).m_money, 4321);
    EXPECT_EQ(Human(0).m_powerUpMinDistance, 7);
    EXPECT_EQ(Human(0).m_powerUpMaxDistance, 8);
}

TEST_F(CarryTest, CarriedSettingsAndComputerLevelsReplaceTheLevelsAndFiveHumansStopTheAi)
{
    gImperiumInPlay = 1;
    gRebelsInPlay = 1;
    gSoldierRate = 580;
    gCarriedLevelSettings[6] = 123;   // SOLDIER_RATE
    gCarriedImperiumTechLevels[22] = 1;
    gCarriedRebelTechLevels[22] = 0;
    // Differs from the carried levels 1 and 0, so the checks show that slot 8 takes the Imperium's
    // array and slot 9 the Rebels'.
    Human(8).m_techLevels[22] = 3;
    ApplyCampaignCarryState();
    EXPECT_EQ(gSoldierRate, 123);
    EXPECT_EQ(gImperiumInPlay, 1);
    EXPECT_EQ(Human(8).m_techLevels[22], 1);
    EXPECT_EQ(Human(9).m_techLevels[22], 0);

    // With one participant the in-play flags stayed at 1; with five the apply clears both.
    gParticipantCount = 5;
    ApplyCampaignCarryState();
    EXPECT_EQ(gImperiumInPlay, 0);
    EXPECT_EQ(gRebelsInPlay, 0);
}

TEST_F(CarryTest, CaptureTakesThePlayersLevelsAndTheLevelsStartValues)
{
    Human(0).m_techLevels[21] = 2;
    Human(8).m_techLevels[24] = 1;
    Human(0).m_lives = 0;
    gSoldierRate = 640;
    // Set beforehand to show that a capture does not write the power-up entries.
    Record(0)[kRecordPowerUps] = 5;
    CaptureCampaignCarryState();
    EXPECT_EQ(Record(0)[21], 2);
    EXPECT_EQ(Record(0)[kRecordMoney], 3000);
    EXPECT_EQ(Record(0)[kRecordLives], 4);   // the level's, not the player's counter
    EXPECT_EQ(Record(0)[kRecordFreeLightTanks], 5);
    EXPECT_EQ(Record(0)[kRecordPowerUps], 5);   // left as it was
    EXPECT_EQ(gCarriedLevelSettings[6], 640);
    EXPECT_EQ(gCarriedImperiumTechLevels[24], 1);

    // In a network game every record is reset, the computer sides are not carried.
    ClearCampaignCarryState();
    gIsMultiplayer = 1;
    CaptureCampaignCarryState();
    // Slot 3 has no player here, yet its record is reset too, with the network start of 5000 and
    // not the level's 3000.
    EXPECT_EQ(Record(3)[kRecordMoney], 5000);
    EXPECT_EQ(gCarriedImperiumTechLevels[24], kCarryUnset);
}

TEST_F(CarryTest, TheResetsOfANewCampaignAndOfANetworkSlot)
{
    for (int32_t campaign : {0, 1}) {
        gCurrentCampaign = campaign;
        ResetCampaignPlayerRecords();
        for (int slot = 0; slot < 8; ++slot) {
            const int32_t* r = Record(slot);
            EXPECT_EQ(r[28], campaign == 0 ? -1 : 0);
            EXPECT_EQ(r[47], campaign == 0 ? -1 : 0);
            EXPECT_EQ(r[kRecordMoney], 2000);
            EXPECT_EQ(r[kRecordLives], 5);
            EXPECT_EQ(r[kRecordFreeBombers], 0);
            // Index 84 is the last of the 85 entries. The reset leaves it unset, so an apply still
            // takes the level's range.
            EXPECT_EQ(r[84], kCarryUnset);
            for (int w = 0; w < kWeaponCount; ++w)
                EXPECT_EQ(r[w], gWeaponTable[w].ownedAtStart ? 0 : -1) << w;
        }
    }
    struct Case {
        int32_t maxLives;
        int32_t lives;
    };
    // The lives are the smaller of 5 and the carried maximum: 3 gives 3 and 7 gives 5. An unset
    // maximum sets no limit.
    for (const Case& c : {Case{3, 3}, Case{7, 5}, Case{kCarryUnset, 5}}) {
        gCarriedLevelSettings[kCarriedMaxLives] = c.maxLives;
        EXPECT_EQ(ResetCampaignPlayerRecord(2), 1);
        EXPECT_EQ(Record(2)[kRecordLives], c.lives) << c.maxLives;
        EXPECT_EQ(Record(2)[kRecordMoney], 5000);
    }
    // There are 8 records, so slot 8, a computer side, is refused.
    EXPECT_EQ(ResetCampaignPlayerRecord(8), 0);

    MarkCampaignPlayerRecordsUnset();
    EXPECT_EQ(Record(2)[kRecordMoney], kCarryUnset);
    EXPECT_EQ(gNetCampaignPlayerRecords[2].m_values[kRecordFreeLightTanks], kCarryUnset);
}

TEST_F(CarryTest, TheRecordsBlockIsReadWithItsLevelsClampedAndAShortOneChangesNothing)
{
    Record(4)[10] = 50;
    Record(4)[70] = -1234;
    FILE* out = fopen(m_dir.File("records").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(WriteCampaignPlayerRecords(out), 1);
    fclose(out);
    // 85 entries of 4 bytes make a record of 340, and 8 records make 2720 bytes.
    EXPECT_EQ(ReadBytes("records").size(), 8u * 340u);
    // Wipes the records, so the values checked below can only come from the file.
    ClearCampaignCarryState();
    FILE* in = fopen(m_dir.File("records").c_str(), "rb");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(ReadCampaignPlayerRecords(in), 1);
    EXPECT_EQ(ReadCampaignPlayerRecords(in), 0);   // nothing left
    fclose(in);
    EXPECT_EQ(Record(4)[10], TechItemLevelCount(10) - 1);
    EXPECT_EQ(Record(4)[70], -1234);   // not a level
    // The unset mark has to pass through the clamping unchanged, or the next apply would take it
    // for a carried level.
    EXPECT_EQ(Record(4)[11], kCarryUnset);
}

TEST_F(CarryTest, ShoppingBuysFreeUnitsAtTheScreensPrices)
{
    const TechShopEntry allSoldiers{kShopFreeSoldiers, -1};
    struct Case {
        int32_t screen;
        int32_t soldiers, credits;
    };
    // One entry buys again and again until the credits run short. Out of 10 credits, a price of 2
    // buys five, 6 buys one and leaves 4, and 4 buys two and leaves 2.
    for (const Case& c : {Case{-1, 5, 0}, Case{52, 1, 4}, Case{31, 2, 2}}) {
        ResetCampaignPlayerRecords();
        int32_t credits = 10;
        BuyTechLevelsFrom(&allSoldiers, 1, &credits, c.screen);
        EXPECT_EQ(Record(0)[kRecordFreeSoldiers], c.soldiers) << c.screen;
        EXPECT_EQ(credits, c.credits) << c.screen;
    }
    // Lives: at most 9, 8 credits each; in a network game no more than MP_MAX_LIVES.
    const TechShopEntry lives{kShopLives, -1};
    ResetCampaignPlayerRecords();
    int32_t credits = 100;
    BuyTechLevelsFrom(&lives, 1, &credits, -1);
    EXPECT_EQ(Record(0)[kRecordLives], 9);
    // Four lives, from 5 up to 9, cost 32 of the 100 credits.
    EXPECT_EQ(credits, 68);
    ResetCampaignPlayerRecords();
    gIsMultiplayer = 1;
    gCarriedLevelSettings[kCarriedMaxLives] = 6;
    BuyTechLevelsFrom(&lives, 1, &credits, -1);
    EXPECT_EQ(Record(0)[kRecordLives], 6);
}

TEST_F(CarryTest, ShoppingBuysATechLevelOnlyOneAboveTheRecordsAndWithinTheItem)
{
    // Type 22 at level 0: level 2 is two above and skipped, level 1 is bought next.
    ResetCampaignPlayerRecords();
    // Level 2 must exist, so that the list's first entry is skipped for being two above and not
    // for being outside the item.
    ASSERT_GE(TechItemLevelCount(22), 3);
    const TechShopEntry list[] = {{22, 2}, {22, 1}, {22, 9}};
    const int32_t price = gObjectTypes[22].humanStats[1].m_attributes[kUnitStatResearchCost];
    // Pays for level 1 and leaves 3, which shows that exactly one purchase was charged.
    int32_t credits = price + 3;
    BuyTechLevelsFrom(list, 3, &credits, -1);
    EXPECT_EQ(Record(0)[22], 1);
    EXPECT_EQ(credits, 3);
    // Too few credits buy nothing.
    int32_t few = price - 1;
    const TechShopEntry next{22, 2};
    BuyTechLevelsFrom(&next, 1, &few, -1);
    EXPECT_EQ(Record(0)[22], 1);
    EXPECT_EQ(few, price - 1);
    // The whole list spends what it can and never goes below 0.
    int32_t plenty = 100000;
    BuyTechLevels(&plenty);
    EXPECT_GE(plenty, 0);
    EXPECT_GT(Record(0)[46], 0);
}

TEST_F(CarryTest, TheRatingsOfTheRatingPanel)
{
    ResetCampaignPlayerRecords();
    int32_t* r = Record(0);
    r[kRecordLives] = 5;
    for (int i = kRecordFreeSoldiers; i <= kRecordFreeBombers; ++i)
        r[i] = 2;
    // Eight types at level 1 count 2 each, and the eight weapons at level 0 below count 1 each.
    for (int i = 21; i <= 28; ++i)
        r[i] = 1;   // U = 16
    for (int w : {0, 1, 3, 6, 12, 14, 16, 17})
        r[w] = 0;   // W = 8
    gInitEnergy = 20000;   // B held to 100
    // 4 + 2.667 over 13 gives about 51.28. The rating is the plain mean of four parts: (50 + 100 +
    // 20 + 51.28) / 4, about 55.32.
    const float d = 100.0f * (16.0f / 4.0f + 8.0f / 3.0f) / 13.0f;
    EXPECT_FLOAT_EQ(ComputeCampaignRating(), (50.0f + 100.0f + 20.0f + d) / 4.0f);

    // A ranking of -1 comes straight back as the difficulty, with no formula applied.
    gMissionRanking = -1;
    EXPECT_FLOAT_EQ(ComputeMissionDifficulty(), -1.0f);
    gMissionRanking = 2;
    gMapMakersRule = 10;
    ClearCampaignCarryState();
    gCarriedLevelSettings[kCarriedHasScript] = 1;
    gCarriedLevelSettings[kCarriedClanAi] = 0;
    gCarriedLevelSettings[kCarriedRabble] = 0;
    // 0.23 * 10 + 0.25 * 100 is 27.3; a fifth of that, 5.46, on top of 20 gives 25.46.
    EXPECT_FLOAT_EQ(ComputeMissionDifficulty(), 20.0f + 0.2f * (0.23f * 10.0f + 0.25f * 100.0f));
    // The ranking is a global, so the 2 is not left for later tests.
    gMissionRanking = 1;
}

TEST_F(CarryTest, TheHiddenGrantRaisesTheLocalRecord)
{
    ResetCampaignPlayerRecords();
    GrantLocalPlayerMaxLevels();
    // An alwaysCarried weapon keeps the level the reset gave it, 0 or -1; the others rise to their
    // highest, levelCount - 1.
    for (int w = 0; w < kWeaponCount; ++w)
        EXPECT_EQ(Record(0)[w], gWeaponTable[w].alwaysCarried ? (gWeaponTable[w].ownedAtStart ? 0 : -1)
                                                              : gWeaponTable[w].levelCount - 1)
            << w;
    for (int item : {22, 23, 24, 25, 26, 27, 28, 30, 46})
        EXPECT_EQ(Record(0)[item], 3) << item;
    // Slot 1 still has the reset's 0, so the grant touched only the local player's record.
    EXPECT_EQ(Record(1)[22], 0);
}

}  // namespace
