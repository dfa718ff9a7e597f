// The main window, the display modes, the flip chain, the per-frame begin and flip, the
// depth buffer, the cursor and the surface redirection of the 2D drawing.
#include "ui/display.h"

#include "host/hostfile.h"
#include "host/hosttime.h"
#include "host/hostwindow.h"
#include "platform/archive.h"
#include "platform/debuglog.h"
#include "platform/errorreport.h"
#include "platform/hooks.h"
#include "platform/newnew.h"
#include "platform/startupflags.h"
#include "render/sky.h"
#include "ui/draw2d.h"
#include "ui/hooks.h"
#include "ui/image.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// The row number is the mode number that SetGameResolution takes and gCurrentDisplayMode holds.
// Rows 1 and 2 have the same size and paths and differ only in the last value. Row 3 takes its
// fourth path from the 640x480 set. The two numbers after width and height are their halves, so
// they must change together.
DisplayMode gDisplayModes[kDisplayModeCount] = {
    {"data\\overhead\\320x240", "data\\whud\\320x240", "data\\chud\\320x240", "data\\chud\\320x240",
     "data\\rchud\\320x240", 320, 240, 160, 120, 25.0f, 25.0f, 0, 0, 320, 240, 3},
    {"data\\overhead\\640x480", "data\\whud\\640x480", "data\\chud\\640x480", "data\\chud\\640x480",
     "data\\rchud\\640x480", 640, 480, 320, 240, 50.0f, 50.0f, 0, 0, 640, 480, 3},
    {"data\\overhead\\640x480", "data\\whud\\640x480", "data\\chud\\640x480", "data\\chud\\640x480",
     "data\\rchud\\640x480", 640, 480, 320, 240, 50.0f, 50.0f, 0, 0, 640, 480, 0},
    {"data\\overhead\\800x600", "data\\whud\\800x600", "data\\chud\\800x600", "data\\chud\\640x480",
     "data\\rchud\\800x600", 800, 600, 400, 300, 75.0f, 75.0f, 0, 0, 800, 600, 0},
    {"data\\overhead\\1024x768", "data\\whud\\1024x768", "data\\chud\\1024x768", "data\\chud\\1024x768",
     "data\\rchud\\1024x768", 1024, 768, 512, 384, 100.0f, 100.0f, 0, 0, 1024, 768, 0},
};

HostDisplay* gDirectDraw = nullptr;
HostWindow* gMainWindow = nullptr;
HostSurface* gPrimarySurface = nullptr;
HostSurface* gBackBuffer = nullptr;
HostSurface* gBackBuffer2 = nullptr;
int32_t gBackBufferCount = 0;
HostPalette* gPalette = nullptr;
HostSurfaceDesc gSurfaceDesc;
// The starting values here and below agree with each other: row 1 of the table is 640x480.
int32_t gCurrentDisplayMode = 1;
int32_t gHiResFlag = 1;
int32_t gScreenWidth = 640;
int32_t gScreenHeight = 480;
uint16_t* gDepthBuffer = nullptr;
int32_t gDepthBufferWidth = 0;
int32_t gDepthBufferHeight = 0;
int32_t gModeChanging = 0;
int32_t gCursorShown = 1;
uint8_t gClearColour = 0;
int32_t gDrawSky = 0;
uint32_t gFrameStartTime = 0;
float gTickDeltas[20] = {};
int32_t gTickDeltaIndex = 0;
int32_t gCursorCentreX = 0;
int32_t gCursorCentreY = 0;

namespace {


// The format may use the one int or none; fprintf ignores an argument that is left over. Opening
// with "a+" keeps earlier entries, and if the file cannot be opened the message is dropped.
void AppendErrorFile(const char* format, int value)
{
    FILE* f = HostFopen("errorfile.txt", "a+");
    if (!f)
        return;
    fprintf(f, format, value);
    fclose(f);
}

// Only the primary surface is released. The back buffers were fetched as surfaces attached to it,
// so their pointers are just dropped, together with the lock flag and the description that
// referred to them.
void ReleasePrimary()
{
    if (gPrimarySurface) {
        HostReleaseSurface(gPrimarySurface);
        gPrimarySurface = nullptr;
    }
    gBackBuffer = nullptr;
    gBackBuffer2 = nullptr;
    gBackBufferCount = 0;
    gBackBufferLocked = 0;
    gSurfaceDesc = HostSurfaceDesc{};
}

void ReleasePalette()
{
    if (gPalette) {
        HostReleasePalette(gPalette);
        gPalette = nullptr;
    }
}

// Black on the back buffer and a flip, once per buffer of the chain.
void ClearFlipChain()
{
    if (!gBackBuffer)
        return;
    // The count covers only the back buffers, so the loop runs once more for the primary: three
    // fills and flips for a chain with two back buffers.
    for (int32_t i = 0; i <= gBackBufferCount; ++i) {
        HostColourFill(gBackBuffer, nullptr, 0);
        HostFlip(gPrimarySurface);
    }
}

// A bad palette at a mission's mode switch ends the process; the diagnostic names the file
// and what is wrong with it.
[[noreturn]] void ExitWithoutPalette(const char* problem)
{
    const char* levelPalette = gDisplayHooks.levelPaletteName;
    if (levelPalette[0])
        EndForContentError(0, "Error", "No palette for the mission from \"data\\bg.bmp\" and \"%s\"\n%s", levelPalette,
                           problem);
    EndForContentError(0, "Error", "No palette for the mission from \"data\\bg.bmp\"\n%s", problem);
}

}  // namespace

// The window comes first because the display is opened for it. No mode is set here; SetDisplayMode
// needs the gDirectDraw made here and returns 0 without it.
int CreateMainWindow(void*)
{
    gMainWindow = HostCreateWindow("Tessarok 2", 640, 480, MainWndProc);
    if (!gMainWindow)
        return 0;
    gAppActive = 1;
    if (HostOpenDisplay(gMainWindow, &gDirectDraw) != HOST_S_OK)
        return 0;
    return HostSetCooperativeLevel(gDirectDraw, gMainWindow,
                                   HOST_COOP_EXCLUSIVE | HOST_COOP_FULLSCREEN | HOST_COOP_ALLOWMODEX) == HOST_S_OK;
}

// The old palette, surfaces and sky bitmaps go before the switch, so even a return of 0 leaves
// none of them. The new mode has no palette yet; the caller has to supply one.
int SetDisplayMode(int32_t width, int32_t height, int32_t bits)
{
    ReleasePalette();
    ReleasePrimary();
    FreeSkyBitmaps();
    if (!gDirectDraw)
        return 0;

    // A refused mode gets one more try after the display's own mode has been restored. Only when
    // that also fails is the width written to the error file.
    if (HostSetDisplayMode(gDirectDraw, width, height, bits) != HOST_S_OK) {
        if (HostRestoreDisplayMode(gDirectDraw) != HOST_S_OK) {
            DebugLog("bad news, couldn't RestoreDisplayMode()\n");
            AppendErrorFile("Failed To Restore DisplayMode\n", 0);
            return 0;
        }
        if (HostSetDisplayMode(gDirectDraw, width, height, bits) != HOST_S_OK) {
            AppendErrorFile("Failed SetRes:%d\n", width);
            return 0;
        }
    }

    // Screen size and clipping follow only after the switch has worked, so a refused mode does not
    // change them here.
    gScreenWidth = width;
    gScreenHeight = height;
    gClipLimitWidth = width;
    gClipLimitHeight = height;
    gClipRect = ClipRect{0, 0, width, height};

    uint32_t caps = HOST_CAPS_PRIMARYSURFACE | HOST_CAPS_FLIP | HOST_CAPS_COMPLEX | HOST_CAPS_SYSTEMMEMORY;
    if (width == 320)
        caps |= HOST_CAPS_MODEX;
    // Two back buffers are tried first, then one. gBackBufferCount is set before each try because
    // the code below and ClearFlipChain go by it.
    gBackBufferCount = 2;
    if (HostCreatePrimarySurface(gDirectDraw, 2, caps, &gPrimarySurface) != HOST_S_OK) {
        gBackBufferCount = 1;
        if (HostCreatePrimarySurface(gDirectDraw, 1, caps, &gPrimarySurface) != HOST_S_OK) {
            gBackBufferCount = 0;
            return 0;
        }
    }
    if (HostGetAttachedSurface(gPrimarySurface, &gBackBuffer) != HOST_S_OK)
        return 0;
    // The second back buffer is asked of the first, not of the primary, as the chain links each
    // surface to the next.
    if (gBackBufferCount == 2 && HostGetAttachedSurface(gBackBuffer, &gBackBuffer2) != HOST_S_OK)
        return 0;
    ClearFlipChain();
    return 1;
}

// The palette and surfaces were made from the display, so they are released before it is closed.
// The window stays.
void ReleaseDisplay()
{
    ReleasePalette();
    ReleasePrimary();
    FreeSkyBitmaps();
    if (gDirectDraw) {
        HostCloseDisplay(gDirectDraw);
        gDirectDraw = nullptr;
    }
}

// A row outside the table changes nothing. Otherwise the screen mode is set first, and only with a
// mission do the depth buffer, palette, sky, HUD and map follow, all of which depend on the mode.
void SetGameResolution(int32_t row)
{
    if (row < 0 || row >= kDisplayModeCount)
        return;
    const DisplayMode& mode = gDisplayModes[row];
    gClipLimitWidth = mode.m_width;
    gClipLimitHeight = mode.m_height;
    gHiResFlag = row > 0;
    // Stays 1 until everything fits the new mode. Both normal ways out of the function set it back
    // to 0.
    gModeChanging = 1;
    gWindowOriginX = 0;
    gWindowOriginY = 0;
    gCurrentDisplayMode = row;
    gScreenWidth = mode.m_width;
    gScreenHeight = mode.m_height;

    SetDisplayMode(mode.m_width, mode.m_height, 8);
    HostRect confine{0, 0, mode.m_width, mode.m_height};
    HostConfineCursor(&confine);

    // Outside missions (the start, a closed session, a mission over) nothing else depends on
    // the mode; a session's mission is set up in its own state (8 local, 7 network).
    if (!gDisplayHooks.HasMission()) {
        gModeChanging = 0;
        return;
    }

    // The depth buffer serves this mode, so it has this mode's size.
    FreeDepthBuffer();
    // Two bytes per pixel: 640 x 480 takes 614400 bytes. FreeDepthBuffer has already set the sizes
    // to 0, so they stay 0 when the allocation fails.
    gDepthBuffer = static_cast<uint16_t*>(PoolAlloc(size_t(mode.m_width) * size_t(mode.m_height) * 2));
    if (gDepthBuffer) {
        gDepthBufferWidth = mode.m_width;
        gDepthBufferHeight = mode.m_height;
    }

    HostPalette* palette = nullptr;
    const char* levelPalette = gDisplayHooks.levelPaletteName;
    // Without a level palette the colours come from bg.bmp alone. If that is not in the archives,
    // palette stays null and the test below ends the process.
    if (!levelPalette[0]) {
        if (GameFileInArchives("data\\bg.bmp")) {
            ReleasePalette();
            palette = MakePaletteFromBitmap(gDirectDraw, "data\\bg.bmp");
        }
    } else if (FILE* f = HostFopen(levelPalette, "rb")) {
        // The file is opened only to see that it is there. MakeLevelPalette gets the name, not
        // this handle.
        fclose(f);
        ReleasePalette();
        palette = MakeLevelPalette(gDirectDraw, "data\\bg.bmp", levelPalette);
    } else {
        char problem[300];
        snprintf(problem, sizeof problem, "%s cannot be opened", levelPalette);
        ExitWithoutPalette(problem);
    }
    if (!palette)
        ExitWithoutPalette(GameFileProblem());
    gPalette = palette;
    // SetDisplayMode made a new primary surface, so the palette has to be attached to it again
    // after every switch.
    HostSetSurfacePalette(gPrimarySurface, gPalette);

    // SetDisplayMode freed the sky bitmaps, so they are loaded anew here, with "tempsky" when the
    // level names no sky.
    LoadSky(gDisplayHooks.levelSkyName[0] ? gDisplayHooks.levelSkyName : "tempsky");

    gDisplayHooks.ReloadHud(row);
    gDisplayHooks.ReloadOverheadMap(row);
    HostWarpCursor(mode.m_halfWidth, mode.m_halfHeight);
    gCursorCentreX = mode.m_halfWidth;
    gCursorCentreY = mode.m_halfHeight;
    gDisplayHooks.SetCentreViewRect();
    gDisplayHooks.UseFullViewHeight();
    gModeChanging = 0;
}

int SetInitialDisplayMode()
{
    return gHiResFlag ? SetDisplayMode(640, 480, 8) : SetDisplayMode(320, 240, 8);
}

uint16_t* GetDepthBuffer() { return gDepthBuffer; }

void FreeDepthBuffer()
{
    if (gDepthBuffer)
        PoolFree(gDepthBuffer);
    gDepthBuffer = nullptr;
    gDepthBufferWidth = 0;
    gDepthBufferHeight = 0;
}

// Fills the back buffer first and then draws the sky over it, so whatever the frame draws has to
// come after this call. FlipDisplay ends the frame and measures from the start time taken here.
void BeginFrame()
{
    gFrameStartTime = HostTimeMs();
    if (gPrimarySurface && HostIsSurfaceLost(gPrimarySurface))
        HostRestoreSurface(gPrimarySurface);

    int32_t t = LastRunTick();
    if (t < 0 || gLastSkyTick1 > 0x40000000)
        DebugLog("gLastSkyTick2: %d\n", t);
    // If the tick has gone back, the delta is 0 and not negative: from 100 to 103 it is 3, from
    // 100 to 40 it is 0. The array is a ring of the last 20 deltas, and index 19 is followed by 0.
    gTickDeltas[gTickDeltaIndex] = float(t - std::min(gLastSkyTick1, t));
    gTickDeltaIndex = (gTickDeltaIndex + 1) % 20;
    gLastSkyTick1 = t;

    if (gBackBuffer)
        HostColourFill(gBackBuffer, nullptr, gClearColour);
    if (gDrawSky)
        DrawSky();
}

// Returns the milliseconds since BeginFrame, the flip included. The unsigned subtraction stays
// right when the millisecond counter wraps round to 0 within a frame.
uint32_t FlipDisplay()
{
    if (gPrimarySurface)
        HostFlip(gPrimarySurface);
    return HostTimeMs() - gFrameStartTime;
}

void SetDrawSky(int32_t flag) { gDrawSky = flag; }
void SetClearColour(uint8_t colour) { gClearColour = colour; }

// With a null surface the drawing target stays as it is and only the clip rect is pushed.
void LockSurface(HostSurface* surface)
{
    if (surface) {
        // The description goes into a local first, so gSurfaceDesc changes only for a surface that
        // is locked and has 8 bits per pixel.
        HostSurfaceDesc desc;
        if (HostLockSurface(surface, &desc) != HOST_S_OK)
            return;
        if (desc.bitsPerPixel != 8) {
            HostUnlockSurface(surface);
            return;
        }
        gSurfaceDesc = desc;
    }
    PushFullClipRect();
}

void UnlockSurface(HostSurface* surface)
{
    if (surface) {
        HostUnlockSurface(surface);
        // Points the drawing description back at the back buffer, whichever surface was locked.
        HostGetSurfaceDesc(gBackBuffer, &gSurfaceDesc);
    }
    PopClipRect();
}

void ShowArrowCursor()
{
    gCursorShown = 1;
    HostSetArrowCursor(true);
}

void HideCursor()
{
    HostSetArrowCursor(false);
    gCursorShown = 0;
}

// Takes the window origin off the screen position and holds the result inside the clip limits: for
// a width of 640, x = 700 becomes 639 and x = -5 becomes 0. The inner max keeps the upper bound
// from dropping below 0 when a limit is 0, since std::clamp requires the bounds in order.
void GetCursorInWindow(CursorPoint* point)
{
    int32_t x = 0, y = 0;
    HostGetCursorPos(&x, &y);
    x -= gWindowOriginX;
    y -= gWindowOriginY;
    point->x = std::clamp(x, 0, std::max(0, gClipLimitWidth - 1));
    point->y = std::clamp(y, 0, std::max(0, gClipLimitHeight - 1));
}

HostWindow* GetMainWindow() { return gMainWindow; }
HostSurface* GetBackBuffer() { return gBackBuffer; }
HostDisplay* GetDirectDraw() { return gDirectDraw; }

void ClearDisplay()
{
    // The window's own black paint is the present below: the window shows only the screen.
    ClearFlipChain();
    if (gDirectDraw && gPrimarySurface)
        HostPresent(gDirectDraw, nullptr);
}
