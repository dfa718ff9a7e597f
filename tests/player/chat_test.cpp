// The chat line: typing by scan code into the message log's last line (the length limit,
// Backspace stopping at the prefix, Shift, keys that type nothing, Esc), the name prefix's
// bound, and each hidden command's effect and message in single player.
#include "player/chat.h"

#include "host/hostinput.h"
#include "host/hostkeys.h"
#include "mission/level.h"
#include "platform/textutil.h"
#include "player/cockpitgun.h"
#include "player/hudmenu.h"
#include "player/msglog.h"
#include "shell/callbacks.h"
#include "world/sides/missionend.h"
#include "wraithworld.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Codes are the ones passed in a record's first field; Space, 57, appears only as a literal in
// Type().
constexpr uint32_t kEsc = 1, kBackspace = 14, kEnter = 28, kSlash = 53;

// The scan code of each letter A-Z.
constexpr uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// One key event for Press(). The defaults make {35} a plain press of H, {35, true} the same with
// Shift held, and {35, false, true} its release.
struct Key {
    uint32_t scan;
    bool shift = false;
    bool release = false;
};

// Every typed key goes through ChatKeyHandler, the log is read back with LastLogLine() and Log(),
// and the HUD texts with Posted().
class ChatTest : public WraithWorld {
protected:
    // The values set here are the ones the expected results count from: money of 1000 becomes 1100
    // and then 6100, and difficulty 1 leaves one step up and one down.
    void SetUp() override
    {
        WraithWorld::SetUp();
        InitMessageLog();
        // With ": " added, this name gives the eight-character prefix "Tester: " that the expected
        // lines begin with.
        CopyString(m_human->m_name, "Tester", sizeof m_human->m_name);
        gIgnoreArmour = 0;
        gDifficulty = 1;
        gLevelRain = gLevelSnow = 0;
        gCockpitGunsHidden = 0;
        gWeaponCycleCount = 11;
        m_human->m_money = 1000;
        // The input record carries no Shift state, so the tests hold the real key down and need
        // its device code. If the lookup fails, the assertion ends SetUp and the test body does
        // not run.
        const HostKey* shift = HostFindKeyByName("LSHIFT");
        ASSERT_NE(shift, nullptr);
        m_shiftCode = HostKeyDeviceCode(*shift);
    }
    // These globals outlive the fixture, so they are put back before the base class tears down;
    // otherwise a command's effect would leak into the next test.
    void TearDown() override
    {
        HostSetKeyDown(m_shiftCode, false);
        FreeMessageLog();
        gIgnoreArmour = 0;
        gDifficulty = 1;
        gLevelRain = gLevelSnow = 0;
        gCockpitGunsHidden = 0;
        gWeaponCycleCount = 11;
        WraithWorld::TearDown();
    }
    // Shift is down only while the handler runs, so one shifted key cannot affect the next. A
    // release is a record without HOST_INPUT_PRESSED.
    void Press(const Key& k)
    {
        HostSetKeyDown(m_shiftCode, k.shift);
        ChatKeyHandler(HostInputRecord{k.scan, k.release ? 0u : HOST_INPUT_PRESSED, 0, 0});
        HostSetKeyDown(m_shiftCode, false);
    }
    // Letters index the scan table: 'h' is entry 7, code 35. Capitals add Shift, though the log
    // shows capitals either way. Characters other than letters and the space are dropped silently,
    // so digits and punctuation need Press().
    void Type(const std::string& text)
    {
        for (char c : text) {
            if (c >= 'a' && c <= 'z')
                Press({kLetterScan[c - 'a']});
            else if (c >= 'A' && c <= 'Z')
                Press({kLetterScan[c - 'A'], true});
            else if (c == ' ')
                Press({57});
        }
    }
    // A line typed and sent with Enter.
    void Say(const std::string& text)
    {
        // StartChatLine() must come first: it writes the name prefix and opens the line that the
        // keys are typed into.
        StartChatLine();
        Type(text);
        Press({kEnter});
    }
    // An empty log gives an empty string, as the index would otherwise be -1.
    static std::string LastLogLine() { return gMessageLogCount ? gMessageLogLines[gMessageLogCount - 1] : ""; }
    static std::vector<std::string> Log()
    {
        // The lines are copied, so a result taken earlier can be compared after the log has
        // changed.
        std::vector<std::string> lines;
        for (int i = 0; i < gMessageLogCount; ++i)
            lines.push_back(gMessageLogLines[i]);
        return lines;
    }
    // The texts posted on HUD line 1 since the messages were last reset, oldest first.
    static std::vector<std::string> Posted()
    {
        std::vector<std::string> out;
        // The queue is a ring: counting starts at the head and wraps at kHudMessageSlots, so with
        // the head in the last slot the second text is read from slot 0.
        for (int i = 0; i < gHudMessages->m_count[1]; ++i)
            out.push_back(gHudMessages->m_queued[1][(gHudMessages->m_head[1] + i) % kHudMessageSlots]);
        return out;
    }
    static void ClearPosted() { gHudMessages->Reset(); }

    // Zero until SetUp finds the key, so TearDown has a defined value even when the lookup fails.
    uint8_t m_shiftCode = 0;
};

TEST_F(ChatTest, KeysTypeIntoTheLastLogLineWithinItsLimits)
{
    struct Case {
        const char* what;
        std::vector<Key> keys;
        std::string line;   // the log's last line after the keys
    };
    // Forty presses against a limit of 39 characters: the prefix takes 8, so 31 letters fit and
    // the last nine are ignored.
    const std::vector<Key> forty(40, Key{kLetterScan[0]});
    const Case cases[] = {
        {"letters in capitals", {{35}, {18}, {38}, {38}, {24}}, "Tester: HELLO"},
        {"39 characters and no more", forty, "Tester: " + std::string(31, 'A')},
        {"Backspace stops at the prefix", {{35}, {kBackspace}, {kBackspace}, {kBackspace}}, "Tester: "},
        {"Shift with '/' gives '?'", {{kSlash, true}, {kSlash}}, "Tester: ?/"},
        {"Shift on the digit row", {{2, true}, {11, true}, {12, true}, {13, true}, {2}}, "Tester: !)_+1"},
        {"the keypad", {{71}, {74}, {78}, {82}, {83}, {181}}, "Tester: 7-+0./"},
        {"keys that type nothing", {{59}, {200}, {203}, {224}, {255}, {999}, {58}}, "Tester: "},
        {"releases do nothing", {{35, false, true}, {kEsc, false, true}, {kEnter, false, true}}, "Tester: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty log, so its last line can only come from its own keys.
        InitMessageLog();
        StartChatLine();
        ASSERT_EQ(gChatActive, 1);
        for (const Key& k : c.keys)
            Press(k);
        // No key in the table may close the line; this is also what shows that releasing Esc or
        // Enter does nothing.
        EXPECT_EQ(gChatActive, 1);
        EXPECT_EQ(LastLogLine(), c.line);
        // The chat buffer is read by its own length, so this fails if the length and the text
        // drift apart, or if the buffer differs from the log.
        EXPECT_EQ(std::string(gChatLine, size_t(gChatLength)), c.line);
        EXPECT_LE(gChatLength, kChatLineSize - 1);
        Press({kEsc});
    }
}

TEST_F(ChatTest, EscLeavesTheLogAsItWasAndEnterKeepsTheLine)
{
    AddMessageLogLine("%s", "first");
    AddMessageLogLine("%s", "second");
    RestartMessageLogTimer();
    // Taken before StartChatLine(), which adds a line of its own that Esc has to remove again.
    const std::vector<std::string> before = Log();
    StartChatLine();
    Type("draft");
    EXPECT_EQ(LastLogLine(), "Tester: DRAFT");
    Press({kEsc});
    EXPECT_EQ(gChatActive, 0);
    EXPECT_EQ(Log(), before);
    Say("hello");
    EXPECT_EQ(gChatActive, 0);
    EXPECT_EQ(gChatLength, 0);
    EXPECT_EQ(Log(), (std::vector<std::string>{"first", "second", "Tester: HELLO"}));
    EXPECT_NE(gMessageLogTimer, -1);   // an ordinary line now: the log scrolls again
}

TEST_F(ChatTest, TheNamePrefixIsBoundedAndALineWithoutOneIsNoCommand)
{
    // With no terminator in the whole array, the copy has to stop by count, at kChatNameMax.
    memset(m_human->m_name, 'N', sizeof m_human->m_name);   // not terminated
    StartChatLine();
    EXPECT_EQ(gChatPrefixLength, kChatNameMax + 2);
    EXPECT_EQ(std::string(gChatLine), std::string(kChatNameMax, 'N') + ": ");
    Press({kEsc});
    // RunChatCommand() takes the whole line, prefix included, so even a real command word alone is
    // refused, as are an empty line and null.
    EXPECT_EQ(RunChatCommand("kaboom"), 0);
    EXPECT_EQ(RunChatCommand(""), 0);
    EXPECT_EQ(RunChatCommand(nullptr), 0);
    // A name with its own colon: the prefix's length decides where the text starts.
    CopyString(m_human->m_name, "a: b", sizeof m_human->m_name);
    // The prefix is now "a: b: ". Splitting at the first colon would leave "b: knock knock", which
    // matches no command, and nothing would be posted.
    StartChatLine();
    Type("knock knock");
    Press({kEnter});
    EXPECT_EQ(Posted(), (std::vector<std::string>{"boo ha ha ha"}));
}

TEST_F(ChatTest, EachCommandHasItsEffectAndMessageInSinglePlayer)
{
    struct Case {
        ChatCommand command;
        std::vector<std::string> posted;
        std::function<bool()> effect;
    };
    // The order matters, because effects carry over from case to case. The money commands add 100
    // and then 5000, clear sky follows rain and snow, and the last case finds armour and ammo
    // flags already on and must leave them at 1, not flip them.
    const Case cases[] = {
        {kChatTaunt, {"boo ha ha ha"}, [] { return true; }},
        {kChatDamageBoost, {"iron fist!"}, [] { return gIgnoreArmour == 1; }},
        {kChatOneHitPoint, {"boo ha ha ha"}, [this] { return m_wraith->m_hitPoints == 1; }},
        {kChatUnlimitedAmmo, {"bottomless!"}, [] { return gUnlimitedAmmo == 1; }},
        {kChatMoney, {"cheap foo!"}, [this] { return m_human->m_money == 1100; }},
        {kChatMoreMoney, {"hella cheap foo!"}, [this] { return m_human->m_money == 6100; }},
        {kChatSilentLaser, {}, [] { return gSoundMan && gSoundMan->SoundGain(0) == 0.000001f && gSoundMan->SoundGain(1) == 1.0f; }},
        {kChatHeavyRain, {}, [] { return gLevelRain == 2; }},
        {kChatLightRain, {}, [] { return gLevelRain == 1; }},
        {kChatSnow, {}, [] { return gLevelSnow == 1; }},
        {kChatClearSky, {}, [] { return gLevelRain == 0 && gLevelSnow == 0; }},
        {kChatAllWeapons, {}, [] { return gWeaponCycleCount == 21; }},
        {kChatNoHands, {"Look, no hands!"}, [] { return gCockpitGunsHidden == 1; }},
        {kChatAllCheats, {"big daddy's on it"}, [] { return gGodModeLevel == 1 && gIgnoreArmour == 1 && gUnlimitedAmmo == 1; }},
    };
    ASSERT_NE(gSoundMan, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(kChatCommandWords[c.command]);
        // Cleared for each case, so an empty expected list really means that this command posted
        // nothing.
        ClearPosted();
        InitMessageLog();
        Say(kChatCommandWords[c.command]);
        EXPECT_EQ(Posted(), c.posted);
        EXPECT_TRUE(c.effect());
        // The line stays in the log as typed, in capitals.
        std::string upper = kChatCommandWords[c.command];
        // The cast keeps a negative char from reaching toupper, where it would be undefined.
        for (char& ch : upper)
            ch = char(toupper(uint8_t(ch)));
        EXPECT_EQ(LastLogLine(), "Tester: " + upper);
    }
    // Flags switched off again post nothing.
    ClearPosted();
    // The table above left all three flags at 1, so saying the words once more switches them off.
    Say("iron fist");
    Say("bottomless");
    Say("no hands");
    EXPECT_EQ(gIgnoreArmour, 0);
    EXPECT_EQ(gUnlimitedAmmo, 0);
    EXPECT_EQ(gCockpitGunsHidden, 0);
    // The gun command posts the same text in both directions, so its message is the only one left.
    EXPECT_EQ(Posted(), (std::vector<std::string>{"Look, no hands!"}));
    // A line that is no command changes nothing and posts nothing.
    ClearPosted();
    Say("hello there");
    EXPECT_TRUE(Posted().empty());
}

TEST_F(ChatTest, GodModeCyclesThroughItsThreeLevelsAndDifficultyStaysWithinItsRange)
{
    // The cycle runs 0, 1, 2 and back to 0. The step to 0 posts nothing, and the fourth entry
    // shows that the cycle starts over.
    const std::vector<std::pair<int32_t, std::vector<std::string>>> god = {
        {1, {"You the daddy!"}}, {2, {"I can dig it baby!"}}, {0, {}}, {1, {"You the daddy!"}}};
    for (const auto& [level, posted] : god) {
        ClearPosted();
        Say("big daddy");
        EXPECT_EQ(gGodModeLevel, level);
        EXPECT_EQ(Posted(), posted);
    }
    // From 1 the steps give 2, 2, 1, 0, 0. A step past either end leaves the value alone but still
    // posts the current difficulty.
    const std::vector<std::pair<const char*, std::pair<int32_t, const char*>>> difficulty = {
        {"harder", {2, "Difficulty = HARD"}}, {"harder", {2, "Difficulty = HARD"}},
        {"softer", {1, "Difficulty = NORM"}}, {"softer", {0, "Difficulty = EASY"}},
        {"softer", {0, "Difficulty = EASY"}},
    };
    for (const auto& [word, result] : difficulty) {
        ClearPosted();
        Say(word);
        EXPECT_EQ(gDifficulty, result.first) << word;
        EXPECT_EQ(Posted(), (std::vector<std::string>{result.second})) << word;
    }
}

TEST_F(ChatTest, TheNukeWithoutAWraithAndTheInstantWin)
{
    // A dead Wraith sets off nothing, and says nothing; god mode ends all the same. (The
    // nuke's blasts have the explosion tests.)
    gGodModeLevel = 2;
    m_wraith->m_hitPoints = 0;
    Say("kaboom");
    // The level was set to 2 above, so 0 can only come from the command, which clears it even with
    // no living Wraith.
    EXPECT_EQ(gGodModeLevel, 0);
    EXPECT_TRUE(Posted().empty());
    // The hit points must stay at 0; a command that wrote 1 here would bring a dead Wraith back.
    Say("glass jaw");
    EXPECT_EQ(m_wraith->m_hitPoints, 0);
    // Alive again, so the instant win is tried with a living Wraith.
    m_wraith->m_hitPoints = 500;
    // The instant win ends the mission as a success after ten ticks.
    ClearPosted();
    Say("easy street");
    EXPECT_EQ(Posted(), (std::vector<std::string>{"Mission succeeded!"}));   // the mission end's own
    EXPECT_EQ(m_human->m_endTick, gGameTick + 10);
    EXPECT_EQ(m_human->m_counters.m_missionOutcome, 1);
}

TEST_F(ChatTest, NoLineIsACommandInANetworkGame)
{
    gIsMultiplayer = 1;
    // Refused both when called directly and when typed; the typed line still stays in the log as
    // ordinary chat.
    EXPECT_EQ(RunChatCommand("Tester: kaboom"), 0);
    Say("big daddy");
    EXPECT_EQ(gGodModeLevel, 0);
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(LastLogLine(), "Tester: BIG DADDY");
}

TEST_F(ChatTest, EveryWordCanBeTypedAfterTheLongestPrefixAndNoneHidesAnother)
{
    for (int i = 0; i < kChatCommandCount; ++i) {
        const std::string w = kChatCommandWords[i];
        // The upper bound matters for space: the longest prefix, kChatNameMax + 2, and a word of
        // 12 must fit in one chat line.
        EXPECT_GE(w.size(), 4u) << w;
        EXPECT_LE(w.size(), 12u) << w;
        // Type() can send only letters and spaces, so a word with another character would lose it
        // on the way.
        EXPECT_EQ(w.find_first_not_of("abcdefghijklmnopqrstuvwxyz "), std::string::npos) << w;
        for (int j = 0; j < i; ++j)
            EXPECT_NE(w, kChatCommandWords[j]);
    }
    // The longest name, then the longest word: still whole, and still the command.
    memset(m_human->m_name, 'N', sizeof m_human->m_name);
    ClearPosted();
    // At 12 characters this word is as long as the bound allows; if the line cut even one letter,
    // it would no longer match and nothing would be posted.
    Say("small change");
    EXPECT_EQ(LastLogLine(), std::string(kChatNameMax, 'N') + ": SMALL CHANGE");
    EXPECT_EQ(Posted(), (std::vector<std::string>{"cheap foo!"}));
}

}  // namespace
