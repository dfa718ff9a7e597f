// The test entry's guard: a test that ends the process outside a death test fails, naming
// itself, whatever status it ends with; a death test's own exit still counts for it.
#include "support/process.h"

#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* kProbe = "TESSAROK_TEST_END_PROBE";
constexpr const char* kSelf = "TestMainTest.EndingTheProcessInATestFailsItByName";

std::string OwnBinary()
{
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string();
}

TEST(TestMainTest, EndingTheProcessInATestFailsItByName)
{
    // Run again as a child, this test alone, the probe telling it how to end.
    if (const char* how = getenv(kProbe)) {
        if (std::string(how) == "quick_exit")
            quick_exit(0);
        exit(0);
    }
    std::string self = OwnBinary();
    ASSERT_FALSE(self.empty());
    for (const char* how : {"exit", "quick_exit"}) {
        ProcessResult r = RunProcess(self, {std::string("--gtest_filter=") + kSelf}, {{kProbe, how}}, "");
        EXPECT_EQ(r.status, 1) << how << "\n" << r.output;
        EXPECT_NE(r.output.find(std::string(kSelf) + " ended the process"), std::string::npos) << how << "\n"
                                                                                               << r.output;
        EXPECT_EQ(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << how << "\n" << r.output;
    }
}

TEST(TestMainDeathTest, AnExitInsideExpectExitIsTheTestsToExpect)
{
    EXPECT_EXIT(exit(3), testing::ExitedWithCode(3), "");
    EXPECT_EXIT(quick_exit(4), testing::ExitedWithCode(4), "");
}

}  // namespace
