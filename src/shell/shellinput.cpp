// STAND-IN until the front end's key-binding list is built: the captured key is noted.
#include "shell/shellinput.h"

std::vector<uint32_t> gCapturedKeys;

void PassCapturedKey(uint32_t scanCode) { gCapturedKeys.push_back(scanCode); }
