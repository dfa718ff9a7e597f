// The pieces the benchmarks of the shell's screens share: the shell's menus built on the
// headless window, the shell's ticks run, and the time of one repaint of the screen shown.
#pragma once

#include "shell/shell.h"
#include "shell/shellmenus.h"
#include "ui/display.h"
#include "ui/image.h"
#include "ui/shellfonts.h"
#include "ui/uidispatch.h"
#include "ui/widget.h"

#include <algorithm>
#include <chrono>

namespace bench {

// The seconds since t0.
inline double Since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The shell's fonts, the dispatcher with its focus ring, the shell's palette and its menus
// built (the display mode already set).
inline void BuildShellMenus()
{
    InitShellFonts();
    gUiDispatcher = new UiDispatcher;
    CreateFocusRing();
    SetPaletteFromBitmap(kShellPalette);
    gShellMenus = new ShellMenus;
    gShellMenus->Build();
}

// n of the shell's 16 ms ticks: its dispatcher's and its animations'.
inline void RunShellTicks(int n)
{
    for (int i = 0; i < n; ++i) {
        gShellTime += 16;
        gUiDispatcher->RunTicks();
        gAnimationRegistry.StepAll();
    }
}

// One repaint of the screen shown, the best of many.
inline double RedrawSeconds()
{
    double best = 1e9;
    for (int i = 0; i < 100; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        RedrawWidgets();
        best = std::min(best, Since(t0));
    }
    return best;
}

}  // namespace bench
