// The front end's main loop and message dispatch.
#include "shell/shell.h"

#include "host/hosttime.h"
#include "platform/startupflags.h"
#include "player/input.h"
#include "shell/screenstack.h"
#include "shell/screentable.h"
#include "shell/shellkeys.h"
#include "sound/soundstream.h"
#include "ui/display.h"
#include "ui/shellfonts.h"
#include "ui/uidispatch.h"
#include "ui/widget.h"

#include <cstdio>
#include <cstring>

// Runs the front end from start to finish. ShellMain builds the fonts, the dispatcher and the
// shell root, asks for the first screen by command, then loops: each pass drains the window queue
// and, while the program is active, ticks and repaints the widgets. Queue messages reach the UI
// through DispatchShellMessage before the host's own dispatch sees them. The loop ends through
// gShellQuit, which WM_QUIT or the quit screen sets. PumpShellMessages stands in for the queue
// pass while other code, such as a palette fade, holds the loop up.
int32_t gShellQuit = 0;
uint32_t gShellTime = 0;
int32_t gShellPaletteNumbers = 0;
int32_t gExitAfterMission = 0;
char gShellStartText[kShellStartTextSize] = "";
char gLevelFileName[kLevelFileNameSize] = "";
char gPlayerName[kPlayerNameSize] = "Unset player name";
const ShellScreen* gShellFirstScreen = nullptr;

namespace {

// Fits the test's plain function to the table's signature. The 1 reports it finished, so the ring
// calls it once per change.
int32_t EnterTestScreen(ShellMenus*)
{
    if (gShellFirstScreen && gShellFirstScreen->enter)
        gShellFirstScreen->enter();
    return 1;
}

int32_t LeaveTestScreen(ShellMenus*)
{
    if (gShellFirstScreen && gShellFirstScreen->leave)
        gShellFirstScreen->leave();
    return 1;
}

}  // namespace

LRESULT DispatchShellMessage(HostMsg msg)
{
    UiDispatcher* d = gUiDispatcher;
    if (!d)
        return 0;
    const int32_t x = msg.ptX, y = msg.ptY;
    switch (msg.message) {
    case WM_LBUTTONDOWN:
        gLeftButtonDown = 1;
        return d->DispatchMouse(msg.message, x, y, uint32_t(msg.wParam));
    case WM_LBUTTONUP:
        gLeftButtonDown = 0;
        // Cleared before the widgets see the release, so no handler of this message finds a
        // control still marked as pressed.
        gPressedControl = nullptr;
        return d->DispatchMouse(msg.message, x, y, uint32_t(msg.wParam));
    case WM_MOUSEMOVE:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return d->DispatchMouse(msg.message, x, y, uint32_t(msg.wParam));
    case WM_KEYDOWN:
        // Bit 24 marks an extended key, such as an arrow or Delete, which produces no WM_CHAR.
        // Other key-downs are dropped here because their characters arrive as WM_CHAR and would
        // count twice.
        if (!(uintptr_t(msg.lParam) & (1u << 24)))
            return 0;
        return d->DispatchKey(int32_t(msg.wParam), int32_t(msg.lParam));
    case WM_CHAR:
        return d->DispatchKey(int32_t(msg.wParam), int32_t(msg.lParam));
    default:
        return 0;
    }
}

int PumpShellMessages()
{
    HostMsg msg;
    // Looks without removing, only to learn whether the result is 1; the loop below does the
    // taking.
    if (!HostPeekMessage(&msg, PM_NOREMOVE))
        return 0;
    while (HostPeekMessage(&msg, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            gShellQuit = 1;
            continue;
        }
        if (msg.message == WM_LBUTTONUP)
            gLeftButtonDown = 0;
        else if (msg.message == WM_LBUTTONDOWN)
            gLeftButtonDown = 1;
        HostDispatchMessage(&msg);
    }
    return 1;
}

int32_t FirstShellScreen(const char* startText)
{
    const char* text = startText ? startText : "";
    const bool lfl = strstr(text, ".lfl") != nullptr;
    // Start text without ".lfl" counts only while gShowIntro is set. With it set, "map3" becomes
    // "map3.lfl"; without it, "map3" is ignored and the main menu comes first.
    if (!gShowIntro && !lfl)
        return kScreenMainMenu;
    if (!text[0])
        return kScreenPublisherLogo;
    gExitAfterMission = 1;
    snprintf(gPlayerName, sizeof gPlayerName, "Hacker");
    if (lfl)
        snprintf(gLevelFileName, sizeof gLevelFileName, "%s", text);
    else
        snprintf(gLevelFileName, sizeof gLevelFileName, "%s.lfl", text);
    if (strstr(text, "gotocampaign")) {
        ShowArrowCursor();
        HostSetArrowCursor(true);
        return kScreenCampaignMap;
    }
    return kScreenStartGame;
}

int ShellMain(void*, int, const char* startText, const char*)
{
    InitShellFonts();
    gUiDispatcher = new UiDispatcher;
    if (gUiDispatcher) {
        gShellRoot = new ShellRoot(kShellRootId);
        CreateFocusRing();
        gUiDispatcher->SetDefaultKeyHandler(ShellKeyHandler, uint32_t(-1));
        if (gShellFirstScreen) {
            // Row 37 starts at id 111: enter goes to 111 and leave to 113, around the middle id
            // 112. Both must be in place before the request below.
            gScreenTable[kScreenUnused - 1] = EnterTestScreen;
            gScreenTable[kScreenUnused + 1] = LeaveTestScreen;
            RequestScreen(kScreenUnused);
        } else {
            RequestScreen(FirstShellScreen(startText));
        }

        while (!gShellQuit) {
            gShellTime = HostTimeMs();
            HostMsg msg;
            while (HostPeekMessage(&msg, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    gShellQuit = 1;
                    continue;
                }
                // An inactive program still passes messages to the host, but its widgets get no
                // input, ticks or painting.
                if (gAppActive)
                    DispatchShellMessage(msg);
                HostDispatchMessage(&msg);
            }
            if (gAppActive) {
                if (gShellRoot && gShellRoot->m_current == kScreenControls)
                    PollInput(GetMainWindow());
                if (IsStreamPlaying())
                    UpdateStreamedSounds();
                gUiDispatcher->RunTicks();
                RedrawWidgets();
            }
        }

        EndDrag();
        if (gShellFirstScreen)
            LeaveTestScreen(nullptr);
        // The root goes before the dispatcher because its destructor still runs a screen's leave
        // function, which may use the dispatcher.
        delete gShellRoot;
        gShellRoot = nullptr;
        delete gUiDispatcher;
        gUiDispatcher = nullptr;
        FreeFocusRing();
        gScreenTable[kScreenUnused - 1] = ReturnOne;
        gScreenTable[kScreenUnused + 1] = ReturnOne;
    }
    FreeShellFonts();
    ClearDisplay();
    return 1;
}
