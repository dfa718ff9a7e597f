// The chat line and its hidden commands. During a mission the CHAT MESSAGE key opens a line
// that starts with the local player's name and ": " and shows as the message log's last line
// while it is typed; Enter sends it to the players the messages page ticked (a network game)
// or runs it as one of the hidden commands (single player); Esc drops it.
#pragma once
#include <cstdint>

struct HostInputRecord;

constexpr int kChatLineSize = 40;      // 39 characters and the terminator
constexpr int kChatNameMax = 20;       // name characters the prefix takes, so there is room to type
constexpr int kChatCommandCount = 19;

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
// Runs the line's text after its name prefix as a hidden command: 1 when it was one (never
// in a network game), else 0. Letter case does not count.
int RunChatCommand(const char* line);

// The command words, in the order they are tried, by what they do.
enum ChatCommand : int {
    kChatTaunt,
    kChatDamageBoost,
    kChatGodMode,
    kChatOneHitPoint,
    kChatInstantWin,
    kChatUnlimitedAmmo,
    kChatNukeSelf,
    kChatAllCheats,
    kChatMoney,
    kChatMoreMoney,
    kChatSilentLaser,
    kChatHeavyRain,
    kChatLightRain,
    kChatClearSky,
    kChatSnow,
    kChatDifficultyUp,
    kChatDifficultyDown,
    kChatAllWeapons,
    kChatNoHands,
};
extern const char* const kChatCommandWords[kChatCommandCount];

// While set (the damage-boost command), objects not owned by the ticking player have armour
// class 0 and the local player's projectiles do four times their damage. Also gDamageBoost.
extern int32_t gIgnoreArmour;
