// The graphics options: defaults, the view size with its inverse, the field of view, the
// horizon and its read-only copy, the bounds kept on values from the profile, and option
// numbers outside the table.
#include "render/graphicsoptions.h"

#include "player/headsup.h"
#include "render/view.h"

#include <gtest/gtest.h>

namespace {

// Sets numbered graphics options through SetGraphicsOption, then checks both what
// GetGraphicsOption returns and the globals behind some of them, such as gViewSize, gHalfFov and
// gFieldOfView. The options are process-wide state, so the fixture restores the defaults after
// each test. The first test relies on that, since it reads the defaults before setting anything.
class GraphicsOptionsTest : public testing::Test {
protected:
    void TearDown() override { SetDefaultGraphicsOptions(); }
};

TEST_F(GraphicsOptionsTest, DefaultsAreTheStartValues)
{
    const int defaults[16] = {1, 100, 0, 60, 17000, 17000, 1, 0, 1, 1, 1, 2, 1, 1, 1, 2};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(GetGraphicsOption(i), defaults[i]) << i;   // before anything sets them
    for (int i = 0; i < 16; ++i)
        SetGraphicsOption(i, 0);
    SetDefaultGraphicsOptions();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(GetGraphicsOption(i), defaults[i]) << i;
    EXPECT_FLOAT_EQ(gHalfFov, 30.0f);
    EXPECT_FLOAT_EQ(gViewSize, 1.0f);
}

TEST_F(GraphicsOptionsTest, ViewSizeIsClampedAfterItsInverseIsTaken)
{
    // The inverse is 100 / value, taken before the size is limited to 0.1 to 1.0, so outside 10 to
    // 100 the two are not reciprocals: 5 gives size 0.1 but inverse 20. Values below 1 count as 1
    // for the inverse, hence 100 for both 0 and -30.
    struct Case {
        int value;
        float size, inverse;
        int get;
    } cases[] = {
        {5, 0.1f, 20.0f, 10},     {150, 1.0f, 0.6667f, 100}, {100, 1.0f, 1.0f, 100},
        {40, 0.4f, 2.5f, 40},     {70, 0.7f, 1.4286f, 70},   {0, 0.1f, 100.0f, 10},
        {-30, 0.1f, 100.0f, 10},
    };
    for (const Case& c : cases) {
        SetGraphicsOption(kGraphicsOptionViewSize, c.value);
        EXPECT_FLOAT_EQ(gViewSize, c.size) << c.value;
        EXPECT_NEAR(gViewSizeInverse, c.inverse, 0.0001f) << c.value;
        EXPECT_EQ(GetGraphicsOption(kGraphicsOptionViewSize), c.get) << c.value;
    }
    // Every value the options pages offer comes back as it was set.
    for (int v = 10; v <= 100; v += 10) {
        SetGraphicsOption(kGraphicsOptionViewSize, v);
        EXPECT_EQ(GetGraphicsOption(kGraphicsOptionViewSize), v);
    }
}

TEST_F(GraphicsOptionsTest, ViewSizeReappliesTheHudScreenSize)
{
    gHudMode = 2;
    // A stale shift that must be gone afterwards, showing that a new view size applies the HUD
    // mode again without changing it.
    gViewShift = 12.0f;
    SetGraphicsOption(kGraphicsOptionViewSize, 80);
    EXPECT_EQ(gHudMode, 2);
    EXPECT_FLOAT_EQ(gViewShift, 0.0f);
    // TearDown only resets the options, so the test puts the HUD mode back itself.
    gHudMode = 0;
}

TEST_F(GraphicsOptionsTest, FieldOfViewAndHorizonStayWithinBounds)
{
    // Option 3 is held to 1 to 179 and option 4 to 1500 to 65023, with values tried on and just
    // past the limits.
    struct Case {
        int option, value, get;
    } cases[] = {
        {3, 90, 90},  {3, 20, 20},  {3, 179, 179}, {3, 180, 179}, {3, 0, 1},   {3, -90, 1},
        {4, 30000, 30000}, {4, 1500, 1500}, {4, 1499, 1500}, {4, -5, 1500}, {4, 65023, 65023},
        {4, 70000, 65023},
    };
    for (const Case& c : cases) {
        SetGraphicsOption(c.option, c.value);
        EXPECT_EQ(GetGraphicsOption(c.option), c.get) << c.option << " " << c.value;
    }
    SetGraphicsOption(3, 90);
    EXPECT_FLOAT_EQ(gHalfFov, 45.0f);
    EXPECT_FLOAT_EQ(gFieldOfView, 90.0f);
}

TEST_F(GraphicsOptionsTest, OptionFiveIsTheHorizonReadOnlyAndUnknownNumbersAreIgnored)
{
    SetGraphicsOption(4, 25000);
    // Ignored: option 5 reads back option 4's 25000, not 9.
    SetGraphicsOption(5, 9);
    EXPECT_EQ(GetGraphicsOption(5), 25000);
    EXPECT_EQ(GetGraphicsOption(4), 25000);
    SetGraphicsOption(16, 5);
    SetGraphicsOption(-1, 5);
    EXPECT_EQ(GetGraphicsOption(16), 0);
    EXPECT_EQ(GetGraphicsOption(-1), 0);
    EXPECT_EQ(GetGraphicsOption(100), 0);
    // These options are stored unbounded. Each gets its own value, so the globals below also prove
    // the slot: 7 + 11 = 18 and 7 + 14 = 21.
    for (int i : {0, 2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) {
        SetGraphicsOption(i, 7 + i);
        EXPECT_EQ(GetGraphicsOption(i), 7 + i) << i;
    }
    EXPECT_EQ(gSmokeDetail, 18);
    EXPECT_EQ(gZBufferExplosions, 21);
}

}  // namespace
