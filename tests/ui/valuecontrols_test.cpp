// The value-editing controls driven as the shell loop delivers the mouse and keys:
// sliders dragged to both ends of their tracks with their callbacks and frame colours,
// spin boxes stepping through their range and the default value, paid steps, the
// container rule and the arrows' descriptions, and text entries with their kinds, bounds,
// key commands and caret.
#include "content/bmpwriter.h"
#include "content/palette.h"
#include "content/toolkitpictures.h"
#include "host/hostkeys.h"
#include "host/hosttime.h"
#include "shell/shellkeys.h"
#include "shell/shellmenus.h"
#include "ui/boxes.h"
#include "ui/hooks.h"
#include "ui/scrolllist.h"
#include "ui/slider.h"
#include "ui/spinbox.h"
#include "ui/textentry.h"
#include "widgetfixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives sliders, spin boxes and text entries with presses, moves and keys, then checks the bound
// values, the text shown and some drawn pixels. The controls take plain function callbacks, so
// these record into globals that a fixture or the test resets first. The base fixture packs the
// toolkit pictures and this thumb into an archive before any control is built. SpinBoxTest adds
// the shared arrows, and the entry fixture adds a virtual clock for the caret.
constexpr const char* kThumb10 = "data\\thumb10.bmp";   // 10 x 10

struct SliderCall {
    int which;   // 0 press, 1 move, 2 release
    uint32_t parameter;
    // Copied at the time of the call, because the callback gets a pointer to a position that goes
    // on changing.
    float position;
};
std::vector<SliderCall> gSliderCalls;
int32_t OnPress(Slider*, uint32_t p, float* pos)
{
    gSliderCalls.push_back({0, p, *pos});
    return 1;
}
int32_t OnMove(Slider*, uint32_t p, float* pos)
{
    gSliderCalls.push_back({1, p, *pos});
    return 1;
}
int32_t OnRelease(Slider*, uint32_t p, float* pos)
{
    gSliderCalls.push_back({2, p, *pos});
    return 1;
}

class ValueControlsTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        kit::ArchiveWriter game;
        ASSERT_TRUE(kit::AddToolkitPictures(game));
        kit::Picture thumb(10, 10, 180);
        thumb.colours = kit::DemoPalette();
        ASSERT_TRUE(game.AddStored(kThumb10, kit::BuildBmp(thumb).Data()));
        // Comes after both additions, since LoadArchive writes the archive out and then reads its
        // directory.
        LoadArchive(game);
        gSliderCalls.clear();
        // The frame colours of sliders and spin boxes depend on this pointer, so each test starts
        // outside the menus.
        gShellMenus = nullptr;
    }
    void TearDown() override
    {
        gShellMenus = nullptr;
        // Key state is shared by the whole process. If a test stops while Control is held, later
        // tests would find their typed letters ignored.
        HostSetKeyDown(HostKeyDeviceCode(*HostFindKeyByName("LCONTROL")), false);
        // Undoes the CreateScrollArrows of the spin box fixture, before the base class takes down
        // its part.
        FreeScrollArrows();
        WidgetTest::TearDown();
    }
};

// ---- sliders

TEST_F(ValueControlsTest, AHorizontalSliderReadsZeroAtTheLeftAndItsTravelAtTheRight)
{
    Slider slider(5, kThumb10, 100, 12, OnMove, 7, kSliderHorizontal, 0.0f, OnPress, OnRelease);
    EXPECT_EQ(slider.m_rect.right, 104);
    // The right edge counts as part of the slider here, so 0 to 104 is 105 wide, five more than
    // the length asked for.
    EXPECT_EQ(slider.GetWidth(), 105);
    slider.MoveTo(100, 200, 1);
    const uint8_t frameColour = 241;
    slider.SetFrameColour(&frameColour);
    ASSERT_NE(slider.m_pFrame, nullptr);
    EXPECT_EQ(slider.m_pFrame->m_rect.right, slider.m_rect.right);
    // The frame is fitted to the 10-pixel thumb plus 3, not to the height of 12 passed in.
    EXPECT_EQ(slider.m_pFrame->m_rect.bottom, slider.m_rect.top + 10 + 3);
    slider.Activate();
    EXPECT_EQ(slider.m_thumbRect.left, 102);   // at rest, two pixels in

    const int32_t y = 205;
    // Grips the thumb two pixels from its left edge at 102. That offset is kept through the drag,
    // so moving to 150 puts the edge at 148.
    Down(104, y);
    ASSERT_NE(gSavedUiDispatcher, nullptr);
    Move(600, y);   // far right: the thumb rests at 93 of a travel of 95
    EXPECT_EQ(slider.m_thumbRect.left, 100 + 93);
    // The travel is 105 - 10 = 95, but the thumb stops two pixels short of it, so the far right
    // reads 93 / 95 and not 1.
    EXPECT_FLOAT_EQ(slider.m_position, 93.0f / 95.0f);
    EXPECT_EQ(slider.m_pFrame->m_colour, 246);
    Move(150, y);
    EXPECT_EQ(slider.m_thumbRect.left, 148);
    EXPECT_FLOAT_EQ(slider.m_position, 48.0f / 95.0f);
    Move(0, y);
    EXPECT_FLOAT_EQ(slider.m_position, 0.0f);
    Up(0, y);
    EXPECT_EQ(gSavedUiDispatcher, nullptr);
    EXPECT_EQ(slider.m_pFrame->m_colour, 252);   // outside the menus
    // One press, three moves and one release.
    ASSERT_EQ(gSliderCalls.size(), 5u);
    EXPECT_EQ(gSliderCalls[0].which, 0);
    // The press callback gets -1, while moves get the 7 given to the constructor.
    EXPECT_EQ(gSliderCalls[0].parameter, uint32_t(-1));
    EXPECT_EQ(gSliderCalls[1].which, 1);
    EXPECT_EQ(gSliderCalls[1].parameter, 7u);
    EXPECT_FLOAT_EQ(gSliderCalls[1].position, 93.0f / 95.0f);
    EXPECT_EQ(gSliderCalls[4].which, 2);
    EXPECT_FLOAT_EQ(gSliderCalls[4].position, 0.0f);

    ShellMenus menus;
    // Points at a local that ends with the test body; TearDown sets the pointer back to null.
    gShellMenus = &menus;
    Down(slider.m_thumbRect.left + 1, y);
    Up(slider.m_thumbRect.left + 1, y);
    // With menus present the released frame takes 243 instead of the 252 seen above.
    EXPECT_EQ(slider.m_pFrame->m_colour, 243);
}

TEST_F(ValueControlsTest, SlidersArePlacedByTheirPositionAndReadZeroAtTheStart)
{
    struct Case {
        int32_t orientation, length;
        float start;
        int32_t dragTo;        // along the track, from the slider's corner
        int32_t thumbOffset;   // the thumb's leading edge from the corner at the start
        float reads;
    };
    // A length of 60 gives a travel of 65 - 10 = 55. A start of 0.5 puts the thumb at 27.5, cut to
    // 27, and a start of 1 is held at 53, two short of the end. A vertical thumb may start at 0,
    // where a horizontal one rests at 2. A track no longer than its thumb reads 0 however far it
    // is dragged.
    const Case cases[] = {
        {kSliderVertical, 60, 0.5f, -50, 27, 0.0f},             // a travel of 65 - 10
        {kSliderVertical, 60, 0.0f, 300, 0, 53.0f / 55.0f},
        {kSliderHorizontal, 60, 1.0f, -100, 53, 0.0f},
        {kSliderHorizontal, 6, 0.5f, 300, 2, 0.0f},             // tracks no longer than the thumb
        {kSliderHorizontal, 10, 0.5f, 300, 2, 0.0f},
    };
    for (const Case& c : cases) {
        const bool across = c.orientation == kSliderHorizontal;
        // Built without callbacks, which a slider must accept. The track length goes into the
        // width or the height depending on the orientation.
        Slider slider(5, kThumb10, across ? c.length : 12, across ? 12 : c.length, nullptr, 0, c.orientation,
                      c.start, nullptr, nullptr);
        slider.MoveTo(100, 100, 1);
        slider.Activate();
        EXPECT_EQ(across ? slider.m_thumbRect.left - 100 : slider.m_thumbRect.top - 100, c.thumbOffset)
            << c.orientation << " " << c.length;
        const int32_t x = slider.m_thumbRect.left + 2, y = slider.m_thumbRect.top + 2;
        Down(x, y);
        Move(across ? x + c.dragTo : x, across ? y : y + c.dragTo);
        // Released far from the thumb, yet the position stays as the last move left it: the
        // release point is not taken as another move.
        Up(0, 0);
        EXPECT_FLOAT_EQ(slider.m_position, c.reads) << c.orientation << " " << c.length;
        EXPECT_GE(slider.m_position, 0.0f);
        EXPECT_LE(slider.m_position, 1.0f);
    }
}

// ---- spin boxes

int gChanges = 0;
int32_t NoteChange(SpinBox*, int32_t a, int32_t b)
{
    // A change is announced with -1 for both numbers, so a callback has to read the new value from
    // the box or its bound variable.
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);
    ++gChanges;
    return 1;
}

class SpinBoxTest : public ValueControlsTest {
protected:
    void SetUp() override
    {
        ValueControlsTest::SetUp();
        gChanges = 0;
        // Called after the base SetUp has loaded the archive.
        CreateScrollArrows();
    }
    static std::string Text(const SpinBox& box) { return box.m_text; }
    // Clicks an arrow where the box placed it.
    static void ClickArrow(const SpinArrowButton* arrow) { Click(arrow->m_rect.left + 7, arrow->m_rect.top + 7); }
};

TEST_F(SpinBoxTest, StepsPastTheMaximumGiveTheDefaultAndBackToTheMinimum)
{
    int32_t value = 5;
    // The box writes through the pointer, so the variable has to outlive it. The numbers after the
    // title begin with the step and the range 1 to 5.
    SpinBox box(60, &value, "LIVES", 1, 1, 5, 0, 0, 0, 0);
    box.m_allowDefault = 1;
    box.m_changeCallback = NoteChange;
    box.MoveTo(200, 100, 5);
    box.Activate();
    EXPECT_EQ(box.m_rect.right - box.m_rect.left, 89);
    EXPECT_EQ(box.m_pUpArrow->m_rect.left, 273);
    EXPECT_EQ(box.m_pUpArrow->m_rect.top, 174);
    EXPECT_EQ(box.m_pDownArrow->m_rect.left, 205);
    EXPECT_EQ(box.m_pValueButton->m_rect.left, 224);
    EXPECT_EQ(Text(box), "5");
    struct Step {
        bool up;
        int32_t value;
        const char* text;
    };
    // With the default allowed, the values form a ring in which DEF lies between the maximum and
    // the minimum: 5, DEF, 1, 2 going up, then 1, DEF, 5 going down.
    const Step steps[] = {{true, kSpinDefault, "DEF"}, {true, 1, "1"}, {true, 2, "2"}, {false, 1, "1"},
                          {false, kSpinDefault, "DEF"}, {false, 5, "5"}};
    for (const Step& s : steps) {
        ClickArrow(s.up ? box.m_pUpArrow : box.m_pDownArrow);
        EXPECT_EQ(value, s.value) << s.text;
        EXPECT_EQ(Text(box), s.text);
    }
    EXPECT_EQ(gChanges, 6);
    // Without the default, a step out of range is refused.
    box.m_allowDefault = 0;
    // A step refused for its range returns 0, leaves the value alone and makes no callback.
    EXPECT_EQ(box.Step(1), 0);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(gChanges, 6);

    // A value outside the range at construction becomes the minimum; -1 reads "OFF".
    int32_t outside = 40, off = -1;
    SpinBox clamped(61, &outside, "A", 1, 2, 9, 10, 0, 0, 0);
    // The correction is written back to the caller's variable, not just shown. The offset of 10
    // affects the text only: 2 reads as "12".
    EXPECT_EQ(outside, 2);
    EXPECT_EQ(Text(clamped), "12");   // shown with the display offset
    SpinBox offBox(62, &off, "B", 1, -1, 3, 0, 0, 0, 0);
    EXPECT_EQ(Text(offBox), "OFF");
}

TEST_F(SpinBoxTest, OnOffAndChoiceBoxesShowWords)
{
    int32_t on = 0, choice = 1;
    OnOffSpinBox onOff(63, &on, "RADAR", 1, 0, 1, 0, 0, 0);
    EXPECT_EQ(Text(onOff), "OFF");
    onOff.Step(1);
    EXPECT_EQ(Text(onOff), "ON");
    onOff.m_allowDefault = 1;
    onOff.Step(1);
    EXPECT_EQ(Text(onOff), "DEF");
    static const char* const kWords[] = {"LOW", "MEDIUM", "HIGH"};
    // The value is an index into the words, so 1 shows "MEDIUM" and the maximum of 2 shows "HIGH".
    // A further step goes to the default and not past the list.
    ChoiceSpinBox words(64, &choice, "DETAIL", kWords, 1, 0, 2, 0, 0, 0);
    EXPECT_EQ(Text(words), "MEDIUM");
    words.Step(1);
    EXPECT_EQ(Text(words), "HIGH");
    words.m_allowDefault = 1;
    words.Step(1);
    EXPECT_EQ(Text(words), "DEF");
}

struct Tech {
    int32_t cost;
};
// Indexes the records without a range check, so the caller must keep the value below the count
// stored in the table.
int32_t CostOfTech(const void* records, int32_t value) { return static_cast<const Tech*>(records)[value].cost; }

TEST_F(SpinBoxTest, PaidStepsNeedTheMoneyAndACost)
{
    static const Tech kTechs[4] = {{0}, {30}, {0}, {50}};
    const SpinCostTable table{kTechs, 4, CostOfTech};
    struct Case {
        const char* what;
        int32_t start, money, count;
        const SpinCostTable* table;
        int32_t stepCost, direction;
        int32_t value, moneyAfter;
    };
    // With a table, the cost is that of the new value times the count: moving to 1 costs 30 * 2 =
    // 60, so 100 leaves 40 and 59 is too little. Going down pays back the value being left: from
    // 3, 10 + 50 = 60. A cost of 0 blocks a step up, and so does a value past the table's end.
    const Case cases[] = {
        {"a plain step", 0, 10, 1, nullptr, 4, 1, 1, 6},
        {"too little for the step cost", 0, 3, 1, nullptr, 4, 1, 0, 3},
        {"a step cost of 0", 0, 10, 1, nullptr, 0, 1, 0, 10},
        {"the table's cost of the new value", 0, 100, 2, &table, 1, 1, 1, 40},
        {"too little for the table", 0, 59, 2, &table, 1, 1, 0, 59},
        {"a table cost of 0", 1, 100, 1, &table, 1, 1, 1, 100},
        {"down refunds the current value", 3, 10, 1, &table, 1, -1, 2, 60},
        {"a value past the table costs nothing", 3, 100, 1, &table, 1, 1, 3, 100},
    };
    for (const Case& c : cases) {
        int32_t value = c.start, money = c.money;
        SpinBox box(65, &value, "TECH", 1, 0, 5, 0, 0, 0, 0);
        box.SetBudget(&money);
        box.m_count = c.count;
        box.SetStepCost(c.stepCost);
        if (c.table)
            box.SetTableA(c.table);
        // Returns 1 even when the money or the cost stops the step, unlike a step out of range,
        // which returns 0. The value has to be checked to see whether anything happened.
        EXPECT_EQ(box.Step(c.direction), 1) << c.what;
        EXPECT_EQ(value, c.value) << c.what;
        EXPECT_EQ(money, c.moneyAfter) << c.what;
    }
}

TEST_F(SpinBoxTest, OutsideItsContainerTheBoxTakesNoClicks)
{
    int32_t value = 2;
    SpinBox box(66, &value, "UNITS", 1, 0, 9, 0, 0, 0, 0);
    Widget list(-1);
    // The container serves only as a rectangle that decides whether the box is fully in view.
    list.m_rect = UiRect{0, 0, 400, 300};
    box.m_pContainer = &list;
    box.MoveTo(50, 50, 5);
    box.Activate();
    ClickArrow(box.m_pUpArrow);
    EXPECT_EQ(value, 3);
    box.MoveBy(0, 220, 0);   // half out of the list
    // Leaving the container takes the handlers away, so the click on the moved arrow changes
    // nothing.
    EXPECT_EQ(box.m_registered, 0u);
    ClickArrow(box.m_pUpArrow);
    EXPECT_EQ(value, 3);
    box.MoveBy(0, -100, 0);
    // Moving back inside registers the handlers again without another Activate.
    EXPECT_EQ(box.m_registered, 1u);
    ClickArrow(box.m_pUpArrow);
    EXPECT_EQ(value, 4);
    // A box that was never active stays so.
    int32_t other = 0;
    SpinBox idle(67, &other, "IDLE", 1, 0, 9, 0, 0, 0, 0);
    idle.m_pContainer = &list;
    idle.MoveTo(50, 280, 5);
    idle.MoveTo(50, 50, 5);
    // The same trip out and back registers nothing here, because Activate was not called.
    // Otherwise scrolling a list would switch on boxes that were meant to stay off.
    EXPECT_EQ(idle.m_registered, 0u);
}

int gEnters = 0, gLeaves = 0;
const void* gHoverTable = nullptr;
int32_t NoteEnter(UiObject*, int32_t which, const void* table)
{
    // The box reports which of its tables is meant; 0 is the one set by SetTableA.
    EXPECT_EQ(which, 0);
    gHoverTable = table;
    ++gEnters;
    return 1;
}
// What the up arrow's hover asked the game for: 0 the upgrade text, 1 the description again.
struct TechTextCall {
    int kind;
    UiObject* box;
    const void* table;
};
std::vector<TechTextCall> gTechTextCalls;
int32_t NoteUpgradeText(UiObject* box, int32_t, const void* table)
{
    gTechTextCalls.push_back({0, box, table});
    return 1;
}
int32_t NoteTechDescription(UiObject* box, int32_t, const void* table)
{
    gTechTextCalls.push_back({1, box, table});
    return 1;
}
int32_t NoteLeave(UiObject*, int32_t, const void*)
{
    ++gLeaves;
    return 1;
}

TEST_F(SpinBoxTest, HoverDescribesTheTechnologyAndTheArrowsAndPanelAreDrawn)
{
    gEnters = gLeaves = 0;
    gTechTextCalls.clear();
    // The hooks are shared by the process, so the whole set is copied here and put back at the end
    // of the body.
    const WidgetHooks saved = gWidgetHooks;
    gWidgetHooks.FillUpgradeText = NoteUpgradeText;
    gWidgetHooks.FillTechDescription = NoteTechDescription;
    static const Tech kTechs[2] = {{5}, {5}};
    const SpinCostTable table{kTechs, 2, CostOfTech};
    int32_t value = 0;
    SpinBox box(68, &value, "BOOST", 1, 0, 1, 0, 0, 0, 0);
    box.SetTableA(&table);
    box.SetArrowCallbacks(NoteEnter, NoteLeave);
    box.MoveTo(100, 100, 5);
    box.Activate();
    Move(120, 120);   // over the box
    EXPECT_EQ(gEnters, 1);
    EXPECT_EQ(gHoverTable, &table);
    // The arrow lies inside the box, so this move changes the text to the upgrade without counting
    // as leaving the box.
    Move(box.m_pUpArrow->m_rect.left + 7, box.m_pUpArrow->m_rect.top + 7);
    ASSERT_EQ(gTechTextCalls.size(), 1u);
    EXPECT_EQ(gTechTextCalls[0].kind, 0);
    EXPECT_EQ(gTechTextCalls[0].box, &box);
    EXPECT_EQ(gTechTextCalls[0].table, &table);
    Move(120, 120);   // off the arrow, still on the box
    EXPECT_EQ(gTechTextCalls.back().kind, 1);
    Move(500, 400);
    // Still one leave after the trip over the arrow and back: only going off the box counts.
    EXPECT_EQ(gLeaves, 1);

    // Cleared to 0 so that a pixel of another value must come from the draw that follows.
    ClearBackBuffer(0);
    UiRect clip = box.m_rect;
    box.Draw(nullptr, 0, 0, &clip);
    EXPECT_EQ(BackPixel(100, 150), 246);   // the panel's outline, outside the menus
    const UiRect& up = box.m_pUpArrow->m_rect;
    // Samples the middle column four rows above the arrow's bottom, a point that the arrow picture
    // covers.
    EXPECT_EQ(BackPixel(up.left + kit::kArrowSize / 2, up.top + kit::kArrowSize - 4), kit::kArrowColour);
    box.HideArrows();
    ClearBackBuffer(0);
    box.Draw(nullptr, 0, 0, &clip);
    EXPECT_EQ(BackPixel(up.left + kit::kArrowSize / 2, up.top + kit::kArrowSize - 4), 0);
    ClickArrow(box.m_pUpArrow);
    // Hidden arrows take no clicks either; a step would have made the value 1.
    EXPECT_EQ(value, 0);
    gWidgetHooks = saved;
}

// ---- text entries

struct EntryFixture : ValueControlsTest {
    // The caret's half-second counts from a clock well past its start.
    void SetUp() override
    {
        ValueControlsTest::SetUp();
        // Fixed before an entry is made, so that the blink depends on HostAdvanceTime and not on
        // how fast the test runs.
        HostSetVirtualTime(100000);
    }
    std::unique_ptr<TextEntry> MakeEntry(const char* text = "")
    {
        const int font = 0;
        const int32_t x = 100, y = 300, w = 200, h = 14;
        auto e = std::make_unique<TextEntry>(80, &font, text, &x, &y, &w, &h);
        // Active is not yet editing: typed keys reach the entry after BeginEdit or a click gives
        // it the focus.
        e->Activate();
        return e;
    }
    static void Type(const char* text)
    {
        // The cast keeps characters above 127 from turning into negative key codes where char is
        // signed.
        for (const char* c = text; *c; ++c)
            Key(uint8_t(*c));
    }
    // The default flags lack bit 24, which marks an extended key.
    static void Key(int32_t code, int32_t flags = 1) { gUiDispatcher->DispatchKey(code, flags); }
    static std::string TextOf(const TextEntry& e)
    {
        char buffer[kTextEntrySize];
        // GetText leaves out the caret, while m_text includes it when shown. Tests that check the
        // caret read m_text.
        e.GetText(buffer, sizeof buffer);
        return buffer;
    }
};
using TextEntryTest = EntryFixture;

TEST_F(TextEntryTest, KindsLimitWhatIsTyped)
{
    struct Case {
        int32_t kind;
        const char* typed;
        const char* shows;
    };
    // In the yes/no kind one letter replaces the whole text, in either case: "yN" shows "YES" and
    // then "NO". A letter that is neither leaves the entry empty.
    const Case cases[] = {
        {kEntryAnyText, "Ab1 !", "Ab1 !"},
        {kEntryNoDigits, "a1b2", "ab"},
        {kEntryNoLetters, "1a2", "12"},
        {kEntryYesNo, "y", "YES"},
        {kEntryYesNo, "yN", "NO"},
        {kEntryYesNo, "q", ""},
    };
    for (const Case& c : cases) {
        auto e = MakeEntry();
        e->m_inputKind = c.kind;
        e->BeginEdit();
        Type(c.typed);
        EXPECT_EQ(TextOf(*e), c.shows) << c.kind << " " << c.typed;
    }
}

TEST_F(TextEntryTest, NumericBoundsShiftAndBackspace)
{
    auto e = MakeEntry();
    e->m_inputKind = kEntryNoLetters;
    e->SetBounds("10", "999");
    e->BeginEdit();
    Type("9");
    // Bounds apply after each key, not at the end of the edit, so a minimum of 10 turns the first
    // digit into 10 at once.
    EXPECT_EQ(TextOf(*e), "10");   // 9 is below the minimum
    e->SetText("");
    // A null minimum removes the lower bound. With it gone, 1, 10 and 100 stand as typed, and the
    // fourth digit makes 1000, which is cut to 999.
    e->SetBounds(nullptr, "999");
    Type("1000");
    EXPECT_EQ(TextOf(*e), "999");
    Key(8);
    EXPECT_EQ(TextOf(*e), "99");

    auto full = MakeEntry("abc");
    full->SetMaxLength(3);
    full->BeginEdit();
    Type("d");
    EXPECT_EQ(TextOf(*full), "abc");
    full->SetShiftWhenFull();
    Type("de");
    // Each key that finds the entry full pushes out the first character: "abc" becomes "bcd", then
    // "cde".
    EXPECT_EQ(TextOf(*full), "cde");
}

int gCommandKeys = 0;
int NoteKeyCommand(TextEntry*, int message, uint32_t code)
{
    EXPECT_EQ(message, kCmdBindKey);
    EXPECT_EQ(code, 13u);
    ++gCommandKeys;
    return 1;
}
int gEscapeKeys = 0;
int32_t NoteEscapeKey(int32_t code, int32_t flags, uint32_t data)
{
    EXPECT_EQ(flags, -1);
    EXPECT_EQ(data, uint32_t(-1));
    // Adds the comparison's result, so keys other than Escape that reach this hook are not
    // counted.
    gEscapeKeys += code == 27;
    return 1;
}
int gEntryChanges = 0;
int NoteEntryChange(TextEntry*, int message, uint32_t data)
{
    EXPECT_EQ(message, 0);
    // This is the m_callbackData set on the entry, passed back unchanged.
    EXPECT_EQ(data, 44u);
    ++gEntryChanges;
    return 1;
}

TEST_F(TextEntryTest, KeysWithAMeaningOfTheirOwnAndKeysItIgnores)
{
    gCommandKeys = gEntryChanges = gEscapeKeys = 0;
    // Escape goes to the front end's Escape handler.
    EXPECT_EQ(gWidgetHooks.ShellEscapeKey, ShellEscapeKey);
    gWidgetHooks.ShellEscapeKey = NoteEscapeKey;
    auto e = MakeEntry("ok");
    e->m_changeCallback = NoteEntryChange;
    e->m_callbackData = 44;
    EXPECT_EQ(e->AddKeyCommand(13, NoteKeyCommand), 1);
    // A null function still claims the key: it does nothing and adds no character.
    EXPECT_EQ(e->AddKeyCommand(9, nullptr), 1);   // Tab, swallowed
    e->BeginEdit();
    Key(13);
    Key(9);
    Key(27);
    for (int32_t ignored : {16, int('_'), 7, 11, 12, int('}'), int('~')})
        Key(ignored);
    Key('x', 1 << 24);   // an extended key
    EXPECT_EQ(TextOf(*e), "ok");
    EXPECT_EQ(gCommandKeys, 1);
    EXPECT_EQ(gEscapeKeys, 1);
    gWidgetHooks.ShellEscapeKey = ShellEscapeKey;
    // Bound and ignored keys leave the text alone and so must not announce a change.
    EXPECT_EQ(gEntryChanges, 0);
    const HostKey* ctrl = HostFindKeyByName("LCONTROL");
    HostSetKeyDown(HostKeyDeviceCode(*ctrl), true);
    // With Control held, letters are not taken as text.
    Type("zz");
    HostSetKeyDown(HostKeyDeviceCode(*ctrl), false);
    EXPECT_EQ(TextOf(*e), "ok");
    Type("!");
    // Lets extended keys type. This x and the "!" before it are the two changes counted below.
    e->m_acceptExtended = 1;
    Key('x', 1 << 24);
    EXPECT_EQ(TextOf(*e), "ok!x");
    EXPECT_EQ(gEntryChanges, 2);
    // Codes 200 to 217 differ from each other and from 13 and 9, so together 20 commands have been
    // asked for. The next one must be refused with 0.
    for (int i = 0; i < 18; ++i)
        e->AddKeyCommand(uint8_t(200 + i), nullptr);
    EXPECT_EQ(e->AddKeyCommand(250, nullptr), 0);
}

TEST_F(TextEntryTest, TheCaretBlinksWhileEditingAndGoesWithTheFocus)
{
    auto e = MakeEntry("name");
    // Clicking inside the frame gives the entry the focus, just as BeginEdit does.
    Click(150, 305);
    ASSERT_EQ(gUiDispatcher->m_pFocusWidget, e.get());
    std::vector<bool> caret;
    for (int i = 0; i < 6; ++i) {
        gUiDispatcher->RunTicks();
        caret.push_back(std::string(e->m_text) == "name_");
        HostAdvanceTime(250);
    }
    // The samples fall at 0, 250, 500, 750, 1000 and 1250 milliseconds, so the caret shows for
    // half a second and hides for the next.
    EXPECT_EQ(caret, (std::vector<bool>{true, true, false, false, true, true}));
    EXPECT_EQ(TextOf(*e), "name");
    // Another entry takes the focus: the first one's edit ends without its caret.
    auto other = MakeEntry();
    other->BeginEdit();
    // The last sample had the caret showing, so the edit's end has to strip it from the text.
    EXPECT_EQ(std::string(e->m_text), "name");
    gUiDispatcher->RunTicks();
    // Longer than half a second: a blink still running on the first entry would show its caret
    // again.
    HostAdvanceTime(600);
    gUiDispatcher->RunTicks();
    EXPECT_EQ(std::string(e->m_text), "name");
}

TEST_F(TextEntryTest, SetAndGetTextStayInsideTheirBuffers)
{
    auto e = MakeEntry();
    const std::string longText(300, 'k');
    e->SetText(longText.c_str());
    // 127 characters and the terminator are the most an entry holds; the rest is dropped.
    EXPECT_EQ(TextOf(*e), std::string(127, 'k'));
    char small[8];
    // The size includes the terminator, so 8 bytes carry 7 characters.
    e->GetText(small, sizeof small);
    EXPECT_STREQ(small, "kkkkkkk");
    // The caret is added only where it fits.
    e->BeginEdit();
    gUiDispatcher->RunTicks();
    // A full text keeps its last character, and the caret is left out instead of overwriting it.
    EXPECT_EQ(strlen(e->m_text), 127u);
    e->SetText("abc");
    // Setting the text during an edit keeps the visible caret, without waiting for the next tick.
    EXPECT_STREQ(e->m_text, "abc_");
    EXPECT_EQ(TextOf(*e), "abc");
}

TEST_F(TextEntryTest, TheTextIsDrawnInItsFrame)
{
    auto e = MakeEntry("W");
    ClearBackBuffer(0);
    UiRect clip = e->m_rect;
    e->Draw(nullptr, 0, 0, &clip);
    // The frame covers both x = 100 and x = 300, so the right edge at 100 + 200 is itself drawn.
    EXPECT_EQ(BackPixel(100, 305), 246);   // the frame
    EXPECT_EQ(BackPixel(300, 305), 246);
    bool text = false;
    // Looks for a pixel that is neither background nor frame, since the exact shape of the glyph
    // is not fixed here.
    for (int32_t x = 102; x < 108; ++x)
        for (int32_t y = 300; y < 308; ++y)
            text = text || (BackPixel(x, y) != 0 && BackPixel(x, y) != 246);
    EXPECT_TRUE(text);
}

}  // namespace
