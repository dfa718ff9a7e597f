// STAND-IN until the chat code is built.
#include "player/chat.h"

int32_t gIgnoreArmour = 0;
int32_t gChatActive = 0;

void StartChatLine() {}
void ChatKeyHandler(const HostInputRecord&) {}
