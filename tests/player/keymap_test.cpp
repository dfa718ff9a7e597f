// The key map: its file (whole, short, corrupted, missing, a failed save), the binding rule,
// the joystick layouts, the command and key-name tables against the host's keys, and the
// demo's file.
#include "player/keymap.h"

#include "content/keymapwriter.h"
#include "host/hostkeys.h"
#include "shell/profile.h"
#include "support/process.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<uint32_t> Actions() { return std::vector<uint32_t>(gKeyActions, gKeyActions + kScanCodes); }
std::vector<uint32_t> Buttons()
{
    return std::vector<uint32_t>(gJoystickButtons, gJoystickButtons + kJoystickButtonEntries);
}

// Runs in a fresh folder with a "fonts" folder, as the game's own folder has.
class KeyMapTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
        ASSERT_EQ(mkdir("fonts", 0755), 0);
        SetDefaultKeyMap();
    }
    void TearDown() override
    {
        SetDefaultKeyMap();
        EXPECT_EQ(chdir(m_oldDir), 0);
    }
    void WriteFile(const std::vector<uint8_t>& bytes)
    {
        FILE* f = fopen("fonts/keymap.cfg", "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        fclose(f);
    }
    std::vector<uint8_t> ReadFile(const char* path)
    {
        std::vector<uint8_t> bytes;
        if (FILE* f = fopen(path, "rb")) {
            int c;
            while ((c = fgetc(f)) != EOF)
                bytes.push_back(uint8_t(c));
            fclose(f);
        }
        return bytes;
    }
    // A map unlike the defaults: W and the cursor-up key both drive forward, F12 fires,
    // joystick command 3 on button 17.
    static kit::KeyMapWriter Custom()
    {
        kit::KeyMapWriter w;
        w.Bind(17, kActionMoveForward);
        w.Bind(200, kActionMoveForward);
        w.Bind(88, kActionFire1);
        w.SetButton(3, 17);
        return w;
    }

    TempDir m_dir;
    char m_oldDir[4096];
};

TEST_F(KeyMapTest, AFileWrittenBySaveReloadsToTheSameTables)
{
    BindKeyToAction(0xD2, kActionToggleTurretLock);
    gJoystickButtons[3] = 17;
    gJoystickButtons[31] = 2;
    gJoystickButtons[19] = 100;   // a captured button of a many-button stick
    std::vector<uint32_t> actions = Actions(), buttons = Buttons();
    ASSERT_EQ(SaveKeyMap(), 1);
    EXPECT_EQ(ReadFile("fonts/keymap.cfg").size(), kKeyMapFileSize);
    EXPECT_TRUE(ReadFile("fonts/keymap.tmp").empty());
    memset(gKeyActions, 0, sizeof gKeyActions);
    memset(gJoystickButtons, 0, sizeof gJoystickButtons);
    gKeyActions[255] = 9;   // code 255 is neither written nor read
    ASSERT_EQ(LoadKeyMap(), 1);
    actions[255] = 9;
    EXPECT_EQ(Actions(), actions);
    EXPECT_EQ(Buttons(), buttons);
}

TEST_F(KeyMapTest, AFileOfTheKeysOnlyGivesTheDefaultsAtStartAndKeepsTheJoystickMapLater)
{
    std::vector<uint8_t> bytes = Custom().Build();
    bytes.resize(1020);
    WriteFile(bytes);
    // Game start: the load fails, so the defaults replace everything.
    memset(gKeyActions, 0, sizeof gKeyActions);
    if (!LoadKeyMap())
        SetDefaultKeyMap();
    std::vector<uint32_t> defaults = Actions();
    EXPECT_EQ(gKeyActions[17], kActionMoveForward);
    EXPECT_EQ(gKeyActions[200], 0u);
    EXPECT_EQ(gKeyActions[1], kActionMenu);
    // Later, from the binding screen: the keys are replaced, the joystick map stays, and
    // the load says it failed. Both keys bound to one action by the file work.
    gJoystickButtons[3] = 9;
    std::vector<uint32_t> buttons = Buttons();
    EXPECT_EQ(LoadKeyMap(), 0);
    EXPECT_EQ(Buttons(), buttons);
    EXPECT_EQ(gKeyActions[17], kActionMoveForward);
    EXPECT_EQ(gKeyActions[200], kActionMoveForward);
    EXPECT_EQ(gKeyActions[88], kActionFire1);
    EXPECT_EQ(gKeyActions[1], 0u);
    EXPECT_NE(Actions(), defaults);
}

TEST_F(KeyMapTest, ShortAndCorruptedDataReplaceOnlyWholeEntriesAndBindNothingOutOfRange)
{
    std::vector<uint8_t> full = Custom().Build();
    struct Case {
        size_t size;
        int result;
        int actionsRead;   // whole action entries that replaced the old ones
        bool buttonsRead;  // whether the entry of joystick command 3 was among those read
    };
    const Case cases[] = {
        {0, 0, 0, false},      {3, 0, 0, false},    {4, 0, 1, false},      {803, 0, 200, false},
        {1019, 0, 254, false}, {1021, 0, 255, false}, {1147, 0, 255, true}, {1148, 1, 255, true},
    };
    for (const Case& c : cases) {
        SetDefaultKeyMap();
        std::vector<uint32_t> before = Actions(), buttonsBefore = Buttons();
        EXPECT_EQ(LoadKeyMapFromBuffer(full.data(), c.size), c.result) << c.size;
        std::vector<uint32_t> expected = before;
        kit::KeyMapWriter custom = Custom();
        std::vector<uint8_t> bytes = custom.Build();
        for (int i = 0; i < c.actionsRead; ++i)
            expected[size_t(i)] = uint32_t(bytes[size_t(i) * 4]);
        EXPECT_EQ(Actions(), expected) << c.size;
        EXPECT_EQ(Buttons()[3], c.buttonsRead ? 17u : buttonsBefore[3]) << c.size;
    }
    EXPECT_EQ(LoadKeyMapFromBuffer(nullptr, 1148), 0);

    // Values beyond the tables read as unbound.
    kit::KeyMapWriter odd;
    odd.Bind(2, 79);
    odd.Bind(3, 0xFFFFFFFFu);
    odd.Bind(4, kLastKeyAction);
    odd.SetButton(0, 128);
    odd.SetButton(1, 0x80000000u);
    odd.SetButton(2, 31);
    odd.SetButton(3, 32);    // a captured button above the layouts' 32 survives
    odd.SetButton(4, 127);
    odd.SetButton(5, 254);
    std::vector<uint8_t> oddBytes = odd.Build();
    ASSERT_EQ(LoadKeyMapFromBuffer(oddBytes.data(), oddBytes.size()), 1);
    EXPECT_EQ(gKeyActions[2], 0u);
    EXPECT_EQ(gKeyActions[3], 0u);
    EXPECT_EQ(gKeyActions[4], kLastKeyAction);
    EXPECT_EQ(gJoystickButtons[0], kNoJoystickButton);
    EXPECT_EQ(gJoystickButtons[1], kNoJoystickButton);
    EXPECT_EQ(gJoystickButtons[2], 31u);
    EXPECT_EQ(gJoystickButtons[3], 32u);
    EXPECT_EQ(gJoystickButtons[4], 127u);
    EXPECT_EQ(gJoystickButtons[5], kNoJoystickButton);
}

TEST_F(KeyMapTest, AMissingFileChangesNothing)
{
    BindKeyToAction(5, kActionSnapshot);
    std::vector<uint32_t> actions = Actions();
    EXPECT_EQ(LoadKeyMap(), 0);
    EXPECT_EQ(Actions(), actions);
}

TEST_F(KeyMapTest, AFailedSaveKeepsTheOldFile)
{
    ASSERT_EQ(SaveKeyMap(), 1);
    std::vector<uint8_t> old = ReadFile("fonts/keymap.cfg");
    BindKeyToAction(0x30, kActionMenu);
    // The temporary file cannot be made.
    ASSERT_EQ(mkdir("fonts/keymap.tmp", 0755), 0);
    EXPECT_EQ(SaveKeyMap(), 0);
    EXPECT_EQ(ReadFile("fonts/keymap.cfg"), old);
    ASSERT_EQ(rmdir("fonts/keymap.tmp"), 0);
    // No folder to write in at all.
    ASSERT_EQ(rename("fonts", "away"), 0);
    EXPECT_EQ(SaveKeyMap(), 0);
    ASSERT_EQ(rename("away", "fonts"), 0);
    EXPECT_EQ(SaveKeyMap(), 1);
    EXPECT_NE(ReadFile("fonts/keymap.cfg"), old);
}

TEST_F(KeyMapTest, BindingAnActionClearsItsOldKey)
{
    EXPECT_EQ(gKeyActions[17], kActionMoveForward);
    BindKeyToAction(200, kActionMoveForward);
    EXPECT_EQ(gKeyActions[17], 0u);
    EXPECT_EQ(gKeyActions[200], kActionMoveForward);
    // Binding over another action's key takes the key; that action is left without one.
    BindKeyToAction(200, kActionMoveBack);
    EXPECT_EQ(gKeyActions[31], 0u);
    EXPECT_EQ(gKeyActions[200], kActionMoveBack);
    for (uint32_t a : Actions())
        EXPECT_NE(a, kActionMoveForward);
    // Codes outside the table bind nothing.
    std::vector<uint32_t> actions = Actions();
    BindKeyToAction(256, kActionMenu);
    BindKeyToAction(-1, kActionMenu);
    EXPECT_EQ(Actions(), actions);
}

TEST_F(KeyMapTest, PageUpAndPageDownAreNamedAndWorkTheRadar)
{
    EXPECT_STREQ(gKeyNames[201], "PG UP");
    EXPECT_STREQ(gKeyNames[209], "PG DN");
    EXPECT_EQ(gKeyActions[201], kActionDecreaseRadar);
    EXPECT_EQ(gKeyActions[209], kActionIncreaseRadar);
}

TEST_F(KeyMapTest, TheDefaultsResetTheProfilesLayoutChoice)
{
    PlayerProfile profile;
    profile.inputLayout = 2;
    gProfile = &profile;
    SetDefaultKeyMap();
    gProfile = nullptr;
    EXPECT_EQ(profile.inputLayout, 0);
}

TEST_F(KeyMapTest, ALayoutGivesEachCommandItsLowestButton)
{
    const uint32_t N = kNoJoystickButton;
    struct Case {
        int32_t index;
        std::vector<uint32_t> first22;
    };
    // Layout 0 buttons 0..7, 9 give commands 0, 1, 4, 5, 3, 20, 6, 2, 19; layout 1 gives
    // 20, 4, 19, 6, 2, 3, 0, 1, 5.
    const std::vector<uint32_t> layout0 = {0, 1, 7, 4, 2, 3, 6, N, N, N, N, N, N, N, N, N, N, N, N, 9, 5, N};
    const std::vector<uint32_t> layout1 = {6, 7, 4, 5, 1, 9, 3, N, N, N, N, N, N, N, N, N, N, N, N, 2, 0, N};
    const Case cases[] = {{0, layout0}, {1, layout1}, {-1, layout0}, {3, layout0}, {99, layout0}};
    for (const Case& c : cases) {
        gJoystickButtons[25] = 4;
        SelectJoystickLayout(&c.index);
        std::vector<uint32_t> b = Buttons();
        EXPECT_EQ(std::vector<uint32_t>(b.begin(), b.begin() + 22), c.first22) << c.index;
        EXPECT_EQ(b[25], 4u) << c.index;   // beyond the commands nothing changes
    }
    SelectJoystickLayout(nullptr);
    EXPECT_EQ(Buttons()[2], 7u);
}

TEST_F(KeyMapTest, LayoutTwoRebuildsTheMapFromACopyOfItself)
{
    // Read as a layout, the map says: buttons 0 and 1 give command 5, button 2 command 0.
    for (uint32_t& b : gJoystickButtons)
        b = kNoJoystickButton;
    gJoystickButtons[0] = 5;
    gJoystickButtons[1] = 5;
    gJoystickButtons[2] = 0;
    int32_t own = 2;
    SelectJoystickLayout(&own);
    std::vector<uint32_t> expected(kJoystickButtonEntries, kNoJoystickButton);
    expected[0] = 2;   // command 0: button 2
    expected[5] = 0;   // command 5: button 0, the lower of the two
    EXPECT_EQ(Buttons(), expected);
}

TEST(KeyTablesTest, EveryActionButSeventyHasOneRowAndTheFirstFiftyFourAreShown)
{
    std::vector<int> rows(kLastKeyAction + 1, 0);
    for (int i = 0; i < kKeyCommandRows; ++i) {
        ASSERT_LE(gKeyCommands[i].id, kLastKeyAction) << i;
        ++rows[gKeyCommands[i].id];
        EXPECT_EQ(gKeyCommands[i].shown, i >= 1 && i <= 54 ? 1 : 0) << gKeyCommands[i].name;
    }
    for (uint32_t a = 0; a <= kLastKeyAction; ++a)
        EXPECT_EQ(rows[a], a == kActionSelectFlachette ? 0 : 1) << a;
    EXPECT_STREQ(gKeyCommands[55].name, "SELECT MORTAR");
    for (int i = 0; i < kJoystickCommandRows; ++i) {
        EXPECT_EQ(gJoystickCommands[i].id, i == 0 ? kNoJoystickCommand : uint32_t(i - 1)) << i;
        EXPECT_EQ(gJoystickCommands[i].shown, i == 0 ? 0 : 1) << i;
    }
}

TEST(KeyTablesTest, EveryHostKeyHasANameAndEveryNamedPcKeyIsMade)
{
    for (int code = 222; code < kScanCodes; ++code)
        EXPECT_STREQ(gKeyNames[code], "UNUSED") << code;
    size_t count = 0;
    const HostKey* keys = HostGetKeyTable(&count);
    std::set<int> made;
    for (size_t i = 0; i < count; ++i) {
        int code = HostKeyDeviceCode(keys[i]);
        EXPECT_TRUE(made.insert(code).second) << keys[i].name << " repeats code " << code;
        // The Pause key's code has no name of its own.
        if (code != 0xC5) {
            EXPECT_STRNE(gKeyNames[code], "UNUSED") << keys[i].name;
        }
    }
    // Named keys of other machines' keyboards (PC-98, AX, J-3100), which no PC key makes.
    const std::set<int> notOnAPc = {144, 145, 146, 147, 150, 151};
    for (int code = 1; code < kScanCodes; ++code)
        if (strcmp(gKeyNames[code], "UNUSED") != 0 && !notOnAPc.count(code)) {
            EXPECT_TRUE(made.count(code)) << gKeyNames[code] << " (" << code << ") is made by no key";
        }
}

TEST(DemoKeyMapTest, TheDemosFileLoadsToExactlyTheDefaults)
{
    SetDefaultKeyMap();
    std::vector<uint32_t> actions = Actions(), buttons = Buttons();
    memset(gKeyActions, 0, sizeof gKeyActions);
    memset(gJoystickButtons, 0, sizeof gJoystickButtons);
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(TESSAROK_DEMO_DIR), 0);
    int loaded = LoadKeyMap();
    ASSERT_EQ(chdir(old), 0);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(Actions(), actions);
    EXPECT_EQ(Buttons(), buttons);
}

}  // namespace
