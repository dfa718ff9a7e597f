// Test entry: every suite runs on the headless host with the virtual clock. A test passes
// only when GoogleTest reports it: a process ended by exit() or quick_exit() before the run
// is over fails, naming the test that ended it (death tests' children expect their exits
// and are left alone).
#include "host/host.h"
#include "platform/gameinit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

pid_t sRunnerPid = 0;
bool sRunOver = false;

void FailAnUnexpectedEnd()
{
    // A child forked by a test (a fast death test, a spawned program) ends as it likes.
    if (sRunOver || getpid() != sRunnerPid)
        return;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (test)
        fprintf(stderr, "\n[  FAILED  ] %s.%s ended the process before it finished; only EXPECT_EXIT or "
                        "EXPECT_DEATH may end it\n", test->test_suite_name(), test->name());
    else
        fprintf(stderr, "\n[  FAILED  ] the process ended outside any test before the run finished\n");
    fflush(stderr);
    _exit(1);
}

bool IsDeathTestChild(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0)
            return true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("TESSAROK_HOST", "headless", 1);
    bool deathChild = IsDeathTestChild(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    if (!deathChild) {
        sRunnerPid = getpid();
        atexit(FailAnUnexpectedEnd);
        at_quick_exit(FailAnUnexpectedEnd);
    }
    InstallGameHooks();
    if (!HostInit())
        return 1;
    int result = RUN_ALL_TESTS();
    sRunOver = true;
    return result;
}
