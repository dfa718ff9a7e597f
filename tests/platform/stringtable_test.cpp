// String banks written by the content kit and read through the string table: escapes,
// comments, line ends, lazy loading, and ids that have no text.
#include "platform/stringtable.h"

#include "content/bankwriter.h"
#include "content/kitfile.h"
#include "support/process.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// The bank is in the high 16 bits and the index in the low 16, so Id(4, 1) is 0x40001. An index
// above 0xFFFF would spill into the bank.
constexpr uint32_t Id(uint32_t bank, uint32_t index) { return bank << 16 | index; }

class StringTableTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        // The table opens its banks by relative path, so the test folder becomes the working
        // directory. That setting belongs to the whole process, so TearDown has to restore it, and
        // does so before m_dir is destroyed.
        ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
    }
    void TearDown() override { EXPECT_EQ(chdir(m_oldDir), 0); }
    // The file of a bank in lower case under fonts/.
    std::string BankFile(int bank) const
    {
        // The game's names use a backslash after the folder; only the part behind it is kept and
        // put under fonts/ with a forward slash.
        std::string game = kStringBankFiles[bank];
        return m_dir.File("fonts/" + game.substr(game.find('\\') + 1));
    }

    TempDir m_dir;
    char m_oldDir[4096];
    StringTable m_table;
};

TEST_F(StringTableTest, EscapesCommentsAndLineEnds)
{
    kit::StringBankWriter w;
    w.Comment(" shell labels");
    ASSERT_TRUE(w.Add("New game"));
    w.Comment("");
    // The blank before the line break is required: the file holds the two characters \n, and the
    // reader turns them into a blank and a line feed.
    ASSERT_TRUE(w.Add("First line \nsecond line"));
    ASSERT_TRUE(w.Add(""));
    // Only \n is an escape; other backslashes come through as they are.
    ASSERT_TRUE(w.Add("Back\\slash and \\t stay"));
    ASSERT_TRUE(w.Add("Last line"));
    // Comments take up lines in the file but no index, so "First line" is string 1 although a
    // comment stands before it.
    ASSERT_EQ(w.Count(), 5);

    struct Case {
        const char* what;
        bool crlf, finalLineFeed;
    };
    for (const Case& c : {Case{"LF", false, true}, Case{"CRLF", true, true}, Case{"no final LF", false, false},
                          Case{"CRLF, no final LF", true, false}}) {
        ASSERT_TRUE(w.Write(BankFile(4), c.crlf, c.finalLineFeed));
        // The bank is already loaded after the first pass, so without this call the later variants
        // would be checked against the old text.
        m_table.LoadBank(4);
        EXPECT_STREQ(m_table.GetString(Id(4, 0)), "New game") << c.what;
        std::string broken = m_table.GetString(Id(4, 1));
        EXPECT_EQ(broken, "First line \nsecond line") << c.what;
        // Two characters replace two, so the text is as long as it was in the file.
        EXPECT_EQ(broken.size(), std::string("First line\\nsecond line").size()) << c.what;
        EXPECT_STREQ(m_table.GetString(Id(4, 2)), "") << c.what;
        EXPECT_STREQ(m_table.GetString(Id(4, 3)), "Back\\slash and \\t stay") << c.what;
        // A last line without its line feed is not taken as a string, so its id answers an empty
        // text.
        EXPECT_STREQ(m_table.GetString(Id(4, 4)), c.finalLineFeed ? "Last line" : "") << c.what;
        EXPECT_STREQ(m_table.GetString(Id(4, 5)), "") << c.what;
    }
}

TEST_F(StringTableTest, ABankIsReadOnceUntilLoadedAgain)
{
    kit::StringBankWriter first, second;
    ASSERT_TRUE(first.Add("Tech text 0"));
    ASSERT_TRUE(second.Add("Changed"));
    ASSERT_TRUE(first.Write(BankFile(5)));
    // No bank objects exist before the first request; that request creates the others too, but
    // reads only the file it needs.
    EXPECT_EQ(m_table.m_banks[0], nullptr);
    EXPECT_STREQ(m_table.GetString(Id(5, 0)), "Tech text 0");
    ASSERT_NE(m_table.m_banks[5], nullptr);
    EXPECT_EQ(m_table.m_banks[5]->m_loaded, 1);
    // The count is the bank's own size, not the single line found in the file.
    EXPECT_EQ(m_table.m_banks[5]->m_count, 398);
    EXPECT_EQ(m_table.m_banks[4]->m_loaded, 0);   // the other banks wait for their first use
    // The file changes on disk: a second request does not read it again, LoadBank does.
    ASSERT_TRUE(second.Write(BankFile(5)));
    EXPECT_STREQ(m_table.GetString(Id(5, 0)), "Tech text 0");
    m_table.LoadBank(5);
    EXPECT_STREQ(m_table.GetString(Id(5, 0)), "Changed");
    m_table.LoadBank(5);
    EXPECT_STREQ(m_table.GetString(Id(5, 0)), "Changed");
}

TEST_F(StringTableTest, IdsWithoutATextAnswerAnEmptyOne)
{
    kit::StringBankWriter errors;
    for (const char* t : {"Error 0", "Error 1", "Error 2", "Error 3 beyond the bank"})
        ASSERT_TRUE(errors.Add(t));
    ASSERT_TRUE(errors.Write(BankFile(1)));
    kit::StringBankWriter campaign;
    ASSERT_TRUE(campaign.Add("Only one"));
    ASSERT_TRUE(campaign.Write(BankFile(0)));
    kit::StringBankWriter hud;   // header only
    ASSERT_TRUE(hud.Write(BankFile(3)));

    struct Case {
        uint32_t id;
        const char* expected;
    };
    // The last id splits into bank 0xFFFF and index 0xFFFF, so both halves are out of range.
    const Case cases[] = {
        {Id(1, 2), "Error 2"},
        {Id(1, 3), ""},        // lines beyond the bank's size are ignored
        {Id(1, 0xFFFF), ""},
        {Id(0, 0), "Only one"},
        {Id(0, 1), ""},        // the file has fewer lines than the bank
        {Id(0, 81), ""},
        {Id(3, 0), ""},        // this bank keeps no strings
        {Id(6, 0), ""},        // its file is missing
        {Id(8, 0), ""},        // no such bank
        {0xFFFFFFFFu, ""},
    };
    for (const Case& c : cases) {
        const char* text = m_table.GetString(c.id);
        ASSERT_NE(text, nullptr) << std::hex << c.id;
        EXPECT_STREQ(text, c.expected) << std::hex << c.id;
    }
    EXPECT_EQ(m_table.m_banks[6]->m_loaded, 1);   // a missing file is not looked for on every request
}

TEST_F(StringTableTest, OddFilesDoNotBreakTheReader)
{
    struct Case {
        const char* what;
        std::string file;
        const char* index0;
    };
    // The first line is skipped as the header whatever it holds, even 5000 digits. A backslash
    // with no n after it stays in the text. The zero-byte file gives its length explicitly,
    // because building the string from the literal alone would stop at the zero; the answer there
    // is empty, not "ab".
    const Case cases[] = {
        {"empty file", "", ""},
        {"header only, no line feed", "3\t4", ""},
        {"header without a TAB", "garbage header\nText\n", "Text"},
        {"backslash at the very end", "1\t1\nEnds with \\\n", "Ends with \\"},
        {"escape at the start", "1\t1\n\\nStarts broken\n", " \nStarts broken"},
        {"comment that looks like text", "1\t2\n#Not a text\nA text\n", "A text"},
        {"long header line", std::string(5000, '7') + "\t1\nAfter a long header\n", "After a long header"},
        {"a zero byte ends the text", std::string("1\t1\nab\0cd\nnext\n", 16), ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(kit::WriteTextFile(BankFile(2), c.file));
        m_table.LoadBank(2);
        EXPECT_STREQ(m_table.GetString(Id(2, 0)), c.index0) << c.what;
    }
}

// Each refusal is a text that would not read back as it was given: a leading # makes a comment, a
// carriage return clashes with the line ends, a bare line break would gain a blank, and a literal
// \n would become a break.
TEST(StringBankWriterTest, RefusesWhatTheFormatCannotCarry)
{
    kit::StringBankWriter w;
    EXPECT_FALSE(w.Add("#looks like a comment"));
    EXPECT_FALSE(w.Add("carriage\rreturn"));
    EXPECT_FALSE(w.Add("break\nwithout a blank"));
    EXPECT_FALSE(w.Add("literal \\n escape"));
    EXPECT_TRUE(w.Add("break \nafter a blank"));
    w.Comment("note");
    // The # is harmless here because only one in the first column starts a comment.
    EXPECT_TRUE(w.Add(" # not first"));
    EXPECT_EQ(w.Count(), 2);
    // The header gives the number of strings, then the number of lines with comments included: 2
    // and 3. The refused texts left nothing behind.
    EXPECT_EQ(w.Build(), "2\t3\nbreak\\nafter a blank\n#note\n # not first\n");
    EXPECT_EQ(w.Build(true, false), "2\t3\r\nbreak\\nafter a blank\r\n#note\r\n # not first");
}

}  // namespace
