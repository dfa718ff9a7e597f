// Three pages the pause menus' main page opens: ALLIES (page 5, network games), a check box
// per other active player to offer or end an alliance; MESSAGES (page 6, network games), a
// check box per other active player saying whether the local player's chat lines reach them;
// BRIEFING (page 7), the mission's name and objective text. Each is left by its OK.
//
// The allies page never writes the alliance table: it sends the local player's commands 57
// (ally with the players whose bits are set) and 58 (end those alliances), which every machine
// runs at their tick; while the table still shows an alliance the box no longer has, the page
// sends 58 again, at most every 150 ms.
#pragma once
#include <cstdint>

class CheckBox;
class TextButton;
class TextScrollList;
class UiObject;

constexpr int kListedSlots = 8;   // the human players' slots 0-7

// The rows of the allies or the messages page, by player slot; null for a slot not listed.
extern CheckBox* gPlayerCheckBoxes[kListedSlots];
extern TextButton* gPlayerNames[kListedSlots];
extern TextButton* gPlayerPageOk;
// 1: the local player's chat lines go to that slot's player. All 1 when a network session is set up.
extern int32_t gChatToPlayer[kListedSlots];
// When the draw pass last sent command 58 again (HostTimeMs); 0 until it first did.
extern uint32_t gAllyResendTime;
constexpr uint32_t kAllyResendPeriodMs = 150;

// The mission text page.
extern TextButton* gMissionTitle;
extern TextScrollList* gMissionObjectiveList;   // widget 900
extern TextButton* gMissionTextOk;

int AlliesPauseMenu(int command);
int MessagesPauseMenu(int command);
int MissionTextPauseMenu(int command);

// (check box, 514, slot).
int32_t OnAllyCheckBox(UiObject* sender, int32_t message, uint32_t slot);
int32_t OnMessagesCheckBox(UiObject* sender, int32_t message, uint32_t slot);
int32_t OnAlliesOk(UiObject* sender, int32_t message, uint32_t parameter);
int32_t OnMessagesOk(UiObject* sender, int32_t message, uint32_t parameter);
int32_t OnMissionTextOk(UiObject* sender, int32_t message, uint32_t parameter);

// A network session being set up: the chat lines go to everybody.
void ResetChatRecipients();
// Whether the slot is listed: 0-7, not the local player, its player active in the game.
bool IsListedPlayer(int slot);
