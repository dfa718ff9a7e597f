// The real program started in a copy of the demo content folder reads both archives.
#include "support/process.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(DemoContentE2eTest, StartUpFilesBothArchives)
{
    TempDir dir;
    std::error_code ec;
    std::filesystem::copy(TESSAROK_DEMO_DIR, dir.Path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks, ec);
    ASSERT_FALSE(ec) << ec.message();
    ProcessResult r = RunGame(dir.Path(), {"-dontshowintro"}, {{"TESSAROK_DEBUG", "1"}});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Archive tessarok.cln: 50 entries filed"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Archive shell.cln: 2 entries filed"), std::string::npos) << r.output;
}

}  // namespace
