// The front end. STAND-IN: ShellMain plays a level named on the command line and returns, the
// palette chart's number flag and the quit flag, until the shell code is built.
#pragma once
#include <cstdint>

int ShellMain(void* module, int reserved, const char* levelName, const char* extra);
// Set by a front-end switch: the palette chart prints each colour's number.
extern int32_t gShellPaletteNumbers;
// The program's quit flag (the mission loop's gQuitRequested): a quit message sets it.
extern int32_t gShellQuit;
