// Display modes and surfaces: the main window and its display, the flipping primary with
// its back buffer, the table of display modes with their art folders and layout, the
// switch between modes (with the game view's depth buffer and the level palette), the
// per-frame begin and flip, the cursor, and the shared description of the surface locked
// last, through which the 2D drawing writes.
#pragma once
#include <cstdint>
#include "host/hostdisplay.h"

struct HostWindow;

struct DisplayMode {
    const char* m_overheadFolder;
    const char* m_wraithHudFolder;
    const char* m_citadelHudFolder;
    const char* m_citadelHudFolder2;
    const char* m_remoteHudFolder;
    int32_t m_width, m_height;
    int32_t m_halfWidth, m_halfHeight;
    float m_viewBorderX, m_viewBorderY;
    int32_t m_viewLeft, m_viewTop, m_viewRight, m_viewBottom;
    int32_t m_fontIndex;   // 3 = the default font, else a shell font
};

constexpr int kDisplayModeCount = 5;
extern DisplayMode gDisplayModes[kDisplayModeCount];

extern HostDisplay* gDirectDraw;
extern HostWindow* gMainWindow;
extern HostSurface* gPrimarySurface;
extern HostSurface* gBackBuffer;
extern HostSurface* gBackBuffer2;   // the second back buffer, when the chain has two
extern int32_t gBackBufferCount;
extern HostPalette* gPalette;
extern HostSurfaceDesc gSurfaceDesc;   // the surface locked last
extern int32_t gCurrentDisplayMode;    // starts at 1
extern int32_t gHiResFlag;             // starts at 1
extern int32_t gScreenWidth;
extern int32_t gScreenHeight;
extern uint16_t* gDepthBuffer;
extern int32_t gDepthBufferWidth;      // the mode the depth buffer was made for
extern int32_t gDepthBufferHeight;
extern int32_t gModeChanging;
extern int32_t gCursorShown;           // starts at 1
extern uint8_t gClearColour;
extern int32_t gDrawSky;
extern uint32_t gFrameStartTime;
extern float gTickDeltas[20];
extern int32_t gTickDeltaIndex;
extern int32_t gCursorCentreX;         // where a mission mode switch put the cursor
extern int32_t gCursorCentreY;

struct CursorPoint {
    int32_t x, y;
};

int CreateMainWindow(void* instance);
int SetDisplayMode(int32_t width, int32_t height, int32_t bits);
// Safe to call twice.
void ReleaseDisplay();
void SetGameResolution(int32_t row);
int SetInitialDisplayMode();
uint16_t* GetDepthBuffer();
void FreeDepthBuffer();
void BeginFrame();
// Returns the milliseconds since BeginFrame.
uint32_t FlipDisplay();
void SetDrawSky(int32_t flag);
void SetClearColour(uint8_t colour);
// Redirects the 2D drawing to another 8-bit surface (null: only the full clip) and back.
void LockSurface(HostSurface* surface);
void UnlockSurface(HostSurface* surface);
void ShowArrowCursor();
void HideCursor();
void GetCursorInWindow(CursorPoint* point);
HostWindow* GetMainWindow();
HostSurface* GetBackBuffer();
HostDisplay* GetDirectDraw();
// Black on every buffer of the chain, then shown.
void ClearDisplay();
