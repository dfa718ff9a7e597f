// The end of a player's mission: the scheduled end and its texts, the abort, the leaving
// command with its banners for the others and the fall-back to a single-player game, the
// weapons a mission granted, and the record of who took part.
#include "command_fixture.h"

#include "net/session.h"

#include <cstring>

namespace {

// A network game that keeps the ends it passes on.
class EndNet : public DamageNet {
public:
    // Keeps the call instead of sending it, and copies the text into a std::string so that a test
    // can compare it after the caller's buffer has changed.
    void SendEndMission(int slot, int32_t success, int32_t delay, int32_t reason, const char* text) override
    {
        ends.push_back({slot, success, delay, reason, text});
    }
    struct End {
        int slot;
        int32_t success, delay, reason;
        std::string text;
    };
    std::vector<End> ends;
};

// The fixture pins the clock at tick 100, so every expected end or death tick is counted from
// there: a delay of 312 ends at 412. A leave is a queued command, so a test either runs
// PLAYER_QUIT_GAME directly or calls RunDue after the method that queued it.
class MissionEndTest : public CommandWorld {
protected:
    void SetUp() override
    {
        CommandWorld::SetUp();
        human->m_counters.m_quitIndicator = 1;   // as a mission starts
        gGameTick = 100;
        SetRealTick(100);
    }
    void TearDown() override
    {
        // The tests put a new EndNet into the global, so it is deleted here. When the last peer's
        // leave has already cleared the pointer, delete on null does nothing.
        delete gNetGame;
        gNetGame = nullptr;
        gHostPlayer = nullptr;
        gBannerText[0] = 0;
        CommandWorld::TearDown();
    }

    // A peer in the game with a name and a Wraith.
    HumanPlayer* Peer(int slot, const char* name)
    {
        HumanPlayer* p = Human(slot);
        p->Activate();
        p->m_inGame = 1;
        strcpy(p->m_name, name);
        GiveWraith(p, 100);
        return p;
    }
    // Runs the player's due commands at the tick, as its tick does.
    static void RunDue(HumanPlayer* p)
    {
        // Due commands run with gTickingPlayer naming their player, so it is set for the call and
        // put back afterwards, leaving the fixture's own ticking player as it was.
        Player* ticking = gTickingPlayer;
        gTickingPlayer = p;
        p->RunDueTicks();
        gTickingPlayer = ticking;
    }
};

TEST_F(MissionEndTest, ScheduledEndsTellTheLocalPlayerAndADelayOfZeroLeavesAtOnce)
{
    struct Case {
        int success;
        const char* text;
        int32_t delay;
        std::vector<std::string> told;
        std::vector<int> sounds;
        std::vector<int> queued;
    };
    // A positive delay tells the player the result and leaves nothing queued, and only the failure
    // plays sound 51. A delay of zero or below shows no text and queues the leave in the same
    // call.
    const Case cases[] = {
        {1, "You win because everyone else is dead.", 312, {"Mission succeeded!"}, {}, {}},
        {0, "You lose because you ran out of lives.", 312, {"Mission failed!"}, {51}, {}},
        {1, "Objective met.", 0, {}, {}, {PLAYER_QUIT_GAME}},
        {0, "Gone.", -4, {}, {}, {PLAYER_QUIT_GAME}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ForgetTold();
        FreeTickMessageChain(human->m_pTickHead);
        human->m_pTickHead = human->m_pTickTail = nullptr;
        // An end already scheduled would win over the next one, and a leave already sent would not
        // be sent again, so each case puts both back along with the Wraith's death tick.
        human->m_endTick = -1;
        human->m_quitSent = 0;
        wraith->m_deathTick = -1;
        human->EndMission(c.success, c.text, c.delay, 0);
        EXPECT_STREQ(gMissionEndText, c.text);
        // The delay is added as it is, also when negative: -4 at tick 100 gives 96, a tick already
        // past.
        EXPECT_EQ(human->m_endTick, 100 + c.delay);
        EXPECT_EQ(human->m_counters.m_missionOutcome, c.success);
        EXPECT_EQ(human->m_counters.m_quitIndicator, 0);
        EXPECT_EQ(wraith->m_deathTick, 100);
        EXPECT_EQ(Told(), c.told);
        EXPECT_EQ(sound.PlayedIds(), c.sounds);
        EXPECT_EQ(QueuedKinds(human), c.queued);
        EXPECT_EQ(human->m_quitSent, c.queued.empty() ? 0 : 1);
    }
    // The last case leaves its PLAYER_QUIT_GAME on the chain, which is freed here with both ends
    // cleared.
    FreeTickMessageChain(human->m_pTickHead);
    human->m_pTickHead = human->m_pTickTail = nullptr;
}

TEST_F(MissionEndTest, TheFirstEndWinsAndAnAbortStillLeavesAtOnce)
{
    human->EndMission(0, "You lose because you ran out of lives.", 312, 0);
    // Taken, this second end would move the tick to 110 and turn the outcome to success. The
    // checks below show that the tick, outcome and text of the first all stand.
    human->EndMission(1, "You win because everyone else is dead.", 10, 2);
    EXPECT_EQ(human->m_endTick, 412);
    EXPECT_EQ(human->m_counters.m_missionOutcome, 0);
    EXPECT_EQ(human->m_counters.m_quitIndicator, 0);
    EXPECT_STREQ(gMissionEndText, "You lose because you ran out of lives.");
    EXPECT_TRUE(QueuedKinds(human).empty());

    // The abort replaces the text and queues the leave although an end is pending for tick 412,
    // but it does not touch the outcome already set.
    human->AbortMission();
    EXPECT_STREQ(gMissionEndText, "Mission Aborted.");
    EXPECT_EQ(QueuedKinds(human), std::vector<int>{PLAYER_QUIT_GAME});
    EXPECT_EQ(human->m_quitSent, 1);
    EXPECT_EQ(human->m_counters.m_missionOutcome, 0);
    // Nothing has left yet: the exit request and the cleared m_inGame come only when the queued
    // command runs.
    RunDue(human);
    EXPECT_EQ(gMissionExitRequested, 1);
    EXPECT_EQ(human->m_inGame, 0);
    // A second leave changes nothing.
    gMissionExitRequested = 0;
    // The player is no longer in the game, so the command must return before it requests the exit.
    // The flag was cleared first so that a second request would show.
    Run(human, Command(human, PLAYER_QUIT_GAME));
    EXPECT_EQ(gMissionExitRequested, 0);
}

TEST_F(MissionEndTest, AnEndTextIsCutToTheBuffer)
{
    // The text has to be longer than kMissionEndTextSize for the cut to show. One place of the
    // buffer goes to the terminator, so size - 1 characters remain.
    std::string longText(700, 'x');
    human->EndMission(1, longText.c_str(), 312, 0);
    EXPECT_EQ(strlen(gMissionEndText), size_t(kMissionEndTextSize - 1));
    EXPECT_EQ(std::string(gMissionEndText), longText.substr(0, kMissionEndTextSize - 1));
}

TEST_F(MissionEndTest, TheHostPassesAnotherPlayersEndOn)
{
    HumanPlayer* peer = Peer(1, "Bob");
    auto* net = new EndNet;
    gNetGame = net;
    gIsMultiplayer = 1;
    gIsHost = 1;
    peer->EndMission(1, "Done.", 312, 0);
    ASSERT_EQ(net->ends.size(), 1u);
    EXPECT_EQ(net->ends[0].slot, 1);
    EXPECT_EQ(net->ends[0].success, 1);
    EXPECT_EQ(net->ends[0].delay, 312);
    EXPECT_EQ(net->ends[0].text, "Done.");
    // Nothing for the local player's screen; another machine's end is not passed on again.
    EXPECT_TRUE(Told().empty());
    EXPECT_EQ(gMissionEndText[0], 0);
    // The same call for another peer off the host adds no entry, so the count stays at the one
    // sent before.
    gIsHost = 0;
    Peer(2, "Cy")->EndMission(1, "Done.", 312, 0);
    EXPECT_EQ(net->ends.size(), 1u);
}

TEST_F(MissionEndTest, TheOthersSeeWhyAPlayerLeftWithItsNamePrintedAsItIs)
{
    // Six leaves from eight take the count to 2, so it never reaches the 1 at which the game falls
    // back to single player.
    gParticipantCount = 8;
    struct Case {
        int32_t quitIndicator, outcome, dropped, quitSent;
        const char* banner;
    };
    // The reasons are tried in order: a set quit indicator wins even with outcome 1 and a drop
    // (second row), then the outcome, then a drop without a sent quit. What remains, including a
    // drop after a sent quit, counts as a defeat. The %s in the name would be expanded if the
    // finished banner were used as a format.
    const Case cases[] = {
        {1, 0, 0, 1, "Player \"a%sb\" left the game"},
        {1, 1, 1, 0, "Player \"a%sb\" left the game"},
        {0, 1, 0, 1, "Player \"a%sb\" accomplished objective"},
        {0, 0, 1, 0, "Network Error: Player \"a%sb\" dropped"},
        {0, 0, 1, 1, "Player \"a%sb\" was defeated"},
        {0, 0, 0, 0, "Player \"a%sb\" was defeated"},
    };
    HumanPlayer* peer = Peer(1, "a%sb");
    for (const Case& c : cases) {
        // A leave clears m_inGame and a player out of the game is ignored, so the same peer is put
        // back before each case.
        peer->m_inGame = 1;
        peer->m_counters.m_quitIndicator = c.quitIndicator;
        peer->m_counters.m_missionOutcome = c.outcome;
        peer->m_dropped = c.dropped;
        peer->m_quitSent = c.quitSent;
        Run(peer, Command(peer, PLAYER_QUIT_GAME));
        EXPECT_STREQ(gBannerText, c.banner);
        EXPECT_EQ(peer->m_inGame, 0);
    }
    EXPECT_EQ(gParticipantCount, 8 - 6);
    // Only the local player's leave asks this machine to end the mission.
    EXPECT_EQ(gMissionExitRequested, 0);
}

TEST_F(MissionEndTest, ThreePlayersLeavingOneByOneEndAsASinglePlayerHost)
{
    HumanPlayer* bob = Peer(1, "Bob");
    HumanPlayer* cy = Peer(2, "Cy");
    gParticipantCount = 3;
    // Each leaver's citadel loses its building; the release list frees their controllers.
    for (auto [p, id] : {std::pair<HumanPlayer*, int>{bob, 1}, {cy, 2}}) {
        Claim(p, id, false);
        TestUpgrade* u = PutOnPad(&sites[id], 1, 36, 1);
        upgrades.erase(std::find(upgrades.begin(), upgrades.end(), u));
    }
    gIsMultiplayer = 1;
    gIsHost = 0;
    // The first to leave is also the host, so the check at the end shows the role passing to the
    // local player.
    gHostPlayer = bob;
    gNetGame = new EndNet;
    // Any value other than -1 serves here, so that the leave can be seen to clear it.
    bob->m_networkId = 11;

    bob->m_counters.m_quitIndicator = 1;
    Run(bob, Command(bob, PLAYER_QUIT_GAME));
    EXPECT_STREQ(gBannerText, "Player \"Bob\" left the game");
    // Two participants remain, so the network game goes on and only Bob's own citadel is released.
    EXPECT_EQ(gParticipantCount, 2);
    EXPECT_EQ(gIsMultiplayer, 1);
    EXPECT_NE(gNetGame, nullptr);
    EXPECT_EQ(bob->m_networkId, -1);
    EXPECT_EQ(bob->m_pWraith->m_deathTick, 100);
    EXPECT_EQ(sites[1].m_pPadUpgrades[1], nullptr);
    EXPECT_EQ(sites[1].m_owner, nullptr);
    EXPECT_EQ(sites[2].m_owner, cy);
    // Bob's second leave is ignored.
    Run(bob, Command(bob, PLAYER_QUIT_GAME));
    EXPECT_EQ(gParticipantCount, 2);

    cy->m_counters.m_quitIndicator = 0;
    cy->m_counters.m_missionOutcome = 1;
    Run(cy, Command(cy, PLAYER_QUIT_GAME));
    EXPECT_STREQ(gBannerText, "Player \"Cy\" accomplished objective");
    // At one participant the game object is dropped, the multiplayer flag cleared and the local
    // player made host.
    EXPECT_EQ(gParticipantCount, 1);
    EXPECT_EQ(gNetGame, nullptr);
    EXPECT_EQ(gIsMultiplayer, 0);
    EXPECT_EQ(gIsHost, 1);
    EXPECT_EQ(gHostPlayer, gLocalPlayer);
    EXPECT_EQ(sites[2].m_pPadUpgrades[1], nullptr);
    EXPECT_EQ(sites[2].m_owner, nullptr);
    // The local player plays on: its next command stays on this machine.
    human->SendTickByte(PLAYER_SET_ALLIES, 1);
    EXPECT_EQ(QueuedKinds(human), std::vector<int>{PLAYER_SET_ALLIES});
    FreeTickMessageChain(human->m_pTickHead);
    human->m_pTickHead = human->m_pTickTail = nullptr;
}

TEST_F(MissionEndTest, TheTimeOutsLeaveSkipsTheOutForAWraithBelowZero)
{
    gParticipantCount = 4;
    HumanPlayer* peer = Peer(1, "Bob");
    peer->m_pWraith->m_hitPoints = -3;
    // This leave comes through the status check and not the command. It takes the player out and
    // lowers the count from 4 to 3, but leaves the death tick at -1, whereas the command below
    // sets it with the same hit points.
    peer->HandlePlayerStatus();
    EXPECT_EQ(peer->m_inGame, 0);
    EXPECT_EQ(peer->m_pWraith->m_deathTick, -1);
    EXPECT_EQ(gParticipantCount, 3);

    HumanPlayer* other = Peer(2, "Cy");
    other->m_pWraith->m_hitPoints = -3;
    Run(other, Command(other, PLAYER_QUIT_GAME));
    EXPECT_EQ(other->m_pWraith->m_deathTick, 100);
}

TEST_F(MissionEndTest, AMissionsWeaponStaysOnlyWhenItWasWonWithoutLeaving)
{
    struct Case {
        const char* what;
        int32_t outcome, quitIndicator;
        int32_t levelAfter;
    };
    // The granted weapon survives only with outcome 1 and a clear quit indicator. It then has
    // level 0, where -1 means not owned.
    const Case cases[] = {
        {"aborted", 0, 1, -1},
        {"lost", 0, 0, -1},
        {"won then left", 1, 1, -1},
        {"won", 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        human->m_inGame = 1;
        human->m_techLevels[5] = -1;
        human->m_techLevels[6] = 2;   // owned before: kept
        human->m_techGrantMask = 0;
        // The grant reports 1 only for a weapon that was not owned. Weapon 6 reports 0 and is not
        // marked as granted, so no leave takes it away.
        ASSERT_EQ(human->GrantMissionWeapon(5), 1);
        EXPECT_EQ(human->GrantMissionWeapon(6), 0);
        human->m_counters.m_missionOutcome = c.outcome;
        human->m_counters.m_quitIndicator = c.quitIndicator;
        Run(human, Command(human, PLAYER_QUIT_GAME));
        EXPECT_EQ(human->m_techLevels[5], c.levelAfter);
        EXPECT_EQ(human->m_techLevels[6], 2);
        // Taking the weapon back also clears its mark. A kept weapon leaves the mask at 1.
        EXPECT_EQ(human->m_techGrantMask, c.levelAfter == -1 ? 0u : 1u);
    }
    // Through the abort itself.
    human->m_inGame = 1;
    human->m_counters.m_missionOutcome = 0;
    human->m_counters.m_quitIndicator = 1;
    human->m_techLevels[5] = -1;
    human->m_techGrantMask = 0;
    human->GrantMissionWeapon(5);
    human->AbortMission();
    // AbortMission only queues the leave, and the grant is taken back when that command runs.
    RunDue(human);
    EXPECT_EQ(human->m_techLevels[5], -1);
}

TEST_F(MissionEndTest, TheLastMissionsPlayersAreKeptBySlot)
{
    // The fixture does not reset this global, so the old value is saved and restored by hand.
    uint16_t saved = gLastMissionPlayers;
    // One bit per slot: 0x8005 has bits 0, 2 and 15. Slots 16, 31 and -1 lie outside the sixteen
    // bits and must give 0, though masked to four bits they would land on the set bits 0 and 15.
    gLastMissionPlayers = 0x8005;
    const int in[] = {0, 2, 15};
    const int out[] = {1, 3, 14, 16, 31, -1};
    for (int s : in)
        EXPECT_NE(WasPlayerInLastMission(s), 0) << s;
    for (int s : out)
        EXPECT_EQ(WasPlayerInLastMission(s), 0) << s;
    gLastMissionPlayers = saved;
}

}  // namespace
