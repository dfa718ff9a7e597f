// The real program on the demo's scripted level: its script compiles at set-up and the level
// plays to the run limit without a word on standard error; a copy whose script has a bad line
// stops the start with a message naming the file and the line, and a failing status.
#include "support/process.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The text with its line n (from 1) replaced.
std::string WithLine(const std::string& text, int n, const std::string& line)
{
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    lines.at(size_t(n - 1)) = line;
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

class ScriptE2eTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::error_code ec;
        std::filesystem::copy(TESSAROK_DEMO_DIR, m_dir.Path(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks,
                              ec);
        ASSERT_FALSE(ec) << ec.message();
    }
    // A copy of the scripted level whose script has the line n replaced; the level's name.
    std::string BadCopy(const std::string& base, int n, const std::string& line)
    {
        std::string level = ReadText(m_dir.File("grids/scripted.lfl"));
        size_t at = level.find("scripted.bws");
        EXPECT_NE(at, std::string::npos);
        level.replace(at, 12, base + ".bws");
        WriteText(m_dir.File("grids/" + base + ".lfl"), level);
        WriteText(m_dir.File("grids/" + base + ".bws"), WithLine(ReadText(m_dir.File("grids/scripted.bws")), n, line));
        return base + ".lfl";
    }

    TempDir m_dir;
};

TEST_F(ScriptE2eTest, TheScriptedLevelPlaysToTheLimitInSilence)
{
    ProcessResult r = RunGame(m_dir.Path(), {"scripted.lfl"}, {{"TESSAROK_RUN_LIMIT_MS", "20000"}});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "");
    // With the debug texts on, its statements, run every 32 ticks, say nothing either.
    r = RunGame(m_dir.Path(), {"scripted.lfl"}, {{"TESSAROK_RUN_LIMIT_MS", "20000"}, {"TESSAROK_DEBUG", "1"}});
    EXPECT_EQ(r.status, 0) << r.output;
    for (const char* diagnostic : {"Error on line number", "Error in script file", "Script line", "FOR stopped"})
        EXPECT_EQ(r.output.find(diagnostic), std::string::npos) << diagnostic << "\n" << r.output;
}

TEST_F(ScriptE2eTest, ABadScriptLineStopsTheStartNamingTheFileAndTheLine)
{
    struct Case {
        const char* base;
        int line;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"badname", 4, "VDECL VINT 9bad 1", "Bad script file grids\\badname.bws: line 4"},
        {"opentext", 6, "VDECL VINT shown {an open text", "Bad script file grids\\opentext.bws: line 6"},
        {"bogus", 20, "IF ( BOGUS ) THEN ( )", "Bad script file grids\\bogus.bws: line 20: Expected token indicating start "
                                               "of Condition, found token \"BOGUS\""},
    };
    for (const Case& c : cases) {
        ProcessResult r = RunGame(m_dir.Path(), {BadCopy(c.base, c.line, c.text)}, {{"TESSAROK_RUN_LIMIT_MS", "20000"}});
        EXPECT_NE(r.status, 0) << c.base << "\n" << r.output;
        EXPECT_LT(r.status, 128) << "an exit, not a signal: " << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        for (const char* report : {"runtime error", "Sanitizer"})
            EXPECT_EQ(r.output.find(report), std::string::npos) << report << "\n" << r.output;
    }
}

}  // namespace
