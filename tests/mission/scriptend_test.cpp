// The mission end, default victory and debriefing actions: END_MISSION scheduling the player's
// end, the default test's wait, win and loss, the switch, the debriefing lines with their
// statuses, the summary and the par time, what goes to the other machines, and the texts
// in a saved record.
#include "mission/actionfixture.h"

#include "mission/debrieftext.h"
#include "mission/script.h"
#include "mission/scriptactions.h"
#include "mission/scriptend.h"
#include "support/savedgame.h"
#include "world/sides/missionend.h"
#include "world/objects/typecodes.h"

#include <climits>

namespace {

// Script lines for mission ends, the default victory verdict and the debriefing are executed here
// and checked in the players and globals they change. Run takes a script line, while Judge sets
// the clock and executes a fresh DefaultVictoryStatement. Both can leave a verdict in a player's
// m_endTick and m_missionOutcome, with the local player's words in gMissionEndText. An end already
// scheduled is kept, so a test calls Unschedule before it expects a new one. The debriefing texts
// are globals, cleared before and after each test.
class EndActionTest : public ActionTest {
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        ClearDebriefTexts();
        gGameTick = 1000;
        gMissionEndText[0] = '\0';
    }
    void TearDown() override
    {
        ClearDebriefTexts();
        gMissionEndText[0] = '\0';
        // A test may link a WorldObject from its own stack here, and that object is gone by now.
        // The pointer is dropped before the base tear-down handles the players.
        for (Player* p : gPlayers)
            p->m_listB.m_pOwnerNext = nullptr;
        gUseDefaultVictory = 0;
        ActionTest::TearDown();
    }
    // The player's scheduled end back to none.
    static void Unschedule(int slot)
    {
        Human(slot)->m_endTick = -1;
        Human(slot)->m_counters.m_missionOutcome = -1;
    }
    // The victory test once, at the tick.
    static int32_t Judge(int32_t tick)
    {
        // The clock stays at this tick afterwards. The result is 1 when the local player is found
        // to have won; a loss is scheduled with the result still 0.
        gGameTick = tick;
        DefaultVictoryStatement test;
        return test.Execute();
    }
};

TEST_F(EndActionTest, EndMissionSchedulesTheEndOfAPlayerInTheGame)
{
    EXPECT_EQ(Run("END_MISSION 1 1 10 {The raiders are beaten.}"), 1);
    // Ten seconds are 10 * 1000 / 32 = 312.5 ticks, with the half dropped; three seconds below
    // give 93.75, so 93.
    EXPECT_EQ(Human(1)->m_endTick, 1000 + 312);
    EXPECT_EQ(Human(1)->m_counters.m_missionOutcome, 1);
    // The local player's end shows its text; the first end scheduled wins.
    EXPECT_EQ(Run("END_MISSION 0 0 3 {The escort was lost.}"), 1);
    EXPECT_EQ(Human(0)->m_endTick, 1000 + 93);
    EXPECT_EQ(Human(0)->m_counters.m_missionOutcome, 0);
    EXPECT_STREQ(gMissionEndText, "The escort was lost.");
    // This end would fall at tick 1000, before the 1093 already set, and is still ignored: the
    // order of scheduling decides, not the earlier tick.
    EXPECT_EQ(Run("END_MISSION 0 1 0 {Too late.}"), 1);
    EXPECT_EQ(Human(0)->m_endTick, 1000 + 93);
    EXPECT_STREQ(gMissionEndText, "The escort was lost.");

    // A slot without a player in the game: nothing, and still 1.
    EXPECT_EQ(Run("END_MISSION 2 1 10 {Nobody.}"), 1);
    EXPECT_EQ(Human(2)->m_endTick, -1);
    // Without this the end at 1312 from the first line would still stand, and the check for -1
    // could not show that the absent player was skipped.
    Unschedule(1);
    Human(1)->m_inGame = 0;
    EXPECT_EQ(Run("END_MISSION 1 1 10 {Gone.}"), 1);
    EXPECT_EQ(Human(1)->m_endTick, -1);

    // A text that cannot be produced ends with a space.
    Unschedule(0);
    EXPECT_EQ(Run("END_MISSION 0 1 1 {Winner: } % 4 {}"), 1);
    EXPECT_STREQ(gMissionEndText, " ");
}

TEST_F(EndActionTest, EndMissionTakesWholeSecondsAsGameTicks)
{
    struct Case {
        int32_t seconds, ticks;
    };
    // One second is 31.25 ticks, cut to 31. INT_MAX seconds would need far more than 32 bits, so
    // the result stops at 1 << 30, which leaves room to add the current tick.
    const Case cases[] = {{0, 0}, {1, 31}, {4, 125}, {10, 312}, {100, 3125}, {INT_MAX, 1 << 30}};
    for (const Case& c : cases)
        EXPECT_EQ(ScriptSecondsToTicks(c.seconds), c.ticks) << c.seconds;
    std::unique_ptr<ScriptAction> a = Action("END_MISSION 0 1 10 {x}");
    EXPECT_EQ(static_cast<EndMissionAction*>(a.get())->m_delay, 312);

    ExpectRefused("END_MISSION 0 1 -10 {x}", "the seconds");
    ExpectRefused("END_MISSION 0 -1 10 {x}", "won");
    ExpectRefused("END_MISSION 0 1 10", "a text in { } expected");
    // With a number left out, 1 is taken as the player and 10 as the outcome, so the fault is
    // named at the seconds, where the text stands.
    ExpectRefused("END_MISSION 1 10 {x}", "the seconds");
    ExpectRefused("END_MISSION {x}", "player");
}

TEST_F(EndActionTest, TheDefaultTestWaitsTenSecondsThenTheLastSideStandingWins)
{
    gUseDefaultVictory = 1;
    Human(1)->m_inGame = 0;   // the only other human has left; the Imperium has no forces
    // The wait counts from tick 0 of the game: 311 is one tick short of ten seconds, and 312 is
    // enough.
    EXPECT_EQ(Judge(311), 0);
    EXPECT_EQ(Human(0)->m_endTick, -1);
    EXPECT_EQ(Judge(312), 1);
    // The win does not end the game at once; it is scheduled another ten seconds on, 312 + 312.
    EXPECT_EQ(Human(0)->m_endTick, 624);
    EXPECT_EQ(Human(0)->m_counters.m_missionOutcome, 1);
    EXPECT_STREQ(gMissionEndText, "You win because everyone else is dead.");

    // A side with a unit still stands.
    Unschedule(0);
    WorldObject unit;
    unit.m_type = kTypeHeavyTank;
    gPlayers[kImperiumSlot]->m_listB.m_pOwnerNext = &unit;
    EXPECT_EQ(Judge(2000), 0);
    EXPECT_EQ(Human(0)->m_endTick, -1);
    // An inactive side does not count, whatever it holds.
    gPlayers[kImperiumSlot]->m_active = 0;
    EXPECT_EQ(Judge(2000), 1);
    Unschedule(0);
    gPlayers[kImperiumSlot]->m_active = 1;
    // With the unit still linked, the zeros below could come from a standing side instead of the
    // switch or the dead Wraith.
    gPlayers[kImperiumSlot]->m_listB.m_pOwnerNext = nullptr;

    // Neither with the test switched off, nor for a local player whose Wraith is dead.
    gUseDefaultVictory = 0;
    EXPECT_EQ(Judge(2000), 0);
    gUseDefaultVictory = 1;
    m_wraiths[0].m_hitPoints = 0;
    Human(0)->m_lives = 2;
    EXPECT_EQ(Judge(2000), 0);
    EXPECT_EQ(Human(0)->m_endTick, -1);
}

TEST_F(EndActionTest, AHumanOutOfLivesLosesEvenWithTheTestSwitchedOff)
{
    gUseDefaultVictory = 0;
    m_wraiths[1].m_hitPoints = 0;
    Human(1)->m_lives = 1;   // one life left
    EXPECT_EQ(Judge(2000), 0);
    EXPECT_EQ(Human(1)->m_endTick, -1);
    Human(1)->m_lives = 0;
    EXPECT_EQ(Judge(311), 0);
    EXPECT_EQ(Human(1)->m_endTick, -1) << "not in the first ten seconds";
    EXPECT_EQ(Judge(2000), 0);
    EXPECT_EQ(Human(1)->m_endTick, 2312);
    EXPECT_EQ(Human(1)->m_counters.m_missionOutcome, 0);
    EXPECT_EQ(Human(0)->m_endTick, -1);
    // The local player loses the same way, with its text.
    m_wraiths[0].m_hitPoints = 0;
    Human(0)->m_lives = 0;
    gUseDefaultVictory = 1;
    EXPECT_EQ(Judge(2000), 0);
    EXPECT_EQ(Human(0)->m_counters.m_missionOutcome, 0);
    EXPECT_STREQ(gMissionEndText, "You lose because you ran out of lives.");
}

TEST_F(EndActionTest, TheSwitchOfTheDefaultTestIsStoredAndSent)
{
    gUseDefaultVictory = 1;
    EXPECT_EQ(Run("SET_USE_DEFAULT_VICTORY 0"), 1);
    EXPECT_EQ(gUseDefaultVictory, 0);
    ScriptNet* net = Network();
    // The number is stored and sent as written, not reduced to 0 or 1.
    EXPECT_EQ(Run("SET_USE_DEFAULT_VICTORY -3"), 1);
    EXPECT_EQ(gUseDefaultVictory, -3);
    ASSERT_EQ(net->sent.size(), 1u);
    EXPECT_EQ(net->sent[0].type, 30);
    EXPECT_EQ(net->sent[0].a, -3);
    ExpectRefused("SET_USE_DEFAULT_VICTORY ON", "a number");
}

// A line's index is its kind's first line plus the number given: primary starts at 1, secondary at
// 3 and bonus at 5, with the summary at 0. DEBRIEF_BONUS 1 is thus 5 + 1 = 6.
TEST_F(EndActionTest, DebriefingLinesTakeTheirTextAndStatus)
{
    struct Case {
        const char* line;
        int index;
        int32_t status;
        const char* text;
    };
    *Int("kills", 4) = 4;
    const Case cases[] = {
        {"DEBRIEF_BONUS 1 1 {Destroy both raiders in time}", 6, 1, "Destroy both raiders in time"},
        {"DEBRIEF_PRIMARY 0 0 {Hold the west gate}", 1, 0, "Hold the west gate"},
        {"DEBRIEF_PRIMARY 1 2 {Keep the tower}", 2, 2, "Keep the tower"},
        {"DEBRIEF_SECONDARY 0 1 {Raiders: } & kills {}", 3, 1, "Raiders: 4"},
        {"DEBRIEF_SECONDARY 1 0 {Sites}", 4, 0, "Sites"},
        {"DEBRIEF_BONUS 0 1 {Fast}", 5, 1, "Fast"},
        // A line set again replaces its text.
        {"DEBRIEF_PRIMARY 0 1 {Held the west gate}", 1, 1, "Held the west gate"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.line), 1) << c.line;
        EXPECT_STREQ(gDebriefLines[c.index], c.text) << c.line;
        EXPECT_EQ(gDebriefLineStatus[c.index], c.status) << c.line;
    }
    // The summary keeps line 0's status.
    gDebriefLineStatus[0] = 5;
    EXPECT_EQ(Run("DEBRIEF_SUMMARY {All raiders destroyed.}"), 1);
    EXPECT_STREQ(gDebriefLines[0], "All raiders destroyed.");
    EXPECT_EQ(gDebriefLineStatus[0], 5);

    // These land just outside the seven lines: 1 + 6, 3 + 4 and 5 + 2 give 7, and 1 - 2 gives -1.
    // The largest int plus 5 would overflow, so it has to be refused rather than wrap round.
    for (const char* line : {"DEBRIEF_PRIMARY 6 1 {x}", "DEBRIEF_SECONDARY 4 1 {x}", "DEBRIEF_BONUS 2 1 {x}",
                             "DEBRIEF_PRIMARY -2 1 {x}", "DEBRIEF_BONUS 2147483647 1 {x}"})
        ExpectRefused(line, "debriefing's lines 0-6");
    ExpectRefused("DEBRIEF_BONUS 1 {x}", "the status");
    ExpectRefused("DEBRIEF_SUMMARY", "a text in { } expected");
}

TEST_F(EndActionTest, TheParTimeIsStoredWithoutItsSpaces)
{
    EXPECT_EQ(Run("PAR_TIME {00 : 01 : 30}"), 1);
    EXPECT_STREQ(gDebriefParTime, "00:01:30");
    EXPECT_EQ(Run("PAR_TIME {   }"), 1);
    ASSERT_NE(gDebriefParTime, nullptr);
    EXPECT_STREQ(gDebriefParTime, "");
}

TEST_F(EndActionTest, TheDebriefingTextsGoToTheOtherMachines)
{
    ScriptNet* net = Network();
    EXPECT_EQ(Run("DEBRIEF_PRIMARY 1 1 {Hold}"), 1);
    EXPECT_EQ(Run("DEBRIEF_SUMMARY {Done}"), 1);
    EXPECT_EQ(Run("PAR_TIME {00 : 12 : 30}"), 1);
    ASSERT_EQ(net->sent.size(), 3u);
    // Each row is message type, line and status. The summary sends -1 in place of a status; the
    // par time belongs to no line either, so both its numbers are -1.
    const int expected[3][3] = {{43, 2, 1}, {43, 0, -1}, {43, -1, -1}};
    const char* texts[3] = {"Hold", "Done", "00:12:30"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(net->sent[i].type, expected[i][0]) << i;
        EXPECT_EQ(net->sent[i].a, expected[i][1]) << i;
        EXPECT_EQ(net->sent[i].b, expected[i][2]) << i;
        EXPECT_EQ(net->sent[i].text, texts[i]) << i;
    }
}

TEST_F(EndActionTest, ASavedRecordCarriesTheLinesTheirStatusesAndTheParTime)
{
    EXPECT_EQ(Run("DEBRIEF_SUMMARY {All raiders destroyed.}"), 1);
    EXPECT_EQ(Run("DEBRIEF_PRIMARY 0 1 {Hold the west gate}"), 1);
    EXPECT_EQ(Run("DEBRIEF_BONUS 0 0 {Destroy both raiders in time}"), 1);
    EXPECT_EQ(Run("PAR_TIME {00 : 01 : 30}"), 1);
    gDebriefLineStatus[4] = 2;
    SavedGame game;
    SaveStream out = game.Writer();
    Human(0)->SaveDebriefTexts(out);
    ASSERT_FALSE(out.Failed());

    ClearDebriefTexts();
    SaveStream in = game.Reader();
    ASSERT_EQ(Human(0)->LoadDebriefTexts(in), 1);
    EXPECT_STREQ(gDebriefLines[0], "All raiders destroyed.");
    EXPECT_STREQ(gDebriefLines[1], "Hold the west gate");
    EXPECT_STREQ(gDebriefLines[5], "Destroy both raiders in time");
    // A line that was never set comes back as null, not as an empty string.
    EXPECT_EQ(gDebriefLines[2], nullptr);
    const int32_t statuses[kDebriefLines] = {0, 1, 0, 0, 2, 0, 0};
    for (int i = 0; i < kDebriefLines; ++i)
        EXPECT_EQ(gDebriefLineStatus[i], statuses[i]) << i;
    EXPECT_STREQ(gDebriefParTime, "00:01:30");
}

}  // namespace
