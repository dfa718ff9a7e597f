// STAND-IN until the shell's key handling is built: Escape goes back, no other key has a
// meaning yet.
#include "shell/shellkeys.h"

#include "shell/shellmenus.h"
#include "ui/uidispatch.h"

int32_t gAllWeapons = 0;
int gShellEscapeKeys = 0;

int32_t ShellKeyHandler(int32_t code, int32_t, uint32_t)
{
    if (code == 27 && gShellMenus)
        gShellMenus->Back();
    return gFocusRing ? 1 : 0;
}

int32_t ShellEscapeKey(int32_t, int32_t, uint32_t)
{
    ++gShellEscapeKeys;
    if (gShellMenus)
        gShellMenus->Back();
    return 1;
}
