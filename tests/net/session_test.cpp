// Session state and player slots: slots by network id, a game without network, tearing a
// session down, the chosen level's game type, the computer sides in large games and the
// network screens' text entries.
#include "mission/carry.h"
#include "net/session.h"

#include "content/kitfile.h"
#include "host/hostnet.h"
#include "mission/level.h"
#include "net/mpscreen.h"
#include "shell/msgbox.h"
#include "shell/shell.h"
#include "support/process.h"
#include "ui/textentry.h"
#include "world/sides/humanplayer.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// A text entry as the network screens make them.
struct Entry : TextEntry {
    // The base constructor receives addresses and runs before an Entry has members of its own, so
    // these values are static: their storage lasts for the whole program and the pointers stay
    // good however long the base holds them.
    static constexpr int kFont = 0;
    static constexpr int32_t kZero = 0, kWidth = 120, kHeight = 14;
    Entry() : TextEntry(-1, &kFont, "", &kZero, &kZero, &kWidth, &kHeight) {}
};

// The session code under test keeps its state in globals, so the fixture sets them to a known
// start before a test and resets most of them again afterwards. A test that changes a global not
// listed here has to put it back itself.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because the tests reach the slots through gPlayers, which Human() indexes
        // without a check for null.
        CreatePlayers();
        gSessionState = kSessionNone;
        gIsMultiplayer = 0;
        gIsHost = 1;
        gLocalPlayer = gHostPlayer = nullptr;
        gLevelName[0] = '\0';
        CopyName("Unset player name");
    }
    void TearDown() override
    {
        DeletePlayers();
        gSessionState = kSessionNone;
        gIsMultiplayer = 0;
        gIsHost = 1;
        gHostPlayer = nullptr;
        gLevelName[0] = '\0';
        gLevelAvailable = 0;
        gRacetrackLevel = 0;
        gDirectPlay = nullptr;
        // A test may point this at a screen on its own stack, which is already destroyed when
        // TearDown runs, so the pointer must not outlast it.
        gMultiplayerScreen = nullptr;
        CopyName("Unset player name");
    }
    // snprintf cuts a long name to the buffer and still ends it with a zero; passing the name
    // through "%s" keeps a percent sign in it from being read as a format.
    static void CopyName(const char* name) { snprintf(gPlayerName, sizeof gPlayerName, "%s", name); }
    // The cast is unchecked, so pass just slots that hold a HumanPlayer: the tests use 0 to 7, as
    // slot 8 is a computer side.
    static HumanPlayer* Human(int slot) { return static_cast<HumanPlayer*>(gPlayers[slot]); }
};

TEST_F(SessionTest, SlotsByNetworkId)
{
    Human(0)->SetIdentity(0x101, "host", nullptr);
    Human(2)->SetIdentity(0x301, "two", nullptr);
    Human(5)->SetIdentity(0x301, "same id later", nullptr);
    EXPECT_EQ(FindPlayerByDpid(0x101), 0);
    EXPECT_EQ(FindPlayerByDpid(0x301), 2);   // the first slot with the id
    EXPECT_EQ(FindPlayerByDpid(0x999), -1);
    // Empty slots carry -1: the first of them answers.
    EXPECT_EQ(FindPlayerByDpid(-1), 1);

    EXPECT_EQ(GetPlayerDpid(2), 0x301);
    EXPECT_EQ(GetPlayerDpid(1), -1);          // a free slot
    EXPECT_EQ(GetPlayerDpid(8), 0);           // a computer side has no machine
    EXPECT_EQ(GetPlayerDpid(10), -1);
    EXPECT_EQ(GetPlayerDpid(-1), -1);
    delete gPlayers[3];
    // Without the null, the two lookups below and DeletePlayers in TearDown could meet a dangling
    // pointer.
    gPlayers[3] = nullptr;
    EXPECT_EQ(GetPlayerDpid(3), -1);          // no player in the slot
    EXPECT_EQ(FindPlayerByDpid(-1), 1);
}

TEST_F(SessionTest, ALocalGameTakesSlotZeroAndGivesItBack)
{
    // The name is what slot 0 should take over; the level name, slot count and id that follow are
    // stale values, there to show that BeginLocalSession replaces them.
    CopyName("Pilot");
    snprintf(gLevelName, sizeof gLevelName, "old.lfl");
    gSlotCount = 3;
    gLocalDpid = 77;
    BeginLocalSession();
    EXPECT_EQ(gSessionState, kSessionLocal);
    EXPECT_EQ(gIsMultiplayer, 0);
    EXPECT_EQ(gIsHost, 1);
    EXPECT_EQ(gLocalDpid, -1);
    EXPECT_EQ(gSlotCount, 8);
    EXPECT_STREQ(gLevelName, "");
    ASSERT_EQ(gLocalPlayer, gPlayers[0]);
    EXPECT_EQ(gHostPlayer, gLocalPlayer);
    EXPECT_STREQ(Human(0)->m_name, "Pilot");
    EXPECT_EQ(Human(0)->m_inGame, 1);
    // A taken slot in a local game carries the same -1 as a free one, so m_inGame is what tells
    // the two apart.
    EXPECT_EQ(Human(0)->m_networkId, -1);

    EndLocalSession();
    EXPECT_EQ(gSessionState, kSessionNone);
    EXPECT_EQ(gLocalPlayer, nullptr);
    EXPECT_EQ(Human(0)->m_inGame, 0);
    EXPECT_EQ(Human(0)->m_networkId, -1);
    // Slot 0 now answers for -1, where SlotsByNetworkId got 1 because its slot 0 held a real id.
    EXPECT_EQ(FindPlayerByDpid(-1), 0);
}

TEST_F(SessionTest, TearingDownFreesAndOpensEverySlot)
{
    for (int s = 0; s < 8; ++s) {
        // The ids run from 0x101 for slot 0 to 0x801 for slot 7. The flags set next are the
        // opposite of what a freed slot should show, so a slot that was skipped fails the checks
        // below.
        Human(s)->SetIdentity(0x100 * (s + 1) + 1, "p", "line");
        Human(s)->m_open = 0;
        Human(s)->m_ready = 1;
        Human(s)->m_active = 1;
    }
    gIsHost = 1;
    gLocalPlayer = gHostPlayer = gPlayers[0];
    gIsMultiplayer = 1;

    // A live session object goes to release with the session.
    gDirectPlay = HostNetCreate(kHostNetTcpIpProvider);
    ASSERT_NE(gDirectPlay, nullptr);
    gSessionOpen = 1;
    // Matches the id given to slot 0, which is both the local and the host player here.
    gLocalDpid = 0x101;
    DestroySession();
    EXPECT_EQ(gDirectPlay, nullptr);
    EXPECT_EQ(gSessionOpen, 0);
    EXPECT_EQ(gLocalDpid, -1);
    EXPECT_EQ(gSessionState, kSessionClosed);
    EXPECT_EQ(gLocalPlayer, nullptr);
    EXPECT_EQ(gHostPlayer, nullptr);
    EXPECT_EQ(gIsHost, 0);
    EXPECT_STREQ(gLastShellMessageText, "Session closed");
    for (int s = 0; s < 8; ++s) {
        EXPECT_EQ(Human(s)->m_inGame, 0) << s;
        EXPECT_EQ(Human(s)->m_networkId, -1) << s;
        EXPECT_EQ(Human(s)->m_open, 1) << s;
        EXPECT_EQ(Human(s)->m_ready, 0) << s;
        EXPECT_STREQ(Human(s)->m_description, "") << s;
    }
}

TEST_F(SessionTest, SlotsOutOfUseBeforeASessionOpens)
{
    Human(1)->SetIdentity(0x201, "in game", nullptr);
    Human(1)->m_active = 1;
    Human(1)->m_sharedGuidCounter = 40;
    Human(4)->m_networkId = 0x501;   // an id left without the slot being taken
    Human(6)->m_open = 0;
    // Nonzero times in two different slots show that both tables are cleared, not just left at
    // zero.
    gSlotTakenTime[3] = 123;
    gLastHeardTime[7] = 456;
    gTechCredits = gTechCreditsLeft = 1200;
    snprintf(gLevelName, sizeof gLevelName, "x");
    gIsHost = 1;
    ResetSessionSlots();
    EXPECT_EQ(gSessionState, kSessionClosed);
    EXPECT_EQ(Human(1)->m_active, 0);
    EXPECT_EQ(Human(1)->m_sharedGuidCounter, kFirstSharedCounter);
    EXPECT_EQ(Human(1)->m_inGame, 0);
    EXPECT_EQ(Human(1)->m_networkId, -1);
    EXPECT_EQ(Human(4)->m_networkId, -1);
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ(Human(s)->m_open, 1) << s;
    EXPECT_EQ(gSlotTakenTime[3], 0u);
    EXPECT_EQ(gLastHeardTime[7], 0u);
    // Slot 0 is named as the host's seat even though this machine is not the host yet;
    // DestroySession, by contrast, leaves the pointer null.
    EXPECT_EQ(gHostPlayer, gPlayers[0]);
    EXPECT_EQ(gIsHost, 0);
    EXPECT_EQ(gTechCredits, 0);
    EXPECT_EQ(gTechCreditsLeft, 0);
    EXPECT_STREQ(gLevelName, "");
}

TEST_F(SessionTest, TheLevelsGameTypeComesFromItsFileInGrids)
{
    TempDir dir;
    char old[512];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_TRUE(kit::WriteTextFile(dir.File("grids/arena.lfl"), "SLK_FILE: arena.slk\nDEATHMATCH MULTIPLAYER\n"));
    // RACETRACK stands alone here, without MULTIPLAYER, and a host is still expected to find the
    // level available.
    ASSERT_TRUE(kit::WriteTextFile(dir.File("grids/loop.lfl"), "RACETRACK\n"));
    ASSERT_TRUE(kit::WriteTextFile(dir.File("grids/coop.lfl"), "MULTIPLAYER\n"));
    ASSERT_TRUE(kit::WriteTextFile(dir.File("grids/solo.lfl"), "QUICKSTART CAMPAIGN\n"));
    // UpdateLevelFileType is given no directory, so the grids folder is found from the working
    // directory.
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);

    struct Case {
        const char* name;
        int multiplayer, host;
        // The answer held before the call, which tells a value that was kept from one that was
        // written: "solo" starts at 1 and ends at 0 on a host but stays 1 on a client.
        int availableBefore;
        int racetrack, available;
    };
    const Case cases[] = {
        {"arena", 1, 1, 0, 0, 1},
        {"arena.lfl", 1, 1, 0, 0, 1},   // with and without the extension: the same file
        {"ARENA.LFL", 1, 1, 0, 0, 1},
        {"loop", 1, 1, 0, 1, 1},
        {"loop.whatever", 1, 1, 0, 1, 1},
        {"coop", 1, 1, 0, 0, 1},
        {"solo", 1, 1, 1, 0, 0},         // no multiplayer keyword: the old answer goes
        {"missing", 1, 1, 1, 0, 0},
        {"", 1, 1, 1, 0, 0},
        {"solo", 1, 0, 1, 0, 1},         // a client keeps what its settings said
        {"loop", 1, 0, 0, 1, 0},
        {"loop", 0, 1, 1, 0, 1},         // outside a network game only the flag clears
        {"..\\..\\grids\\loop", 1, 1, 0, 1, 1},   // a peer's path: only its last part
    };
    for (const Case& c : cases) {
        snprintf(gLevelName, sizeof gLevelName, "%s", c.name);
        gIsMultiplayer = c.multiplayer;
        gIsHost = c.host;
        gLevelAvailable = c.availableBefore;
        // Set again for each case, so an expected 0 proves that the call cleared it.
        gRacetrackLevel = 1;
        UpdateLevelFileType();
        EXPECT_EQ(gRacetrackLevel, c.racetrack) << c.name << " mp " << c.multiplayer << " host " << c.host;
        EXPECT_EQ(gLevelAvailable, c.available) << c.name << " mp " << c.multiplayer << " host " << c.host;
    }
    // The working directory belongs to the whole process, so later tests would otherwise run from
    // the temporary one.
    ASSERT_EQ(chdir(old), 0);
}

TEST_F(SessionTest, ComputerSidesStayOutOfGamesOfFiveHumans)
{
    // 4 and 5 lie on either side of the limit and 8 fills the human slots: the sides stay in play
    // at 4 and are taken out at 5 and 8.
    for (int humans : {4, 5, 8}) {
        for (int s = 0; s < 8; ++s)
            Human(s)->m_inGame = s < humans;
        // Both flags are raised again each round; otherwise the zeros left by 5 humans would let
        // the round with 8 pass without any work done.
        gImperiumInPlay = 1;
        gRebelsInPlay = 1;
        LimitComputerSides();
        int expected = humans >= 5 ? 0 : 1;
        EXPECT_EQ(gImperiumInPlay, expected) << humans;
        EXPECT_EQ(gRebelsInPlay, expected) << humans;
    }
    // TearDown does not touch these two flags.
    gImperiumInPlay = gRebelsInPlay = 0;
}

TEST_F(SessionTest, TextEntriesCutAtTheCaretAndFitTheirBuffers)
{
    Entry entry;
    auto enter = [&](const std::string& text) { snprintf(entry.m_text, sizeof entry.m_text, "%s", text.c_str()); };

    // Forty letters and a caret come out as 31 letters, which leaves room for the terminating
    // zero.
    enter(std::string(40, 'n') + "_");
    EXPECT_EQ(OnPlayerNameEntered(&entry, 0, 0), 1);
    EXPECT_EQ(std::string(gPlayerName), std::string(31, 'n'));
    // The cut is at the first underscore, not the last, so a typed underscore ends the name as the
    // caret does.
    enter("Ace_of_spades_");
    OnPlayerNameEntered(&entry, 0, 0);
    EXPECT_STREQ(gPlayerName, "Ace");
    enter("no caret");
    OnPlayerNameEntered(&entry, 0, 0);
    EXPECT_STREQ(gPlayerName, "no caret");

    enter("Friday game_");
    EXPECT_EQ(OnGameNameEntered(&entry, 0, 0), 1);
    EXPECT_STREQ(gGameName, "Friday game");
    enter(std::string(100, 'g') + "_");
    OnGameNameEntered(&entry, 0, 0);
    EXPECT_EQ(std::string(gGameName), std::string(31, 'g'));

    enter("Secret_");
    EXPECT_EQ(OnPasswordEntered(&entry, 0, 0), 1);
    EXPECT_STREQ(gSessionPassword, "Secret");
    // A caret alone is an empty entry, and it must clear the "Secret" stored just before.
    enter("_");
    OnPasswordEntered(&entry, 0, 0);
    EXPECT_STREQ(gSessionPassword, "");
}

TEST_F(SessionTest, TheSlotCountIsKeptBetweenTwoAndEight)
{
    MultiplayerScreen screen;
    struct Case {
        const char* text;
        int count;
    };
    // Values below 2 rise to 2 and those above 8 fall to 8. Text without digits counts as 2, and
    // the twenty nines, too large even for 64 bits, must end at 8 instead of wrapping.
    const Case cases[] = {{"0_", 2}, {"1_", 2}, {"2_", 2}, {"5_", 5}, {"8_", 8}, {"9_", 8},
                          {"_", 2},  {"", 2},   {"99999999999999999999_", 8}};
    for (bool withScreen : {false, true}) {
        gMultiplayerScreen = withScreen ? &screen : nullptr;
        for (const Case& c : cases) {
            Entry entry;
            snprintf(entry.m_text, sizeof entry.m_text, "%s", c.text);
            // Zeroed for each case, so the round without a screen can show that the screen's copy
            // was left alone while gSlotCount still changed.
            screen.m_slotCount = 0;
            EXPECT_EQ(OnSlotCountEntered(&entry, 0, 0), 1);
            EXPECT_EQ(gSlotCount, c.count) << c.text;
            EXPECT_EQ(screen.m_slotCount, withScreen ? c.count : 0) << c.text;
        }
    }
    // A setting's entry goes to the screen's row: the time limit typed in minutes.
    auto* setting = new Entry;
    snprintf(setting->m_text, sizeof setting->m_text, "10_");
    screen.m_pSettingEntries[3] = setting;
    gMultiplayerScreen = &screen;
    gCarriedLevelSettings[14] = 0;
    EXPECT_EQ(OnGameSettingEntered(setting, 0, 3), 1);
    // Row 3 is stored at index 14 in seconds: 10 minutes times 60 is 600.
    EXPECT_EQ(gCarriedLevelSettings[14], 600);
    gMultiplayerScreen = nullptr;
    gCarriedLevelSettings[14] = 0;
    // With no screen set the handler still returns 1 but stores nothing, so the 0 written above
    // remains.
    EXPECT_EQ(OnGameSettingEntered(setting, 0, 3), 1);
    EXPECT_EQ(gCarriedLevelSettings[14], 0);
}

}  // namespace
