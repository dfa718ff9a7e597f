// The front end's main loop. STAND-IN: the least of the shell loop until the shell's
// screens are built: the shell fonts, the first UI dispatcher, the game-wide
// initialisation, the focus ring and the default key handler, then passes of the clock,
// the message queue, the dispatcher's ticks (one of them steps the running animations)
// and the frame paint until the quit flag is set, then the teardown in reverse.
#pragma once
#include <cstdint>
#include "host/hostwindow.h"

int ShellMain(void* module, int reserved, const char* levelName, const char* extra);
// Window messages to the current UI dispatcher: the mouse messages (the left button's
// state kept first) and the character and extended key-down messages; the dispatcher's
// result, else 0. The point is the message's own, from lParam.
LRESULT DispatchShellMessage(const HostMsg& msg);

// The loop ends at its next check once this is set (a WM_QUIT sets it).
extern int32_t gShellQuit;
// Milliseconds of the system tick count, taken at the start of every pass: the clock of
// the animated widgets (the toolkit's gUiClock).
extern uint32_t gShellTime;
// The local player's name: "Unset player name" until something sets it; at most 31 characters.
extern char gPlayerName[32];
// Set by a front-end switch: the palette chart prints each colour's number.
extern int32_t gShellPaletteNumbers;

// The screen the loop shows until the screen stack is built: entered after the
// game-wide initialisation and left before its teardown. The game has none; a test
// screen sets one.
struct ShellScreen {
    void (*enter)();
    void (*leave)();
};
extern const ShellScreen* gShellFirstScreen;
