// Boxes, grids and panels as painted on the back buffer: filled and outlined boxes kept to
// their clip, blinking in half-second phases, a grid opening over a second and stopping at
// its target with one finish call, grids partly off the surface, the spin boxes' panel and
// the campaign marker's parts.
#include "ui/boxes.h"

#include "ui/hooks.h"
#include "shell/shellmenus.h"
#include "ui/textlabel.h"
#include "widgetfixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class BoxesTest : public WidgetTest {
protected:
    void TearDown() override
    {
        gShellMenus = nullptr;
        WidgetTest::TearDown();
    }
    // The pixels of row y from x0 to x1 that hold colour.
    static int CountInRow(int32_t y, int32_t x0, int32_t x1, uint8_t colour)
    {
        int n = 0;
        for (int32_t x = x0; x <= x1; ++x)
            n += BackPixel(x, y) == colour;
        return n;
    }
    static void DrawWhole(Widget& w)
    {
        UiRect clip = w.m_rect;
        w.Draw(nullptr, 0, 0, &clip);
    }
};

TEST_F(BoxesTest, ASizedBoxCoversItsPixelsFilledOrOutlinedWithinTheClip)
{
    const int32_t ten = 10;
    const uint8_t colour = 200;
    const uint32_t filled = 1, outlined = 0;
    RectBox box(&ten, &ten, &colour, &filled);
    EXPECT_EQ(box.m_rect.left, 0);
    EXPECT_EQ(box.m_rect.top, 0);
    EXPECT_EQ(box.m_rect.right, 9);
    EXPECT_EQ(box.m_rect.bottom, 9);
    EXPECT_EQ(box.m_depth, 11);

    box.MoveTo(20, 30, 11);
    DrawWhole(box);
    EXPECT_EQ(CountInRow(35, 15, 35, colour), 10);
    EXPECT_EQ(BackPixel(20, 30), colour);
    EXPECT_EQ(BackPixel(29, 39), colour);
    EXPECT_EQ(BackPixel(30, 39), 0);
    EXPECT_EQ(BackPixel(29, 40), 0);

    // A clip of the box's left half paints only that half, the outline too.
    ClearBackBuffer(0);
    UiRect half{20, 30, 24, 39};
    box.Draw(nullptr, 0, 0, &half);
    EXPECT_EQ(CountInRow(35, 15, 35, colour), 5);
    RectBox frame(&ten, &ten, &colour, &outlined);
    frame.MoveTo(100, 30, 11);
    ClearBackBuffer(0);
    DrawWhole(frame);
    EXPECT_EQ(CountInRow(30, 95, 115, colour), 10);   // the top edge
    EXPECT_EQ(CountInRow(35, 95, 115, colour), 2);    // the two sides
    EXPECT_EQ(CountInRow(39, 95, 115, colour), 10);   // the bottom edge
    ClearBackBuffer(0);
    UiRect left{100, 30, 104, 39};
    frame.Draw(nullptr, 0, 0, &left);
    EXPECT_EQ(CountInRow(30, 95, 115, colour), 5);
    EXPECT_EQ(BackPixel(109, 35), 0);
}

TEST_F(BoxesTest, BlinkBoxesAlternateInHalfSecondPhasesUnlessBlinkingIsOff)
{
    const int32_t size = 8;
    const uint8_t colour = 150;
    const uint32_t filled = 1;
    BlinkBox box(&size, &size, &colour, &filled);
    box.MoveTo(10, 10, 11);
    auto shownAt = [&](uint32_t time) {
        gShellTime = time;
        ClearBackBuffer(0);
        DrawWhole(box);
        return BackPixel(12, 12) == colour;
    };
    // The first draw starts a phase; the phase flips once 500 ms have passed.
    std::vector<bool> seen;
    for (uint32_t t = 10000; t <= 12000; t += 100)
        seen.push_back(shownAt(t));
    std::vector<bool> expected;
    for (uint32_t t = 10000; t <= 12000; t += 100)
        expected.push_back(((t - 10000) / 600) % 2 == 0);
    EXPECT_EQ(seen, expected);

    box.m_blinkOn = 0;
    for (uint32_t t = 13000; t <= 15000; t += 250)
        EXPECT_TRUE(shownAt(t)) << t;
}

int gGridFinishes = 0;
AnimWidget* gGridFinished = nullptr;
int32_t NoteGridFinish(AnimWidget* w, int32_t a, int32_t b)
{
    ++gGridFinishes;
    gGridFinished = w;
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    return 0;
}

TEST_F(BoxesTest, ATimedGridResizeOpensToItsTargetAndFinishesOnce)
{
    gGridFinishes = 0;
    const uint8_t colour = 243;
    const int32_t spacing = 10;
    GridBox grid(&colour, &spacing);
    grid.m_drawn = UiRect{100, 100, 100, 100};
    const int32_t timed = -1, forwards = 1;
    const uint32_t duration = 1000;
    gShellTime = 20000;
    grid.StartResize(UiRect{0, 0, 200, 200}, &timed, &duration, &forwards, NoteGridFinish);
    EXPECT_EQ(gAnimationRegistry.m_widgets[grid.m_registrySlot], &grid);

    gShellTime = 20500;
    gAnimationRegistry.StepAll();
    EXPECT_NEAR(grid.m_drawn.left, 50, 1);
    EXPECT_NEAR(grid.m_drawn.top, 50, 1);
    EXPECT_NEAR(grid.m_drawn.right, 150, 1);
    EXPECT_NEAR(grid.m_drawn.bottom, 150, 1);
    EXPECT_EQ(gGridFinishes, 0);

    gShellTime = 21000;
    gAnimationRegistry.StepAll();
    EXPECT_EQ(grid.m_drawn.left, 0);
    EXPECT_EQ(grid.m_drawn.top, 0);
    EXPECT_EQ(grid.m_drawn.right, 200);
    EXPECT_EQ(grid.m_drawn.bottom, 200);
    EXPECT_EQ(gGridFinishes, 1);
    EXPECT_EQ(gGridFinished, &grid);
    EXPECT_EQ(grid.m_mode, uint32_t(kAnimIdle));
    gShellTime = 22000;
    gAnimationRegistry.StepAll();
    grid.StopAnimation();
    EXPECT_EQ(gGridFinishes, 1);
    EXPECT_EQ(gAnimationRegistry.m_count, 0);
}

TEST_F(BoxesTest, AGridDeletedWhileResizingLeavesTheRegistryWithoutItsCallback)
{
    gGridFinishes = 0;
    const uint8_t colour = 243;
    const int32_t spacing = 10;
    auto grid = std::make_unique<GridBox>(&colour, &spacing);
    const int32_t timed = -1, forwards = 1;
    const uint32_t duration = 1000;
    grid->StartResize(UiRect{0, 0, 50, 50}, &timed, &duration, &forwards, NoteGridFinish);
    EXPECT_EQ(gAnimationRegistry.m_count, 1);
    grid.reset();
    EXPECT_EQ(gAnimationRegistry.m_count, 0);
    gAnimationRegistry.StepAll();
    EXPECT_EQ(gGridFinishes, 0);
}

TEST_F(BoxesTest, GridLinesFallEverySpacingOnBlackOnlyOutsideTheMenus)
{
    const uint8_t colour = 243;
    const int32_t spacing = 10;
    GridBox grid(&colour, &spacing);
    grid.m_drawn = UiRect{100, 100, 140, 125};
    ClearBackBuffer(7);
    ShellMenus menus;
    gShellMenus = &menus;
    DrawWhole(grid);
    // Rows 100, 110 and 120 across; columns 100 to 140 down to row 124.
    EXPECT_EQ(CountInRow(110, 90, 150, colour), 41);
    EXPECT_EQ(CountInRow(105, 90, 150, colour), 5);
    EXPECT_EQ(BackPixel(105, 105), 7);   // inside the menus nothing is filled
    EXPECT_EQ(BackPixel(140, 124), colour);
    EXPECT_EQ(BackPixel(140, 125), 7);   // vertical lines stop a row above the bottom
    EXPECT_EQ(BackPixel(100, 130), 7);

    gShellMenus = nullptr;
    ClearBackBuffer(7);
    DrawWhole(grid);
    EXPECT_EQ(BackPixel(105, 105), 0);   // the pause menus' grid is on black
    EXPECT_EQ(BackPixel(99, 105), 7);

    // A grid reaching past every edge of the surface draws what lies on it, and no more.
    HostSurfaceDesc d;
    ASSERT_EQ(HostLockSurface(gBackBuffer, &d), HOST_S_OK);
    const int32_t width = d.width, height = d.height;
    HostUnlockSurface(gBackBuffer);
    grid.m_drawn = UiRect{-35, -35, width + 35, height + 35};
    ClearBackBuffer(7);
    DrawWhole(grid);
    EXPECT_EQ(BackPixel(5, 0), colour);        // the line at -35 + 40
    EXPECT_EQ(BackPixel(width - 1, 5), colour);
    EXPECT_EQ(BackPixel(6, 6), 0);
}

TEST_F(BoxesTest, TheSpinBoxPanelKeepsItsThreeBoxesAtTheirOffsets)
{
    const uint8_t colour = 245;
    ThreeBoxPanel panel(&colour);
    EXPECT_EQ(panel.GetWidth(), 90);
    EXPECT_EQ(panel.GetHeight(), 105);
    panel.MoveTo(100, 50, 12);
    const UiRect expected[3] = {{100, 50, 189, 154}, {103, 54, 187, 93}, {121, 119, 171, 142}};
    for (int i = 0; i < 3; ++i) {
        const UiRect& r = panel.m_pBoxes[i]->m_rect;
        EXPECT_EQ(r.left, expected[i].left) << i;
        EXPECT_EQ(r.top, expected[i].top) << i;
        EXPECT_EQ(r.right, expected[i].right) << i;
        EXPECT_EQ(r.bottom, expected[i].bottom) << i;
        EXPECT_EQ(panel.m_pBoxes[i]->m_depth, 12);
    }
    DrawWhole(panel);
    EXPECT_EQ(BackPixel(100, 100), colour);   // box 0's left side
    EXPECT_EQ(BackPixel(103, 60), colour);    // box 1's
    EXPECT_EQ(BackPixel(121, 130), colour);   // box 2's
    EXPECT_EQ(BackPixel(150, 130), 0);        // inside box 2: outlines only
}

std::vector<int32_t> gChosenCampaignMissions;

int32_t RecordChosenMission(UiObject*, int32_t, uint32_t missionId)
{
    gChosenCampaignMissions.push_back(int32_t(missionId));
    return 1;
}

TEST_F(BoxesTest, ABlinkPanelChoosesItsMissionFromTheHotSpotOrAnEnter)
{
    gChosenCampaignMissions.clear();
    struct HookGuard {
        decltype(gWidgetHooks.ChooseCampaignMission) kept = gWidgetHooks.ChooseCampaignMission;
        ~HookGuard() { gWidgetHooks.ChooseCampaignMission = kept; }
    } guard;
    gWidgetHooks.ChooseCampaignMission = RecordChosenMission;
    BlinkPanel panel;
    EXPECT_EQ(panel.m_missionId, -1);
    panel.m_missionId = 4;
    panel.m_pHotSpot->m_parameter = 4;
    panel.m_pHotSpot->SetRect(10, 10, 60, 30);
    panel.SetLabel("MISSION 4");
    ASSERT_NE(panel.m_pLabel, nullptr);

    Click(20, 20);   // not enabled yet
    EXPECT_TRUE(gChosenCampaignMissions.empty());
    panel.Activate();
    EXPECT_EQ(panel.m_registered, 1u);
    Click(20, 20);
    panel.OnMouseEnter(0, 0, 0, 0);
    panel.Deactivate();
    Click(20, 20);
    EXPECT_EQ(gChosenCampaignMissions, (std::vector<int32_t>{4, 4}));

    panel.Show();
    int shown = 0;
    for (Widget* w = gDisplayListHead; w; w = w->m_pNext)
        shown += (w == panel.m_pBackground || w == panel.m_pFrame || w == panel.m_pLabel);
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(panel.m_visible, 0u);
    panel.Hide();
    EXPECT_EQ(gDisplayListHead, nullptr);
}

}  // namespace
