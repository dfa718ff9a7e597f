// STAND-IN until the shell's screens are built: the shell loop without its root object,
// its screens, the input poll of the controls screen and the streamed sounds.
#include "shell/shell.h"

#include "host/hosttime.h"
#include "platform/gameinit.h"
#include "platform/startup.h"
#include "shell/shellkeys_standin.h"
#include "ui/display.h"
#include "ui/shellfonts.h"
#include "ui/uidispatch.h"
#include "ui/widget.h"

int32_t gShellQuit = 0;
uint32_t gShellTime = 0;
int32_t gShellPaletteNumbers = 0;
char gShellStartText[kShellStartTextSize] = "";
char gPlayerName[kPlayerNameSize] = "Unset player name";
const ShellScreen* gShellFirstScreen = nullptr;

namespace {

// The front end's idle step: the running widget animations advance once per pass.
int32_t StepShell(int32_t, int32_t, uint32_t)
{
    gAnimationRegistry.StepAll();
    return 0;
}

}  // namespace

LRESULT DispatchShellMessage(HostMsg msg, int32_t x, int32_t y)
{
    UiDispatcher* d = gUiDispatcher;
    if (!d)
        return 0;
    switch (msg.message) {
    case WM_LBUTTONDOWN:
        gLeftButtonDown = 1;
        return d->DispatchMouse(msg.message, x, y, uint32_t(msg.wParam));
    case WM_LBUTTONUP:
        gLeftButtonDown = 0;
        gPressedControl = nullptr;
        return d->DispatchMouse(msg.message, x, y, uint32_t(msg.wParam));
    case WM_MOUSEMOVE:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return d->DispatchMouse(msg.message, x, y, uint32_t(msg.wParam));
    case WM_KEYDOWN:
        if (!(uintptr_t(msg.lParam) & (1u << 24)))
            return 0;
        return d->DispatchKey(int32_t(msg.wParam), int32_t(msg.lParam));
    case WM_CHAR:
        return d->DispatchKey(int32_t(msg.wParam), int32_t(msg.lParam));
    default:
        return 0;
    }
}

int ShellMain(void*, int, const char*, const char*)
{
    InitShellFonts();
    gUiDispatcher = new UiDispatcher;
    if (gUiDispatcher) {
        GameInit();
        CreateFocusRing();
        gUiDispatcher->SetDefaultKeyHandler(ShellKeyHandler, uint32_t(-1));
        gUiDispatcher->AddTimer(StepShell, 0);
        if (gShellFirstScreen && gShellFirstScreen->enter)
            gShellFirstScreen->enter();

        while (!gShellQuit) {
            gShellTime = HostTimeMs();
            HostMsg msg;
            while (HostPeekMessage(&msg, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    gShellQuit = 1;
                    continue;
                }
                // The message's point: the cursor position its lParam carries.
                if (gAppActive)
                    DispatchShellMessage(msg, int16_t(LoWord(uintptr_t(msg.lParam))),
                                         int16_t(HiWord(uintptr_t(msg.lParam))));
                HostDispatchMessage(&msg);
            }
            if (gAppActive) {
                gUiDispatcher->RunTicks();
                RedrawWidgets();
            }
        }

        if (gShellFirstScreen && gShellFirstScreen->leave)
            gShellFirstScreen->leave();
        GameShutdown();
        EndDrag();
        delete gUiDispatcher;
        gUiDispatcher = nullptr;
        FreeFocusRing();
    }
    FreeShellFonts();
    ClearDisplay();
    return 1;
}
