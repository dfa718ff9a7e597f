// The front end's main loop and the program's outer loop: the shell fonts, the UI
// dispatcher, the shell root (which starts the screens), the focus ring and the default key
// handler, then passes of the clock, the message queue, the dispatcher's ticks and the frame
// paint until the quit flag is set. Also the translation of window messages into UI input,
// and the draining of the queue between screens.
#pragma once
#include <cstdint>
#include "host/hostwindow.h"

int ShellMain(void* module, int reserved, const char* startText, const char* extra);
// A window message to the current UI dispatcher at the cursor position the message
// records: the mouse messages (the left button's state kept first), the character and the
// extended key-down messages; the dispatcher's result, else 0.
LRESULT DispatchShellMessage(HostMsg message);
// Drains the window queue without giving anything to the UI (the left button's state is
// kept); 1 when a message was waiting.
int PumpShellMessages();
// The first screen for the start text, with what a level named on the command line sets
// (gExitAfterMission, the player "Hacker", gLevelFileName).
int32_t FirstShellScreen(const char* startText);

// The loop ends at its next check once this is set (a WM_QUIT sets it).
extern int32_t gShellQuit;
// Milliseconds of the system tick count, taken at the start of every pass: the clock of
// the animated widgets (the toolkit's gUiClock).
extern uint32_t gShellTime;
// Set by a front-end switch: the palette chart prints each colour's number.
extern int32_t gShellPaletteNumbers;
// Set when a level was named on the command line (and by the pause menu's EXIT GAME): the
// program leaves after the mission. (Start-up's level flag of that name is this one.)
extern int32_t gExitAfterMission;

constexpr int kShellStartTextSize = 64;
// The command line's level argument handed to the shell; empty when there is none.
extern char gShellStartText[kShellStartTextSize];
// The level to start, with ".lfl".
constexpr int kLevelFileNameSize = 128;
extern char gLevelFileName[kLevelFileNameSize];
// The local player's name: "Unset player name" until something sets it; at most 31 characters.
constexpr int kPlayerNameSize = 32;
extern char gPlayerName[kPlayerNameSize];

// A screen a test shows on the loop in place of the start-up chain: entered as the unused
// screen 112 after the start screen, left before the shell root goes.
struct ShellScreen {
    void (*enter)();
    void (*leave)();
};
extern const ShellScreen* gShellFirstScreen;
