// Test entry: every suite runs on the headless host with the virtual clock.
#include "host/host.h"

#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    setenv("TESSAROK_HOST", "headless", 1);
    testing::InitGoogleTest(&argc, argv);
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    if (!HostInit())
        return 1;
    return RUN_ALL_TESTS();
}
