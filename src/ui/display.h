// Display modes and surfaces. STAND-IN: the main window, the initial mode and the release
// that start-up calls, until the display code is built.
#pragma once
#include <cstdint>

struct HostWindow;

extern HostWindow* gMainWindow;
extern int32_t gModeChanging;
extern int32_t gCursorShown;

HostWindow* CreateMainWindow(void* instance);
void SetInitialDisplayMode();
// Safe to call twice.
void ReleaseDisplay();
