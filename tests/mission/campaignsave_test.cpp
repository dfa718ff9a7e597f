// Campaign saves: the save strings, the checked copy of a save over "saves\temp", the load's
// choice between the map and the mission start, and the films' lookup.
#include "mission/campaignfixture.h"

#include "content/savewriter.h"
#include "mission/missionloop.h"

#include <cstring>

namespace {

// Checks how campaign saves get from bytes to game state. The copy and load tests turn the
// fixture's block into save bytes, write them under "saves/", and compare the return value, the
// bytes of "saves/temp" and the globals that change. A save is the block alone or the block
// followed by a mission part, and that difference decides where a load goes. The pending name is a
// global that outlives a test, so it is cleared before and after each one.
class CampaignSaveTest : public CampaignTest {
protected:
    void SetUp() override
    {
        CampaignTest::SetUp();
        gPendingSaveName[0] = '\0';
        m_block.completed = {1, 0, 0, 0, 0, 0, 0};
        m_block.money = 777;
        m_block.name = "kept";
    }
    void TearDown() override
    {
        gPendingSaveName[0] = '\0';
        CampaignTest::TearDown();
    }
    FILE* Open(const char* name, const char* mode) const { return fopen(m_dir.File(name).c_str(), mode); }

    kit::CampaignBlock m_block;
};

TEST_F(CampaignSaveTest, SaveStringsRoundTripAndABadLengthReadsNothing)
{
    FILE* out = Open("strings", "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(WriteSaveString("hello", out), 1);
    EXPECT_EQ(WriteSaveString(nullptr, out), 1);
    EXPECT_EQ(WriteSaveString("", out), 1);
    EXPECT_EQ(WriteSaveString("toolong", out), 1);
    const uint8_t lies[] = {200, 0, 0, 0, 'x'};   // 200 characters promised, one there
    fwrite(lies, 1, sizeof lies, out);
    fclose(out);
    // Each string is a 4-byte length and its characters with no terminator, so null and "" both
    // take 4 bytes: 9 + 4 + 4 + 11 + 5 = 33.
    EXPECT_EQ(ReadBytes("strings").size(), 4u + 5 + 4 + 4 + 4 + 7 + sizeof lies);

    FILE* in = Open("strings", "rb");
    ASSERT_NE(in, nullptr);
    // A null pointer makes ReadSaveString supply the storage. FreeSaveString sets the pointer back
    // to null, which the next read needs, since a non-null pointer is taken as the caller's own
    // buffer.
    char* text = nullptr;
    ASSERT_EQ(ReadSaveString(&text, in, 64), 1);
    EXPECT_STREQ(text, "hello");
    FreeSaveString(&text);
    EXPECT_EQ(text, nullptr);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(ReadSaveString(&text, in, 64), 1);
        EXPECT_STREQ(text, "");
        FreeSaveString(&text);
    }
    char given[5] = "abcd";
    char* buffer = given;
    EXPECT_EQ(ReadSaveString(&buffer, in, 4), 0);   // 7 characters do not fit a buffer of 4
    EXPECT_EQ(buffer, given);
    EXPECT_STREQ(given, "abcd");
    // Puts the stream on the false length wherever the refused read left it. sizeof is unsigned,
    // so it becomes a long before it is negated.
    ASSERT_EQ(fseek(in, -long(sizeof lies), SEEK_END), 0);
    // The limit of 1000 allows 200 characters, so it is the short file that makes this read fail.
    EXPECT_EQ(ReadSaveString(&text, in, 1000), 0);   // more than the file holds
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(ReadSaveString(&text, in, 1000), 0);   // at the end
    fclose(in);
}

TEST_F(CampaignSaveTest, AGoodSaveIsCopiedOverTempByteForByte)
{
    m_block.variables[99] = -5;
    const std::vector<uint8_t> between = kit::BuildCampaignBlock(m_block);
    const std::vector<uint8_t> during = kit::BuildSavFile(m_block, {9, 8, 7, 6, 5});
    for (const auto& bytes : {between, during}) {
        // Other bytes go in first, so a match afterwards proves that temp was replaced.
        WriteBytes("saves/temp", {1, 2, 3});
        WriteBytes("saves/c1.sav", bytes);
        EXPECT_EQ(CopySaveToTemp("c1"), 1);
        EXPECT_EQ(ReadBytes("saves/temp"), bytes);
        EXPECT_FALSE(std::filesystem::exists(m_dir.File("saves/temp.tmp")));
        // The loaded game's campaign variables are the scripts' again.
        EXPECT_EQ(gCampaignVariables[99], -5);
        // Cleared so that the second kind of save has to bring -5 back by itself.
        gCampaignVariables[99] = 0;
    }
}

TEST_F(CampaignSaveTest, ADamagedSaveIsRefusedAndTempStaysAsItWas)
{
    const std::vector<uint8_t> good = kit::BuildCampaignBlock(m_block);
    // Changes one byte of a good save, so a refusal can only come from that byte.
    auto with = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> b = good;
        b[at] = value;
        return b;
    };
    std::vector<uint8_t> noMissions = kit::BuildCampaignBlock(kit::CampaignBlock{});
    struct Case {
        const char* what;
        const char* name;
        std::vector<uint8_t> bytes;   // written as "saves\<name>.sav" unless empty
    };
    // The numbers are little-endian, so byte 1 counts 256s: 0x40 there makes the offset at least
    // 16384, far past the end. In the same way 0x30 in byte 5 makes the name length at least
    // 12288.
    const std::vector<Case> cases = {
        {"missing", "none", {}},
        {"a path for a name", "../c1", {}},
        {"four bytes", "c1", {0, 0, 0, 0}},
        {"cut short", "c1", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"an offset inside the block", "c1", with(0, 8)},
        {"an offset past the end", "c1", with(1, 0x40)},
        {"a name length over 4096", "c1", with(5, 0x30)},
        {"no missions", "c1", noMissions},
        {"a mission part of nothing", "c1", kit::BuildSavFile(m_block, {})},
    };
    for (const Case& c : cases) {
        // Removes the previous case's file, so a case that writes none cannot find it.
        std::filesystem::remove(m_dir.File("saves/c1.sav"));
        if (!c.bytes.empty())
            WriteBytes(std::string("saves/") + c.name + ".sav", c.bytes);
        WriteBytes("saves/temp", {1, 2, 3});
        EXPECT_EQ(CopySaveToTemp(c.name), 0) << c.what;
        EXPECT_EQ(ReadBytes("saves/temp"), (std::vector<uint8_t>{1, 2, 3})) << c.what;
        EXPECT_EQ(gCampaignVariables[99], 0) << c.what;
    }
    EXPECT_EQ(CampaignSaveBlockEnd(good.data(), good.size()), int64_t(good.size()));
}

TEST_F(CampaignSaveTest, LoadingGoesToTheMapOrToTheMissionStart)
{
    WriteBytes("saves/map.sav", kit::BuildCampaignBlock(m_block));
    WriteBytes("saves/mid.sav", kit::BuildSavFile(m_block, {1, 2, 3, 4}));
    EXPECT_EQ(LoadCampaignGame("map"), 1);
    EXPECT_STREQ(gPendingSaveName, "");
    EXPECT_EQ(gRestoringMissionSave, 0);
    EXPECT_EQ(gCampaignGame, 0);
    EXPECT_EQ(ReadBytes("saves/temp"), ReadBytes("saves/map.sav"));

    // The first load left both flags at 0, so the 1s below come from this one. The pending name is
    // the save's own path, not temp's.
    EXPECT_EQ(LoadCampaignGame("mid"), 1);
    EXPECT_STREQ(gPendingSaveName, "saves\\mid.sav");
    EXPECT_EQ(gRestoringMissionSave, 1);
    EXPECT_EQ(gCampaignGame, 1);
    EXPECT_EQ(ReadBytes("saves/temp"), ReadBytes("saves/mid.sav"));
}

TEST_F(CampaignSaveTest, SavingFromTheShellNeedsACampaignAndATypedName)
{
    EXPECT_EQ(SaveCampaignFromShell("c2"), 0);   // no campaign
    // Begin needs the campaign table on disk, so it is written first.
    WriteTable(ThreeCampaigns());
    ASSERT_EQ(Campaign::Begin(), 1);
    EXPECT_EQ(SaveCampaignFromShell("c2"), 1);
    EXPECT_EQ(ReadBytes("saves/c2.sav"), EncodeCampaignBlock(*gCampaign));
    EXPECT_EQ(SaveCampaignFromShell("a/b"), 0);
}

TEST_F(CampaignSaveTest, AFilmIsTheLevelsOwnElseTheGenericOneElseNone)
{
    char path[96] = "";
    EXPECT_EQ(FindCampaignFilm("camp01.lfl", kFilmOpening, path, sizeof path), 0);
    EXPECT_EQ(PlayCampaignFilm("camp01.lfl", kFilmOpening), 0);
    // Only these two films exist: a generic one for a win and camp01's own opening. So camp02
    // finds a film for winning but none for its opening.
    ASSERT_TRUE(kit::WriteFile(m_dir.File("video/campm_win.smk"), {1}));
    ASSERT_TRUE(kit::WriteFile(m_dir.File("video/camp01_in.smk"), {1}));
    EXPECT_EQ(FindCampaignFilm("camp01.lfl", kFilmOpening, path, sizeof path), 1);
    EXPECT_STREQ(path, "video\\camp01_in.smk");
    EXPECT_EQ(FindCampaignFilm("camp02.lfl", kFilmOpening, path, sizeof path), 0);
    EXPECT_EQ(FindCampaignFilm("camp02.lfl", kFilmWon, path, sizeof path), 1);
    EXPECT_STREQ(path, "video\\CAMPM_win.smk");   // found without regard to case
    EXPECT_EQ(FindCampaignFilm("camp01", kFilmLost, path, sizeof path), 0);
    EXPECT_EQ(FindCampaignFilm("camp01", 3, path, sizeof path), 0);
    // Cleared first, so the 1 below is the call's doing.
    gCampaignFilmStop = 0;
    EXPECT_EQ(StopCampaignFilm(27, 0, 0), 1);
    EXPECT_EQ(gCampaignFilmStop, 1);
}

}  // namespace
