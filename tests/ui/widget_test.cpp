// The widget roots: the display list's order, the frame paint (what is drawn, what is
// committed, the screen cut to a smaller back buffer, the palette chart), moves, and the
// animations with their registry.
#include "ui/widget.h"

#include "host/hostkeys.h"
#include "widgetfixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A widget that notes each paint: its tag and the clip it was given.
struct Painted {
    int tag;
    UiRect clip;
};

// Draws nothing to the surface and only logs, so the log shared by several widgets gives the order
// in which RedrawWidgets reached them. A widget missing from the log was skipped by the frame
// paint.
class NotingWidget : public Widget {
public:
    NotingWidget(int tag, std::vector<Painted>* log, UiRect rect, int32_t depth) : Widget(tag), m_log(log)
    {
        // The rect and depth are set straight on the members, before any Show, because a widget's
        // place in the display list is settled by its depth at the moment it is shown.
        m_rect = rect;
        m_depth = depth;
    }
    int Draw(HostSurface*, int32_t, int32_t, const UiRect* clip) override
    {
        // The clip is stored by value, so the test can still read it after the paint has returned.
        m_log->push_back(Painted{m_id, *clip});
        return 1;
    }
    std::vector<Painted>* m_log;
};

std::vector<int> Tags(const std::vector<Painted>& log)
{
    std::vector<int> tags;
    for (const Painted& p : log)
        tags.push_back(p.tag);
    return tags;
}

// Follows only the forward links from the head; the tail and the back links need checks of their
// own.
std::vector<int> ListOrder()
{
    std::vector<int> ids;
    for (Widget* w = gDisplayListHead; w; w = w->m_pNext)
        ids.push_back(w->m_id);
    return ids;
}

using DisplayListTest = WidgetTest;

// Depth sorts the list from low to high, and a newcomer goes ahead of widgets of its own depth.
// Showing 1 (depth 5), 2 (depth 1), 3 (depth 5) and 4 (depth 3) therefore gives 2, 4, 3, 1.
TEST_F(DisplayListTest, EqualDepthsPaintTheLaterShownFirst)
{
    std::vector<Painted> log;
    NotingWidget first5(1, &log, {0, 0, 9, 9}, 5), depth1(2, &log, {0, 0, 9, 9}, 1),
        second5(3, &log, {0, 0, 9, 9}, 5), depth3(4, &log, {0, 0, 9, 9}, 3);
    for (NotingWidget* w : {&first5, &depth1, &second5, &depth3})
        w->Show();
    EXPECT_EQ(RedrawWidgets(), 1);
    EXPECT_EQ(Tags(log), (std::vector<int>{2, 4, 3, 1}));
    // The other depth 5 widget was put in front of this one, so the first shown stays last.
    EXPECT_EQ(gDisplayListTail, &first5);

    // Showing a shown widget or hiding a hidden one changes nothing.
    second5.Show();
    EXPECT_EQ(ListOrder(), (std::vector<int>{2, 4, 3, 1}));
    depth3.Hide();
    depth3.Hide();
    EXPECT_EQ(ListOrder(), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(depth3.m_pNext, nullptr);
    EXPECT_EQ(depth3.m_pPrev, nullptr);
    // A deeper widget shown last goes to the end, a shallower one to the front.
    NotingWidget deep(5, &log, {0, 0, 9, 9}, 9), shallow(6, &log, {0, 0, 9, 9}, 0);
    deep.Show();
    shallow.Show();
    EXPECT_EQ(ListOrder(), (std::vector<int>{6, 2, 3, 1, 5}));
    // The fixture's TearDown expects an empty display list, so the widgets still shown are hidden
    // by hand. depth3 is left out because it is hidden already.
    for (Widget* w : {static_cast<Widget*>(&first5), static_cast<Widget*>(&depth1), static_cast<Widget*>(&second5),
                      static_cast<Widget*>(&deep), static_cast<Widget*>(&shallow)})
        w->Hide();
}

TEST_F(DisplayListTest, DeletingAShownWidgetTakesItOutOfTheList)
{
    std::vector<Painted> log;
    NotingWidget kept(1, &log, {0, 0, 9, 9}, 1);
    kept.Show();
    {
        // Both widgets of this block die at its closing brace while still shown. One holds the end
        // of the list (depth 2) and one its front (depth 1, shown after kept), so the destructor
        // has to unlink at either end.
        auto gone = std::make_unique<NotingWidget>(2, &log, UiRect{0, 0, 9, 9}, 2);
        gone->Show();
        auto middle = std::make_unique<NotingWidget>(3, &log, UiRect{0, 0, 9, 9}, 1);
        middle->Show();
        EXPECT_EQ(ListOrder(), (std::vector<int>{3, 1, 2}));
    }
    EXPECT_EQ(ListOrder(), (std::vector<int>{1}));
    // The tail belonged to a deleted widget, so it must have stepped back to the one that is left.
    EXPECT_EQ(gDisplayListTail, &kept);
    kept.Hide();
}

TEST_F(DisplayListTest, EveryWidgetIsCommittedAndOnlyThoseOnTheScreenAreDrawn)
{
    std::vector<Painted> log;
    // The first lies wholly right of the 640 pixel screen, the second crosses its right and bottom
    // edges, and the third is fully inside. All share depth 0, so they are reached in the reverse
    // of the order shown.
    NotingWidget outside(1, &log, {700, 10, 720, 20}, 0), partly(2, &log, {600, 470, 700, 500}, 0),
        inside(3, &log, {10, 20, 30, 40}, 0);
    for (NotingWidget* w : {&outside, &partly, &inside}) {
        w->Show();
        // The first change since the last commit sets the dirty flag and keeps the old rect in
        // m_repaintRect, which the frame paint needs to know what was covered before.
        w->MoveBy(1, 0, 0);
        EXPECT_EQ(w->m_dirty, 1u);
    }
    EXPECT_EQ(outside.m_repaintRect.left, 700);   // the rect as it was at the first change
    RedrawWidgets();
    ASSERT_EQ(Tags(log), (std::vector<int>{3, 2}));
    EXPECT_EQ(log[0].clip.left, 11);
    EXPECT_EQ(log[0].clip.right, 31);
    // After the move the rect runs to 701 and 500; the clip handed to Draw is cut to 640 and 480.
    EXPECT_EQ(log[1].clip.right, 640);
    EXPECT_EQ(log[1].clip.bottom, 480);
    // The commit does not depend on being drawn: the widget outside the screen also has its flag
    // cleared and its repaint rect brought up to the moved rect.
    for (NotingWidget* w : {&outside, &partly, &inside}) {
        EXPECT_EQ(w->m_dirty, 0u) << w->m_id;
        EXPECT_EQ(w->m_repaintRect.left, w->m_rect.left) << w->m_id;
        w->Hide();
    }
}

TEST_F(DisplayListTest, TheScreenIsCutToASmallerBackBuffer)
{
    ASSERT_EQ(SetDisplayMode(320, 240, 8), 1);
    std::vector<Painted> log;
    // The rect covers the full 640 x 480 screen, so a clip of 320 x 240 can only come from the
    // size of the back buffer.
    NotingWidget whole(1, &log, {0, 0, 639, 479}, 0);
    whole.Show();
    EXPECT_EQ(RedrawWidgets(), 1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].clip.right, 320);
    EXPECT_EQ(log[0].clip.bottom, 240);
    whole.Hide();
    ASSERT_EQ(SetDisplayMode(640, 480, 8), 1);
}

TEST_F(DisplayListTest, PageUpWithPageDownShowsThePaletteChartInstead)
{
    std::vector<Painted> log;
    NotingWidget w(1, &log, {0, 0, 9, 9}, 0);
    w.Show();
    uint8_t up = HostKeyDeviceCode(*HostFindKeyByName("PRIOR")), down = HostKeyDeviceCode(*HostFindKeyByName("NEXT"));
    HostSetKeyDown(up, true);
    HostSetKeyDown(down, true);
    // Counted before the redraw, so that the one frame flipped for the chart shows up as a
    // difference of exactly one.
    uint32_t frames = HostShownFrameCount();
    EXPECT_EQ(RedrawWidgets(), 0);
    // The keys are let go before the second redraw; held down, they would bring up the chart again
    // instead of the widgets.
    HostSetKeyDown(up, false);
    HostSetKeyDown(down, false);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(gFlipOnRedraw, 1u);
    EXPECT_EQ(HostShownFrameCount(), frames + 1);
    // From then on every frame is flipped.
    EXPECT_EQ(RedrawWidgets(), 1);
    EXPECT_EQ(Tags(log), (std::vector<int>{1}));
    // The chart left this global set, so it is cleared again by hand.
    gFlipOnRedraw = 0;
    w.Hide();
}

TEST_F(DisplayListTest, MovesKeepTheSizeAndDoNotResort)
{
    std::vector<Painted> log;
    // Both edges of a rect belong to it: 10 to 10 is one pixel wide, and 0 to 19 is twenty.
    NotingWidget a(1, &log, {10, 10, 10, 10}, 1), b(2, &log, {0, 0, 19, 9}, 2);
    EXPECT_EQ(a.GetWidth(), 1);
    EXPECT_EQ(a.GetHeight(), 1);
    a.Show();
    b.Show();
    // Committing first makes the following move the first change, so the repaint rect holds the
    // old left edge of 10.
    a.CommitRect();
    EXPECT_EQ(a.MoveTo(100, 50, 7), 1);
    EXPECT_EQ(a.m_rect.left, 100);
    EXPECT_EQ(a.m_rect.bottom, 50);
    EXPECT_EQ(a.m_dirty, 1u);
    EXPECT_EQ(a.m_repaintRect.left, 10);
    // MoveBy adds to the depth as well as to the position: 2 + 1 = 3. The left edge goes to -5 and
    // the width of 20 stays.
    EXPECT_EQ(b.MoveBy(-5, 3, 1), 1);
    EXPECT_EQ(b.GetWidth(), 20);
    EXPECT_EQ(b.m_rect.top, 3);
    EXPECT_EQ(b.m_depth, 3);
    EXPECT_EQ(ListOrder(), (std::vector<int>{1, 2}));   // depth 7 stays in front until shown again
    // Hiding and showing puts the widget in again by its current depth, so 7 now sorts behind b's
    // 3.
    a.Hide();
    a.Show();
    EXPECT_EQ(ListOrder(), (std::vector<int>{2, 1}));
    a.Hide();
    b.Hide();
}

// ---- animations

struct Finished {
    // The finish callback is a static function without a test object to write to, so its results
    // go to statics. These outlive a test and are reset in AnimationTest::SetUp.
    static int calls;
    static AnimWidget* last;
    static int32_t Note(AnimWidget* w, int32_t, int32_t)
    {
        ++calls;
        last = w;
        return 0;
    }
};
int Finished::calls = 0;
AnimWidget* Finished::last = nullptr;

// StartAnimation takes its values by pointer, so they are put in locals here. The direction of 1
// runs the animation forwards, and without a callback argument none is called at the end.
void StartTimed(AnimWidget& w, uint32_t duration, AnimFinishFn callback = nullptr)
{
    int32_t count = -1, direction = 1;
    uint32_t extra = 0;
    w.StartAnimation(&count, &duration, &direction, &extra, callback);
}

// Gives each test an empty registry, so slots are handed out from 0. A test must stop its
// animations or let their widgets be destroyed before it ends, as TearDown expects a count of
// zero.
class AnimationTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        Finished::calls = 0;
        Finished::last = nullptr;
        gAnimationRegistry = AnimationRegistry{};
    }
    void TearDown() override
    {
        EXPECT_EQ(gAnimationRegistry.m_count, 0);
        WidgetTest::TearDown();
    }
};

TEST_F(AnimationTest, ProgressFollowsTheUiClock)
{
    AnimWidget w(1);
    struct Case {
        uint32_t start, now, duration;
        float progress;
    };
    // Progress is the time since the start divided by the duration, held at 1: 100 of 400 gives
    // 0.25. In the wrapping case the unsigned difference 0x100 - 0xFFFFFF00 is 512, half of 1024.
    const Case cases[] = {
        {1000, 1000, 0, 1.0f},   // no duration: done at once
        {1000, 1000, 400, 0.0f},
        {1000, 1100, 400, 0.25f},
        {1000, 1400, 400, 1.0f},
        {1000, 9000, 400, 1.0f},           // held at the end
        {0xFFFFFF00u, 0x100, 1024, 0.5f},  // the clock wraps between start and now
    };
    for (const Case& c : cases) {
        gShellTime = c.start;
        StartTimed(w, c.duration);
        gShellTime = c.now;
        // The result is 0 even at full progress: updating does not end the animation, and the
        // widget stays registered until StopAnimation.
        EXPECT_EQ(w.UpdateAnimation(0), 0);
        EXPECT_FLOAT_EQ(w.m_progress, c.progress) << c.start << " " << c.now << " " << c.duration;
    }
    EXPECT_EQ(gAnimationRegistry.m_count, 1);   // started again while running: registered once
    w.StopAnimation();
}

TEST_F(AnimationTest, StartSetsTheModeAndTheDirection)
{
    AnimWidget w(1);
    w.m_phase = 1;
    gShellTime = 500;
    // A count of 6 selects the mode that runs to a target and becomes that target, while a
    // selector of 0 turns into direction -1.
    int32_t count = 6, selector = 0;
    uint32_t duration = 300, extra = 77;
    w.StartAnimation(&count, &duration, &selector, &extra, nullptr);
    EXPECT_EQ(w.m_mode, kAnimToTarget);
    EXPECT_EQ(w.m_target, 6u);
    EXPECT_EQ(w.m_direction, -1);
    EXPECT_EQ(w.m_extra, 77u);
    EXPECT_EQ(w.m_startTime, 500u);
    EXPECT_EQ(w.m_phase, 1u);   // the phase is the subclass's to keep
    // Animate answers 0 while the animation runs and 1 once the widget is idle.
    EXPECT_EQ(w.Animate(), 0);
    w.StopAnimation();
    EXPECT_EQ(w.Animate(), 1);
}

TEST_F(AnimationTest, TheFinishCallbackRunsOnceAndNeverForAnIdleWidget)
{
    AnimWidget w(1);
    w.StopAnimation();
    EXPECT_EQ(Finished::calls, 0);
    StartTimed(w, 100, Finished::Note);
    w.StopAnimation();
    // The second stop meets a widget that is already idle, so the callback count stays at 1.
    w.StopAnimation();
    EXPECT_EQ(Finished::calls, 1);
    EXPECT_EQ(Finished::last, &w);
    EXPECT_EQ(w.m_mode, kAnimIdle);
}

TEST_F(AnimationTest, AFullRegistryLeavesTheFiftyFirstUnsteppedAndUncounted)
{
    std::vector<std::unique_ptr<AnimWidget>> widgets;
    // One more than the registry holds. The last widget still starts but gets slot -1, so StepAll
    // would never reach it.
    for (int i = 0; i < kAnimationSlots + 1; ++i) {
        widgets.push_back(std::make_unique<AnimWidget>(i));
        StartTimed(*widgets.back(), 100);
    }
    EXPECT_EQ(gAnimationRegistry.m_count, kAnimationSlots);
    AnimWidget& extra = *widgets.back();
    EXPECT_EQ(extra.m_registrySlot, -1);
    // Stopping the unregistered one takes nothing out of the registry.
    extra.StopAnimation();
    EXPECT_EQ(gAnimationRegistry.m_count, kAnimationSlots);
    EXPECT_EQ(gAnimationRegistry.m_widgets[0], widgets[0].get());
    // Nor does removing a widget whose slot another holds.
    AnimWidget stranger(99);
    // The slot number is set by hand to one that widgets[3] holds. Remove must compare the pointer
    // in the slot and not go by the number alone.
    stranger.m_registrySlot = 3;
    gAnimationRegistry.Remove(&stranger);
    EXPECT_EQ(gAnimationRegistry.m_count, kAnimationSlots);
    EXPECT_EQ(gAnimationRegistry.m_widgets[3], widgets[3].get());
    for (auto& w : widgets)
        w->StopAnimation();
}

// A widget whose animation stops itself once the clock passes its end.
class EndingWidget : public AnimWidget {
public:
    using AnimWidget::AnimWidget;
    // Counts its own calls and stops itself at full progress. Under StepAll this empties a
    // registry slot while the registry is being walked, so the walk has to bear entries vanishing.
    int Animate() override
    {
        ++m_steps;
        UpdateAnimation(0);
        if (m_progress >= 1.0f) {
            StopAnimation();
            return 1;
        }
        return 0;
    }
    int m_steps = 0;
};

TEST_F(AnimationTest, StepAllAnimatesEachHeldWidgetAndLetsFinishedOnesLeave)
{
    // At 50 both widgets step; at 150 the short one reaches full progress and stops; at 200 only
    // the long one is left. That makes two steps for the first and three for the second.
    EndingWidget shortOne(1), longOne(2), neverStarted(3);
    gShellTime = 0;
    StartTimed(shortOne, 100, Finished::Note);
    StartTimed(longOne, 1000);
    gShellTime = 50;
    gAnimationRegistry.StepAll();
    gShellTime = 150;
    gAnimationRegistry.StepAll();
    gShellTime = 200;
    gAnimationRegistry.StepAll();
    EXPECT_EQ(shortOne.m_steps, 2);
    EXPECT_EQ(longOne.m_steps, 3);
    EXPECT_EQ(neverStarted.m_steps, 0);
    EXPECT_EQ(Finished::calls, 1);
    EXPECT_EQ(gAnimationRegistry.m_count, 1);
    // The freed slot stays empty: the remaining widget keeps its own slot and is not moved down.
    EXPECT_EQ(gAnimationRegistry.m_widgets[0], nullptr);
    longOne.StopAnimation();
}

TEST_F(AnimationTest, AWidgetDeletedMidAnimationLeavesTheRegistryWithoutItsCallback)
{
    auto w = std::make_unique<EndingWidget>(1);
    StartTimed(*w, 1000, Finished::Note);
    EXPECT_EQ(gAnimationRegistry.m_count, 1);
    // Deletion takes the widget out of the registry but is not a finish, so the callback is not
    // handed a pointer to an object that is being destroyed.
    w.reset();
    EXPECT_EQ(gAnimationRegistry.m_count, 0);
    EXPECT_EQ(gAnimationRegistry.m_widgets[0], nullptr);
    EXPECT_EQ(Finished::calls, 0);
    gAnimationRegistry.StepAll();   // nothing left to step
}

}  // namespace
