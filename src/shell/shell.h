// The front end. STAND-IN: ShellMain returns at once and the palette chart's number flag,
// until the shell code is built.
#pragma once
#include <cstdint>

int ShellMain(void* module, int reserved, const char* levelName, const char* extra);
// Set by a front-end switch: the palette chart prints each colour's number.
extern int32_t gShellPaletteNumbers;
