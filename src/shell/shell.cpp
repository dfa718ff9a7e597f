// STAND-IN until the shell code is built: the front end has no screens yet.
#include "shell/shell.h"

int ShellMain(void*, int, const char*, const char*) { return 1; }

int32_t gShellPaletteNumbers = 0;
char gShellStartText[kShellStartTextSize] = "";
char gPlayerName[kPlayerNameSize] = "Unset player name";
