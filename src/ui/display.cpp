// STAND-IN until the display code is built: a 640x480 window and nothing drawn in it.
#include "ui/display.h"

#include "host/hostwindow.h"
#include "platform/startup.h"

HostWindow* gMainWindow = nullptr;
int32_t gModeChanging = 0;
int32_t gCursorShown = 1;

HostWindow* CreateMainWindow(void*)
{
    gMainWindow = HostCreateWindow("Tessarok 2", 640, 480, MainWndProc);
    gAppActive = 1;
    return gMainWindow;
}

void SetInitialDisplayMode() {}

void ReleaseDisplay() {}
