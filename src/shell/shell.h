// The front end's main loop. STAND-IN: the least of the shell loop until the shell's
// screens are built: the shell fonts, the first UI dispatcher, the game-wide
// initialisation, the focus ring and the default key handler, then passes of the clock,
// the message queue, the dispatcher's ticks (one of them steps the running animations)
// and the frame paint until the quit flag is set, then the teardown in reverse. Also the
// palette chart's number flag, the start text and the player's name.
#pragma once
#include <cstdint>
#include "host/hostwindow.h"

int ShellMain(void* module, int reserved, const char* levelName, const char* extra);
// A window message to the current UI dispatcher, at the cursor position (x, y) it is meant
// at: the mouse messages (the left button's state kept first) and the character and
// extended key-down messages; the dispatcher's result, else 0.
LRESULT DispatchShellMessage(HostMsg message, int32_t cursorX, int32_t cursorY);

// The loop ends at its next check once this is set (a WM_QUIT sets it).
extern int32_t gShellQuit;
// Milliseconds of the system tick count, taken at the start of every pass: the clock of
// the animated widgets (the toolkit's gUiClock).
extern uint32_t gShellTime;
// Set by a front-end switch: the palette chart prints each colour's number.
extern int32_t gShellPaletteNumbers;

constexpr int kShellStartTextSize = 64;
// The command line's level argument handed to the shell; empty when there is none.
extern char gShellStartText[kShellStartTextSize];
// The local player's name: "Unset player name" until something sets it; at most 31 characters.
constexpr int kPlayerNameSize = 32;
extern char gPlayerName[kPlayerNameSize];

// The screen the loop shows until the screen stack is built: entered after the
// game-wide initialisation and left before its teardown. The game has none; a test
// screen sets one.
struct ShellScreen {
    void (*enter)();
    void (*leave)();
};
extern const ShellScreen* gShellFirstScreen;
