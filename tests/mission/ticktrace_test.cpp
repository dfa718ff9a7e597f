// The mission tick's trace: the demo mission alone and a battle of heavy tanks of three sides
// on it, each played for 2000 ticks from the mission as its set-up leaves it, give the sums of
// their traces (every unit's position, hit points and target at every 100th tick) that were
// kept from the tick before it was sped up. The 1000-tank battle takes about 20 s under the
// sanitizers; bench_missiontick's BM_TickTrace plays the same battle in the Release build and
// compares with the same sum.
#include "support/demobattle.h"

#include <gtest/gtest.h>

namespace {

struct TraceCase {
    int tanks;
    uint64_t kept;
};

class TickTrace : public testing::TestWithParam<TraceCase> {};

TEST_P(TickTrace, TwoThousandTicksGiveTheKeptTrace)
{
    uint64_t sum = 0;
    ASSERT_TRUE(DemoBattle::TraceInChild(GetParam().tanks, 2000, &sum));
    EXPECT_EQ(sum, GetParam().kept) << std::hex << "trace sum 0x" << sum;
}

INSTANTIATE_TEST_SUITE_P(DemoMission, TickTrace,
                         testing::Values(TraceCase{0, 0x847075a3898eb181ull},
                                         TraceCase{1000, 0xb40947acf786a135ull}),
                         [](const testing::TestParamInfo<TraceCase>& info) {
                             return std::to_string(info.param.tanks) + "Tanks";
                         });

} // namespace
