// The real clock moved by TESSAROK_CLOCK: the setting's text, a start near the 32-bit wrap
// and a faster rate for the waits.
#include "host/hosttime.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

uint64_t MonotonicNowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}

TEST(HostClockSettingTest, TheTextGivesAStartAndARate)
{
    struct Case {
        const char* text;
        bool ok;
        uint32_t offset;
        double rate;
    };
    const Case cases[] = {
        {"offset=4294960000;rate=4", true, 4294960000u, 4.0},
        {"rate=0.5", true, 0, 0.5},
        {"offset=12", true, 12, 1.0},
        {"offset=4294967296", false, 0, 0},
        {"offset=-1", false, 0, 0},
        {"rate=0", false, 0, 0},
        {"rate=1000", false, 0, 0},
        {"rate=fast", false, 0, 0},
        {"offset=1;;rate=2", false, 0, 0},
        {"speed=2", false, 0, 0},
        {"", true, 0, 1.0},
    };
    for (const Case& c : cases) {
        HostClockSetting s;
        EXPECT_EQ(HostParseClockSetting(c.text, &s), c.ok) << c.text;
        if (!c.ok || !*c.text)
            continue;
        EXPECT_TRUE(s.on);
        EXPECT_EQ(s.offset, c.offset) << c.text;
        EXPECT_DOUBLE_EQ(s.rate, c.rate) << c.text;
    }
}

TEST(HostClockSettingTest, AFastClockNearItsWrapWrapsAndWaitsLess)
{
    bool wasVirtual = HostUsesVirtualClock();
    HostSetVirtualClock(false);
    HostClockSetting s;
    ASSERT_TRUE(HostParseClockSetting("rate=4", &s));
    // The offset that puts the clock at 4294967000 now.
    s.offset = HostClockOffsetFor(4294967000u, MonotonicNowMs(), 4.0);
    HostSetClockSetting(s);
    uint32_t start = HostTimeMs();
    EXPECT_GE(start, 4294967000u);
    EXPECT_LT(start, 4294967000u + 200u);
    HostSleep(400);   // 100 ms of real time at rate 4
    uint32_t later = HostTimeMs();
    EXPECT_LT(later, 4294967000u);   // wrapped
    uint32_t elapsed = later - start;   // wrapping arithmetic, as the game's
    EXPECT_GE(elapsed, 396u);
    EXPECT_LT(elapsed, 2000u);
    HostSetClockSetting(HostClockSetting{});
    HostSetVirtualClock(wasVirtual);
}

// Two processes of one rate read one clock less their offsets, whatever their offsets.
TEST(HostClockSettingTest, TheClockLessItsOffsetIsTheMachinesScaledClock)
{
    bool wasVirtual = HostUsesVirtualClock();
    HostSetVirtualClock(false);
    HostClockSetting s;
    ASSERT_TRUE(HostParseClockSetting("offset=123456;rate=2", &s));
    HostSetClockSetting(s);
    const uint64_t before = MonotonicNowMs();
    const uint32_t read = HostTimeMs() - 123456u;
    const uint64_t after = MonotonicNowMs();
    // Differences of the wrapping clock; one millisecond for the rounding of each reading.
    EXPECT_GE(int32_t(read - uint32_t(before * 2)), -2);
    EXPECT_LE(int32_t(read - uint32_t(after * 2)), 2);
    HostSetClockSetting(HostClockSetting{});
    HostSetVirtualClock(wasVirtual);
}

}  // namespace
