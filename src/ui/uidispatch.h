// The UI dispatcher: routes the front end's mouse messages to handlers registered over
// rectangles, commands to widgets by id, keys to the focus, the screen or a default
// handler, and runs the per-frame ticks and timers. One dispatcher is current
// (gUiDispatcher); a drag puts a temporary one in its place. Also the keyboard focus ring.
//
// Handlers run inside the dispatcher's walks and may register and remove any records,
// their own and others', and even delete the dispatcher: a record removed during a walk is
// only marked, and freed once the outermost walk is over.
#pragma once
#include <cstdint>
#include "platform/newnew.h"
#include "ui/widget.h"

// Messages of the mouse handlers: the window's mouse messages and the toolkit's own
// enter and leave.
enum : uint32_t {
    kUiMouseMove = 512,
    kUiLButtonDown = 513,
    kUiLButtonUp = 514,
    kUiLButtonDblClk = 515,
    kUiRButtonDown = 516,
    kUiRButtonUp = 517,
    kUiMouseEnter = 522,
    kUiMouseLeave = 523,
};

// Commands of the toolkit and the front end.
enum : int32_t {
    kCmdShowScreen = 1000,
    kCmdListNotify = 1001,
    kCmdRadioGroup = 1002,
    kCmdBindKey = 1006,
    kCmdSpinStep = 1008,
    kCmdTimer = 1010,
    kCmdScrollAcross = 1011,
    kCmdScrollDown = 1013,
};

// Member handlers are called on their owner; a derived class's handler is given through
// UiMouse, UiCommand, UiTick or UiKey (&Derived::Method).
using UiCommandHandler = int32_t (UiObject::*)(int32_t argument);
using UiMouseHandler = int32_t (UiObject::*)(int32_t x, int32_t y, uint32_t flags, uint32_t data);
using UiTickHandler = int32_t (UiObject::*)(uint32_t data);
using UiKeyHandler = int32_t (UiObject::*)(int32_t code, int32_t flags, uint32_t data);
using UiKeyFunction = int32_t (*)(int32_t code, int32_t flags, uint32_t data);
using UiTimerFunction = int32_t (*)(int32_t zero, int32_t code, uint32_t data);

template <typename Class>
constexpr UiMouseHandler UiMouse(int32_t (Class::*method)(int32_t, int32_t, uint32_t, uint32_t))
{
    return static_cast<UiMouseHandler>(method);
}
template <typename Class>
constexpr UiCommandHandler UiCommand(int32_t (Class::*method)(int32_t))
{
    return static_cast<UiCommandHandler>(method);
}
template <typename Class>
constexpr UiTickHandler UiTick(int32_t (Class::*method)(uint32_t))
{
    return static_cast<UiTickHandler>(method);
}
template <typename Class>
constexpr UiKeyHandler UiKey(int32_t (Class::*method)(int32_t, int32_t, uint32_t))
{
    return static_cast<UiKeyHandler>(method);
}

struct UiCommandEntry;
struct UiCommandGroup;
struct UiMouseRecord;
struct UiTickRecord;
struct UiWalk;
struct UiWalkState;

class UiDispatcher : public PoolObject {
public:
    UiDispatcher();
    // Frees every record without calling anything.
    ~UiDispatcher();
    UiDispatcher(const UiDispatcher&) = delete;
    UiDispatcher& operator=(const UiDispatcher&) = delete;

    // 0 for a null handler; else the handler of the command in the widget's group (the
    // group made at the head when the widget has none); 1.
    int AddCommand(Widget* widget, int32_t command, UiCommandHandler handler);
    // The handler follows the rectangle: controls give their own live rect. No duplicate check.
    int AddMouseHandler(UiObject* owner, const UiRect* rect, uint32_t message, UiMouseHandler handler,
                        uint32_t data);
    // 0 for a null handler or when the same owner, handler and data are registered.
    int AddTick(UiObject* owner, UiTickHandler handler, uint32_t data);
    // Always adds; the function is called with (0, 1010, data).
    int AddTimer(UiTimerFunction function, uint32_t data);
    // The first timer with the function; 0 when there is none.
    int RemoveTimer(UiTimerFunction function);
    // The widget's first command group, its mouse handlers and ticks; when it holds the
    // focus, the focus is cleared (the current receiver told with (0, -1) first when notify).
    void RemoveOwner(UiObject* owner, int notify);

    int SetKeyFocus(Widget* widget, UiKeyHandler handler, uint32_t data);
    int SetScreenHandler(UiKeyFunction function, uint32_t data);
    int ClearScreenHandler(int32_t unused);
    int SetDefaultKeyHandler(UiKeyFunction function, uint32_t data);

    // The handler's result, or 0 when the id has no group or the group lacks the command.
    int32_t SendCommand(int32_t widgetId, int32_t command, int32_t argument);
    void BroadcastCommand(int32_t command, int32_t argument);
    // 1 when a handler took the message.
    int DispatchMouse(uint32_t message, int32_t x, int32_t y, uint32_t flags);
    int DispatchKey(int32_t code, int32_t flags);
    void RunTicks();

    uint32_t m_notHandled = 0;
    Widget* m_pFocusWidget = nullptr;
    UiKeyHandler m_focusHandler = nullptr;
    uint32_t m_focusData = 0;
    UiKeyFunction m_screenHandler = nullptr;
    uint32_t m_screenData = 0;
    UiKeyFunction m_defaultHandler = nullptr;
    uint32_t m_defaultData = 0;

private:
    friend struct UiWalk;
    // Tells whoever receives keys now that it is being replaced: code 0, flags -1.
    void NotifyKeyReceiver();
    void RouteKey(int32_t code, int32_t flags);
    void FreeDeadRecords();
    template <typename Record>
    void Discard(Record*& head, Record* record);
    UiCommandGroup* FindGroup(const Widget* widget);

    UiCommandGroup* m_pGroups = nullptr;
    UiMouseRecord* m_pMouse = nullptr;
    UiTickRecord* m_pTicks = nullptr;
    UiWalkState* m_pWalkState;      // the walks running over this dispatcher
    int m_deadRecords = 0;
};

extern UiDispatcher* gUiDispatcher;
extern UiDispatcher* gSavedUiDispatcher;   // the dispatcher a drag put aside
// The toolkit's mouse state, kept by the caller of DispatchMouse: the left button as last
// seen in the message stream, and the control that took the last left-button press.
extern uint32_t gLeftButtonDown;
class Control;
extern Control* gPressedControl;

// Drags of thumbs: the current dispatcher is put aside and an empty one becomes current,
// on which the owner registers its drag handlers over gDragRect (the whole view). The drag
// ends in the owner's button-up handler, or when the owner is deactivated or deleted:
// the owner's records go, the temporary dispatcher is deleted and the saved one is back.
extern UiRect gDragRect;
extern UiObject* gDragOwner;
UiDispatcher* BeginDrag(UiObject* owner);
void EndDrag();
// For the owner's drag tick: the ticks of the dispatcher put aside, so that the rest of
// the interface keeps animating.
void RunSavedTicks();
// Everything the object registered goes, on the current dispatcher and on the one a drag
// put aside; a drag it owns ends first.
void UnregisterFromDispatchers(UiObject* owner);

// The keyboard focus ring: the buttons of the current screen in activation order.
struct FocusRingNode : PoolObject {
    Widget* widget;
    FocusRingNode* next;
    FocusRingNode* prev;
};

class FocusRing : public PoolObject {
public:
    ~FocusRing();
    void Add(Widget* widget);
    // Also clears the current entry when it pointed at the widget's node.
    void Remove(Widget* widget);

    FocusRingNode* m_pHead = nullptr;
    FocusRingNode* m_pTail = nullptr;
    FocusRingNode* m_pCurrent = nullptr;
};

extern FocusRing* gFocusRing;
// Does nothing when a ring exists.
void CreateFocusRing();
void FreeFocusRing();
