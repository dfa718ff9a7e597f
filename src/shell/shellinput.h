// What the input code hands to the front end: window messages for the UI dispatcher (the
// shell loop's DispatchShellMessage) and, STAND-IN, the key-binding list's captured key,
// noted until the front end's key-binding list is built.
#pragma once
#include <cstdint>
#include <vector>

#include "shell/shell.h"

// A key captured for the binding under the mouse (command 1006 to the binding list).
void PassCapturedKey(uint32_t scanCode);
// What it was given, in order; read by tests until the key-binding list exists.
extern std::vector<uint32_t> gCapturedKeys;
