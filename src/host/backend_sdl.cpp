// The SDL backend: the real window and its events, translated into window messages, and
// the 8-bit screen converted through its palette into a texture scaled to the window.
#include "host/host.h"
#include "host/hostbackend.h"
#include "host/hostjoystickdrv.h"
#include "host/hostinput.h"
#include "host/hostkeys.h"
#include "host/hosttime.h"

#include <SDL.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unistd.h>
// Last: Xlib's macros (None, Bool, Status ...) must not reach the headers above.
#include <X11/Xlib.h>

namespace {

// SDL's scan codes are the USB keyboard usages the key table carries.
const HostKey* KeyForScancode(SDL_Scancode sc) { return HostFindKeyByUsb(uint16_t(sc)); }

WPARAM MouseKeyFlags(uint32_t buttons)
{
    WPARAM flags = 0;
    if (buttons & SDL_BUTTON_LMASK)
        flags |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK)
        flags |= MK_RBUTTON;
    SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_SHIFT)
        flags |= MK_SHIFT;
    if (mod & KMOD_CTRL)
        flags |= MK_CONTROL;
    return flags;
}

bool CannotOpenWindow(const char* reason)
{
    fprintf(stderr, "cannot open a window: %s; to run without one: TESSAROK_HOST=headless\n", reason);
    return false;
}

// SDL falls back to these when no display opens; they show nothing to a person.
bool ShowsNoWindow(const char* driver)
{
    static const char* const kNames[] = {"offscreen", "dummy", "evdev"};
    for (const char* name : kNames)
        if (strcasecmp(driver, name) == 0)
            return true;
    return false;
}

// Whether the user asked for the driver by name.
bool NamedByUser(const char* driver)
{
    const char* named = HostGetEnv("SDL_VIDEODRIVER");
    return named && strcasecmp(named, driver) == 0;
}

// The X connection is gone: the server ended, or the window was killed from outside. Xlib's
// own handler would end the process with the exit handler still calling into the connection
// (SDL's window teardown then waits on it for ever), so the host notes the loss first and the
// program leaves through its exit path without touching the display again. SDL shows its
// message boxes from a child process; a child that loses the display ends at once, leaving
// the exit handler to the program.
pid_t sProgramPid = 0;

int DisplayLost(Display* display)
{
    fprintf(stderr, "display lost: the connection to the X server %s ended\n", DisplayString(display));
    fflush(stderr);
    if (getpid() != sProgramPid)
        _exit(kHostExitDisplayLost);
    HostNoteDisplayLost();
    exit(kHostExitDisplayLost);
}

class SdlBackend : public HostBackendOps {
public:
    bool Init() override
    {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            return CannotOpenWindow(SDL_GetError());
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver)
            driver = "";
        if (ShowsNoWindow(driver) && !NamedByUser(driver)) {
            const char* display = HostGetEnv("DISPLAY");
            const char* wayland = HostGetEnv("WAYLAND_DISPLAY");
            char reason[320];
            snprintf(reason, sizeof reason,
                     "no display could be opened (DISPLAY=%.100s, WAYLAND_DISPLAY=%.100s), only SDL's \"%s\" driver "
                     "started",
                     display ? display : "unset", wayland ? wayland : "unset", driver);
            SDL_Quit();
            return CannotOpenWindow(reason);
        }
        if (strcmp(driver, "x11") == 0) {
            sProgramPid = getpid();
            XSetIOErrorHandler(DisplayLost);
            // A write to a server that has gone would otherwise end the process by SIGPIPE
            // before Xlib sees the broken connection and calls the handler above.
            signal(SIGPIPE, SIG_IGN);
        }
        SDL_StartTextInput();
        HostOpenSdlSticks();
        return true;
    }

    void Shutdown() override
    {
        HostCloseSdlSticks();
        // After a loss only what needs no display is closed: an open audio device.
        if (HostDisplayLost()) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        ReleaseScreen(nullptr);
        SDL_Quit();
    }

    void PumpEvents() override
    {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            Translate(e);
        UpdatePointerCapture();
    }

    void WaitEvents(uint32_t timeoutMs) override
    {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, int(timeoutMs)))
            Translate(e);
        UpdatePointerCapture();
    }

    bool CreateWindow(HostWindow* window, const char* title, int width, int height) override
    {
        SDL_Window* w = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                         SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
        if (!w) {
            fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
            return false;
        }
        window->native = w;
        window->nativeId = SDL_GetWindowID(w);
        return true;
    }

    void DestroyWindow(HostWindow* window) override
    {
        if (m_screenWindow == window)
            ReleaseScreen(window);
        if (window->native)
            SDL_DestroyWindow(static_cast<SDL_Window*>(window->native));
        window->native = nullptr;
    }

    bool IsMinimized(HostWindow* window) override
    {
        return window->native && (SDL_GetWindowFlags(static_cast<SDL_Window*>(window->native)) & SDL_WINDOW_MINIMIZED);
    }

    void Raise(HostWindow* window) override
    {
        if (window->native)
            SDL_RaiseWindow(static_cast<SDL_Window*>(window->native));
    }

    void ResizeToScreen(HostWindow* window) override
    {
        int w, h;
        ScreenSize(&w, &h);
        if (window->native)
            SDL_SetWindowSize(static_cast<SDL_Window*>(window->native), w, h);
    }

    void ScreenSize(int* width, int* height) override
    {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
            *width = mode.w;
            *height = mode.h;
        } else {
            *width = 640;
            *height = 480;
        }
    }

    int MessageBox(HostWindow* owner, const char* text, const char* caption, uint32_t flags) override
    {
        fprintf(stderr, "[%s] %s\n", caption, text);
        SDL_Window* parent = owner ? static_cast<SDL_Window*>(owner->native) : nullptr;
        uint32_t kind = (flags & MB_ICONSTOP) ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
        SDL_ShowSimpleMessageBox(kind, caption, text, parent);
        return IDOK;
    }

    void SetCursorShown(bool shown) override
    {
        m_cursorShown = shown;
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
        UpdatePointerCapture();
    }

    bool SetScreenSize(HostWindow* window, int width, int height) override
    {
        SDL_Window* w = window ? static_cast<SDL_Window*>(window->native) : nullptr;
        if (!w)
            return false;
        if (!m_renderer) {
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
            m_renderer = SDL_CreateRenderer(w, -1, SDL_RENDERER_PRESENTVSYNC);
            if (!m_renderer)
                m_renderer = SDL_CreateRenderer(w, -1, 0);
            if (!m_renderer) {
                fprintf(stderr, "SDL_CreateRenderer: %s\n", SDL_GetError());
                return false;
            }
            m_screenWindow = window;
        }
        SDL_Texture* texture =
            SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture) {
            fprintf(stderr, "SDL_CreateTexture: %s\n", SDL_GetError());
            return false;
        }
        if (m_texture)
            SDL_DestroyTexture(m_texture);
        m_texture = texture;
        m_hasFrame = false;
        m_width = width;
        m_height = height;
        // The logical size keeps the aspect (bars at the sides or above and below) and
        // turns mouse event coordinates into screen pixels.
        SDL_RenderSetLogicalSize(m_renderer, width, height);
        ApplyConfine();
        return true;
    }

    void Present(HostWindow*, const uint8_t* pixels, int width, int height, const HostColour* palette) override
    {
        if (!m_texture || width != m_width || height != m_height)
            return;
        void* out = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(m_texture, nullptr, &out, &pitch) != 0)
            return;
        HostConvertToArgb(pixels, width, height, palette, static_cast<uint32_t*>(out), pitch);
        SDL_UnlockTexture(m_texture);
        m_hasFrame = true;
        Redraw();
    }

    void ReleaseScreen(HostWindow*) override
    {
        if (m_texture)
            SDL_DestroyTexture(m_texture);
        m_texture = nullptr;
        if (m_renderer)
            SDL_DestroyRenderer(m_renderer);
        m_renderer = nullptr;
        if (m_screenWindow && m_screenWindow->native)
            SDL_SetWindowMouseRect(static_cast<SDL_Window*>(m_screenWindow->native), nullptr);
        m_screenWindow = nullptr;
        m_width = m_height = 0;
    }

    void GetCursorPos(int* x, int* y) override
    {
        int wx = 0, wy = 0;
        SDL_GetMouseState(&wx, &wy);
        if (!m_renderer) {
            *x = wx;
            *y = wy;
            return;
        }
        float lx = 0, ly = 0;
        SDL_RenderWindowToLogical(m_renderer, wx, wy, &lx, &ly);
        *x = int(lx);
        *y = int(ly);
    }

    void WarpCursor(int x, int y) override
    {
        if (!m_renderer || !m_screenWindow)
            return;
        int wx = 0, wy = 0;
        SDL_RenderLogicalToWindow(m_renderer, float(x), float(y), &wx, &wy);
        SDL_WarpMouseInWindow(static_cast<SDL_Window*>(m_screenWindow->native), wx, wy);
    }

    void ConfineCursor(const HostRect* rect) override
    {
        m_confined = rect != nullptr;
        if (rect)
            m_confine = *rect;
        ApplyConfine();
    }

    bool SetCaptureRequest(const char*) override { return false; }

private:
    // The pointer is captured (relative mouse mode) while the mouse device is acquired and
    // the pointer hidden, as in a mission; losing focus takes the device away and frees it.
    void UpdatePointerCapture()
    {
        bool want = !m_cursorShown && HostInputHasFocus() && HostInputMouseAcquired();
        if (want == m_pointerCaptured)
            return;
        if (SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE) == 0 || !want)
            m_pointerCaptured = want;
    }

    // Shows the last frame again (also after the window was uncovered or resized).
    void Redraw()
    {
        if (!m_renderer || !m_texture || !m_hasFrame)
            return;
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
        SDL_RenderPresent(m_renderer);
    }

    // The confinement rectangle in window pixels; it holds while the window has the mouse.
    void ApplyConfine()
    {
        if (!m_renderer || !m_screenWindow || !m_screenWindow->native)
            return;
        SDL_Window* w = static_cast<SDL_Window*>(m_screenWindow->native);
        if (!m_confined) {
            SDL_SetWindowMouseRect(w, nullptr);
            return;
        }
        int l = 0, t = 0, r = 0, b = 0;
        SDL_RenderLogicalToWindow(m_renderer, float(m_confine.left), float(m_confine.top), &l, &t);
        SDL_RenderLogicalToWindow(m_renderer, float(m_confine.right), float(m_confine.bottom), &r, &b);
        SDL_Rect area{l, t, r - l, b - t};
        SDL_SetWindowMouseRect(w, &area);
    }

    void Translate(const SDL_Event& e)
    {
        HostWindow* w = HostGetMainWindow();
        switch (e.type) {
        case SDL_QUIT:
            HostPostMessage(w, WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT:
            TranslateWindowEvent(w, e.window);
            break;
        case SDL_MOUSEMOTION:
            HostInputMouse(HOST_MOUSE_X, e.motion.xrel);
            HostInputMouse(HOST_MOUSE_Y, e.motion.yrel);
            HostPostMessageAt(w, WM_MOUSEMOVE, MouseKeyFlags(e.motion.state), MakeLParam(e.motion.x, e.motion.y),
                              e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEWHEEL:
            HostInputMouse(HOST_MOUSE_WHEEL,
                           (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) * HOST_WHEEL_NOTCH);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT)
                HostInputMouse(e.button.button == SDL_BUTTON_LEFT ? HOST_MOUSE_LEFT : HOST_MOUSE_RIGHT, down);
            uint32_t msg;
            if (e.button.button == SDL_BUTTON_LEFT)
                msg = down ? (e.button.clicks == 2 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
            else if (e.button.button == SDL_BUTTON_RIGHT)
                msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            else
                break;
            HostPostMessageAt(w, msg, MouseKeyFlags(SDL_GetMouseState(nullptr, nullptr)),
                              MakeLParam(e.button.x, e.button.y), e.button.x, e.button.y);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const HostKey* key = KeyForScancode(e.key.keysym.scancode);
            if (!key)
                break;
            bool up = e.type == SDL_KEYUP;
            bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            HostPostKey(w, *key, up, alt);
            // Control characters arrive as characters too; text input brings the rest.
            if (!up && (key->character == 8 || key->character == 9 || key->character == 13 || key->character == 27))
                HostPostMessage(w, WM_CHAR, key->character, HostKeyLParam(*key, false, alt));
            break;
        }
        case SDL_TEXTINPUT: {
            // UTF-8 to 8-bit Latin-1; other characters are dropped.
            const unsigned char* s = reinterpret_cast<const unsigned char*>(e.text.text);
            while (*s) {
                uint32_t cp = *s++;
                if (cp >= 0xC0 && cp < 0xE0 && (*s & 0xC0) == 0x80)
                    cp = ((cp & 0x1F) << 6) | (*s++ & 0x3F);
                else if (cp >= 0x80)
                    continue;
                if (cp >= 32 && cp < 256)
                    HostPostMessage(w, WM_CHAR, cp, 1);
            }
            break;
        }
        default:
            break;
        }
    }

    void TranslateWindowEvent(HostWindow* w, const SDL_WindowEvent& e)
    {
        switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            HostInputFocus(true);
            if (HostRunCbtHooks(HCBT_ACTIVATE, WPARAM(w), 0) != 0)
                break;
            HostPostMessage(w, WM_ACTIVATEAPP, 1, 0);
            HostPostMessage(w, WM_ACTIVATE, WA_ACTIVE, 0);
            HostPostMessage(w, WM_SETFOCUS, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            HostInputFocus(false);
            UpdatePointerCapture();
            HostPostMessage(w, WM_ACTIVATE, WA_INACTIVE, 0);
            HostPostMessage(w, WM_ACTIVATEAPP, 0, 0);
            HostPostMessage(w, WM_KILLFOCUS, 0, 0);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (w)
                w->minimized = true;
            if (HostRunCbtHooks(HCBT_MINMAX, WPARAM(w), 6) != 0 && w && w->native) {
                SDL_RestoreWindow(static_cast<SDL_Window*>(w->native));
                break;
            }
            HostPostMessage(w, WM_ACTIVATE, WPARAM(WA_INACTIVE | (1u << 16)), 0);
            HostPostMessage(w, WM_SIZE, SIZE_MINIMIZED, 0);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            if (w)
                w->minimized = false;
            HostPostMessage(w, WM_SIZE, SIZE_RESTORED, 0);
            break;
        case SDL_WINDOWEVENT_MOVED:
            HostPostMessage(w, WM_MOVE, 0, MakeLParam(e.data1, e.data2));
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            Redraw();
            HostPostMessage(w, WM_PAINT, 0, 0);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            ApplyConfine();
            Redraw();
            break;
        default:
            break;
        }
    }

    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    HostWindow* m_screenWindow = nullptr;
    int m_width = 0;
    int m_height = 0;
    bool m_hasFrame = false;
    bool m_confined = false;
    bool m_cursorShown = true;
    bool m_pointerCaptured = false;
    HostRect m_confine{0, 0, 0, 0};
};

}  // namespace

HostBackendOps* HostMakeSdlBackend() { return new SdlBackend; }
