// The UI dispatcher, drags on a temporary dispatcher, and the focus ring.
#include "ui/uidispatch.h"

#include "ui/display.h"

// Keeps lists of command groups, mouse records and tick records, and passes mouse messages,
// commands, keys and frame ticks to the handlers registered for them. New records go in at the
// head, so the newest is tried first. A UiWalk on the stack puts off the freeing of removed
// records while handlers run, and tells the interrupted loop when a handler deleted the
// dispatcher. BeginDrag swaps in an empty dispatcher and EndDrag brings the old one back. The
// focus ring is a separate list of widgets.
UiDispatcher* gUiDispatcher = nullptr;
UiDispatcher* gSavedUiDispatcher = nullptr;
uint32_t gLeftButtonDown = 0;
Control* gPressedControl = nullptr;
UiRect gDragRect{0, 0, 0, 0};
UiObject* gDragOwner = nullptr;
FocusRing* gFocusRing = nullptr;

struct UiCommandEntry : PoolObject {
    UiCommandEntry* next;
    int32_t command;
    UiCommandHandler handler;
};

// The commands of one widget. The widget is borrowed and its m_id is read on every lookup, so it
// must be unregistered before it is deleted.
struct UiCommandGroup : PoolObject {
    UiCommandGroup* prev = nullptr;
    UiCommandGroup* next = nullptr;
    bool dead = false;
    Widget* widget = nullptr;
    UiCommandEntry* entries = nullptr;

    ~UiCommandGroup()
    {
        while (UiCommandEntry* e = entries) {
            entries = e->next;
            delete e;
        }
    }
};

// The rect is borrowed and must outlive the record. The inside flag remembers whether the pointer
// was last seen in it, so that enter and leave fire on a change and not on every move.
struct UiMouseRecord : PoolObject {
    UiMouseRecord* prev = nullptr;
    UiMouseRecord* next = nullptr;
    bool dead = false;
    const UiRect* rect;
    uint32_t message;
    UiObject* owner;
    UiMouseHandler handler;
    uint32_t data;
    uint32_t inside = 0;
};

// Either a tick (owner and member handler) or a timer (plain function); a null handler marks the
// timer.
struct UiTickRecord : PoolObject {
    UiTickRecord* prev = nullptr;
    UiTickRecord* next = nullptr;
    bool dead = false;
    UiObject* owner;
    UiTickHandler handler;
    UiTimerFunction function;
    uint32_t data;
};

// How many walks run over a dispatcher, and whether a handler deleted it meanwhile; it
// outlives a deleted dispatcher until the last of its walks ends.
struct UiWalkState {
    int walks = 0;
    bool deleted = false;
};

// One walk over a dispatcher's lists. Records removed meanwhile are only marked dead; the
// outermost walk frees them as it ends. When a handler deletes the dispatcher itself, every
// walk over it learns so and stops without touching it again.
struct UiWalk {
    UiDispatcher* dispatcher;
    UiWalkState* state;
    bool deleted() const { return state->deleted; }

    explicit UiWalk(UiDispatcher* d) : dispatcher(d), state(d->m_pWalkState) { ++state->walks; }
    ~UiWalk()
    {
        // If a handler run by DispatchMouse calls RunTicks on the same dispatcher, walks goes from
        // 1 to 2. A record removed in there outlives the inner walk, which ends at 1, and is freed
        // when the outer one reaches 0.
        bool last = --state->walks == 0;
        if (state->deleted) {
            if (last)
                delete state;
            return;
        }
        if (last && dispatcher->m_deadRecords)
            dispatcher->FreeDeadRecords();
    }
    UiWalk(const UiWalk&) = delete;
    UiWalk& operator=(const UiWalk&) = delete;
};

namespace {

template <typename Record>
void PushFront(Record*& head, Record* r)
{
    r->prev = nullptr;
    r->next = head;
    if (head)
        head->prev = r;
    head = r;
}

template <typename Record>
void Unlink(Record*& head, Record* r)
{
    if (r->prev)
        r->prev->next = r->next;
    else
        head = r->next;
    if (r->next)
        r->next->prev = r->prev;
}

template <typename Record>
void FreeAll(Record*& head)
{
    while (Record* r = head) {
        head = r->next;
        delete r;
    }
}

template <typename Record>
void FreeDead(Record*& head)
{
    for (Record* r = head; r;) {
        Record* next = r->next;
        if (r->dead) {
            Unlink(head, r);
            delete r;
        }
        r = next;
    }
}

}  // namespace

UiDispatcher::UiDispatcher() : m_pWalkState(new UiWalkState) {}

UiDispatcher::~UiDispatcher()
{
    // A running walk still needs the state and will delete it. The records are freed now in either
    // case, so a walk has to check deleted() before it reads another next pointer.
    if (m_pWalkState && m_pWalkState->walks > 0)
        m_pWalkState->deleted = true;
    else
        delete m_pWalkState;
    FreeAll(m_pGroups);
    FreeAll(m_pMouse);
    FreeAll(m_pTicks);
}

// A record goes now, or is marked for the end of the walk that is running.
template <typename Record>
void UiDispatcher::Discard(Record*& head, Record* record)
{
    // A loop further up the stack may be standing on this record and still has to read its next. A
    // dead record therefore keeps its links, and lookups skip it.
    if (m_pWalkState && m_pWalkState->walks > 0) {
        record->dead = true;
        ++m_deadRecords;
    } else {
        Unlink(head, record);
        delete record;
    }
}

void UiDispatcher::FreeDeadRecords()
{
    FreeDead(m_pGroups);
    FreeDead(m_pMouse);
    FreeDead(m_pTicks);
    m_deadRecords = 0;
}

UiCommandGroup* UiDispatcher::FindGroup(const Widget* widget)
{
    for (UiCommandGroup* g = m_pGroups; g; g = g->next)
        if (!g->dead && g->widget == widget && g->widget->m_id == widget->m_id)
            return g;
    return nullptr;
}

int UiDispatcher::AddCommand(Widget* widget, int32_t command, UiCommandHandler handler)
{
    if (!handler || !widget)
        return 0;
    UiCommandGroup* group = FindGroup(widget);
    if (!group) {
        group = new UiCommandGroup;
        if (!group)
            return 0;
        group->widget = widget;
        PushFront(m_pGroups, group);
    }
    // Each command has one entry per widget: adding command 1008 again only replaces its handler.
    for (UiCommandEntry* e = group->entries; e; e = e->next) {
        if (e->command == command) {
            e->handler = handler;
            return 1;
        }
    }
    auto* entry = new UiCommandEntry{};
    if (!entry)
        return 0;
    entry->command = command;
    entry->handler = handler;
    entry->next = group->entries;
    group->entries = entry;
    return 1;
}

int UiDispatcher::AddMouseHandler(UiObject* owner, const UiRect* rect, uint32_t message, UiMouseHandler handler,
                                  uint32_t data)
{
    if (!handler || !rect)
        return 0;
    auto* r = new UiMouseRecord;
    if (!r)
        return 0;
    r->rect = rect;
    r->message = message;
    r->owner = owner;
    r->handler = handler;
    r->data = data;
    PushFront(m_pMouse, r);
    return 1;
}

int UiDispatcher::AddTick(UiObject* owner, UiTickHandler handler, uint32_t data)
{
    if (!handler)
        return 0;
    for (UiTickRecord* t = m_pTicks; t; t = t->next)
        if (!t->dead && t->owner == owner && t->handler == handler && t->data == data)
            return 0;
    auto* t = new UiTickRecord;
    if (!t)
        return 0;
    t->owner = owner;
    t->handler = handler;
    t->function = nullptr;
    t->data = data;
    // A tick added by a running tick lands behind the loop in RunTicks and first runs in the next
    // call.
    PushFront(m_pTicks, t);
    return 1;
}

int UiDispatcher::AddTimer(UiTimerFunction function, uint32_t data)
{
    auto* t = new UiTickRecord;
    if (!t)
        return 0;
    t->owner = nullptr;
    t->handler = nullptr;
    t->function = function;
    t->data = data;
    PushFront(m_pTicks, t);
    return 1;
}

int UiDispatcher::RemoveTimer(UiTimerFunction function)
{
    for (UiTickRecord* t = m_pTicks; t; t = t->next) {
        if (!t->dead && !t->handler && t->function == function) {
            Discard(m_pTicks, t);
            return 1;
        }
    }
    return 0;
}

void UiDispatcher::RemoveOwner(UiObject* owner, int notify)
{
    for (UiCommandGroup* g = m_pGroups; g; g = g->next) {
        if (!g->dead && static_cast<UiObject*>(g->widget) == owner) {
            Discard(m_pGroups, g);
            break;
        }
    }
    for (UiMouseRecord* r = m_pMouse; r;) {
        // Taken first, because Discard deletes the record at once when no walk is running.
        UiMouseRecord* next = r->next;
        if (!r->dead && r->owner == owner)
            Discard(m_pMouse, r);
        r = next;
    }
    for (UiTickRecord* t = m_pTicks; t;) {
        UiTickRecord* next = t->next;
        // Timers have a null handler and stay; RemoveTimer takes them out.
        if (!t->dead && t->handler && t->owner == owner)
            Discard(m_pTicks, t);
        t = next;
    }
    if (m_pFocusWidget && static_cast<UiObject*>(m_pFocusWidget) == owner) {
        if (notify) {
            // The receiver may delete the dispatcher while it is being told; the focus fields
            // below must not be written then.
            UiWalk walk(this);
            NotifyKeyReceiver();
            if (walk.deleted())
                return;
        }
        m_pFocusWidget = nullptr;
        m_focusHandler = nullptr;
        m_focusData = 0;
    }
}

// One receiver gets the key: the focus handler, else the screen handler, else the default one.
// m_notHandled becomes 1 when the first two are missing, even if a default handler then runs.
// Nothing here touches the dispatcher after a handler call, since the handler may have deleted it.
void UiDispatcher::RouteKey(int32_t code, int32_t flags)
{
    m_notHandled = 0;
    if (m_pFocusWidget && m_focusHandler) {
        (static_cast<UiObject*>(m_pFocusWidget)->*m_focusHandler)(code, flags, m_focusData);
        return;
    }
    if (m_screenHandler) {
        m_screenHandler(code, flags, m_screenData);
        return;
    }
    m_notHandled = 1;
    if (m_defaultHandler)
        m_defaultHandler(code, flags, m_defaultData);
}

void UiDispatcher::NotifyKeyReceiver() { RouteKey(0, -1); }

int UiDispatcher::DispatchKey(int32_t code, int32_t flags)
{
    UiWalk walk(this);
    RouteKey(code, flags);
    return 0;
}

// The old receiver is told while it is still in place, and only then replaced. Setting the focus
// again on the same widget still sends that notice but skips EndEdit.
int UiDispatcher::SetKeyFocus(Widget* widget, UiKeyHandler handler, uint32_t data)
{
    UiWalk walk(this);
    NotifyKeyReceiver();
    if (walk.deleted())
        return 1;
    if (m_pFocusWidget && m_pFocusWidget != widget)
        m_pFocusWidget->EndEdit();
    m_pFocusWidget = widget;
    m_focusHandler = handler;
    m_focusData = data;
    return 1;
}

int UiDispatcher::SetScreenHandler(UiKeyFunction function, uint32_t data)
{
    UiWalk walk(this);
    NotifyKeyReceiver();
    if (walk.deleted())
        return 1;
    // RouteKey asks the focus first, so a focus left here would keep keys from the new screen
    // handler.
    m_pFocusWidget = nullptr;
    m_focusHandler = nullptr;
    m_focusData = uint32_t(-1);
    m_screenHandler = function;
    m_screenData = data;
    return 1;
}

int UiDispatcher::ClearScreenHandler(int32_t)
{
    m_screenHandler = nullptr;
    return 0;
}

// Drops the focus without telling the old receiver. A screen handler stays and still comes before
// the default one.
int UiDispatcher::SetDefaultKeyHandler(UiKeyFunction function, uint32_t data)
{
    m_pFocusWidget = nullptr;
    m_focusHandler = nullptr;
    m_focusData = uint32_t(-1);
    m_defaultHandler = function;
    m_defaultData = data;
    return 1;
}

// Needs no walk of its own, as no record is read once the handler has been called.
int32_t UiDispatcher::SendCommand(int32_t widgetId, int32_t command, int32_t argument)
{
    for (UiCommandGroup* g = m_pGroups; g; g = g->next) {
        if (g->dead || g->widget->m_id != widgetId)
            continue;
        for (UiCommandEntry* e = g->entries; e; e = e->next)
            if (e->command == command)
                return (static_cast<UiObject*>(g->widget)->*e->handler)(argument);
        // The newest group with this id decides alone; an older widget sharing the id is not
        // asked.
        return 0;
    }
    return 0;
}

void UiDispatcher::BroadcastCommand(int32_t command, int32_t argument)
{
    UiWalk walk(this);
    for (UiCommandGroup* g = m_pGroups; g; g = g->next) {
        if (g->dead)
            continue;
        for (UiCommandEntry* e = g->entries; e; e = e->next) {
            if (e->command == command) {
                (static_cast<UiObject*>(g->widget)->*e->handler)(argument);
                if (walk.deleted())
                    return;
                break;
            }
        }
    }
}

// Runs three passes: at most one leave handler, at most one enter handler, then the message
// itself. Leave comes first, so moving to a neighbouring control ends the old hover before the new
// one starts. Only the third pass counts for the result: a move that merely triggers a leave
// returns 0.
int UiDispatcher::DispatchMouse(uint32_t message, int32_t x, int32_t y, uint32_t flags)
{
    UiWalk walk(this);
    for (UiMouseRecord* r = m_pMouse; r; r = r->next) {
        // For a leave record spanning x 0 to 100, a move to 50 sets inside in the last pass; a
        // later move to 120 finds the flag set and the point outside, and calls the handler once.
        if (!r->dead && r->inside && r->message == kUiMouseLeave && !PtInUiRect(*r->rect, x, y)) {
            // Cleared before the call, because the handler may delete the dispatcher and this
            // record with it.
            r->inside = 0;
            (r->owner->*r->handler)(x, y, flags, r->data);
            if (walk.deleted())
                return 0;
            break;
        }
    }
    for (UiMouseRecord* r = m_pMouse; r; r = r->next) {
        if (!r->dead && !r->inside && r->message == kUiMouseEnter && PtInUiRect(*r->rect, x, y)) {
            r->inside = 1;
            (r->owner->*r->handler)(x, y, flags, r->data);
            if (walk.deleted())
                return 0;
            break;
        }
    }
    for (UiMouseRecord* r = m_pMouse; r; r = r->next) {
        if (r->dead)
            continue;
        if (PtInUiRect(*r->rect, x, y)) {
            r->inside = 1;
            // The first match ends the pass, so where rectangles overlap the record registered
            // last wins. The handler's own result is ignored.
            if (r->message == message) {
                (r->owner->*r->handler)(x, y, flags, r->data);
                return 1;
            }
        } else {
            r->inside = 0;
        }
    }
    return 0;
}

void UiDispatcher::RunTicks()
{
    UiWalk walk(this);
    for (UiTickRecord* t = m_pTicks; t; t = t->next) {
        if (t->dead)
            continue;
        if (t->handler)
            (t->owner->*t->handler)(t->data);
        else
            t->function(0, kCmdTimer, t->data);
        if (walk.deleted())
            return;
    }
}

// ---- drags

UiDispatcher* BeginDrag(UiObject* owner)
{
    // Without this, the running drag's temporary dispatcher would be saved over the real one,
    // which would be lost.
    if (gSavedUiDispatcher)
        EndDrag();
    auto* temporary = new UiDispatcher;
    if (!temporary)
        return nullptr;
    gSavedUiDispatcher = gUiDispatcher;
    gUiDispatcher = temporary;
    const DisplayMode& mode = gDisplayModes[gCurrentDisplayMode];
    gDragRect = UiRect{mode.m_viewLeft, mode.m_viewTop, mode.m_viewRight, mode.m_viewBottom};
    gDragOwner = owner;
    return temporary;
}

// May be called from a handler of the temporary dispatcher: the delete then flags the walk state,
// and the interrupted walk leaves the freed records alone.
void EndDrag()
{
    if (!gSavedUiDispatcher)
        return;
    UiDispatcher* temporary = gUiDispatcher;
    if (temporary) {
        temporary->RemoveOwner(gDragOwner, 0);
        delete temporary;
    }
    gUiDispatcher = gSavedUiDispatcher;
    gSavedUiDispatcher = nullptr;
    gDragOwner = nullptr;
}

void RunSavedTicks()
{
    if (gSavedUiDispatcher)
        gSavedUiDispatcher->RunTicks();
}

void UnregisterFromDispatchers(UiObject* owner)
{
    // Ending the drag first makes the saved dispatcher current again, so the call below reaches
    // the records made before the drag.
    if (gDragOwner && gDragOwner == owner)
        EndDrag();
    if (gUiDispatcher)
        gUiDispatcher->RemoveOwner(owner, 0);
    if (gSavedUiDispatcher)
        gSavedUiDispatcher->RemoveOwner(owner, 0);
}

// ---- the focus ring

FocusRing::~FocusRing()
{
    while (FocusRingNode* n = m_pHead) {
        m_pHead = n->next;
        delete n;
    }
}

void FocusRing::Add(Widget* widget)
{
    auto* node = new FocusRingNode;
    if (!node)
        return;
    node->widget = widget;
    node->next = nullptr;
    node->prev = m_pTail;
    if (m_pTail)
        m_pTail->next = node;
    else
        m_pHead = node;
    m_pTail = node;
}

// Removes the first node holding the widget. The widget itself is not owned and stays alive.
void FocusRing::Remove(Widget* widget)
{
    for (FocusRingNode* n = m_pHead; n; n = n->next) {
        if (n->widget != widget)
            continue;
        if (n->prev)
            n->prev->next = n->next;
        else
            m_pHead = n->next;
        if (n->next)
            n->next->prev = n->prev;
        else
            m_pTail = n->prev;
        // Cleared rather than moved to a neighbour, so it cannot point at the freed node.
        if (m_pCurrent == n)
            m_pCurrent = nullptr;
        delete n;
        return;
    }
}

void CreateFocusRing()
{
    if (!gFocusRing)
        gFocusRing = new FocusRing;
}

void FreeFocusRing()
{
    delete gFocusRing;
    gFocusRing = nullptr;
}
