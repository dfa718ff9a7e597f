// The campaign. STAND-IN until the campaign and its saves are built: the campaign being
// played, the mark that a saved mission of a campaign is to be restored, the copy of a
// campaign save over the working copy "saves\temp", which checks only the save's offset
// word and records the names it was given (it writes nothing), and the load and save pages'
// campaign loads and saves, which record the names they were given and answer
// gCampaignSaveAnswer (they read and write nothing).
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

// Set while a campaign mission runs (or a campaign save with a mission in it was loaded): the
// pause menu saves campaign saves then, not single-mission saves. Never set by the stand-in.
extern int32_t gCampaignGame;
// The load and save pages' operations on the campaign screens: the saved game of that name
// loaded (it closes the load page), the campaign saved under the name (1 on success, the
// save page then closed); and during a campaign mission the campaign with the running
// mission saved under the name (1 on success).
int LoadCampaignGame(const char* name);
int SaveCampaignFromShell(const char* name);
int SaveCampaignGameAs(const char* name);
extern std::vector<std::string> gCampaignLoadsAsked;
extern std::vector<std::string> gCampaignSavesAsked;
extern int gCampaignSaveAnswer;   // what the stand-in's two saves answer; 0 at first
