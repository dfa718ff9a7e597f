// What each backend supplies to the shared host code. Internal to src/host/.
#pragma once
#include <cstdint>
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
    virtual bool CreateWindow(HostWindow* window, const char* title, int width, int height) = 0;
    virtual void DestroyWindow(HostWindow* window) = 0;
    virtual bool IsMinimized(HostWindow* window) = 0;
    virtual void Raise(HostWindow* window) = 0;
    virtual void ResizeToScreen(HostWindow* window) = 0;
    virtual void ScreenSize(int* width, int* height) = 0;
    virtual int MessageBox(HostWindow* owner, const char* text, const char* caption, uint32_t flags) = 0;
    virtual void SetCursorShown(bool shown) = 0;
};

HostBackendOps* HostMakeSdlBackend();
HostBackendOps* HostMakeHeadlessBackend();
HostBackendOps* HostGetBackendOps();

// Shared with the backends: the native window record.
struct HostWindow {
    HostWndProc proc = nullptr;
    int width = 0;
    int height = 0;
    bool minimized = false;
    void* native = nullptr;
    uint32_t nativeId = 0;
};
