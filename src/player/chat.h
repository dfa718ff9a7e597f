// Chat lines and their hidden commands. STAND-IN: the armour-off flag one of them toggles,
// and a chat line that never opens, until the chat code is built.
#pragma once
#include <cstdint>

struct HostInputRecord;

// 1 while the chat line takes the keyboard.
extern int32_t gChatActive;
// Opens the chat line (the CHAT MESSAGE key).
void StartChatLine();
// Every keyboard record while the line is open.
void ChatKeyHandler(const HostInputRecord& record);

// While set, objects not owned by the ticking player have armour class 0 and the local
// player's projectiles do four times their damage.
extern int32_t gIgnoreArmour;
