// Controls and buttons driven by mouse messages as the shell loop delivers them: hover,
// press and release, drags across buttons, disabled controls, check boxes and radio
// groups, commands and callbacks, sounds, text layout and wrapping, styles and frames as
// painted, parking off screen, hot spots, spin arrows and cycle buttons.
#include "ui/button.h"

#include "host/hosttime.h"
#include "ui/charset.h"
#include "ui/display.h"
#include "ui/draw2d.h"
#include "widgetfixture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives controls with simulated mouse messages and checks the state, sounds, callbacks, commands
// and pixels that result. The fixture's Move, Down, Up and Click feed the messages in; a control
// answers by changing m_state and by calling NoteAction, which appends to gActions, or by sending
// a command through gUiDispatcher to a CommandTarget. A control hears the mouse only once it is
// activated or enabled. The recording lists and counters are globals, so each must be emptied
// before a test reads it.
struct Action {
    UiObject* sender;
    int32_t message;
    uint32_t parameter;
};
std::vector<Action> gActions;

// Serves as release or press callback alike, so a test tells the two apart by the recorded message
// and parameter. 514 is the Windows value of WM_LBUTTONUP.
int32_t NoteAction(UiObject* sender, int32_t message, uint32_t parameter)
{
    gActions.push_back(Action{sender, message, parameter});
    return 0;
}

// A widget that takes commands, for the buttons' command forms.
class CommandTarget : public Widget {
public:
    // The id is how a button names its target: buttons and hot spots built with 40 reach the
    // target made with 40, without holding a pointer to it.
    explicit CommandTarget(int32_t id) : Widget(id) {}
    int32_t OnCommand(int32_t argument)
    {
        m_arguments.push_back(argument);
        return 1;
    }
    // Arguments in order of arrival, so one list shows both which command came and when.
    std::vector<int32_t> m_arguments;
};

class ButtonTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        gActions.clear();
    }
    // A 100 x 20 text button at (x, y) in style 5, activated, with hover sound 77 and click 78.
    static std::unique_ptr<TextButton> MakeButton(int32_t x, int32_t y, int32_t id = 1)
    {
        // The two -1 positions centre the text. NoteAction with 11 is the release action; the null
        // and 0 after it leave the press without one, and the last null means no frame hook.
        auto b = std::make_unique<TextButton>(id, 0, "OK", 5, 100, 20, -1, -1, NoteAction, 11, nullptr, 0, nullptr);
        b->MoveTo(x, y, 0);
        b->SetSounds(77, 78, 0);
        b->Activate();
        return b;
    }
};

TEST_F(ButtonTest, HoverPressAndReleaseInsideRunTheActionWithSounds)
{
    auto a = MakeButton(0, 0);
    Move(50, 10);
    EXPECT_EQ(a->m_state, kControlHover);
    Down(50, 10);
    EXPECT_EQ(a->m_state, kControlPressed);
    // The press is remembered here until the release, and the action waits for that release, so
    // gActions is still empty.
    EXPECT_EQ(gPressedControl, a.get());
    EXPECT_TRUE(gActions.empty());
    Up(50, 10);
    EXPECT_EQ(a->m_state, kControlHover);
    ASSERT_EQ(gActions.size(), 1u);
    EXPECT_EQ(gActions[0].sender, a.get());
    EXPECT_EQ(gActions[0].message, 514);
    EXPECT_EQ(gActions[0].parameter, 11u);
    EXPECT_EQ(PlayedSounds(), (std::vector<int>{77, 78}));
    // Panned by the button's centre, 49 of the view's 640 pixels across: well to the left.
    EXPECT_EQ(PlayedPans()[0], -8469);
    EXPECT_EQ(gPressedControl, nullptr);
}

TEST_F(ButtonTest, APressDraggedOverAnotherButtonLeavesItUnlit)
{
    // Button a covers rows 0 to 19 and b rows 30 to 49, so y 10 is on a, y 40 on b, and the gap
    // belongs to neither.
    auto a = MakeButton(0, 0, 1), b = MakeButton(0, 30, 2);
    Move(50, 10);
    Down(50, 10);
    HostSleep(500);   // the hover sound is over
    // Drops the first hover sound, so that the lists below hold just what the drag itself played.
    ClearSoundLog();
    Move(50, 40);   // onto b while the button is held
    EXPECT_EQ(a->m_state, kControlNormal);
    EXPECT_EQ(b->m_state, kControlNormal);
    EXPECT_TRUE(PlayedSounds().empty());
    Move(50, 10);   // back onto a: pressed again
    EXPECT_EQ(a->m_state, kControlPressed);
    EXPECT_EQ(PlayedSounds(), (std::vector<int>{77}));
    // Released over b, a's release never arrives: no action, no click.
    Move(50, 40);
    // The release falls on b, which did not take the press, so neither button acts; b stays unlit
    // although the mouse is over it.
    Up(50, 40);
    EXPECT_EQ(a->m_state, kControlNormal);
    EXPECT_EQ(b->m_state, kControlNormal);
    EXPECT_TRUE(gActions.empty());
    EXPECT_EQ(PlayedSounds(), (std::vector<int>{77}));
    Move(300, 300);   // b lights again once the mouse comes back to it
    Move(50, 41);
    EXPECT_EQ(b->m_state, kControlHover);
}

TEST_F(ButtonTest, AReleaseOutsideAfterDraggingOffRunsNothing)
{
    auto a = MakeButton(0, 0);
    Move(50, 10);
    Down(50, 10);
    Move(300, 300);
    Up(300, 300);
    EXPECT_EQ(a->m_state, kControlNormal);
    EXPECT_TRUE(gActions.empty());
    // The press is forgotten even though the release reached no control, so nothing stays held for
    // the next click.
    EXPECT_EQ(gPressedControl, nullptr);
}

TEST_F(ButtonTest, DisabledControlsTakeThePressButChangeNothing)
{
    // Each control gets a release callback with parameter 1 and a press callback with parameter 2.
    // Disabled, a plain button calls neither, while the check box and radio button still make one
    // call per click.
    struct Case {
        const char* kind;
        std::unique_ptr<Button> control;
        size_t actions;   // release actions of one click
    };
    std::vector<Case> cases;
    cases.push_back({"button", std::make_unique<TextButton>(1, 0, "B", 5, 50, 20, -1, -1, NoteAction, 1, NoteAction,
                                                            2, nullptr),
                     0});
    cases.push_back({"check box", std::make_unique<CheckBox>(2, 0, "C", 5, 50, 20, -1, -1, NoteAction, 1, NoteAction,
                                                             2, nullptr),
                     1});
    cases.push_back({"radio button", std::make_unique<RadioButton>(3, 9, 0, "R", 5, 50, 20, -1, -1, NoteAction, 1,
                                                                   NoteAction, 2, nullptr),
                     1});
    // All three controls sit at the same place, so just one is active at a time; the Deactivate at
    // the end of the loop clears the way for the next.
    for (Case& c : cases) {
        c.control->SetSounds(77, 78, 0);
        c.control->Activate();
        c.control->SetState(kControlDisabled);
        gActions.clear();
        ClearSoundLog();
        Move(10, 10);
        Down(10, 10);
        EXPECT_EQ(gPressedControl, c.control.get()) << c.kind;
        Up(10, 10);
        EXPECT_EQ(c.control->m_state, kControlDisabled) << c.kind;
        EXPECT_EQ(gActions.size(), c.actions) << c.kind;
        // The one call that gets through must carry the release message, which shows that the
        // press callback stayed silent.
        for (const Action& a : gActions)
            EXPECT_EQ(a.message, 514) << c.kind;
        EXPECT_TRUE(PlayedSounds().empty()) << c.kind;
        // Leaving normally puts a control back to normal; a disabled one must not be woken that
        // way.
        Move(300, 300);
        EXPECT_EQ(c.control->m_state, kControlDisabled) << c.kind;
        c.control->Deactivate();
    }
}

TEST_F(ButtonTest, PressAndReleaseCommandsGoToTheirTarget)
{
    CommandTarget target(40);
    // Both command numbers lead to the same handler, so the argument tells them apart: the button
    // sends 300 with 6 on the press and 301 with 7 on the release.
    gUiDispatcher->AddCommand(&target, 300, UiCommand(&CommandTarget::OnCommand));
    gUiDispatcher->AddCommand(&target, 301, UiCommand(&CommandTarget::OnCommand));
    TextButton b(1, 0, "GO", 5, 60, 20, -1, -1, 40, 301, 7, 300, 6);
    b.Activate();
    Move(5, 5);
    Down(5, 5);
    EXPECT_EQ(target.m_arguments, (std::vector<int32_t>{6}));
    Up(5, 5);
    EXPECT_EQ(target.m_arguments, (std::vector<int32_t>{6, 7}));
}

TEST_F(ButtonTest, CheckBoxesToggleOnPressAndKeepTheirCheck)
{
    CheckBox box(1, 0, "X", 5, 40, 20, -1, -1, NoteAction, 3, nullptr, 0, nullptr);
    // With -1 there is no hover sound, so the log can hold nothing but the click sound 73.
    box.SetSounds(-1, 73, 0);
    box.Activate();
    Click(5, 5);
    EXPECT_EQ(box.m_checked, 1u);
    EXPECT_EQ(box.m_state, kControlPressed);
    Move(300, 300);   // leaving keeps the check
    EXPECT_EQ(box.m_state, kControlPressed);
    Click(5, 5);
    EXPECT_EQ(box.m_checked, 0u);
    // Unchecking goes to normal, not hover, although the mouse is still over the box.
    EXPECT_EQ(box.m_state, kControlNormal);
    EXPECT_EQ(gActions.size(), 2u);   // the release action runs on every click
    EXPECT_EQ(PlayedSounds(), (std::vector<int>{73}));   // the click sounds only when checked
    box.Check();
    EXPECT_EQ(box.m_checked, 1u);
    box.Uncheck();
    EXPECT_EQ(box.m_checked, 0u);
}

TEST_F(ButtonTest, CheckingARadioButtonUnchecksTheOthersOfItsGroup)
{
    // The second argument is the group: first and second share 5, otherGroup is alone in 6.
    RadioButton first(1, 5, 0, "A", 5, 40, 20, -1, -1, NoteAction, 1, nullptr, 0, nullptr);
    RadioButton second(2, 5, 0, "B", 5, 40, 20, -1, -1, NoteAction, 2, nullptr, 0, nullptr);
    RadioButton otherGroup(3, 6, 0, "C", 5, 40, 20, -1, -1, NoteAction, 3, nullptr, 0, nullptr);
    second.MoveTo(50, 0, 0);
    otherGroup.MoveTo(100, 0, 0);
    for (RadioButton* r : {&first, &second, &otherGroup})
        r->Activate();
    // Checked before the others are touched, so that its check at the end shows that clicks in
    // group 5 leave group 6 alone.
    Click(110, 5);
    Click(5, 5);
    EXPECT_EQ(first.m_checked, 1u);
    EXPECT_EQ(gActions.size(), 2u);   // the action runs on the press
    Click(5, 5);                      // a checked radio button ignores clicks
    EXPECT_EQ(first.m_checked, 1u);
    EXPECT_EQ(gActions.size(), 2u);
    Click(55, 5);
    EXPECT_EQ(second.m_checked, 1u);
    EXPECT_EQ(second.m_state, kControlPressed);
    EXPECT_EQ(first.m_checked, 0u);
    EXPECT_EQ(first.m_state, kControlNormal);
    EXPECT_EQ(otherGroup.m_checked, 1u);
    EXPECT_EQ(second.m_groupId, 5);   // its own id is back after the broadcast
}

TEST_F(ButtonTest, LinesAfterCodeElevenTakeTheirPositions)
{
    // "First" (30 wide), then "Second" at (0, 20): sized to the text, the last line's width
    // and both lines' heights.
    TextButton two(1, 0, "First\v0,20\vSecond", 5, -1, -1, 0, 0, nullptr, 0, nullptr, 0, nullptr);
    EXPECT_EQ(two.m_lineCount, 2);
    EXPECT_STREQ(two.m_pLines[0], "First");
    EXPECT_STREQ(two.m_pLines[1], "Second");
    EXPECT_EQ(two.m_lineX[1], 0);
    EXPECT_EQ(two.m_lineY[1], 20);
    // Edges are inclusive, so a width of n pixels ends at n - 1. "Second" has 6 letters and is the
    // last line, so it sets the width.
    EXPECT_EQ(two.m_rect.right, 6 * kBlockAdvance - 1);
    EXPECT_EQ(two.m_rect.bottom, 2 * kBlockHeight - 1);
    // A lone "x" position, and no more than five lines.
    TextButton many(2, 0, "a\v7\vb\v0,1\vc\v0,2\vd\v0,3\ve\v0,4\vf\v0,5\vg", 5, 200, 60, 3, 4, nullptr, 0, nullptr,
                    0, nullptr);
    // The text holds seven lines, a to g. Those past the limit are dropped, which leaves e at
    // index 4 as the last.
    EXPECT_EQ(many.m_lineCount, kButtonLines);
    EXPECT_STREQ(many.m_pLines[4], "e");
    EXPECT_EQ(many.m_lineX[1], 7);
    EXPECT_EQ(many.m_lineY[1], 0);
    EXPECT_EQ(many.m_lineX[0], 3);
    EXPECT_EQ(many.m_lineY[0], 4);
    EXPECT_EQ(many.m_rect.right, 199);
}

TEST_F(ButtonTest, TextIsCentredInAGivenSizeAndWrappedToIt)
{
    TextButton centred(1, 0, "OK", 5, 100, 20, -1, -1, nullptr, 0, nullptr, 0, nullptr);
    // With letters 6 pixels wide, "OK" takes 12 of the 100 pixels and starts at (100 - 12) >> 1 =
    // 44.
    EXPECT_EQ(centred.m_lineX[0], (100 - 2 * kBlockAdvance) >> 1);
    EXPECT_EQ(centred.m_lineY[0], (20 - kBlockHeight) >> 1);
    // Line 0 wider than the width is wrapped at its blanks.
    TextButton wrapped(2, 0, "AAAA BBBB CCCC", 5, 40, 40, 0, 0, nullptr, 0, nullptr, 0, nullptr);
    EXPECT_STREQ(wrapped.m_pLines[0], "AAAA\nBBBB\nCCCC");
    // Here -1 asks for centring and any given value is kept, so only x is worked out. It uses
    // right - left, 99 rather than 100: (99 - 24) >> 1 = 37.
    int32_t x = -1, y = 2;
    centred.SetTextCentred("ABCD", &x, &y);
    EXPECT_STREQ(centred.m_pLines[0], "ABCD");
    EXPECT_EQ(centred.m_lineX[0], (99 - 4 * kBlockAdvance) >> 1);
    EXPECT_EQ(centred.m_lineY[0], 2);
}

// WrapText turns blanks into line ends in place and returns how many it changed. At 6 pixels a
// letter, "BBBB CC" is 42 wide and passes 40, so it is cut after BBBB, while "CC DD" at 30 stays
// on one row.
TEST_F(ButtonTest, WrapTextAlwaysEnds)
{
    CharSet* font = GetCharSet(0);
    ASSERT_NE(font, nullptr);
    struct Case {
        const char* text;
        int32_t width;
        const char* wrapped;
        int cuts;
    };
    const Case cases[] = {
        {"ABCDEFGHIJ", 20, "ABCDEFGHIJ", 0},               // no blank: left alone
        {"AB CD", 100, "AB CD", 0},                        // fits
        {"AAAA BBBB CCCC", 40, "AAAA\nBBBB\nCCCC", 2},
        {"AAAAAAAAAA BB", 30, "AAAAAAAAAA\nBB", 1},        // a long word stays whole
        {"BB AAAAAAAAAA", 30, "BB\nAAAAAAAAAA", 1},        // ... also at the end
        {"AA\nBBBB CC DD", 40, "AA\nBBBB\nCC DD", 1},      // a row already ended is kept
        {" ", 1, "\n", 1},
    };
    for (const Case& c : cases) {
        // A writable copy is needed because the text is changed in place. A cut swaps one
        // character for another, so the length never grows.
        char text[64];
        strcpy(text, c.text);
        EXPECT_EQ(WrapText(text, c.width, font), c.cuts) << c.text;
        EXPECT_STREQ(text, c.wrapped) << c.text;
    }
    char text[] = "A B";
    // Without a font nothing can be measured, and the call returns with no cuts.
    EXPECT_EQ(WrapText(text, 5, nullptr), 0);
}

TEST_F(ButtonTest, StylesPaintTheirColoursInEachState)
{
    struct Case {
        int32_t style;
        uint8_t normal, hover, pressed;   // background under the button (kNoFill: left as it was)
    };
    const Case cases[] = {
        {2, kNoFill, 247, 248},
        {5, kNoFill, 240, 243},
        {8, 247, 248, 248},
        {12, 0, 0, 47},
    };
    for (const Case& c : cases) {
        // The text starts 30 pixels in, which keeps the letter at columns 130 to 135, clear of the
        // pixels sampled below.
        TextButton b(1, 0, "X", c.style, 40, 20, 30, 0, nullptr, 0, nullptr, 0, nullptr);
        b.MoveTo(100, 100, 0);
        b.Show();
        b.Activate();
        const std::pair<int32_t, uint8_t> states[] = {
            {kControlNormal, c.normal}, {kControlHover, c.hover}, {kControlPressed, c.pressed}};
        for (auto [state, back] : states) {
            // Cleared for each state, or a style without a fill would show what the state before
            // it had painted. 99 is none of the table's colours, so it marks untouched pixels.
            ClearBackBuffer(99);
            b.SetState(state);
            RedrawWidgets();
            EXPECT_EQ(BackPixel(105, 105), back == kNoFill ? 99 : back) << c.style << " " << state;
            EXPECT_EQ(BackPixel(139, 119), back == kNoFill ? 99 : back) << c.style << " " << state;   // the last pixel
            EXPECT_EQ(BackPixel(140, 105), 99);
            // The state value is itself the index into the style's row of the table, so the order
            // of the states and of the table must agree.
            EXPECT_EQ(b.m_textColour, kButtonStyleTable[c.style][state].text);
        }
        b.Hide();
        b.Deactivate();
    }
}

TEST_F(ButtonTest, TheFrameIsDrawnRowByRowThroughThePitch)
{
    // A surface whose rows are padded (100 wide, pitch 128).
    HostSurface* surface = nullptr;
    ASSERT_EQ(HostCreateSurface(gDirectDraw, 100, 40, 0, &surface), HOST_S_OK);
    LockSurface(surface);
    ASSERT_EQ(gSurfaceDesc.width, 100);
    // The padding must be real: with pitch equal to width, stepping rows by the wrong one would go
    // unnoticed.
    ASSERT_GT(gSurfaceDesc.pitch, 100);
    TextButton b(1, 0, "X", 8, 40, 20, 0, 0, nullptr, 0, nullptr, 0, nullptr);
    b.SetState(kControlHover);
    b.m_frameOn = 1;
    // Both corners are inclusive: the outer line runs on columns 10 and 20 and rows 5 and 15, the
    // inner line one pixel further in.
    b.DrawFrame(UiRect{10, 5, 20, 15});
    auto at = [](int32_t x, int32_t y) { return gSurfaceDesc.pixels[y * gSurfaceDesc.pitch + x]; };
    struct Expect {
        int32_t x, y;
        uint8_t colour;
    };
    const Expect expects[] = {
        {10, 5, 249},  {20, 5, 249},  {10, 15, 249}, {20, 15, 249},   // outer corners
        {10, 10, 249}, {20, 10, 249}, {15, 5, 249},  {15, 15, 249},   // outer edges
        {11, 6, 246},  {19, 6, 246},  {11, 14, 246}, {19, 14, 246},   // inner rows
        {11, 10, 246}, {19, 10, 246}, {11, 13, 246},                  // inner columns
        {12, 10, 0},   {21, 10, 0},   {9, 10, 0},    {15, 16, 0},     // untouched
    };
    for (const Expect& e : expects)
        EXPECT_EQ(at(e.x, e.y), e.colour) << e.x << "," << e.y;
    // A frame past the surface's end writes nothing outside it.
    b.DrawFrame(UiRect{90, 30, 130, 60});
    // Column 99 is the surface's last, so the top edge is still drawn up to there, though the
    // frame goes on to 130.
    EXPECT_EQ(at(99, 30), 249);
    UnlockSurface(surface);
    HostReleaseSurface(surface);
}

TEST_F(ButtonTest, ConcealParksAButtonOffScreenExceptAtLeftZero)
{
    auto atZero = MakeButton(0, 0, 1), placed = MakeButton(50, 0, 2);
    atZero->Conceal(0);
    EXPECT_EQ(atZero->m_rect.left, 0);
    placed->Conceal(0);
    // Concealing takes 1000 from the left edge, 50 - 1000 = -950, and Reveal gives it back.
    EXPECT_EQ(placed->m_rect.left, -950);
    Move(60, 5);   // its handlers follow the rect
    EXPECT_EQ(placed->m_state, kControlNormal);
    placed->Reveal(0);
    EXPECT_EQ(placed->m_rect.left, 50);
    Move(61, 5);
    EXPECT_EQ(placed->m_state, kControlHover);
}

TEST_F(ButtonTest, DeletingThePressedControlForgetsIt)
{
    auto a = MakeButton(0, 0);
    Down(5, 5);
    EXPECT_EQ(gPressedControl, a.get());
    a.reset();
    // The destructor must clear the pointer, or the release sent next would reach a dead control.
    // With nobody left to take it, that release returns 0.
    EXPECT_EQ(gPressedControl, nullptr);
    EXPECT_EQ(Send(WM_LBUTTONUP, 5, 5), 0);
}

int gHookCalls = 0;
int32_t FrameHook(UiObject*, int32_t message, uint32_t parameter)
{
    EXPECT_EQ(message, 513);
    EXPECT_EQ(parameter, 0u);
    ++gHookCalls;
    return 0;
}

TEST_F(ButtonTest, AFrameHookRunsEveryFrameWhileTheButtonIsActive)
{
    gHookCalls = 0;
    TextButton b(1, 0, "H", 5, 40, 20, 0, 0, nullptr, 0, nullptr, 0, FrameHook);
    b.Activate();
    // Activating puts the button into the focus ring, where it is now the head, and Deactivate
    // takes it out again.
    ASSERT_NE(gFocusRing->m_pHead, nullptr);
    EXPECT_EQ(gFocusRing->m_pHead->widget, &b);
    gUiDispatcher->RunTicks();
    gUiDispatcher->RunTicks();
    b.Deactivate();
    gUiDispatcher->RunTicks();
    // Three ticks ran, but the last came after Deactivate and must not count.
    EXPECT_EQ(gHookCalls, 2);
    EXPECT_EQ(gFocusRing->m_pHead, nullptr);
}

// One report of the mouse entering an arrow: which is 0 when the data is the owner's first table
// and 1 when it is the second.
struct Hover {
    UiObject* owner;
    int32_t which;
    const void* data;
};
std::vector<Hover> gHovers;
int32_t NoteHover(UiObject* owner, int32_t which, const void* data)
{
    gHovers.push_back(Hover{owner, which, data});
    return 0;
}

TEST_F(ButtonTest, SpinArrowsStayOutOfTheRingAndReportTheirHover)
{
    gHovers.clear();
    // Only the addresses matter here; the reports are compared by pointer, so the values are never
    // read.
    static const int kOwnValue = 5, kTableA = 1, kTableB = 2;
    SpinArrowButton arrow(1, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr);
    arrow.m_rect = UiRect{0, 0, 20, 20};
    arrow.SetHoverCallbacks(NoteHover, &kOwnValue, nullptr, nullptr);
    arrow.Activate();
    EXPECT_EQ(gFocusRing->m_pHead, nullptr);
    Move(5, 5);
    Control box(9);
    arrow.SetOwner(&box, &kTableA, &kTableB);
    // The mouse has to leave first, since just an entry is reported: three entries give three
    // reports, and leaving adds none.
    Move(50, 50);
    Move(5, 5);
    // With no first table the arrow falls back to the second and reports which as 1.
    arrow.SetOwner(&box, nullptr, &kTableB);
    Move(50, 50);
    Move(5, 5);
    ASSERT_EQ(gHovers.size(), 3u);
    EXPECT_EQ(gHovers[0].owner, nullptr);
    EXPECT_EQ(gHovers[0].data, &kOwnValue);
    EXPECT_EQ(gHovers[1].owner, &box);
    EXPECT_EQ(gHovers[1].which, 0);
    EXPECT_EQ(gHovers[1].data, &kTableA);
    EXPECT_EQ(gHovers[2].which, 1);
    EXPECT_EQ(gHovers[2].data, &kTableB);
    EXPECT_EQ(arrow.m_state, kControlHover);
}

TEST_F(ButtonTest, CycleButtonsKeepTenOwnedEntries)
{
    CycleButton cycle(1, 0, "TECH", 5, 10, 0, 20, 30, 0, 80, 20);
    EXPECT_EQ(cycle.m_valueA, 10);
    EXPECT_EQ(cycle.m_valueC, 30);
    char text[] = "laser";
    EXPECT_EQ(cycle.SetEntry(9, text, nullptr), 1);
    // Changing the caller's buffer must not reach the entry, which holds its own copy.
    text[0] = 'L';
    EXPECT_STREQ(cycle.m_pEntryA[9], "laser");
    EXPECT_EQ(cycle.m_pEntryB[9], nullptr);
    // Valid indices are 0 to 9; one past either end is refused with 0.
    EXPECT_EQ(cycle.SetEntry(10, "x", "y"), 0);
    EXPECT_EQ(cycle.SetEntry(-1, "x", "y"), 0);
    EXPECT_EQ(cycle.SetEntryText(0, "first"), 1);
    EXPECT_STREQ(cycle.m_pEntryA[0], "first");
}

TEST_F(ButtonTest, HotSpotsActOnAReleaseInsideThemWhileEnabled)
{
    CommandTarget target(40);
    gUiDispatcher->AddCommand(&target, 1000, UiCommand(&CommandTarget::OnCommand));
    // The first spot sends command 1000 with argument 12 to the target with id 40; the second
    // calls NoteAction with its m_parameter.
    HotSpot command(1, 40, 1000, 12), callback(2, NoteAction);
    command.SetRect(0, 0, 50, 50);
    callback.SetRect(100, 0, 150, 50);
    callback.m_parameter = 8;
    command.Enable();
    callback.Enable();
    command.Enable();   // once
    EXPECT_EQ(Send(WM_LBUTTONDOWN, 10, 10, MK_LBUTTON), 1);   // a press over it is taken
    Up(10, 10);
    Click(110, 10);
    // A single 12 also shows that the repeated Enable did not register the spot twice.
    EXPECT_EQ(target.m_arguments, (std::vector<int32_t>{12}));
    ASSERT_EQ(gActions.size(), 1u);
    EXPECT_EQ(gActions[0].sender, &callback);
    EXPECT_EQ(gActions[0].message, 514);
    EXPECT_EQ(gActions[0].parameter, 8u);
    command.Disable();
    Click(10, 10);
    EXPECT_EQ(target.m_arguments.size(), 1u);
}

}  // namespace
