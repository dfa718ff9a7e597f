// What each backend supplies to the shared host code. Internal to src/host/.
#pragma once
#include <cstdint>
#include "host/hostdisplay.h"
#include "host/hostwindow.h"

class HostBackendOps {
public:
    virtual ~HostBackendOps() = default;
    virtual bool Init() = 0;
    virtual void Shutdown() = 0;
    // Translates pending platform events into posted messages.
    virtual void PumpEvents() = 0;
    // Blocks until an event may be pending or the timeout passes.
    virtual void WaitEvents(uint32_t timeoutMs) = 0;
    // Blocks until a message waits.
    virtual void WaitForMessage()
    {
        while (!HostMessagePending())
            WaitEvents(10);
    }
    virtual bool CreateWindow(HostWindow* window, const char* title, int width, int height) = 0;
    virtual void DestroyWindow(HostWindow* window) = 0;
    virtual bool IsMinimized(HostWindow* window) = 0;
    virtual void Raise(HostWindow* window) = 0;
    virtual void ResizeToScreen(HostWindow* window) = 0;
    virtual void ScreenSize(int* width, int* height) = 0;
    virtual int MessageBox(HostWindow* owner, const char* text, const char* caption, uint32_t flags) = 0;
    virtual void SetCursorShown(bool shown) = 0;

    // The display. The screen is width x height 8-bit pixels; the sdl backend scales it to
    // the window with its aspect kept.
    virtual bool SetScreenSize(HostWindow* window, int width, int height) = 0;
    // Shows one frame: width x height bytes, top row first, coloured by the palette.
    virtual void Present(HostWindow* window, const uint8_t* pixels, int width, int height,
                         const HostColour* palette) = 0;
    virtual void ReleaseScreen(HostWindow* window) = 0;
    // The cursor in screen pixels.
    virtual void GetCursorPos(int* x, int* y) = 0;
    virtual void WarpCursor(int x, int y) = 0;
    virtual void ConfineCursor(const HostRect* rect) = 0;
    // Frames written to files on request (TESSAROK_CAPTURE); false when not offered.
    virtual bool SetCaptureRequest(const char* request) = 0;
};

// Turns 8-bit rows (width x height, top row first) into 0xAARRGGBB rows of outPitch bytes.
void HostConvertToArgb(const uint8_t* pixels, int width, int height, const HostColour* palette, uint32_t* out,
                       int outPitch);

// When the next window timer is due (host clock); false while none runs.
bool HostNextTimerDue(uint32_t* ms);

HostBackendOps* HostMakeSdlBackend();
HostBackendOps* HostMakeHeadlessBackend();
HostBackendOps* HostGetBackendOps();

// The display connection is gone (its server ended, or the window was killed from outside).
// From then on the host calls a backend without a display in place of the one that used it;
// that one is left alone until HostShutdown, whose Shutdown must not touch the display.
void HostNoteDisplayLost();
bool HostDisplayLost();
// The process status of a run that lost its display.
constexpr int kHostExitDisplayLost = 1;

// Shared with the backends: the native window record.
struct HostWindow {
    HostWndProc proc = nullptr;
    int width = 0;
    int height = 0;
    bool minimized = false;
    void* native = nullptr;
    uint32_t nativeId = 0;
};
