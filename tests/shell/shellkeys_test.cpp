// The front end's key ring and hidden commands, on the virtual clock: the 3-second window
// from the ring's clearing, codes inside longer words, the order of the codes, the toggles
// firing again at the next key, Escape, the commands that need their screen, the model
// letter, the level folder, the palette fade, the hidden entry's text and the shell
// screenshots numbered after those already in "scrshts".
#include "shell/shellkeys.h"

#include "content/kitfile.h"
#include "host/hostdisplay.h"
#include "host/hosttime.h"
#include "mission/carry.h"
#include "mission/level.h"
#include "platform/textutil.h"
#include "render/palette.h"
#include "player/hudmenu.h"
#include "shellfixture.h"
#include "ui/button.h"
#include "ui/display.h"
#include "ui/image.h"
#include "ui/textentry.h"
#include "world/objects/objtype.h"
#include "world/objects/weapontable.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

class ShellKeysTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_virtual = HostUsesVirtualClock();
        HostSetVirtualClock(true);
        HostSetVirtualTime(100000);
        gShellKeyRingTime = 0;
        gShellShotCount = -1;
        gAllLevels = gAllWeapons = 0;
        gWeaponCycleCount = 11;
        gScreenWidth = 640;
        gScreenHeight = 480;
        // The screen has a palette, which the shots take as their colour map.
        if (!gPalette) {
            HostColour grey[256];
            for (int i = 0; i < 256; ++i)
                grey[i] = HostColour{uint8_t(i), uint8_t(i), uint8_t(i), 0};
            ASSERT_EQ(HostCreatePalette(gDirectDraw, grey, &gPalette), HOST_S_OK);
        }
        HostSetSurfacePalette(gPrimarySurface, gPalette);
        for (int32_t& v : gCampaignPlayerRecords[0].m_values)
            v = kCarryUnset;
    }
    void TearDown() override
    {
        gAllLevels = gAllWeapons = 0;
        gWeaponCycleCount = 11;
        CopyString(gPlayerTankModel, "ppt1", sizeof gPlayerTankModel);
        CopyString(gLevelFolder, "grids", sizeof gLevelFolder);
        HostSetVirtualClock(m_virtual);
        ShellTest::TearDown();
    }
    // The keys of the text, each at its own time: ms after the previous one.
    static void Type(const std::string& text, uint32_t gapMs = 100)
    {
        for (char c : text) {
            HostAdvanceTime(gapMs);
            ShellKeyHandler(uint8_t(c), 0, uint32_t(-1));
        }
    }
    static int32_t& Carried(int entry) { return gCampaignPlayerRecords[0].m_values[entry]; }
    bool Exists(const std::string& name) const { return std::filesystem::exists(m_sound.Folder() + "/" + name); }

    bool m_virtual = false;
};

TEST_F(ShellKeysTest, ACodeCountsOnlyWithinThreeSecondsOfTheRingsClearing)
{
    // Without a shell root the code does nothing; it still clears the ring's time.
    Type("zuk");
    EXPECT_EQ(gAllLevels, 0);
    EXPECT_EQ(gShellKeyRingTime, 0u);
    SetScreens(kScreenMainMenu);
    struct Case {
        const char* what;
        std::string keys;
        uint32_t gapMs;
        int32_t fires;
    };
    const Case cases[] = {
        {"typed at once", "zuk", 100, 1},
        {"inside a longer word", "xxzukyy", 100, 1},
        {"typed slowly", "zuk", 1600, 0},   // the k comes 3200 ms after the z cleared the ring
        // 1100 ms between keys, but the k is 3300 ms after the clearing.
        {"the window runs from the clearing", "azuk", 1100, 0},
    };
    for (const Case& c : cases) {
        gAllLevels = 0;
        HostAdvanceTime(5000);   // the next key clears the ring
        Type(c.keys, c.gapMs);
        EXPECT_EQ(gAllLevels, c.fires) << c.what;
    }
}

TEST_F(ShellKeysTest, TheEarliestCodeOfTheTableWins)
{
    SetScreens(kScreenMainMenu);
    const int shots = gShellShotCount;
    CheckShellCodes("kempzuk");   // kemp is the last code, zuk the first
    EXPECT_EQ(gAllLevels, 1);
    EXPECT_EQ(gShellShotCount, shots);
    EXPECT_FALSE(Exists("scrshts/shellsht0.tga"));
    // gwindlor holds no earlier code: it toggles entry 15 alone.
    CheckShellCodes("gwindlor");
    EXPECT_EQ(Carried(15), 1);
}

TEST_F(ShellKeysTest, AToggleCodeFiresAgainAtTheNextKey)
{
    struct Case {
        const char* code;
        int entry;
    };
    const Case cases[] = {{"quenchgarly", 14}, {"dromvalkesh", 18}, {"kilver", 17}, {"brashwetungrop", 20},
                          {"myrkosplen", 3}, {"gwindlor", 15}};
    for (const Case& c : cases) {
        for (int32_t start : {1, -1, kCarryUnset}) {
            Carried(c.entry) = start;
            HostAdvanceTime(5000);
            Type(c.code, 50);
            EXPECT_EQ(Carried(c.entry), start == 1 ? -1 : 1) << c.code;
            Type("x", 50);   // still among the last sixteen keys
            EXPECT_EQ(Carried(c.entry), start == 1 ? 1 : -1) << c.code << " from " << start;
        }
    }
    // Codes longer than the ring come only through the customize screen's hidden entry.
    const Case longer[] = {{"sundrowexmaplintoke", 19}, {"tralvecompudynesk", 9}};
    const int font = 1;
    const int32_t x = 0, y = 0, w = 200, h = 20;
    for (const Case& c : longer) {
        Carried(c.entry) = 1;
        HostAdvanceTime(5000);
        Type(c.code, 50);
        EXPECT_EQ(Carried(c.entry), 1) << c.code;
        TextEntry entry(840, &font, c.code, &x, &y, &w, &h);
        CheckEnteredCode(&entry);
        EXPECT_EQ(Carried(c.entry), -1) << c.code;
    }
}

TEST_F(ShellKeysTest, EscapeGoesBackAndIsRecordedInTheRing)
{
    gShellMenus = new ShellMenus;
    gShellMenus->Build();
    // The side button is hidden: nothing takes the back action.
    ShellKeyHandler(27, 0, uint32_t(-1));
    EXPECT_TRUE(m_log->screens.empty());
    EXPECT_EQ(gShellKeyRing[(gShellKeyRingPos + kShellKeyRingSize - 1) % kShellKeyRingSize], 27);
    ShowActive(gShellMenus->m_pSideButton);
    ShellKeyHandler(27, 0, uint32_t(-1));
    EXPECT_EQ(m_log->screens, std::vector<int32_t>{kScreenSlides});
    // The Escape handler of the screens and text entries takes Escape alone.
    gShellMenus->CreateExitButton();
    ShowActive(gShellMenus->m_pSideButton);
    ShellEscapeKey('a', 0, uint32_t(-1));
    ShellEscapeKey(27, -1, uint32_t(-1));
    EXPECT_EQ(m_log->screens, (std::vector<int32_t>{kScreenSlides, kScreenSlides}));
    // Without the focus ring the default handler leaves Escape alone.
    FreeFocusRing();
    ShellKeyHandler(27, 0, uint32_t(-1));
    EXPECT_EQ(m_log->screens.size(), 2u);
    CreateFocusRing();
    EXPECT_EQ(gShellKeyRing[(gShellKeyRingPos + kShellKeyRingSize - 1) % kShellKeyRingSize], 27);
}

TEST_F(ShellKeysTest, TheCommandsOfAScreenActOnlyThere)
{
    // Every weapon at its top level, while the loadout is shown.
    SetScreens(kScreenMainMenu);
    Type("qyv");
    EXPECT_EQ(Carried(22), kCarryUnset);
    EXPECT_EQ(gShellKeyRingTime, 0u);
    SetScreens(kScreenCustomize);
    Type("qyv");
    for (int w = 0; w < kWeaponCount; ++w)
        EXPECT_EQ(Carried(w), gWeaponTable[w].ownedAtStart ? gWeaponTable[w].levelCount - 1 : kCarryUnset) << w;
    for (int entry : {22, 23, 24, 25, 26, 27, 28, 30, 46})
        EXPECT_EQ(Carried(entry), 3) << entry;
    EXPECT_EQ(Carried(29), kCarryUnset);
    // Every weapon slot, on the level choice and the network loadout only.
    SetScreens(kScreenMainMenu);
    Type("plorvenuk");
    EXPECT_EQ(gAllWeapons, 0);
    EXPECT_EQ(gShellKeyRingTime, 0u);
    SetScreens(kScreenLevelChoice);
    Type("plorvenuk");
    EXPECT_EQ(gAllWeapons, 1);
    EXPECT_EQ(gWeaponCycleCount, 21);
    SetScreens(kScreenNetCustomize);
    FreshSoundLog();
    Type("plorvenuk");
    EXPECT_EQ(gAllWeapons, 0);
    EXPECT_EQ(gWeaponCycleCount, 11);
    EXPECT_EQ(PlayedSounds().back(), 78);
    // With every weapon selectable, qyv gives every weapon.
    gAllWeapons = 1;
    SetScreens(kScreenCustomize);
    Type("qyv");
    for (int w = 0; w < kWeaponCount; ++w)
        EXPECT_EQ(Carried(w), gWeaponTable[w].levelCount - 1) << w;
}

TEST_F(ShellKeysTest, TheModelLetterTheFolderAndTheHiddenEntry)
{
    const struct {
        const char* code;
        const char* model;
    } models[] = {{"wolmp", "ppp1"}, {"kiz", "ppv1"}, {"froom", "ppt1"}};
    for (const auto& m : models) {
        HostAdvanceTime(5000);
        Type(m.code);
        EXPECT_STREQ(gPlayerTankModel, m.model) << m.code;
    }
    HostAdvanceTime(5000);
    Type("zabri");
    EXPECT_STREQ(gLevelFolder, "custom");
    Type("zabri");   // the first cleared the ring's time: this one counts afresh
    EXPECT_STREQ(gLevelFolder, "grids");
    // The hidden entry's text up to its caret mark.
    SetScreens(kScreenCustomize);
    const int font = 1;
    const int32_t x = 0, y = 0, w = 100, h = 20;
    TextEntry entry(840, &font, "zu_k", &x, &y, &w, &h);
    EXPECT_EQ(CheckEnteredCode(&entry), 1);
    EXPECT_EQ(gAllLevels, 0);
    entry.SetText("xzuk_yy");
    CheckEnteredCode(&entry);
    EXPECT_EQ(gAllLevels, 1);
    // plomb fills the ring with its filler while the menus exist (the root made them).
    ASSERT_NE(gShellMenus, nullptr);
    HostAdvanceTime(5000);
    Type("plomb");
    for (uint8_t c : gShellKeyRing)
        EXPECT_EQ(c, 'a');
}

TEST_F(ShellKeysTest, ThePaletteFadeEndsOnThePaletteItStartedFrom)
{
    HostColour before[256], after[256];
    for (int i = 0; i < 256; ++i)
        before[i] = HostColour{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0};
    ASSERT_EQ(WriteDisplayPalette(before), 1);
    const uint32_t start = HostTimeMs();
    CheckShellCodes("hexmuri");
    EXPECT_GE(HostTimeMs() - start, 4000u);   // down and up, 2 s each
    ASSERT_EQ(ReadDisplayPalette(after), 1);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(after[i].red, before[i].red) << i;
        EXPECT_EQ(after[i].green, before[i].green) << i;
    }
}

TEST_F(ShellKeysTest, ShellScreenshotsFollowTheHighestNumberInTheFolder)
{
    // The first of a run, in an empty folder, is number 0; the code fires again at the next
    // key while it is among the last sixteen.
    Type("kemp");
    EXPECT_TRUE(Exists("scrshts/shellsht0.tga"));
    Type("x");
    EXPECT_TRUE(Exists("scrshts/shellsht1.tga"));
    uint8_t* pixels = nullptr;
    int32_t width = 0, height = 0;
    ASSERT_EQ(ReadTgaFile(&width, &height, &pixels, "scrshts\\shellsht0.tga"), 1);
    EXPECT_EQ(width, 640);
    PoolFree(pixels);
    // A later run starts after the highest number present; other names do not count.
    gShellShotCount = -1;
    for (const char* name : {"shellsht7.tga", "SHELLSHT12.TGA", "shellshtx.tga", "shellsht99.bmp"})
        ASSERT_TRUE(kit::WriteTextFile(m_sound.Folder() + "/scrshts/" + name, "x"));
    HostAdvanceTime(5000);
    Type("kemp");
    EXPECT_TRUE(Exists("scrshts/shellsht13.tga"));
    EXPECT_EQ(gShellShotCount, 14);
    // A shot that cannot be written is lost; the count goes on.
    std::filesystem::remove_all(m_sound.Folder() + "/scrshts");
    ASSERT_TRUE(kit::WriteTextFile(m_sound.Folder() + "/scrshts", "not a folder"));
    Type("y");
    EXPECT_EQ(gShellShotCount, 15);
    std::filesystem::remove(m_sound.Folder() + "/scrshts");
}

}  // namespace
