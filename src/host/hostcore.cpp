// Backend choice, the clock, the message queue, window dispatch and the thread hooks.
#include "host/host.h"
#include "host/hostbackend.h"
#include "host/hostdisplay.h"
#include "host/hostlobby.h"
#include "host/hostmedia.h"
#include "host/hosttime.h"
#include "host/hostwindow.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <vector>

namespace {

// Runs the message loop over one backend chosen at start. HostInit makes the backend, or
// HostGetBackendOps does on first use. After that HostPeekMessage lets it post its events, adds
// the due timers and takes the front of the queue, and HostDispatchMessage calls the timer's or
// the window's procedure. Messages are stamped and timers measured on one clock, either the
// monotonic one or a virtual one moved by reads, sleeps and explicit calls. The queue, timers,
// hooks and window list are plain shared state without a lock, so they belong to one thread.
HostBackend sBackend = HostBackend::Sdl;
HostBackendOps* sOps = nullptr;
HostBackendOps* sLostOps = nullptr;   // the backend whose display went away; only its Shutdown runs
// Stays set through HostShutdown, so a later HostInit takes the headless backend.
bool sDisplayLost = false;
bool sInitDone = false;

// Clock.
bool sVirtualClock = false;
uint32_t sVirtualMs = 0;
uint32_t sReadsSinceAdvance = 0;
constexpr uint32_t kReadsPerVirtualMs = 16;   // a busy wait on the clock still ends

// Queue and window.
std::deque<HostMsg> sQueue;
// A flag beside the queue rather than an entry in it: WM_QUIT is handed out once the queue is
// empty, and a second post just replaces the exit code.
bool sQuitPosted = false;
int sQuitCode = 0;
HostWindow* sMainWindow = nullptr;

std::vector<HostHook*> sHooks;

// Window and id together identify a timer; setting the same pair again replaces it.
struct Timer {
    HostWindow* window;
    uintptr_t id;
    uint32_t elapse;
    HostTimerProc proc;
    uint32_t last;   // the period's start, on the host clock
};
std::vector<Timer> sTimers;

// The windows made and not yet destroyed: a message posted or sent to any other window (a
// pointer kept past its window's end, as when a modal loop closed it) is dropped.
std::vector<HostWindow*> sLiveWindows;

// Compares addresses without reading through the pointer, so a pointer to a deleted window may be
// passed.
bool IsLiveWindow(const HostWindow* window)
{
    for (const HostWindow* w : sLiveWindows)
        if (w == window)
            return true;
    return false;
}

// Keeps a timer to one waiting message, so a slow loop does not fill the queue with WM_TIMER.
bool TimerMessageWaits(const Timer& t)
{
    for (const HostMsg& m : sQueue)
        if (m.message == WM_TIMER && m.window == t.window && m.wParam == t.id)
            return true;
    return false;
}

// Posts the timers that are due; the music device's ends and the finished host-name look-ups
// are told. All on the game's thread.
void ServiceQueue()
{
    HostServiceMusic();
    HostServiceLookups();
    const uint32_t now = HostPeekTimeMs();
    for (Timer& t : sTimers) {
        // The unsigned difference stays right when the clock wraps: last 0xFFFFFFF0 and now 0x10
        // give 32 ms.
        if (now - t.last < t.elapse || TimerMessageWaits(t))
            continue;
        // The next period starts from now, so missed periods are dropped. With elapse 100 and last
        // 1000, service at 1350 posts one message and the next is due at 1450.
        t.last = now;
        sQueue.push_back(HostMsg{t.window, WM_TIMER, WPARAM(t.id), LPARAM(t.proc), now, 0, 0});
    }
}

uint64_t MonotonicMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}

// TESSAROK_CLOCK: the monotonic clock at a chosen rate, shifted by a chosen offset.
HostClockSetting sClock;

uint32_t RealMs()
{
    uint64_t now = MonotonicMs();
    if (!sClock.on)
        return uint32_t(now);
    // The sum is made in 64 bits and then wraps to 32. With offset 5000 and rate 2, a monotonic
    // time of 10000 reads as 25000.
    return uint32_t(uint64_t(sClock.offset) + uint64_t(double(now) * sClock.rate));
}

}  // namespace

struct HostHook {
    int kind;
    HostHookProc proc;
};

const char* HostGetEnv(const char* name)
{
    const char* v = getenv(name);
    // A variable set to nothing counts as unset. The text belongs to the environment and is not to
    // be freed.
    return (v && *v) ? v : nullptr;
}

bool HostInit()
{
    if (sInitDone)
        return true;
    const char* which = HostGetEnv("TESSAROK_HOST");
    if (which && strcmp(which, "headless") == 0) {
        sBackend = HostBackend::Headless;
    } else if (which && strcmp(which, "sdl") != 0) {
        fprintf(stderr, "TESSAROK_HOST=%s is not a backend (sdl or headless)\n", which);
        return false;
    }
    // Any non-empty value of TESSAROK_REAL_CLOCK turns the virtual clock off, even 0.
    sVirtualClock = sBackend == HostBackend::Headless && !HostGetEnv("TESSAROK_REAL_CLOCK");
    // The setting shapes real time alone; while the virtual clock runs it has no effect.
    if (const char* clock = HostGetEnv("TESSAROK_CLOCK")) {
        HostClockSetting setting;
        if (!HostParseClockSetting(clock, &setting)) {
            fprintf(stderr, "TESSAROK_CLOCK=%s is not \"offset=<ms>;rate=<r>\"\n", clock);
            return false;
        }
        HostSetClockSetting(setting);
    }
    // A display once lost is not opened again, even by a late call that brings the host back.
    sOps = sBackend == HostBackend::Headless || sDisplayLost ? HostMakeHeadlessBackend() : HostMakeSdlBackend();
    if (!sOps->Init()) {
        delete sOps;
        sOps = nullptr;
        return false;
    }
    // Set last, so a failed start can be tried again by the next call.
    sInitDone = true;
    return true;
}

void HostShutdown()
{
    if (!sInitDone)
        return;
    sOps->Shutdown();
    delete sOps;
    sOps = nullptr;
    if (sLostOps) {
        sLostOps->Shutdown();
        delete sLostOps;
        sLostOps = nullptr;
    }
    sInitDone = false;
    sQueue.clear();
}

void HostNoteDisplayLost()
{
    if (sDisplayLost)
        return;
    sDisplayLost = true;
    if (sOps) {
        sLostOps = sOps;
        // sBackend and the clock are left as they were, so HostIsHeadless still tells the backend
        // chosen at start and time does not jump.
        sOps = HostMakeHeadlessBackend();
    }
}

bool HostDisplayLost() { return sDisplayLost; }

HostBackend HostGetBackend() { return sBackend; }
bool HostIsHeadless() { return sBackend == HostBackend::Headless; }

HostBackendOps* HostGetBackendOps()
{
    // A failed start gives null here and is tried again on the next call, so callers check the
    // result.
    if (!sInitDone)
        HostInit();
    return sOps;
}

// ---- time

uint32_t HostTimeMs()
{
    if (!sVirtualClock)
        return RealMs();
    // Fifteen reads return the same time and the sixteenth returns one more.
    if (++sReadsSinceAdvance >= kReadsPerVirtualMs) {
        sReadsSinceAdvance = 0;
        ++sVirtualMs;
    }
    return sVirtualMs;
}

// Does not count as a read, so polling the queue and setting timers leave virtual time where it
// is.
uint32_t HostPeekTimeMs() { return sVirtualClock ? sVirtualMs : RealMs(); }

void HostSleep(uint32_t ms)
{
    // Virtual sleep returns at once with the time moved on.
    if (sVirtualClock) {
        sVirtualMs += ms;
        sReadsSinceAdvance = 0;
        return;
    }
    // On a faster clock the same wait takes less real time.
    uint64_t real = sClock.on ? uint64_t(double(ms) / sClock.rate) : ms;
    // Split because the nanosecond part must stay below one second: 2500 ms becomes 2 s and
    // 500000000 ns.
    timespec ts{time_t(real / 1000), long(real % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

int64_t HostTimeOfDay()
{
    // The date follows virtual time from a fixed start, in whole seconds: 2500 virtual ms adds 2.
    if (sVirtualClock)
        return kHostVirtualStartTime + int64_t(sVirtualMs / 1000u);
    return int64_t(time(nullptr));
}

bool HostParseClockSetting(const char* text, HostClockSetting* out)
{
    // Filled in here and copied to out at the end, so a refused text leaves out unchanged.
    HostClockSetting s;
    s.on = true;
    const char* p = text;
    while (*p) {
        const char* end = strchr(p, ';');
        size_t n = end ? size_t(end - p) : strlen(p);
        char item[64];
        // An empty item, as between two semicolons, is refused, and so is one of 64 characters or
        // more, which would leave no room for the terminator. One trailing semicolon passes, since
        // the loop ends after it.
        if (n == 0 || n >= sizeof item)
            return false;
        memcpy(item, p, n);
        item[n] = 0;
        char* rest = nullptr;
        if (strncmp(item, "offset=", 7) == 0) {
            unsigned long long v = strtoull(item + 7, &rest, 10);
            // strtoull accepts a minus sign and wraps the value round, hence the check for it;
            // text left after the number is refused too.
            if (rest == item + 7 || *rest || item[7] == '-' || v > 0xFFFFFFFFull)
                return false;
            s.offset = uint32_t(v);
        } else if (strncmp(item, "rate=", 5) == 0) {
            double r = strtod(item + 5, &rest);
            // Written as a negated range so that NaN, which strtod accepts, fails as well. The
            // lower bound also keeps HostSleep's division away from zero.
            if (rest == item + 5 || *rest || !(r >= 0.01 && r <= 100.0))
                return false;
            s.rate = r;
        } else {
            return false;
        }
        p = end ? end + 1 : p + n;
    }
    *out = s;
    return true;
}

void HostSetClockSetting(const HostClockSetting& setting) { sClock = setting; }

bool HostUsesVirtualClock() { return sVirtualClock; }
void HostSetVirtualClock(bool on) { sVirtualClock = on; }
void HostSetVirtualTime(uint32_t ms) { sVirtualMs = ms; sReadsSinceAdvance = 0; }
// The count of reads carries on, unlike in HostSetVirtualTime and HostSleep.
void HostAdvanceTime(uint32_t ms) { sVirtualMs += ms; }

// ---- hooks

HostHook* HostSetHook(int kind, HostHookProc proc)
{
    // The list owns the hook until HostUnhook deletes it.
    auto* hook = new HostHook{kind, proc};
    sHooks.push_back(hook);
    return hook;
}

bool HostUnhook(HostHook* hook)
{
    // Found by address, so a hook already removed gives false without being read.
    for (size_t i = 0; i < sHooks.size(); ++i) {
        if (sHooks[i] == hook) {
            sHooks.erase(sHooks.begin() + long(i));
            delete hook;
            return true;
        }
    }
    return false;
}

// Hooks are chained newest first, as the platform installs them.
LRESULT HostCallNextHook(HostHook* hook, int code, WPARAM wParam, LPARAM lParam)
{
    // A null hook starts at the newest of any kind. Otherwise the walk passes the given hook and
    // calls the next older one of its kind: with CBT, GETMESSAGE, CBT installed in that order, the
    // third leads to the first. A hook that is not in the list yields 0 and is never read.
    bool past = hook == nullptr;
    for (size_t i = sHooks.size(); i-- > 0;) {
        HostHook* h = sHooks[i];
        if (!past) {
            past = h == hook;
            continue;
        }
        if (!hook || h->kind == hook->kind)
            return h->proc(code, wParam, lParam);
    }
    return 0;
}

// Calls just the newest hook of the kind; older ones run if that one passes the call on through
// HostCallNextHook.
static LRESULT RunHooks(int kind, int code, WPARAM wParam, LPARAM lParam)
{
    for (size_t i = sHooks.size(); i-- > 0;) {
        if (sHooks[i]->kind == kind)
            return sHooks[i]->proc(code, wParam, lParam);
    }
    return 0;
}

LRESULT HostRunCbtHooks(int code, WPARAM wParam, LPARAM lParam)
{
    return RunHooks(HOOK_CBT, code, wParam, lParam);
}

// ---- windows

HostWindow* HostCreateWindow(const char* title, int width, int height, HostWndProc proc)
{
    HostBackendOps* ops = HostGetBackendOps();
    if (!ops)
        return nullptr;
    auto* window = new HostWindow;
    window->proc = proc;
    window->width = width;
    window->height = height;
    // The hook gets the record before it has a native window and before it counts as live, so
    // messages to it are still dropped. A nonzero answer refuses the window.
    if (HostRunCbtHooks(HCBT_CREATEWND, WPARAM(window), 0) != 0) {
        delete window;
        return nullptr;
    }
    if (!ops->CreateWindow(window, title, width, height)) {
        delete window;
        return nullptr;
    }
    // Must come before WM_CREATE, which HostSendMessage would otherwise drop.
    sLiveWindows.push_back(window);
    if (!sMainWindow)
        sMainWindow = window;
    HostSendMessage(window, WM_CREATE, 0, 0);
    return window;
}

void HostDestroyWindow(HostWindow* window)
{
    if (!window || !IsLiveWindow(window))
        return;
    // Sent while the window is still live, so its procedure can receive it.
    HostSendMessage(window, WM_DESTROY, 0, 0);
    if (sOps)
        sOps->DestroyWindow(window);
    std::erase(sLiveWindows, window);
    // Queued messages and timers hold the raw pointer, so they go before the record is deleted.
    std::erase_if(sQueue, [window](const HostMsg& m) { return m.window == window; });
    std::erase_if(sTimers, [window](const Timer& t) { return t.window == window; });
    if (sMainWindow == window)
        sMainWindow = nullptr;
    delete window;
}

HostWindow* HostGetMainWindow() { return sMainWindow; }

bool HostIsWindowMinimized(HostWindow* window)
{
    // Here and in the calls below that test sOps, a host not yet started is left so;
    // HostGetScreenSize does start it.
    return window && sOps && sOps->IsMinimized(window);
}

void HostSetActiveWindow(HostWindow* window)
{
    if (window && sOps)
        sOps->Raise(window);
}

void HostSetFocus(HostWindow* window)
{
    if (window && sOps)
        sOps->Raise(window);
}

void HostResizeToScreen(HostWindow* window)
{
    if (window && sOps)
        sOps->ResizeToScreen(window);
}

void HostGetScreenSize(int* width, int* height)
{
    if (HostBackendOps* ops = HostGetBackendOps()) {
        ops->ScreenSize(width, height);
    } else {
        *width = 640;
        *height = 480;
    }
}

// ---- queue

void HostPostMessage(HostWindow* window, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    int32_t x = 0, y = 0;
    HostGetCursorPos(&x, &y);
    HostPostMessageAt(window, message, wParam, lParam, x, y);
}

void HostPostMessageAt(HostWindow* window, uint32_t message, WPARAM wParam, LPARAM lParam, int32_t x, int32_t y)
{
    // A null window is accepted; HostDispatchMessage sends such a message to the main window.
    if (window && !IsLiveWindow(window))
        return;
    // The stamp is a counted clock read, so posting can move virtual time.
    sQueue.push_back(HostMsg{window, message, wParam, lParam, HostTimeMs(), x, y});
}

void HostPostQuitMessage(int exitCode)
{
    sQuitPosted = true;
    sQuitCode = exitCode;
}

static bool TakeFromQueue(HostMsg* msg, uint32_t removeFlag)
{
    if (sQueue.empty()) {
        if (!sQuitPosted)
            return false;
        *msg = HostMsg{nullptr, WM_QUIT, WPARAM(sQuitCode), 0, HostTimeMs()};
        if (removeFlag & PM_REMOVE)
            sQuitPosted = false;
    } else {
        *msg = sQueue.front();
        // Without PM_REMOVE the hook below works on a copy, and its changes do not reach the
        // queued message.
        if (removeFlag & PM_REMOVE)
            sQueue.pop_front();
    }
    // The GETMESSAGE hook sees (and may change) every message taken from the queue.
    RunHooks(HOOK_GETMESSAGE, HC_ACTION, removeFlag, LPARAM(msg));
    return true;
}

bool HostPeekMessage(HostMsg* msg, uint32_t removeFlag)
{
    // Pumping and timer service come first, so what they post can be taken by this same call.
    if (sOps)
        sOps->PumpEvents();
    ServiceQueue();
    return TakeFromQueue(msg, removeFlag);
}

bool HostMessagePending()
{
    if (sOps)
        sOps->PumpEvents();
    ServiceQueue();
    return !sQueue.empty() || sQuitPosted;
}

uintptr_t HostSetTimer(HostWindow* window, uintptr_t id, uint32_t elapseMs, HostTimerProc proc)
{
    // A procedure is required, and 0 tells the caller that no timer was set.
    if (!proc)
        return 0;
    const uint32_t now = HostPeekTimeMs();
    for (Timer& t : sTimers)
        if (t.window == window && t.id == id) {
            t = Timer{window, id, elapseMs, proc, now};
            return id;
        }
    sTimers.push_back(Timer{window, id, elapseMs, proc, now});
    return id;
}

bool HostKillTimer(HostWindow* window, uintptr_t id)
{
    for (size_t i = 0; i < sTimers.size(); ++i) {
        if (sTimers[i].window != window || sTimers[i].id != id)
            continue;
        sTimers.erase(sTimers.begin() + long(i));
        // Messages already posted go too, so the procedure is not called from the queue after the
        // kill.
        for (auto m = sQueue.begin(); m != sQueue.end();)
            m = m->message == WM_TIMER && m->window == window && m->wParam == id ? sQueue.erase(m) : m + 1;
        return true;
    }
    return false;
}

bool HostNextTimerDue(uint32_t* ms)
{
    bool any = false;
    for (const Timer& t : sTimers) {
        uint32_t due = t.last + t.elapse;
        // The first timer sets ms before it is ever compared. The signed difference orders times
        // across a wrap: 0xFFFFFFF0 stays earlier than 0x10. With no timers ms is left untouched.
        if (!any || int32_t(due - *ms) < 0)
            *ms = due;
        any = true;
    }
    return any;
}

void HostWaitMessage()
{
    if (HostMessagePending())
        return;
    if (sOps)
        sOps->WaitForMessage();
}

bool HostGetMessage(HostMsg* msg)
{
    for (;;) {
        if (HostPeekMessage(msg, PM_REMOVE))
            return msg->message != WM_QUIT;
        // The short wait bounds how late timers, music ends and look-ups are noticed when no
        // platform event arrives.
        if (sOps)
            sOps->WaitEvents(10);
        else
            HostSleep(10);
    }
}

LRESULT HostSendMessage(HostWindow* window, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    // Checked before window->proc is read, since the pointer may outlive its window.
    if (window && !IsLiveWindow(window))
        return 0;
    if (!window || !window->proc)
        return HostDefWindowProc(window, message, wParam, lParam);
    return window->proc(window, message, wParam, lParam);
}

LRESULT HostDispatchMessage(const HostMsg* msg)
{
    if (msg->message == WM_NULL && !msg->window)
        return 0;
    // HostSetTimer insists on a procedure, so its timers end here and bypass the window's
    // procedure; a WM_TIMER posted with a zero lParam goes on to the window.
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<HostTimerProc>(msg->lParam)(msg->window, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    HostWindow* window = msg->window ? msg->window : sMainWindow;
    return HostSendMessage(window, msg->message, msg->wParam, msg->lParam);
}

LRESULT HostDefWindowProc(HostWindow* window, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        // The window is deleted by this call, so the sender must not use its pointer afterwards.
        HostDestroyWindow(window);
        return 0;
    case WM_SETCURSOR:
        return 1;
    default:
        return 0;
    }
}

// ---- message boxes and cursor

int HostMessageBox(HostWindow* owner, const char* text, const char* caption, uint32_t flags)
{
    HostBackendOps* ops = HostGetBackendOps();
    // With no backend the text goes to stderr and the answer is IDOK, whatever buttons the flags
    // ask for.
    if (!ops) {
        fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
        return IDOK;
    }
    return ops->MessageBox(owner, text ? text : "", caption ? caption : "", flags);
}

void HostSetArrowCursor(bool shown)
{
    if (sOps)
        sOps->SetCursorShown(shown);
}
