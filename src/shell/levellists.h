// The level and saved-game lists of the front end and the single-player starts: the level
// files of the level folder listed by the game type written in them (the level choice and
// the network set-up), the ".sav" and ".sfl" games of "saves" with their load and delete,
// and the starts that end in the mission's start screen (the demo level, the training
// missions, the chosen level, a saved game).
#pragma once
#include <cstdint>

class ScrollList;
class UiObject;

// The game type of a network game, by the set-up's radio buttons: 7 racing, 8 deathmatch,
// 5 (and at first 4) normal. The level choice lists by it too.
extern int32_t gLevelTypeFilter;
// The texts of the entries clicked last in the level list and the two saved-game lists
// (empty for none); at most one of the saved games is set. Refilling a list clears its own.
constexpr int kListEntryTextSize = 128;
extern char gSelectedLevel[kListEntryTextSize];
extern char gSelectedSave[kListEntryTextSize];
extern char gSelectedSfl[kListEntryTextSize];
// Set for the first training mission: the in-mission training prompts read it.
extern int32_t gTrainingMission;

// A list's refill (also its notify callback for command 1001: (list, 1001, value)); 1.
// Levels: game type 4 quick start, 5 multiplayer, 6 campaign; on the network set-up screens
// (43, 52) the list follows gLevelTypeFilter instead. Nothing is listed elsewhere than on
// those screens and the level choice.
int32_t FillLevelList(ScrollList* list, int32_t unused, int32_t gameType);
int32_t FillSaveList(ScrollList* list, int32_t unused, int32_t value);
int32_t FillSflList(ScrollList* list, int32_t unused, int32_t value);

// The entries' click handlers: (entry, 514, 0).
int32_t OnLevelClicked(UiObject* entry, int32_t message, uint32_t parameter);
int32_t OnSaveClicked(UiObject* entry, int32_t message, uint32_t parameter);
int32_t OnSflClicked(UiObject* entry, int32_t message, uint32_t parameter);

// The load screen: LOAD, DELETE (after "Delete File?") and its key handler (Esc goes back,
// Delete removes the selected saved game).
int32_t OnLoadButton(UiObject* sender, int32_t message, uint32_t parameter);
int32_t OnDeleteButton(UiObject* sender, int32_t message, uint32_t parameter);
int32_t LoadScreenKey(int32_t code, int32_t flags, uint32_t data);

// Starts that request the mission's start: the demo level; the first training mission and
// training mission n (the parameter, 1 to 3), through their film; the level choice's
// chosen level (0 and nothing else without one).
int32_t StartDemoLevel(UiObject* sender, int32_t message, uint32_t parameter);
int32_t StartFirstTraining(UiObject* sender, int32_t message, uint32_t parameter);
int32_t StartTrainingMission(UiObject* sender, int32_t message, uint32_t parameter);
int32_t StartSelectedLevel(UiObject* sender, int32_t message, uint32_t parameter);

// The level folder: "grids" and "custom" in turn; the level lists shown refill.
int32_t ChooseLevelFolder(UiObject* sender, int32_t message, uint32_t parameter);
// The network set-up's game types: gLevelTypeFilter 7, 8 or 5 and the host's list refills.
int32_t SelectRaceLevels(UiObject* sender, int32_t message, uint32_t parameter);
int32_t SelectDeathmatchLevels(UiObject* sender, int32_t message, uint32_t parameter);
int32_t SelectNetworkLevels(UiObject* sender, int32_t message, uint32_t parameter);
