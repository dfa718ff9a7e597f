// The demo content folder that the build generates is what the game reads: both archives
// with their entries, and the eight string banks filled to their sizes.
#include "content/overheadart.h"
#include "platform/archive.h"
#include "platform/newnew.h"
#include "platform/stringtable.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

class DemoContentTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        ASSERT_EQ(chdir(TESSAROK_DEMO_DIR), 0);
    }
    void TearDown() override
    {
        FreeArchiveDirectories();
        CloseArchiveFiles();
        EXPECT_EQ(chdir(m_oldDir), 0);
    }
    char m_oldDir[4096];
};

TEST_F(DemoContentTest, BothArchivesHoldTheirEntries)
{
    LoadArchiveDirectories();
    ASSERT_NE(gGameArchiveFile, nullptr);
    ASSERT_NE(gShellArchiveFile, nullptr);
    struct Case {
        const char* path;
        int archive;
        const char* begins;
    };
    const Case cases[] = {
        {"text\\about.txt", 0, "Tessarok 2 demo content: the game data archive."},
        {"text\\packed.txt", 0, "A packed entry of the game data archive."},
        {"MEDIA\\ABOUT.TXT", 1, "Tessarok 2 demo content: the front-end archive."},
        {"media\\dibs\\packed.txt", 1, "A packed entry of the front-end archive."},
    };
    for (const Case& c : cases) {
        ArchiveEntry* e = FindArchiveEntry(c.path);
        ASSERT_NE(e, nullptr) << c.path;
        EXPECT_EQ(e->archive, c.archive) << c.path;
        uint32_t size = 0;
        void* data = LoadArchiveFile(c.path, &size, nullptr);
        ASSERT_NE(data, nullptr) << c.path;
        EXPECT_EQ(std::string(static_cast<char*>(data), size).rfind(c.begins, 0), 0u) << c.path;
        PoolFree(data);
    }
}

TEST_F(DemoContentTest, EveryBankIsFilledToItsSize)
{
    StringTable table;
    for (int bank = 0; bank < kStringBankCount; ++bank) {
        table.LoadBank(bank);
        ASSERT_NE(table.m_banks[bank], nullptr);
        EXPECT_EQ(table.m_banks[bank]->m_count, kStringBankSizes[bank]) << bank;
        for (int i = 0; i < kStringBankSizes[bank]; ++i) {
            std::string text = table.GetString(uint32_t(bank) << 16 | uint32_t(i));
            ASSERT_FALSE(text.empty()) << bank << " " << i;
            // The front end's bank holds its own texts at 1-12 and 24-31, the campaign bank at
            // 0-3, 47 and 76-81, the taunt bank the Imperium's missile texts at 0x0a, 0x10-0x12
            // and 0x14, the technology bank a name and a description per record.
            const bool shellText = bank == 4 && ((i >= 1 && i <= 12) || (i >= 24 && i <= 31));
            const bool campaignText = bank == 0 && (i <= 3 || i == 47 || (i >= 76 && i <= 81));
            const bool tauntText = bank == 6 && (i == 0x0a || (i >= 0x10 && i <= 0x12) || i == 0x14);
            // The overhead map's bank its tooltips and messages, as the kit words them.
            const bool overheadText = bank == 7 && kit::OverheadBankText(i) != nullptr;
            if (bank == 5) {
                EXPECT_EQ(text.find(i % 2 == 0 ? "MARK " : "Technology level "), 0u) << i;
            } else if (tauntText) {
                // A target's taunt takes the grid letter and number; the others take nothing.
                EXPECT_EQ(text.find('%') != std::string::npos, i >= 0x10 && i <= 0x12) << i;
            } else if (overheadText) {
                EXPECT_EQ(text, kit::OverheadBankText(i)) << i;
            } else if (!shellText && !campaignText) {
                EXPECT_EQ(text.substr(text.rfind(' ') + 1), std::to_string(i)) << bank << " " << i;
            }
        }
    }
    EXPECT_EQ(std::string(table.GetString(5u << 16 | 396)), "MARK 199");
    EXPECT_EQ(std::string(table.GetString(6u << 16 | 0)), "Taunt 0");
    EXPECT_EQ(std::string(table.GetString(4u << 16 | 5)), "START");
    EXPECT_EQ(std::string(table.GetString(4u << 16 | 28)), "DEMO");
    EXPECT_EQ(std::string(table.GetString(0u << 16 | 0)), "%d,%03d,%03d");
    EXPECT_EQ(std::string(table.GetString(0u << 16 | 3)), "media\\palettes\\shellpal.bmp");
    EXPECT_EQ(std::string(table.GetString(0u << 16 | 76)), "CAMPAIGN 1");
}

}  // namespace
