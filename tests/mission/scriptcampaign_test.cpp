// The campaign script actions: the requests they leave for the campaign screen, and the
// diagnostics that name the script file.
#include "mission/actionfixture.h"

#include "mission/script.h"
#include "mission/scriptcampaign.h"

namespace {

// Runs campaign script actions from text and reads back the globals they leave: the tech level
// caps, the mission reward, and the campaign and mission to switch to. The globals keep the effect
// of each Run, so later steps of a test build on earlier ones. ExpectRefused covers the lines that
// are turned down, by the text of their diagnostic.
class CampaignActionTest : public ActionTest {
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        // The refusals quote gScriptFileName, so it needs a known value once the base setup is
        // done.
        snprintf(gScriptFileName, sizeof gScriptFileName, "camp3.bws");
    }
};

TEST_F(CampaignActionTest, TechCapsTakeTheLastLevelAskedForATechleveledItem)
{
    EXPECT_EQ(gScriptTechLevelCaps[21], kScriptUnset);
    EXPECT_EQ(Run("SET_CAMPAIGN_MAX_TL HUMAN_TANK 2"), 1);
    EXPECT_EQ(gScriptTechLevelCaps[21], 2);
    *Int("level", 1) = 1;
    // A later, lower level replaces the 2, so the cap is no running maximum.
    EXPECT_EQ(Run("SET_CAMPAIGN_MAX_TL HUMAN_TANK level"), 1);
    EXPECT_EQ(gScriptTechLevelCaps[21], 1);
    EXPECT_EQ(Run("SET_CAMPAIGN_MAX_TL AAV 3"), 1);
    EXPECT_EQ(gScriptTechLevelCaps[24], 3);
    // A level without a value leaves the cap.
    IntList("levels", {4});
    EXPECT_EQ(Run("SET_CAMPAIGN_MAX_TL AAV levels [ 1 ]"), 1);
    EXPECT_EQ(gScriptTechLevelCaps[24], 3);

    ExpectRefused("SET_CAMPAIGN_MAX_TL HEALTH_BLDG1 1",
                  "Script file \"camp3.bws\": Expected techleveled object type \"HEALTH_BLDG1\"");
    ExpectRefused("SET_CAMPAIGN_MAX_TL WIDGET 1", "Unknown object type \"WIDGET\"");
    ExpectRefused("SET_CAMPAIGN_MAX_TL AAV", "Script file \"camp3.bws\": Expected int telling new max tl");
}

TEST_F(CampaignActionTest, RewardsAddUp)
{
    EXPECT_EQ(gScriptMissionReward, 0);
    EXPECT_EQ(Run("ADD_TO_MISSION_REWARD 500"), 1);
    EXPECT_EQ(Run("ADD_TO_MISSION_REWARD 250"), 1);
    EXPECT_EQ(gScriptMissionReward, 750);
    EXPECT_EQ(Run("ADD_TO_MISSION_REWARD -50"), 1);
    EXPECT_EQ(gScriptMissionReward, 700);
    gScriptMissionReward = 2147483647;
    EXPECT_EQ(Run("ADD_TO_MISSION_REWARD 1"), 1);
    // 2147483647 plus 1 wraps to -2147483648, written as a subtraction because 2147483648 does not
    // fit an int.
    EXPECT_EQ(gScriptMissionReward, -2147483647 - 1);
    ExpectRefused("ADD_TO_MISSION_REWARD {much}", "Expected int for the amount to add to the mission reward");
}

TEST_F(CampaignActionTest, TheSwitchTakesTheCampaignAndTheMissionEachWhenItHasAValue)
{
    EXPECT_EQ(Run("SWITCH_TO_CAMPAIGN 1 2"), 1);
    EXPECT_EQ(gSwitchToCampaign, 1);
    EXPECT_EQ(gSwitchToMission, 2);
    IntList("numbers", {2});
    // Index 9 is past the one-element list, so only the campaign changes, from 1 to 2; the mission
    // keeps the 2 of the line before.
    EXPECT_EQ(Run("SWITCH_TO_CAMPAIGN numbers [ 0 ] numbers [ 9 ]"), 1);
    EXPECT_EQ(gSwitchToCampaign, 2);
    EXPECT_EQ(gSwitchToMission, 2);
    EXPECT_EQ(Run("SWITCH_TO_CAMPAIGN numbers [ 9 ] 0"), 1);
    EXPECT_EQ(gSwitchToCampaign, 2);
    EXPECT_EQ(gSwitchToMission, 0);
    ExpectRefused("SWITCH_TO_CAMPAIGN", "Expected int for the campaign to switch to");
    ExpectRefused("SWITCH_TO_CAMPAIGN 1", "Expected int for the mission number");
}

}  // namespace
