// What the input code hands to the front end. STAND-IN: the window-message dispatch of the
// pause menus' mouse and the key-binding list's captured key note what they get, until the
// front end's dispatcher and key-binding list are built.
#pragma once
#include <cstdint>
#include <vector>

#include "host/hostwindow.h"

// A window message with the cursor position it is meant at, to the UI dispatcher.
LRESULT DispatchShellMessage(HostMsg message, int32_t cursorX, int32_t cursorY);
// A key captured for the binding under the mouse (command 1006 to the binding list).
void PassCapturedKey(uint32_t scanCode);

// What each was given, in order; read by tests until the front end exists.
struct ShellMessageSeen {
    uint32_t message;
    WPARAM wParam;
    int32_t x, y;
};
extern std::vector<ShellMessageSeen> gShellMessagesSeen;
extern std::vector<uint32_t> gCapturedKeys;
