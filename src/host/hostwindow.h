// The main window, its message queue, the window procedure, thread hooks and message
// boxes. Message numbers and the meaning of wParam/lParam are those the game's window
// procedure and UI dispatcher were written against; the backends translate their events
// into them.
#pragma once
#include <cstdint>

struct HostWindow;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using HostWndProc = LRESULT (*)(HostWindow* window, uint32_t message, WPARAM wParam, LPARAM lParam);

// Window messages.
constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_MOVE = 0x0003;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_SETFOCUS = 0x0007;
constexpr uint32_t WM_KILLFOCUS = 0x0008;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_FONTCHANGE = 0x001D;
constexpr uint32_t WM_SETCURSOR = 0x0020;
constexpr uint32_t WM_DISPLAYCHANGE = 0x007E;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;
constexpr uint32_t WM_TIMER = 0x0113;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_USER = 0x0400;
constexpr uint32_t MM_MCINOTIFY = 0x03B9;

// WM_ACTIVATE low word, WM_SIZE wParam, WM_SYSCOMMAND command.
constexpr uint32_t WA_INACTIVE = 0;
constexpr uint32_t WA_ACTIVE = 1;
constexpr uint32_t SIZE_RESTORED = 0;
constexpr uint32_t SIZE_MINIMIZED = 1;
constexpr uint32_t SC_KEYMENU = 0xF100;

// Mouse key flags in wParam of mouse messages.
constexpr uint32_t MK_LBUTTON = 0x0001;
constexpr uint32_t MK_RBUTTON = 0x0002;
constexpr uint32_t MK_SHIFT = 0x0004;
constexpr uint32_t MK_CONTROL = 0x0008;

// Thread hooks.
constexpr int HOOK_GETMESSAGE = 3;
constexpr int HOOK_CBT = 5;
constexpr int HC_ACTION = 0;
constexpr int HCBT_MOVESIZE = 0;
constexpr int HCBT_MINMAX = 1;
constexpr int HCBT_QS = 2;
constexpr int HCBT_CREATEWND = 3;
constexpr int HCBT_DESTROYWND = 4;
constexpr int HCBT_ACTIVATE = 5;
constexpr int HCBT_CLICKSKIPPED = 6;
constexpr int HCBT_KEYSKIPPED = 7;
constexpr int HCBT_SYSCOMMAND = 8;
constexpr int HCBT_SETFOCUS = 9;
constexpr uint32_t PM_NOREMOVE = 0;
constexpr uint32_t PM_REMOVE = 1;

// Message boxes.
constexpr uint32_t MB_OK = 0x00;
constexpr uint32_t MB_ICONSTOP = 0x10;
constexpr int IDOK = 1;

struct HostMsg {
    HostWindow* window;
    uint32_t message;
    WPARAM wParam;
    LPARAM lParam;
    uint32_t time;
    // The cursor on the screen, in pixels, when the message was posted.
    int32_t ptX = 0;
    int32_t ptY = 0;
};

inline uint32_t LoWord(uintptr_t v) { return uint32_t(v & 0xFFFF); }
inline uint32_t HiWord(uintptr_t v) { return uint32_t((v >> 16) & 0xFFFF); }
inline LPARAM MakeLParam(int lo, int hi) { return LPARAM(uint32_t(uint16_t(lo)) | (uint32_t(uint16_t(hi)) << 16)); }

// Window. Creating it sends WM_CREATE and asks the CBT hook (HCBT_CREATEWND).
HostWindow* HostCreateWindow(const char* title, int width, int height, HostWndProc proc);
void HostDestroyWindow(HostWindow* window);   // sends WM_DESTROY
HostWindow* HostGetMainWindow();
bool HostIsWindowMinimized(HostWindow* window);
void HostSetActiveWindow(HostWindow* window);
void HostSetFocus(HostWindow* window);
void HostResizeToScreen(HostWindow* window);
void HostGetScreenSize(int* width, int* height);

// The message queue. Peek/Get first let the backend translate its pending events, then
// run the GETMESSAGE hook on the message they take (code HC_ACTION).
void HostPostMessage(HostWindow* window, uint32_t message, WPARAM wParam, LPARAM lParam);
// The same with the cursor position the message is meant at (a backend's mouse event).
void HostPostMessageAt(HostWindow* window, uint32_t message, WPARAM wParam, LPARAM lParam, int32_t x, int32_t y);
void HostPostQuitMessage(int exitCode);
bool HostPeekMessage(HostMsg* msg, uint32_t removeFlag);
// Waits for a message; false on WM_QUIT.
bool HostGetMessage(HostMsg* msg);
LRESULT HostDispatchMessage(const HostMsg* msg);
LRESULT HostSendMessage(HostWindow* window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT HostDefWindowProc(HostWindow* window, uint32_t message, WPARAM wParam, LPARAM lParam);
// True when a message waits (without taking it); used by loops that idle between frames.
bool HostMessagePending();
// Blocks until a message waits (headless: the virtual clock moves on to the next scripted
// event or the run limit; with neither it returns at once).
void HostWaitMessage();

// Timers of a window: every elapse milliseconds of the host clock a WM_TIMER message
// (wParam the id, lParam the procedure) is posted, unless one of the timer's waits in the
// queue already; dispatching it calls the procedure with (window, WM_TIMER, id, time) in
// place of the window procedure. Setting an id that runs restarts its period; the id, or 0
// for a null procedure. Killing one takes its waiting message out of the queue.
using HostTimerProc = void (*)(HostWindow* window, uint32_t message, uintptr_t id, uint32_t time);
uintptr_t HostSetTimer(HostWindow* window, uintptr_t id, uint32_t elapseMs, HostTimerProc proc);
bool HostKillTimer(HostWindow* window, uintptr_t id);

// Thread hooks of the main thread.
struct HostHook;
using HostHookProc = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);
HostHook* HostSetHook(int kind, HostHookProc proc);
bool HostUnhook(HostHook* hook);
LRESULT HostCallNextHook(HostHook* hook, int code, WPARAM wParam, LPARAM lParam);
// Asks the CBT hooks; nonzero means the action is blocked.
LRESULT HostRunCbtHooks(int code, WPARAM wParam, LPARAM lParam);

// Modal box with one OK button; headless and without a display it goes to standard error.
int HostMessageBox(HostWindow* owner, const char* text, const char* caption, uint32_t flags);

// Cursor shape chosen on WM_SETCURSOR: the arrow or none.
void HostSetArrowCursor(bool shown);
