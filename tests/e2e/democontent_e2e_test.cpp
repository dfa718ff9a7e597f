// The real program started in a copy of the demo content folder reads both archives.
#include "support/frames.h"
#include "support/process.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

// The entry count an archive's directory starts with.
uint32_t EntryCount(const std::string& path)
{
    uint8_t b[4] = {};
    FILE* f = fopen(path.c_str(), "rb");
    if (f) {
        if (fread(b, 1, 4, f) != 4)
            b[0] = b[1] = b[2] = b[3] = 0;
        fclose(f);
    }
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

TEST(DemoContentE2eTest, StartUpFilesBothArchives)
{
    TempDir dir;
    std::string why;
    ASSERT_TRUE(CopyDemoContent(dir, &why)) << why;
    ProcessResult r = RunGame(dir.Path(), {"-dontshowintro"}, {{"TESSAROK_DEBUG", "1"}});
    EXPECT_EQ(r.status, 0) << r.output;
    // Every entry the demo's parts put in the game archive (they grow as areas add theirs).
    uint32_t game = EntryCount(dir.File("tessarok.cln"));
    EXPECT_GE(game, 19u);
    EXPECT_NE(r.output.find("Archive tessarok.cln: " + std::to_string(game) + " entries filed"), std::string::npos)
        << r.output;
    uint32_t shell = EntryCount(dir.File("shell.cln"));
    EXPECT_GE(shell, 9u);
    EXPECT_NE(r.output.find("Archive shell.cln: " + std::to_string(shell) + " entries filed"), std::string::npos)
        << r.output;
}

}  // namespace
