// Chat lines and their hidden commands. STAND-IN: the line starts as the player's name and
// shows as the message log's input line, Esc drops it and Enter sends it to the log only;
// other keys type nothing, no line is a command and nothing goes to other players, until
// the chat code is built. The armour-off flag one of the commands toggles is kept.
#pragma once
#include <cstdint>

struct HostInputRecord;

constexpr int kChatLineSize = 40;   // 39 characters and the terminator

// 1 while the chat line takes the keyboard.
extern int32_t gChatActive;
extern char gChatLine[kChatLineSize];
extern int32_t gChatLength;
extern int32_t gChatPrefixLength;
// The line empty and closed (mission start).
void ResetChatLine();
// Opens the chat line (the CHAT MESSAGE key).
void StartChatLine();
// Every keyboard record while the line is open.
void ChatKeyHandler(const HostInputRecord& record);

// While set, objects not owned by the ticking player have armour class 0 and the local
// player's projectiles do four times their damage.
extern int32_t gIgnoreArmour;
