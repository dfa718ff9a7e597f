// The screen stack and the shell root.
#include "shell/screenstack.h"

#include "platform/debuglog.h"
#include "platform/gameinit.h"
#include "shell/screens.h"
#include "shell/screentable.h"
#include "shell/shell.h"
#include "shell/shellmenus.h"
#include "ui/uidispatch.h"

// Queues screen functions in a ring and runs them in order, so that a screen change is the old
// screen's leave followed by the new screen's enter. OnScreenChange only queues the pair; Step
// runs them on a tick and takes the current screen from the top entry. gScreenChangeBusy turns
// away further requests in between.
ScreenStack gScreenStack;
int32_t gScreenChangeBusy = 0;
ShellRoot* gShellRoot = nullptr;

// ---- ScreenStack

ScreenStack::~ScreenStack()
{
    for (ScreenEntry& e : m_entries)
        e.function = nullptr;
}

int ScreenStack::Push(int32_t id, ScreenFunction function)
{
    if (m_count >= kScreenRing) {
        DebugLog("screen stack full: screen function %d dropped\n", id);
        return 0;
    }
    // The new entry goes behind those waiting, wrapping at the ring's end, and its result of 0
    // marks it as not finished.
    m_entries[(m_top + m_count) % kScreenRing] = ScreenEntry{id, function, 0};
    ++m_count;
    return 1;
}

int ScreenStack::PushId(int32_t id)
{
    return Push(id, id >= 0 && id < kScreenFunctions ? gScreenTable[id] : nullptr);
}

namespace {

// A missing function has nothing to do.
int32_t RunEntry(ScreenEntry& e) { return e.result = e.function ? e.function(gShellMenus) : 1; }

}  // namespace

void ScreenStack::Run()
{
    // A function returning 0 stays on top and is called again by the next Run, holding back
    // everything behind it. The last entry is kept even when finished, so Top still names the
    // current screen.
    if (Top().result == 0)
        RunEntry(Top());
    while (Top().result != 0) {
        if (m_count <= 1)
            return;
        const int32_t old = MiddleScreenId(Top().id);
        m_top = (m_top + 1) % kScreenRing;
        --m_count;
        const int32_t now = MiddleScreenId(Top().id);
        if (old != now && gShellRoot) {
            // The root is updated before the new entry runs, so its function already sees its own
            // screen as current.
            gShellRoot->m_previous = old;
            gShellRoot->m_current = now;
        }
        if (Top().result == 0)
            RunEntry(Top());
    }
}

int32_t ScreenStack::Current() const
{
    // This is the entry waiting behind the top one, or -1 when nothing waits.
    return m_count < 2 ? -1 : m_entries[(m_top + 1) % kScreenRing].id;
}

// ---- ShellRoot

ShellRoot::ShellRoot(int32_t id) : Widget(id)
{
    if (!gShellRoot)
        gShellRoot = this;
    if (!gShellMenus)
        gShellMenus = new ShellMenus;
    CreateScreenObjects();
    gScreenStack.Push(1, gScreenTable[0]);
    gScreenStack.Run();
    m_current = 1;
}

ShellRoot::~ShellRoot()
{
    if (m_listening) {
        if (gUiDispatcher)
            gUiDispatcher->RemoveOwner(this, 0);
        m_listening = 0;
    }
    // The leave function runs while the menus and screen objects it may use still exist.
    if (m_current != -1) {
        gScreenStack.Push(1, gScreenTable[2]);
        gScreenStack.Run();
    }
    delete gShellMenus;
    gShellMenus = nullptr;
    DeleteScreenObjects();
    GameShutdown();
    m_current = -1;
    if (gShellRoot == this)
        gShellRoot = nullptr;
}

void ShellRoot::ListenForScreenChanges()
{
    if (m_listening || !gUiDispatcher)
        return;
    gUiDispatcher->AddTick(this, UiTick(&ShellRoot::Step), 0);
    gUiDispatcher->AddCommand(this, kCmdShowScreen, UiCommand(&ShellRoot::OnScreenChange));
    m_listening = 1;
}

int32_t ShellRoot::OnScreenChange(int32_t requested)
{
    if (gScreenChangeBusy)
        return 1;
    if (!IsScreenNumber(requested)) {
        DebugLog("screen change to %d ignored: no such screen\n", requested);
        return 1;
    }
    gScreenChangeBusy = 1;
    // A screen's enter sits one below its number and its leave one above: going from 1 to 115
    // queues 2, then 114.
    gScreenStack.PushId(m_current + 1);
    gScreenStack.PushId(requested - 1);
    m_target = requested;
    return 1;
}

int32_t ShellRoot::Step(uint32_t)
{
    gAnimationRegistry.StepAll();
    const int32_t old = MiddleScreenId(gScreenStack.Top().id);
    gScreenStack.Run();
    const int32_t now = MiddleScreenId(gScreenStack.Top().id);
    if (now != old) {
        m_previous = old;
        m_current = now;
        // What was clicked or typed during the change is not the new screen's.
        PumpShellMessages();
    }
    gScreenChangeBusy = 0;
    return 0;
}
