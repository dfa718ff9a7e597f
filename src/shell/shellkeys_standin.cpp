// STAND-IN until the shell's key handling is built: no key has a meaning yet.
#include "shell/shellkeys_standin.h"

#include "ui/uidispatch.h"

int32_t gAllWeapons = 0;

int32_t ShellKeyHandler(int32_t, int32_t, uint32_t) { return gFocusRing ? 1 : 0; }
