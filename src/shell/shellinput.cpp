// STAND-IN until the front end's dispatcher and key-binding list are built: both note
// what they are given.
#include "shell/shellinput.h"

std::vector<ShellMessageSeen> gShellMessagesSeen;
std::vector<uint32_t> gCapturedKeys;

LRESULT DispatchShellMessage(HostMsg message, int32_t cursorX, int32_t cursorY)
{
    gShellMessagesSeen.push_back({message.message, message.wParam, cursorX, cursorY});
    return 0;
}

void PassCapturedKey(uint32_t scanCode) { gCapturedKeys.push_back(scanCode); }
