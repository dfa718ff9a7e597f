// The campaign. STAND-IN until the campaign and its saves are built: the campaign being
// played, the mark that a saved mission of a campaign is to be restored, and the copy of a
// campaign save over the working copy "saves\temp", which checks only the save's offset
// word and records the names it was given (it writes nothing).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The campaign being played, 0 .. 2 (the front end's gCampaignChoice).
extern int32_t gCurrentCampaign;
// Set when a campaign save made during a mission is loaded: the next mission restores it.
extern int32_t gRestoringMissionSave;

// Copies "saves\<name>.sav" over "saves\temp"; 1 when copied. A save that fails its checks
// is refused with 0 and "saves\temp" stays as it was.
int CopySaveToTemp(const char* name);
extern std::vector<std::string> gCopiedSaves;
