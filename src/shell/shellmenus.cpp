// STAND-IN until the shell menus are built.
#include "shell/shellmenus.h"

ShellMenus* gShellMenus = nullptr;
