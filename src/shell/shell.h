// The front end. STAND-IN: ShellMain returns at once; the palette chart's number flag, the
// start text and the player's name, until the shell code is built.
#pragma once
#include <cstdint>

int ShellMain(void* module, int reserved, const char* levelName, const char* extra);
// Set by a front-end switch: the palette chart prints each colour's number.
extern int32_t gShellPaletteNumbers;

constexpr int kShellStartTextSize = 64;
// The command line's level argument handed to the shell; empty when there is none.
extern char gShellStartText[kShellStartTextSize];
// The local player's name, at most 31 characters.
constexpr int kPlayerNameSize = 32;
extern char gPlayerName[kPlayerNameSize];
