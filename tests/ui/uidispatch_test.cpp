// The UI dispatcher: which mouse handler takes a message, leave and enter, ticks and
// timers, commands, key routing and its replacement notices, handlers that remove records
// (or the dispatcher itself) during a walk, drags on a temporary dispatcher, and the
// focus ring.
#include "ui/uidispatch.h"

#include "ui/control.h"

#include "widgetfixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the dispatcher with handlers that append a short string to this shared list, so each
// check covers who was called and in what order. The fixture clears the list before a test, and
// tests clear it again between steps. Recorder handlers just note the call, Remover deletes
// records while the dispatcher is walking them, and DragOwner swaps the global dispatcher for a
// temporary one. Anything registered during a drag through the global pointer therefore lands on
// the temporary dispatcher.
std::vector<std::string> gCalls;

// A widget with handlers of every kind that note their calls as "<name>:<what>".
class Recorder : public Widget {
public:
    // The id is what SendCommand looks up, and m_rect is the rectangle whose address AddMouse
    // registers.
    Recorder(const char* name, int32_t id, UiRect rect) : Widget(id), m_name(name) { m_rect = rect; }
    // The data noted is the value given at registration, not the message, so a test gives each
    // registration its own number to see which one fired.
    int32_t OnMessage(int32_t x, int32_t y, uint32_t, uint32_t data)
    {
        Note("mouse" + std::to_string(data));
        return 1;
    }
    int32_t OnCommand(int32_t argument)
    {
        Note("command" + std::to_string(argument));
        // Doubling the argument here and returning a fixed 7 in OnOtherCommand lets the result of
        // SendCommand show which handler answered.
        return argument * 2;
    }
    int32_t OnOtherCommand(int32_t argument)
    {
        Note("other" + std::to_string(argument));
        return 7;
    }
    int32_t OnTick(uint32_t data)
    {
        Note("tick" + std::to_string(data));
        return 0;
    }
    int32_t OnKey(int32_t code, int32_t flags, uint32_t data)
    {
        Note("key" + std::to_string(code) + "," + std::to_string(flags));
        return 0;
    }
    void EndEdit() override { Note("endedit"); }
    void Note(const std::string& what) const { gCalls.push_back(m_name + ":" + what); }

    std::string m_name;
};

int32_t ScreenKey(int32_t code, int32_t flags, uint32_t)
{
    gCalls.push_back("screen:key" + std::to_string(code) + "," + std::to_string(flags));
    return 0;
}

int32_t DefaultKey(int32_t code, int32_t flags, uint32_t)
{
    gCalls.push_back("default:key" + std::to_string(code) + "," + std::to_string(flags));
    return 0;
}

// Notes all three arguments, so the test can check that RunTicks passes 0 and 1010 ahead of the
// timer's own data.
int32_t TimerA(int32_t zero, int32_t code, uint32_t data)
{
    gCalls.push_back("timerA:" + std::to_string(zero) + "," + std::to_string(code) + "," + std::to_string(data));
    return 0;
}

int32_t TimerB(int32_t, int32_t, uint32_t data)
{
    gCalls.push_back("timerB:" + std::to_string(data));
    return 0;
}

class UiDispatcherTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        gCalls.clear();
    }
    // Reads the global on each call and so follows a drag's swap. The drag tests keep their own
    // pointer to the screen's dispatcher for that reason.
    UiDispatcher& D() { return *gUiDispatcher; }
    void AddMouse(Recorder& r, uint32_t message, uint32_t data)
    {
        // A failed ASSERT leaves this helper only; the calling test runs on.
        ASSERT_EQ(D().AddMouseHandler(&r, &r.m_rect, message, UiMouse(&Recorder::OnMessage), data), 1);
    }
};

TEST_F(UiDispatcherTest, OfTwoHandlersOverOneRectangleTheLaterTakesTheClick)
{
    Recorder a("a", 1, {0, 0, 50, 50}), b("b", 2, {0, 0, 50, 50});
    AddMouse(a, kUiLButtonDown, 0);
    AddMouse(b, kUiLButtonDown, 0);
    // The 1 is the return value of OnMessage, passed back by the dispatcher.
    EXPECT_EQ(D().DispatchMouse(kUiLButtonDown, 10, 10, 0), 1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"b:mouse0"}));
    // The right and bottom edges are outside.
    gCalls.clear();
    EXPECT_EQ(D().DispatchMouse(kUiLButtonDown, 50, 10, 0), 0);
    EXPECT_EQ(D().DispatchMouse(kUiLButtonDown, 10, 50, 0), 0);
    EXPECT_TRUE(gCalls.empty());
    // A null handler is refused with 0 and adds no record.
    EXPECT_EQ(D().AddMouseHandler(&a, &a.m_rect, kUiLButtonDown, nullptr, 0), 0);
}

TEST_F(UiDispatcherTest, OneMoveFromAOntoBLeavesEntersAndDelivers)
{
    // The rectangles share the edge x = 10, which belongs to b because right edges are exclusive.
    // One move can then go straight from a to b.
    Recorder a("a", 1, {0, 0, 10, 10}), b("b", 2, {10, 0, 20, 10});
    for (Recorder* r : {&a, &b}) {
        AddMouse(*r, kUiMouseMove, 512);
        AddMouse(*r, kUiMouseEnter, 522);
        AddMouse(*r, kUiMouseLeave, 523);
    }
    D().DispatchMouse(kUiMouseMove, 5, 5, 0);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a:mouse522", "a:mouse512"}));
    gCalls.clear();
    // The order is fixed: the old widget's leave, the new widget's enter, then the move itself.
    D().DispatchMouse(kUiMouseMove, 15, 5, 0);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a:mouse523", "b:mouse522", "b:mouse512"}));
    gCalls.clear();
    D().DispatchMouse(kUiMouseMove, 16, 5, 0);   // still inside: no second enter
    EXPECT_EQ(gCalls, (std::vector<std::string>{"b:mouse512"}));
}

TEST_F(UiDispatcherTest, ALeaveClearedByTheDeliveryPassIsNeverSent)
{
    // One leave is sent per message; the delivery pass clears the other's flag on its way.
    Recorder a("a", 1, {0, 0, 10, 10}), b("b", 2, {0, 0, 10, 10});
    AddMouse(a, kUiMouseLeave, 523);
    AddMouse(b, kUiMouseLeave, 523);
    // Nothing is called, since neither widget has a move or enter handler, but both are now marked
    // as being under the mouse.
    D().DispatchMouse(kUiMouseMove, 5, 5, 0);
    EXPECT_TRUE(gCalls.empty());
    // The newer b gets its leave. The same message clears a's mark, so the next move outside has
    // nothing left to send.
    D().DispatchMouse(kUiMouseMove, 50, 50, 0);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"b:mouse523"}));
    gCalls.clear();
    D().DispatchMouse(kUiMouseMove, 60, 60, 0);
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(UiDispatcherTest, TicksAreNotDoubledButTimersAre)
{
    Recorder a("a", 1, {0, 0, 1, 1});
    EXPECT_EQ(D().AddTick(&a, UiTick(&Recorder::OnTick), 5), 1);
    // A tick counts as a duplicate when owner, handler and data all match; the same handler with
    // data 6 is accepted as a second tick.
    EXPECT_EQ(D().AddTick(&a, UiTick(&Recorder::OnTick), 5), 0);
    EXPECT_EQ(D().AddTick(&a, UiTick(&Recorder::OnTick), 6), 1);
    EXPECT_EQ(D().AddTick(&a, nullptr, 7), 0);
    EXPECT_EQ(D().AddTimer(TimerA, 1), 1);
    EXPECT_EQ(D().AddTimer(TimerA, 1), 1);
    EXPECT_EQ(D().AddTimer(TimerB, 2), 1);
    D().RunTicks();
    // Timers run before ticks, and each list runs newest first. TimerA appears twice because both
    // of its records were kept.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"timerB:2", "timerA:0,1010,1", "timerA:0,1010,1", "a:tick6",
                                                "a:tick5"}));
    // RemoveTimer takes the newest timer of that function only.
    EXPECT_EQ(D().RemoveTimer(TimerA), 1);
    EXPECT_EQ(D().RemoveTimer(TimerB), 1);
    EXPECT_EQ(D().RemoveTimer(TimerB), 0);
    gCalls.clear();
    // Drops both ticks of the widget at once. Timers have no owner, so the one TimerA left after
    // the removals still runs.
    D().RemoveOwner(&a, 0);
    D().RunTicks();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"timerA:0,1010,1"}));
}

TEST_F(UiDispatcherTest, CommandsReachTheNewestGroupOfAnId)
{
    // twin shares id 7 with a but registers nothing yet, so the table below still reaches a's
    // group.
    Recorder a("a", 7, {0, 0, 1, 1}), b("b", 8, {0, 0, 1, 1}), twin("twin", 7, {0, 0, 1, 1});
    ASSERT_EQ(D().AddCommand(&a, 100, UiCommand(&Recorder::OnCommand)), 1);
    // Adding the same command again also returns 1, but it replaces the handler. That is why the
    // first row below expects "other" and 7 instead of 3 * 2 = 6.
    ASSERT_EQ(D().AddCommand(&a, 100, UiCommand(&Recorder::OnOtherCommand)), 1);   // replaces
    ASSERT_EQ(D().AddCommand(&a, 101, UiCommand(&Recorder::OnCommand)), 1);
    ASSERT_EQ(D().AddCommand(&b, 100, UiCommand(&Recorder::OnCommand)), 1);
    EXPECT_EQ(D().AddCommand(&b, 102, nullptr), 0);
    struct Case {
        int32_t id, command, argument, result;
        const char* call;
    };
    const Case cases[] = {
        {7, 100, 3, 7, "a:other3"},
        {7, 101, 4, 8, "a:command4"},
        {8, 100, 5, 10, "b:command5"},
        {8, 101, 1, 0, nullptr},    // the group lacks the command
        {9, 100, 1, 0, nullptr},    // no group has the id
    };
    for (const Case& c : cases) {
        gCalls.clear();
        EXPECT_EQ(D().SendCommand(c.id, c.command, c.argument), c.result) << c.id << " " << c.command;
        if (c.call)
            EXPECT_EQ(gCalls, (std::vector<std::string>{c.call}));
        else
            EXPECT_TRUE(gCalls.empty());
    }
    // A newer widget of the same id hides the older group, even for commands it lacks.
    ASSERT_EQ(D().AddCommand(&twin, 101, UiCommand(&Recorder::OnCommand)), 1);
    gCalls.clear();
    EXPECT_EQ(D().SendCommand(7, 100, 1), 0);
    EXPECT_TRUE(gCalls.empty());
    // A broadcast reaches every group with the command, newest first.
    D().BroadcastCommand(101, 2);
    // b is skipped because its group holds command 100 only.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"twin:command2", "a:command2"}));
}

TEST_F(UiDispatcherTest, KeysGoToTheFocusElseTheScreenElseTheDefault)
{
    Recorder focus("focus", 1, {0, 0, 1, 1});
    struct Case {
        bool focus, screen, fallback;
        const char* receiver;   // null: the key is dropped
        // The expected m_notHandled, which goes up even when the default handler receives the key:
        // only the focus and the screen handler count as handling it.
        uint32_t notHandled;
    };
    const Case cases[] = {
        {true, true, true, "focus:key65,1", 0},
        {false, true, true, "screen:key65,1", 0},
        {false, false, true, "default:key65,1", 1},
        {false, false, false, nullptr, 1},
        {true, false, false, "focus:key65,1", 0},
    };
    for (const Case& c : cases) {
        // A new dispatcher for each row starts the count afresh. Setting the members directly
        // avoids the notices that the Set methods send to the receiver being replaced.
        UiDispatcher d;
        d.m_defaultHandler = c.fallback ? DefaultKey : nullptr;
        d.m_screenHandler = c.screen ? ScreenKey : nullptr;
        if (c.focus) {
            d.m_pFocusWidget = &focus;
            d.m_focusHandler = UiKey(&Recorder::OnKey);
        }
        gCalls.clear();
        EXPECT_EQ(d.DispatchKey(65, 1), 0);
        if (c.receiver)
            EXPECT_EQ(gCalls, (std::vector<std::string>{c.receiver})) << c.focus << c.screen << c.fallback;
        else
            EXPECT_TRUE(gCalls.empty());
        EXPECT_EQ(d.m_notHandled, c.notHandled);
    }
}

TEST_F(UiDispatcherTest, AReplacedReceiverIsToldWithZeroAndMinusOne)
{
    Recorder first("first", 1, {0, 0, 1, 1}), second("second", 2, {0, 0, 1, 1});
    D().SetDefaultKeyHandler(DefaultKey, 0);
    EXPECT_TRUE(gCalls.empty());   // installing the default tells nobody
    D().SetKeyFocus(&first, UiKey(&Recorder::OnKey), 3);
    // With no focus or screen handler before it, the default was the one receiving keys, so it is
    // the one told.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"default:key0,-1"}));
    gCalls.clear();
    D().SetKeyFocus(&second, UiKey(&Recorder::OnKey), 4);
    // A focus widget that loses out to another widget gets the key notice first and EndEdit after
    // it.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first:key0,-1", "first:endedit"}));
    gCalls.clear();
    D().SetScreenHandler(ScreenKey, 9);   // the entry loses the focus, without an edit end
    EXPECT_EQ(gCalls, (std::vector<std::string>{"second:key0,-1"}));
    EXPECT_EQ(D().m_pFocusWidget, nullptr);
    // Giving way to a screen handler leaves the focus data at -1, while RemoveOwner below leaves
    // it at 0.
    EXPECT_EQ(D().m_focusData, uint32_t(-1));
    gCalls.clear();
    D().DispatchKey(13, 0);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"screen:key13,0"}));
    // The handler was installed with data 9, so a clear that names 0 returns 0 and leaves it in
    // place.
    EXPECT_EQ(D().ClearScreenHandler(0), 0);
    EXPECT_EQ(D().m_screenData, 9u);
    // Removing the focus owner with a notice tells it, then clears the focus.
    D().SetKeyFocus(&first, UiKey(&Recorder::OnKey), 3);
    gCalls.clear();
    // The 1 asks for the notice; the other tests pass 0 and remove silently. No edit end follows
    // here.
    D().RemoveOwner(&first, 1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first:key0,-1"}));
    EXPECT_EQ(D().m_pFocusWidget, nullptr);
    EXPECT_EQ(D().m_focusData, 0u);
}

// Handlers that, when called, remove the records of other objects.
struct Remover : public Widget {
    // The victims are held as plain pointers, so they have to outlive the calls that remove them.
    Remover(const char* name, std::vector<UiObject*> victims) : Widget(0), m_name(name), m_victims(victims) {}
    int32_t Act(int32_t, int32_t, uint32_t, uint32_t)
    {
        // Noted before the removals, so the call is on record even when the list of victims
        // includes this object.
        gCalls.push_back(m_name);
        for (UiObject* v : m_victims)
            gUiDispatcher->RemoveOwner(v, 0);
        return 1;
    }
    // Ticks and commands have other signatures, so these two forward to Act, which ignores its
    // arguments.
    int32_t ActTick(uint32_t) { return Act(0, 0, 0, 0); }
    int32_t ActCommand(int32_t) { return Act(0, 0, 0, 0); }
    std::string m_name;
    std::vector<UiObject*> m_victims;
};

TEST_F(UiDispatcherTest, HandlersMayRemoveAnyRecordsDuringAWalk)
{
    Recorder before("before", 1, {0, 0, 10, 10}), after("after", 2, {0, 0, 10, 10});
    auto self = std::make_unique<Remover>("self", std::vector<UiObject*>{});
    Remover remover("remover", {&before, &after});
    // Filled in after construction because the object has to name itself as a victim.
    self->m_victims = {self.get(), &after};

    // Ticks, newest first: before, remover, self, after.
    D().AddTick(&after, UiTick(&Recorder::OnTick), 0);
    D().AddTick(self.get(), UiTick(&Remover::ActTick), 0);
    D().AddTick(&remover, UiTick(&Remover::ActTick), 0);
    D().AddTick(&before, UiTick(&Recorder::OnTick), 0);
    D().RunTicks();
    // The remover takes away before, which has already run, and after, which has not. self then
    // removes its own record while its handler is running, and the walk still ends normally.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"before:tick0", "remover", "self"}));
    // The object is destroyed between two walks. A record left behind would make the next RunTicks
    // call into freed memory.
    self.reset();   // its records are gone already
    gCalls.clear();
    D().RunTicks();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"remover"}));

    // A broadcast whose first handler removes the groups after it.
    D().AddCommand(&after, 5, UiCommand(&Recorder::OnCommand));
    D().AddCommand(&before, 5, UiCommand(&Recorder::OnCommand));
    // Added last, so the broadcast reaches it first and both other groups are gone before their
    // turn.
    D().AddCommand(&remover, 5, UiCommand(&Remover::ActCommand));
    gCalls.clear();
    D().BroadcastCommand(5, 1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"remover"}));

    // An enter handler that removes the handler the delivery pass would call next.
    AddMouse(after, kUiLButtonDown, 1);
    AddMouse(before, kUiLButtonDown, 1);
    // Uses the rectangle of before, so one press at (5, 5) falls on all three records.
    D().AddMouseHandler(&remover, &before.m_rect, kUiMouseEnter, UiMouse(&Remover::Act), 0);
    gCalls.clear();
    // The press causes an enter first, and that handler removes both press handlers. Delivery then
    // finds nobody and returns 0.
    EXPECT_EQ(D().DispatchMouse(kUiLButtonDown, 5, 5, 0), 0);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"remover"}));
}

// A control that drags: a press starts a drag with its handlers on the temporary
// dispatcher, the release ends it; its tick keeps the rest of the interface running.
class DragOwner : public Control {
public:
    explicit DragOwner(UiRect rect) : Control(50) { m_rect = rect; }
    int32_t OnLButtonDown(int32_t x, int32_t y, uint32_t flags, uint32_t data) override
    {
        // The base class handles the press before the drag swaps dispatchers.
        Control::OnLButtonDown(x, y, flags, data);
        UiDispatcher* drag = BeginDrag(this);
        // Registered over gDragRect and not the control's own rectangle, so moves and the release
        // arrive from anywhere on the screen.
        drag->AddMouseHandler(this, &gDragRect, kUiMouseMove, UiMouse(&DragOwner::Moved), 0);
        drag->AddMouseHandler(this, &gDragRect, kUiLButtonUp, UiMouse(&DragOwner::Released), 0);
        drag->AddTick(this, UiTick(&DragOwner::Tick), 0);
        return 1;
    }
    int32_t Moved(int32_t x, int32_t, uint32_t, uint32_t)
    {
        gCalls.push_back("drag:move" + std::to_string(x));
        return 1;
    }
    int32_t Released(int32_t, int32_t, uint32_t, uint32_t)
    {
        // Noted before EndDrag; after that call the handler must not touch the dispatcher that
        // called it.
        gCalls.push_back("drag:end");
        EndDrag();   // deletes the dispatcher this handler runs on
        return 1;
    }
    int32_t Tick(uint32_t)
    {
        // While a drag is on, gUiDispatcher is the temporary one, so the screen's ticks and timers
        // run only if this passes the call on.
        RunSavedTicks();
        return 0;
    }
};

TEST_F(UiDispatcherTest, ADragTakesTheWholeScreenUntilItsRelease)
{
    UiDispatcher* screen = gUiDispatcher;
    DragOwner thumb({0, 0, 10, 10});
    Recorder other("other", 2, {100, 100, 200, 200});
    // Registers the control's press handler on the screen's dispatcher; without it the press below
    // would start no drag.
    thumb.Activate();
    AddMouse(other, kUiLButtonDown, 1);
    screen->AddTimer(TimerB, 3);

    Down(5, 5);
    ASSERT_NE(gUiDispatcher, screen);
    EXPECT_EQ(gSavedUiDispatcher, screen);
    EXPECT_EQ(gDragRect.right, 640);
    Move(300, 5);
    Down(150, 150);   // outside the dragged control: nothing takes it
    // Runs the temporary dispatcher's tick, which runs the saved one's timers. "timerB:3"
    // therefore comes from the screen.
    gUiDispatcher->RunTicks();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"drag:move300", "timerB:3"}));
    gCalls.clear();
    Up(300, 300);
    EXPECT_EQ(gUiDispatcher, screen);
    EXPECT_EQ(gSavedUiDispatcher, nullptr);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"drag:end"}));
    gCalls.clear();
    // The same press that was ignored during the drag reaches the other widget once the screen's
    // dispatcher is back.
    Down(150, 150);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"other:mouse1"}));
}

TEST_F(UiDispatcherTest, DeactivatingOrDeletingTheDragOwnerEndsItsDrag)
{
    UiDispatcher* screen = gUiDispatcher;
    // Both ways of losing the owner must restore the same three globals, since otherwise the
    // temporary dispatcher would keep calling a control that is inactive or gone.
    for (bool deleted : {false, true}) {
        auto thumb = std::make_unique<DragOwner>(UiRect{0, 0, 10, 10});
        thumb->Activate();
        Down(5, 5);
        ASSERT_EQ(gSavedUiDispatcher, screen) << deleted;
        if (deleted)
            thumb.reset();
        else
            thumb->Deactivate();
        EXPECT_EQ(gUiDispatcher, screen) << deleted;
        EXPECT_EQ(gSavedUiDispatcher, nullptr) << deleted;
        EXPECT_EQ(gDragOwner, nullptr) << deleted;
        EXPECT_EQ(screen->DispatchMouse(kUiLButtonDown, 5, 5, 0), 0) << deleted;   // its press handler went too
        Up(5, 5);
    }
}

TEST_F(UiDispatcherTest, TheFocusRingKeepsItsOrderAndForgetsTheCurrentEntry)
{
    Recorder a("a", 1, {0, 0, 1, 1}), b("b", 2, {0, 0, 1, 1}), c("c", 3, {0, 0, 1, 1});
    FocusRing* ring = gFocusRing;
    CreateFocusRing();
    // A second create keeps the existing ring, so entries and pointers to it stay valid.
    EXPECT_EQ(gFocusRing, ring);
    for (Recorder* r : {&a, &b, &c})
        ring->Add(r);
    // Points at b, the second entry, so the next removal hits the current one. The current pointer
    // becomes null and does not move on to a neighbour.
    ring->m_pCurrent = ring->m_pHead->next;
    ring->Remove(&b);
    EXPECT_EQ(ring->m_pCurrent, nullptr);
    ASSERT_NE(ring->m_pHead, nullptr);
    EXPECT_EQ(ring->m_pHead->widget, &a);
    EXPECT_EQ(ring->m_pHead->next->widget, &c);
    // Checks the backward link as well: removing the middle entry has to join c to a in both
    // directions.
    EXPECT_EQ(ring->m_pTail->prev->widget, &a);
    ring->Remove(&c);
    EXPECT_EQ(ring->m_pTail->widget, &a);
    ring->Remove(&a);
    // Removing the last entry must clear both ends; a tail left behind would point at a removed
    // entry.
    EXPECT_EQ(ring->m_pHead, nullptr);
    EXPECT_EQ(ring->m_pTail, nullptr);
}

}  // namespace
