// Scroll lists driven by the mouse as the shell loop delivers it: the extent of their
// rows, paging by the track and dragging the thumb (with its scroll sound), hover and
// selection with and without stick, wrapped texts, smooth scrolling step by step, the
// key-binding list's rebinding, and the shared arrows.
#include "ui/scrolllist.h"

#include "content/toolkitpictures.h"
#include "host/hosttime.h"
#include "net/mpscreen.h"
#include "player/input.h"
#include "player/keymap.h"
#include "shell/shellmenus.h"
#include "ui/boxes.h"
#include "ui/button.h"
#include "ui/hooks.h"
#include "ui/imagewidget.h"
#include "ui/keybindlist.h"
#include "widgetfixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kListX = 50, kListY = 100;
constexpr int32_t kThumbW = kit::kScrollThumbWidth, kThumbH = kit::kScrollThumbHeight;

// Release parameters in the order the callbacks ran. It is global because the callback is a plain
// function without access to the fixture.
std::vector<uint32_t> gReleases;
int32_t NoteRelease(UiObject*, int32_t, uint32_t parameter)
{
    gReleases.push_back(parameter);
    return 1;
}

// Lists are built at a fixed place and driven by mouse events at absolute screen positions, so the
// tests add kListX and kListY to offsets within the list.
class ScrollListTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        LoadToolkit();
        gReleases.clear();
        // A null gShellMenus means that the lists run outside the shell's menus, which changes row
        // styles, colours and the handling of Escape.
        gShellMenus = nullptr;
    }
    void TearDown() override
    {
        // Some tests point these globals at their own local objects, which are gone by now.
        // Clearing them keeps the next test from reading a dead pointer.
        gShellMenus = nullptr;
        gMultiplayerScreen = nullptr;
        gKeyConfigMode = 1;
        FreeScrollArrows();
        WidgetTest::TearDown();
    }
    void LoadToolkit()
    {
        kit::ArchiveWriter game;
        ASSERT_TRUE(kit::AddToolkitPictures(game));
        LoadArchive(game);
    }
    // A list of width 100 and the height at (50, 100), activated, with rows of 20 (or the
    // given height); each row's release parameter is its number.
    static std::unique_ptr<ScrollList> MakeList(uint32_t flags, int32_t height, int rows, int32_t rowHeight = 20)
    {
        // Width, height and position are set before the first row is added, because a row takes
        // its width from GetItemWidth and its place from the list.
        auto list = std::make_unique<ScrollList>(30, flags, nullptr, nullptr);
        list->SetWidth(100);
        list->SetHeight(height);
        list->MoveTo(kListX, kListY, 1);
        list->Activate();
        for (int i = 0; i < rows; ++i)
            list->AddItemBelow(Row(list.get(), i, rowHeight));
        return list;
    }
    static TextButton* Row(ScrollList* list, int i, int32_t height)
    {
        std::string text = "ROW " + std::to_string(i);
        return new TextButton(-1, 0, text.c_str(), 5, list->GetItemWidth(), height, 2, -1, NoteRelease, uint32_t(i),
                              nullptr, 0, nullptr);
    }
    // How far the rows are scrolled.
    static int32_t Scrolled(const ScrollList& list) { return list.m_rect.top - list.m_pFirstItem->m_rect.top; }
    // The middle of the thumb's column, so a click here meets either the thumb or the track.
    static int32_t TrackX(const ScrollList& list) { return list.m_rect.right - kThumbW / 2; }
};

TEST_F(ScrollListTest, RowsShareAPixelRowAndSetTheExtent)
{
    auto list = MakeList(kListScrollBar | kListClickable, 40, 3);
    // A row of 20 ends 19 pixels below its top, and the next row starts on that same pixel. Three
    // rows end at 57, which leaves 57 - 40 = 17 to scroll.
    const int32_t tops[3] = {0, 19, 38}, bottoms[3] = {19, 38, 57};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list->GetItem(i)->m_rect.top - kListY, tops[i]) << i;
        EXPECT_EQ(list->GetItem(i)->m_rect.bottom - kListY, bottoms[i]) << i;
        EXPECT_EQ(list->GetItem(i)->m_rect.left, kListX);
    }
    EXPECT_EQ(list->GetItem(3), nullptr);
    EXPECT_EQ(list->m_itemCount, 3);
    EXPECT_EQ(list->m_verticalRange, 17);
    EXPECT_EQ(list->m_scrollBar, 1u);
    // The bar's 12 pixels and a gap of 3 are taken off the width even for the rows themselves,
    // which leaves 85.
    EXPECT_EQ(list->GetItemWidth(), 100 - 3 - kThumbW);
    // With the bar, the items take the mouse left of the gap before the thumb.
    EXPECT_EQ(list->m_itemArea.right, list->m_rect.right - kThumbW - 3);
    EXPECT_EQ(list->m_itemArea.bottom, list->m_rect.bottom - 1);

    // Rows that fit leave no range and no bar; a list without a thumb has no bar at all.
    auto fits = MakeList(kListScrollBar, 80, 3);
    EXPECT_EQ(fits->m_verticalRange, -23);
    EXPECT_EQ(fits->m_scrollBar, 0u);
    auto plain = MakeList(kListClickable, 40, 3);
    EXPECT_EQ(plain->m_verticalRange, 17);
    EXPECT_EQ(plain->m_scrollBar, 0u);

    // Rows added across, ten apart.
    ScrollList across(31, 0, nullptr, nullptr);
    across.SetWidth(30);
    across.SetHeight(20);
    across.MoveTo(0, 0, 1);
    for (int i = 0; i < 5; ++i)
        across.AddItemRight(new TextButton(-1, 0, "A", 5, 12, 12, -1, -1, nullptr, 0, nullptr, 0, nullptr), 10);
    EXPECT_EQ(across.GetItem(4)->m_rect.left, 40);
    EXPECT_EQ(across.m_horizontalRange, 51 - 30);
}

TEST_F(ScrollListTest, TheThumbRestsAtBothEndsAndInBetween)
{
    auto list = MakeList(kListScrollBar, 64, 6);   // a range of 50, 40 of track for the thumb
    ASSERT_EQ(list->m_verticalRange, 50);
    // A reference, so it follows the list's thumb through the updates below.
    const UiRect& thumb = list->m_thumbRect;
    EXPECT_EQ(thumb.left, list->m_rect.right - 1 - kThumbW);
    EXPECT_EQ(thumb.right, list->m_rect.right - 1);
    EXPECT_EQ(thumb.top, kListY);
    EXPECT_EQ(thumb.bottom, kListY + kThumbH);
    struct Case {
        int32_t scrolled, top, bottom;
    };
    // The thumb's offset is scrolled * 40 / 50, rounded down: 30 gives 24, 50 gives 40, and 1
    // gives 0, which counts as the top.
    const Case cases[] = {
        {30, kListY + 24, kListY + 24 + kThumbH - 1},   // inside: one row short of its height
        {50, kListY + 64 - kThumbH, kListY + 64},       // at the bottom
        {1, kListY, kListY + kThumbH},                  // less than a pixel of track: the top
    };
    for (const Case& c : cases) {
        for (Control* item = list->m_pFirstItem; item; item = item->m_pNextItem)
            item->MoveBy(0, -(c.scrolled - Scrolled(*list)), 0);
        // Moving a row directly doesn't touch the thumb; this call works it out again from where
        // the rows stand.
        list->UpdateScrollBar();
        EXPECT_EQ(thumb.top, c.top) << c.scrolled;
        EXPECT_EQ(thumb.bottom, c.bottom) << c.scrolled;
    }
}

TEST_F(ScrollListTest, TheTrackPagesByAThumbOfTrackAndNeverPastTheEnds)
{
    auto list = MakeList(kListScrollBar | kListClickable, 64, 6);
    const int32_t x = TrackX(*list);
    // Below the thumb: 24 pixels of track are 30 of the range; then the rest, which a
    // truncated page would overshoot by one.
    std::vector<int32_t> down;
    for (int i = 0; i < 3; ++i) {
        // The click goes just below the thumb, or on the list's last pixel row once the thumb has
        // reached the bottom, where it must change nothing.
        Click(x, list->m_thumbRect.bottom + 1 < list->m_rect.bottom ? list->m_thumbRect.bottom + 1 : kListY + 63);
        down.push_back(Scrolled(*list));
    }
    // The first page scrolls 24 * 50 / 40 = 30. A second one would reach 60, so it stops at the
    // range's end, and the third finds nothing left.
    EXPECT_EQ(down, (std::vector<int32_t>{30, 50, 50}));
    EXPECT_EQ(list->m_thumbRect.bottom, list->m_rect.bottom);
    std::vector<int32_t> up;
    for (int i = 0; i < 3; ++i) {
        Click(x, list->m_thumbRect.top > kListY ? list->m_thumbRect.top - 1 : kListY);
        up.push_back(Scrolled(*list));
    }
    // Going up takes the same 30 from 50, which leaves 20, and the next page is cut off at 0.
    EXPECT_EQ(up, (std::vector<int32_t>{20, 0, 0}));
    EXPECT_EQ(list->m_thumbRect.top, kListY);
    // A click on the thumb itself pages nothing.
    Click(x, kListY + 5);
    EXPECT_EQ(Scrolled(*list), 0);
    // A press on the thumb starts a drag, so the release must have ended it and given the screen
    // its dispatcher back.
    EXPECT_EQ(gSavedUiDispatcher, nullptr);
}

TEST_F(ScrollListTest, AListNoTallerThanItsThumbNeitherPagesNorDrags)
{
    // The list is 20 high and the thumb 24, so the thumb has no track to move on although there
    // are rows to scroll to. Neither paging nor dragging can work out a distance from such a
    // track, and both must leave the rows alone.
    auto list = MakeList(kListScrollBar | kListClickable, kThumbH - 4, 3);
    ASSERT_GT(list->m_verticalRange, 0);
    const int32_t x = TrackX(*list);
    Click(x, kListY + 2);
    Down(x, kListY + 10);
    // Checked while the button is still down: a drag would have put the screen's dispatcher aside.
    EXPECT_EQ(gSavedUiDispatcher, nullptr);
    Move(x, kListY + 200);
    Up(x, kListY + 200);
    EXPECT_EQ(Scrolled(*list), 0);
}

TEST_F(ScrollListTest, DraggingTheThumbScrollsTheRowsWithTheScrollSound)
{
    m_sound.Stop();
    m_sound.StartNumbered(100, 3.0f);   // a sound long enough to be stopped
    LoadToolkit();
    auto list = MakeList(kListScrollBar | kListClickable, 64, 6);
    list->m_scrollSound = 33;
    UiDispatcher* screen = gUiDispatcher;
    const int32_t x = TrackX(*list);
    ClearSoundLog();
    Down(x, kListY + 5);
    // A drag installs a dispatcher of its own and keeps the screen's in gSavedUiDispatcher until
    // the release, so mouse events go to the drag first.
    ASSERT_EQ(gSavedUiDispatcher, screen);
    EXPECT_NE(gUiDispatcher, screen);
    struct Step {
        int32_t y, thumbTop, scrolled;
    };
    // The thumb was grabbed 5 pixels below its top, and this offset is kept: the mouse at 25 puts
    // the top at 20. Offsets are held within 0 to 40 and turned into scrolling by 50 / 40, rounded
    // down, so 1 gives 1.
    const Step steps[] = {
        {kListY + 25, kListY + 20, 25},        // 20 of 40 pixels of track: half the range
        {kListY + 300, kListY + 64 - kThumbH, 50},
        {kListY + 6, kListY + 1, 1},
        {kListY - 100, kListY, 0},
    };
    for (const Step& s : steps) {
        Move(x + 30, s.y);   // the drag follows the mouse anywhere
        EXPECT_EQ(list->m_thumbRect.top, s.thumbTop) << s.y;
        EXPECT_EQ(Scrolled(*list), s.scrolled) << s.y;
    }
    // Four moves follow each other, but the sound is started once and keeps running.
    EXPECT_EQ(PlayedSounds(), (std::vector<int>{33}));
    // Half a second without a move stops the sound; the screen's ticks run meanwhile.
    int screenTicks = 0;
    struct Counter : UiObject {
        int* count;
        int32_t Tick(uint32_t)
        {
            ++*count;
            return 0;
        }
    } counter;
    counter.count = &screenTicks;
    // The tick is registered with the screen's dispatcher, not with the drag's, which is the
    // current one. It runs only if the drag passes ticks on.
    screen->AddTick(&counter, UiTick(&Counter::Tick), 0);
    // Three rounds of 300 ms. The half second is over in the second round, and the single stop
    // event shows that the third doesn't stop the sound again.
    for (int i = 0; i < 3; ++i) {
        HostAdvanceTime(300);
        gUiDispatcher->RunTicks();
    }
    EXPECT_EQ(screenTicks, 3);
    EXPECT_EQ(m_sound.Events(HostAudioEventKind::Stop).size(), 1u);
    // A click on a row reaches nothing while the drag runs; the release ends it anywhere.
    gReleases.clear();
    // The press lands on a row but is taken by the drag, and the release of the same click ends
    // the drag.
    Click(kListX + 10, kListY + 10);
    EXPECT_TRUE(gReleases.empty());
    EXPECT_EQ(gUiDispatcher, screen);
    EXPECT_EQ(gSavedUiDispatcher, nullptr);
    // The dispatcher holds a pointer to the local counter, so it is taken out before the counter
    // goes out of scope.
    screen->RemoveOwner(&counter, 0);
}

TEST_F(ScrollListTest, APlainListActsOnTheReleaseAndAStickListOnThePress)
{
    auto plain = MakeList(kListClickable | kListHoverTracking, 80, 3);
    // Row 1 covers offsets 19 to 38, so 28 is well inside it.
    const int32_t x = kListX + 10, row1 = kListY + 28;
    Move(x, row1);
    Down(x, row1);
    EXPECT_TRUE(gReleases.empty());
    // The press already selects the row, but the callback waits for the release.
    EXPECT_EQ(plain->m_pSelectedItem, plain->GetItem(1));
    EXPECT_EQ(gPressedControl, plain->GetItem(1));
    Up(x, row1);
    EXPECT_EQ(gReleases, (std::vector<uint32_t>{1}));
    EXPECT_EQ(plain->GetItem(1)->m_state, kControlHover);   // back to its hover look
    // Both lists have the same id and place, so the first is destroyed before the second is made;
    // otherwise both would be there for the same mouse events.
    plain.reset();

    gReleases.clear();
    auto stick = MakeList(kListClickable | kListHoverTracking | kListStick, 80, 3);
    Move(x, row1);
    Down(x, row1);
    // With stick the callback runs on the press, and the release below must not run it a second
    // time.
    EXPECT_EQ(gReleases, (std::vector<uint32_t>{1}));
    EXPECT_EQ(stick->GetItem(1)->m_state, kControlPressed);
    Up(x, row1);
    EXPECT_EQ(stick->GetItem(1)->m_state, kControlPressed);
    Click(x, row1);   // the selected row again: nothing
    EXPECT_EQ(gReleases, (std::vector<uint32_t>{1}));
    Click(x, kListY + 5);
    // Choosing another row releases the old one: row 1 goes back to normal and row 0 stays
    // pressed.
    EXPECT_EQ(gReleases, (std::vector<uint32_t>{1, 0}));
    EXPECT_EQ(stick->GetItem(1)->m_state, kControlNormal);
    EXPECT_EQ(stick->GetItem(0)->m_state, kControlPressed);
}

TEST_F(ScrollListTest, HoverLightsTheRowUnderTheMouseAndStickKeepsTheSelectionLit)
{
    for (bool stick : {false, true}) {
        auto list = MakeList(kListClickable | kListHoverTracking | (stick ? uint32_t(kListStick) : 0u), 80, 3);
        const int32_t x = kListX + 10;
        Move(x, kListY + 5);
        EXPECT_EQ(list->m_pHoverItem, list->GetItem(0));
        EXPECT_EQ(list->GetItem(0)->m_state, kControlHover);
        // The click selects row 0. The moves that follow show what becomes of the selected row
        // once the mouse is elsewhere.
        Click(x, kListY + 5);
        Move(x, kListY + 28);
        EXPECT_EQ(list->m_pHoverItem, list->GetItem(1));
        EXPECT_EQ(list->GetItem(1)->m_state, kControlHover);
        // The selected row: lit as pressed with stick, back to normal without.
        EXPECT_EQ(list->GetItem(0)->m_state, stick ? kControlPressed : kControlNormal) << stick;
        // The rows end at 57 and the list at 80, so 70 is over the list but over no row.
        Move(x, kListY + 70);   // inside the list, below the rows
        EXPECT_EQ(list->m_pHoverItem, nullptr);
        EXPECT_EQ(list->GetItem(1)->m_state, kControlNormal);
        // Row 0 is hovered again first, so that leaving the list has a hover to take away.
        Move(x, kListY + 5);
        Move(x, kListY + 300);   // out of the list
        EXPECT_EQ(list->m_pHoverItem, nullptr);
        EXPECT_EQ(list->GetItem(0)->m_state, stick ? kControlPressed : kControlNormal) << stick;
    }
}

TEST_F(ScrollListTest, ReplacingARowKeepsItsPlaceHoverAndSelection)
{
    auto list = MakeList(kListClickable | kListHoverTracking, 80, 3);
    Move(kListX + 10, kListY + 28);
    // Row 1 is now both hovered and selected, and the replacement must inherit both.
    list->Select(list->GetItem(1));
    EXPECT_EQ(list->GetItem(1)->m_state, kControlPressed);
    Control* old = list->GetItem(1);
    TextButton* fresh = Row(list.get(), 7, 20);
    // ReplaceItem hands the old row back to the caller, so its position can still be compared
    // below and the test has to delete it.
    EXPECT_EQ(list->ReplaceItem(old, fresh), old);
    EXPECT_EQ(list->GetItem(1), fresh);
    EXPECT_EQ(fresh->m_rect.top, old->m_rect.top);
    EXPECT_EQ(list->m_pHoverItem, fresh);
    EXPECT_EQ(list->m_pSelectedItem, fresh);
    // The new row gets the hover look, not the pressed one, since the list has no stick.
    EXPECT_EQ(fresh->m_state, kControlHover);
    EXPECT_EQ(list->GetItem(2)->m_rect.top, kListY + 38);
    delete old;
    // Clearing must also forget the hovered row, as the pointer would otherwise outlive it, and it
    // sets the range to 0.
    list->Clear();
    EXPECT_EQ(list->m_itemCount, 0);
    EXPECT_EQ(list->m_pHoverItem, nullptr);
    EXPECT_EQ(list->m_verticalRange, 0);
}

TEST_F(ScrollListTest, AddTextWrapsOneRowPerLineAndEndsARunningDrag)
{
    auto list = MakeList(kListScrollBar | kListClickable, 40, 3);
    // The press on the thumb starts a drag that is still running when the text arrives. Replacing
    // the rows under it has to end it and restore the screen's dispatcher.
    Down(TrackX(*list), kListY + 5);
    ASSERT_NE(gSavedUiDispatcher, nullptr);
    // Rows of 100 - 3 - 12 - 3 = 82 pixels, less 5: 12 characters of 6 pixels.
    const uint32_t replace = 0, plain = 0;
    list->AddText("ALPHA BRAVO CHARLIE DELTA\nECHO", &replace, &plain);
    EXPECT_EQ(gSavedUiDispatcher, nullptr);
    std::vector<std::string> lines;
    for (int i = 0; list->GetItem(i); ++i)
        lines.push_back(GetItemText(static_cast<Button*>(list->GetItem(i))));
    // The three rows of MakeList are gone, since the text replaces them. The line break in the
    // text always starts a new row, even with room left on the line.
    EXPECT_EQ(lines, (std::vector<std::string>{"ALPHA BRAVO", "CHARLIE DELTA", "ECHO"}));
    EXPECT_EQ(static_cast<Button*>(list->GetItem(0))->m_style, 2);
    EXPECT_EQ(GetItemText(nullptr), nullptr);

    const uint32_t append = 1, styled = 1;
    ShellMenus menus;
    gShellMenus = &menus;
    // Appending keeps the three lines, so these become items 3 and 4. Inside the menus a plain
    // line gets style 6 and a styled one 7, against 2 for the plain lines made outside them.
    list->AddText("FOXTROT", &append, &plain);
    list->AddText("GOLF", &append, &styled);
    EXPECT_EQ(list->m_itemCount, 5);
    EXPECT_EQ(static_cast<Button*>(list->GetItem(3))->m_style, 6);
    EXPECT_EQ(static_cast<Button*>(list->GetItem(4))->m_style, 7);
}

// A list of rows 11 high (so 10 apart) or 10 wide across, and what each frame moved it.
class SmoothScrollTest : public ScrollListTest {
protected:
    std::unique_ptr<SmoothScrollList> MakeSmooth(bool across, int32_t id = 40)
    {
        auto list = std::make_unique<SmoothScrollList>(id, 0, nullptr);
        // Across, three items of 10 fit into the width of 30; downwards, the height of 30 shows
        // only part of the six rows. Either way there is something to scroll to.
        list->SetWidth(across ? 30 : 100);
        list->SetHeight(across ? 11 : 30);
        list->MoveTo(kListX, kListY, 1);
        list->Activate();
        for (int i = 0; i < 6; ++i) {
            auto* row = new TextButton(-1, 0, "R", 5, across ? 10 : 11, 11, -1, -1, nullptr, 0, nullptr, 0, nullptr);
            if (across)
                list->AddItemRight(row, 10);
            else
                list->AddItemBelow(row);
        }
        return list;
    }
    static int32_t Position(const ScrollList& list, bool across)
    {
        return across ? list.m_pFirstItem->m_rect.left : list.m_pFirstItem->m_rect.top;
    }
    static std::vector<int32_t> RunSteps(ScrollList& list, bool across)
    {
        std::vector<int32_t> steps;
        // Twenty frames are more than a scroll of one row needs, so the idle frames at the end
        // would show an overshoot or a late step as an extra entry.
        for (int frame = 0; frame < 20; ++frame) {
            int32_t before = Position(list, across);
            gUiDispatcher->RunTicks();
            if (Position(list, across) != before)
                steps.push_back(before - Position(list, across));
        }
        return steps;
    }
};

TEST_F(SmoothScrollTest, ScrollsOneRowInStepsThatSlowDown)
{
    for (bool across : {false, true}) {
        auto list = MakeSmooth(across);
        list->m_scrollSound = 41;
        ClearSoundLog();
        // The list is addressed by its id, 40, and -1 moves the rows towards the next one. The
        // result 1 says that the command was answered, not that the scroll is over.
        EXPECT_EQ(gUiDispatcher->SendCommand(40, across ? kCmdScrollAcross : kCmdScrollDown, -1), 1);
        // Both sequences add up to 10, the distance of one row. Across slows down to single
        // pixels, while downwards keeps to 2 a frame.
        EXPECT_EQ(RunSteps(*list, across), across ? (std::vector<int32_t>{2, 2, 1, 1, 1, 1, 1, 1})
                                                  : (std::vector<int32_t>{2, 2, 2, 2, 2}));
        EXPECT_EQ(list->m_scrolling, 0u);
        // Only the scroll across sounds.
        EXPECT_EQ(PlayedSounds(), across ? std::vector<int>{41} : std::vector<int>{});
        // And back.
        EXPECT_EQ(gUiDispatcher->SendCommand(40, across ? kCmdScrollAcross : kCmdScrollDown, 1), 1);
        // The steps back are not checked one by one; what matters is that the list ends exactly
        // where it began, with nothing lost to rounding.
        RunSteps(*list, across);
        EXPECT_EQ(Position(*list, across), across ? kListX : kListY);
    }
}

TEST_F(SmoothScrollTest, ASecondCommandFinishesTheRunningScrollFirst)
{
    auto list = MakeSmooth(false);
    gUiDispatcher->SendCommand(40, kCmdScrollDown, -1);
    // One frame of the first scroll moves it by 2 and leaves 8 to go when the second command
    // comes.
    gUiDispatcher->RunTicks();
    EXPECT_EQ(Position(*list, false), kListY - 2);
    gUiDispatcher->SendCommand(40, kCmdScrollDown, -1);
    // The first row of the scroll reached its place at once; the second one starts.
    EXPECT_EQ(Position(*list, false), kListY - 10);
    // The new scroll covers one row only. The rest of the first one was made up by the jump and is
    // not added to it.
    EXPECT_EQ(list->m_totalDistance, -10);
    EXPECT_EQ(RunSteps(*list, false), (std::vector<int32_t>{2, 2, 2, 2, 2}));
    EXPECT_EQ(Position(*list, false), kListY - 20);
    // Nothing to scroll toward: answered, no scroll. An empty list answers 0.
    auto top = MakeSmooth(false, 41);
    EXPECT_EQ(gUiDispatcher->SendCommand(41, kCmdScrollDown, 1), 1);
    EXPECT_EQ(top->m_scrolling, 0u);
    top->Clear();
    EXPECT_EQ(gUiDispatcher->SendCommand(41, kCmdScrollDown, -1), 0);
}

// The key-binding list over the default key map.
class KeyBindingTest : public ScrollListTest {
protected:
    void SetUp() override
    {
        // The base class loads the toolkit pictures first, since the list is built on them. The
        // key map is then reset, so each test starts from the default bindings.
        ScrollListTest::SetUp();
        SetDefaultKeyMap();
        gKeyConfigMode = 1;
        m_list = std::make_unique<KeyBindingList>(200, kListClickable | kListHoverTracking | kListScrollBar, nullptr);
        m_list->SetWidth(400);
        m_list->SetHeight(300);
        m_list->MoveTo(0, 0, 1);
        m_list->Activate();
    }
    void TearDown() override
    {
        // The list goes before the base class takes down what it was built on; as a member it
        // would otherwise live until after TearDown.
        m_list.reset();
        // The bindings are global, so those a test has changed are reset here.
        SetDefaultKeyMap();
        ScrollListTest::TearDown();
    }
    static int RowOfAction(uint32_t action)
    {
        for (int row = 0; row < kKeyCommandRows; ++row)
            if (gKeyCommands[row].id == action && gKeyCommands[row].shown)
                return row;
        return -1;
    }
    static int FirstKeyOf(uint32_t action)
    {
        for (int code = 0; code < kScanCodes; ++code)
            if (gKeyActions[code] == action)
                return code;
        return -1;
    }
    Button* ItemOfRow(int row) const
    {
        for (Control* c = m_list->m_pFirstItem; c; c = c->m_pNextItem)
            if (static_cast<Button*>(c)->m_releaseParameter == uint32_t(row))
                return static_cast<Button*>(c);
        return nullptr;
    }
    std::string LabelOfRow(int row) const
    {
        Button* b = ItemOfRow(row);
        return b && b->m_lineCount > 1 ? b->m_pLines[1] : "";
    }
    int32_t Bind(int row, int32_t code)
    {
        // The command carries only the key; the row to bind is the one under the mouse. Setting
        // the hover directly does without mouse moves.
        m_list->SetHoverItem(ItemOfRow(row));
        return gUiDispatcher->SendCommand(200, kCmdBindKey, code);
    }
    std::unique_ptr<KeyBindingList> m_list;
};

TEST_F(KeyBindingTest, TheRowsShowTheirKeysBetweenSeparators)
{
    m_list->Fill();
    int shown = 0;
    for (int row = 0; row < kKeyCommandRows; ++row)
        shown += gKeyCommands[row].shown ? 1 : 0;
    // Five separators come on top of the commands that are shown.
    EXPECT_EQ(m_list->m_itemCount, shown + 5);
    // The ninth item is the first separator.
    EXPECT_EQ(static_cast<Button*>(m_list->GetItem(8))->m_releaseParameter, 0u);
    Button* forward = ItemOfRow(RowOfAction(kActionMoveForward));
    ASSERT_NE(forward, nullptr);
    EXPECT_STREQ(forward->m_pLines[0], "MOVE FORWARD");
    EXPECT_EQ(LabelOfRow(RowOfAction(kActionMoveForward)), gKeyNames[FirstKeyOf(kActionMoveForward)]);
    EXPECT_EQ(forward->m_lineX[1], 200);   // the key's column outside the menus
    EXPECT_EQ(forward->GetHeight(), 12);
}

TEST_F(KeyBindingTest, BindingAUsedKeyShowsDashesOnTheCommandThatHadIt)
{
    m_list->Fill();
    const int forward = RowOfAction(kActionMoveForward), back = RowOfAction(kActionMoveBack);
    const int backKey = FirstKeyOf(kActionMoveBack);
    // The default map must have a key for MOVE BACK, or there would be nothing to take away.
    ASSERT_GT(backKey, 0);
    gReleases.clear();
    EXPECT_EQ(Bind(forward, backKey), 1);
    EXPECT_EQ(gKeyActions[backKey], kActionMoveForward);
    // A key belongs to one command at a time, so giving it to MOVE FORWARD leaves MOVE BACK
    // without any.
    EXPECT_EQ(FirstKeyOf(kActionMoveBack), -1);
    EXPECT_EQ(LabelOfRow(forward), gKeyNames[backKey]);
    EXPECT_EQ(LabelOfRow(back), "---");
    // The old key of MOVE FORWARD is free now.
    EXPECT_EQ(FirstKeyOf(kActionMoveForward), backKey);
    // The row is looked up again by its number, so this holds even if the binding has put a new
    // item in its place.
    EXPECT_EQ(m_list->m_pHoverItem, ItemOfRow(forward));
}

TEST_F(KeyBindingTest, RowsThatAreNoBindingAndKeysOutsideTheMapAreRefused)
{
    m_list->Fill();
    const int forward = RowOfAction(kActionMoveForward);
    // Three bindings are noted before the refused commands and compared afterwards, because a
    // return value of 0 alone wouldn't show that the map was left as it was.
    const uint32_t before[3] = {gKeyActions[0x10], gKeyActions[0x11], gKeyActions[0x12]};
    m_list->SetHoverItem(m_list->GetItem(8));   // a separator
    EXPECT_EQ(gUiDispatcher->SendCommand(200, kCmdBindKey, 0x10), 0);
    // Scan codes run from 0 to kScanCodes - 1, so this is the first one past the end and -1 the
    // first below the start.
    EXPECT_EQ(Bind(forward, kScanCodes), 0);
    EXPECT_EQ(Bind(forward, -1), 0);
    m_list->SetHoverItem(nullptr);
    EXPECT_EQ(gUiDispatcher->SendCommand(200, kCmdBindKey, 0x10), 0);
    EXPECT_EQ(gKeyActions[0x10], before[0]);
    EXPECT_EQ(gKeyActions[0x11], before[1]);
    EXPECT_EQ(gKeyActions[0x12], before[2]);

    // Escape goes to the pause menus' options page (the key map's hook) only inside a mission.
    static int toggles;
    toggles = 0;
    auto* installed = gKeyMapHooks.ToggleOptionsMenu;
    gKeyMapHooks.ToggleOptionsMenu = [](int32_t zero, int32_t a, int32_t b) {
        // Counts a call only if it has exactly the arguments 0, -1 and -1.
        toggles += zero == 0 && a == -1 && b == -1;
        return int32_t(1);
    };
    // Scan code 1 is Escape. Outside the menus the hook is called and the command counts as
    // answered; with the menus present it is refused and the hook is not called.
    EXPECT_EQ(Bind(forward, 1), 1);
    EXPECT_EQ(toggles, 1);
    ShellMenus menus;
    gShellMenus = &menus;
    EXPECT_EQ(Bind(forward, 1), 0);
    EXPECT_EQ(toggles, 1);
    gKeyMapHooks.ToggleOptionsMenu = installed;
    // In neither case may Escape become the key of the command.
    EXPECT_NE(gKeyActions[1], kActionMoveForward);
}

TEST_F(KeyBindingTest, JoystickButtonsMoveFromTheCommandThatHadThem)
{
    gKeyConfigMode = 0;
    // Every button is cleared first, so the two set below are the only ones in use.
    for (uint32_t& b : gJoystickButtons)
        b = kNoJoystickButton;
    gJoystickButtons[0] = 3;   // WEAPON 1 FIRE
    gJoystickButtons[5] = 9;   // OVERHEAD MAP
    m_list->Fill();
    // With gKeyConfigMode at 0 the same list shows the joystick's commands: 21 rows and 2
    // separators.
    EXPECT_EQ(m_list->m_itemCount, 21 + 2);
    // Row n stands for entry n - 1 of gJoystickButtons, so row 1 shows the button in entry 0.
    EXPECT_EQ(LabelOfRow(1), "BUTTON 3");
    EXPECT_EQ(LabelOfRow(2), "---");
    EXPECT_EQ(Bind(2, 3), 1);   // WEAPON 2 FIRE takes button 3
    // Button 3 moves from entry 0 to entry 1. As with keys, a button serves one command, and the
    // one that loses it shows dashes.
    EXPECT_EQ(gJoystickButtons[1], 3u);
    EXPECT_EQ(gJoystickButtons[0], kNoJoystickButton);
    EXPECT_EQ(LabelOfRow(2), "BUTTON 3");
    EXPECT_EQ(LabelOfRow(1), "---");
    // A command on a button that is a multiple of eight keeps it.
    gJoystickButtons[6] = 16;
    // Row 7 is entry 6, which holds 16, so the request for button 4 is refused.
    EXPECT_EQ(Bind(7, 4), 0);
    EXPECT_EQ(gJoystickButtons[6], 16u);
    // Row 6 is entry 5, which already has button 9, so nothing changes and the answer is 0.
    EXPECT_EQ(Bind(6, 9), 0);   // its own button again
    // Escape binds like any button here.
    EXPECT_EQ(Bind(9, 1), 1);
    EXPECT_EQ(gJoystickButtons[8], 1u);
}

TEST_F(ScrollListTest, TheArrowsAreMadeOnceAndThePanelTakesTheScreensColour)
{
    struct Case {
        bool menus, multiplayer;
        uint8_t colour;
    };
    // Only the menus without multiplayer give 245; a multiplayer screen or no menus at all gives
    // 246.
    const Case cases[] = {{true, false, 245}, {true, true, 246}, {false, false, 246}};
    ShellMenus menus;
    MultiplayerScreen screen;
    ImageWidget* first = nullptr;
    for (const Case& c : cases) {
        gShellMenus = c.menus ? &menus : nullptr;
        gMultiplayerScreen = c.multiplayer ? &screen : nullptr;
        ThreeBoxPanel* panel = CreateScrollArrows();
        ASSERT_EQ(panel, gScrollArrowPanel);
        EXPECT_EQ(panel->m_pBoxes[0]->m_colour, c.colour);
        // The first round notes the image, and the later ones must find the same pointer: calling
        // CreateScrollArrows again recolours the panel but makes no new pictures.
        if (!first)
            first = gScrollArrowImages[kArrowUpNormal];
        EXPECT_EQ(gScrollArrowImages[kArrowUpNormal], first);
        for (ImageWidget* image : gScrollArrowImages) {
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->GetWidth(), kit::kArrowSize);
            EXPECT_EQ(image->m_drawMode, kDrawKeyed);
        }
    }
    // Freeing also sets the shared pointers to null, so nobody is left with a deleted panel or
    // image, and TearDown can call it again.
    FreeScrollArrows();
    EXPECT_EQ(gScrollArrowPanel, nullptr);
    EXPECT_EQ(gScrollArrowImages[0], nullptr);
}

}  // namespace
