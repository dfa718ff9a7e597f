// STAND-IN until the multiplayer screens are built: the screen function of their rows.
#include "shell/screens.h"

int32_t ScreenNotBuilt(ShellMenus*) { return 1; }
