// Campaign saves and films: named campaign saves "saves\<name>.sav" made from and loaded into the
// working copy "saves\temp" (word 0 the offset of a mission part, 0 when none; the campaign
// block; the mission part when there is one), the save strings, and the campaign films shown
// before a campaign mission and in its debriefing.
#pragma once
#include <cstdint>
#include <cstdio>

// Set when a campaign mission is started or a campaign save with a mission part is loaded: the
// pause menu then saves campaign saves (SaveCampaignGameAs).
extern int32_t gCampaignGame;
// Set by a campaign load on the campaign screens: the campaign map's entry reads "saves\temp".
extern int32_t gCampaignLoadPending;
// Set when a campaign save made during a mission is loaded: the next mission restores it.
extern int32_t gRestoringMissionSave;
// Set while the pause menu's load or save page is open over the campaign screens.
extern int32_t gLoadSavePageOpen;
// Set to end the film being shown.
extern int32_t gCampaignFilmStop;

// A save string: a 32-bit little-endian length and the characters, no terminator; none is 0.
// 1, or 0 when a write failed.
int WriteSaveString(const char* text, FILE* file);
// The length n (at most maxLength and the bytes left in the file), then n characters,
// terminated; an empty pointer gets a block of n + 1 bytes, a given one must hold maxLength + 1.
// 1, or 0 (nothing allocated, the pointer as it was) for a bad length or a short file.
int ReadSaveString(char** text, FILE* file, int32_t maxLength);
void FreeSaveString(char** text);

// The end of the campaign block in a campaign save's bytes, or -1 when the bytes are no
// campaign save (too short, a length or count out of range, an offset word that is neither 0
// nor that end).
int64_t CampaignSaveBlockEnd(const uint8_t* bytes, size_t size);
// "saves\<name>.sav", checked, copied over "saves\temp" through a temporary file: 1, or 0 with
// "saves\temp" as it was.
int CopySaveToTemp(const char* name);
// The campaign screens' load: 1 when the save was taken (the campaign map reads it back, or the
// mission start restores its mission), 0 when it was refused ("Incompatible saved game").
int LoadCampaignGame(const char* name);
// The campaign screens' save: the campaign block as "saves\<name>.sav"; 1, or 0.
int SaveCampaignFromShell(const char* name);
// The pause menu's save during a campaign mission: the campaign part of "saves\temp" (as it
// was when the mission began) and the running mission's part: 1, or 0 when "saves\temp" is
// missing or damaged or the save cannot be written (the old save stays then).
int SaveCampaignGameAs(const char* name);

// Film kinds.
enum : int32_t { kFilmOpening = 0, kFilmWon = 1, kFilmLost = 2 };
// The film a level's name and a kind lead to: "video\<level up to its '.'><suffix>", else
// "video\CAMPM<suffix>"; 1 with the path, or 0 when neither exists.
int FindCampaignFilm(const char* levelName, int32_t kind, char* path, size_t size);
// Plays the film of the level and kind until it ends, a key or a click; 1 when one was shown,
// 0 when none was found. The front end's PlayCampaignMissionFilm.
int32_t PlayCampaignFilm(const char* levelName, int32_t kind);
// The film's key handler and its click and end callback: they end it.
int32_t StopCampaignFilm(int32_t code, int32_t flags, uint32_t data);
// Shows one film file centred on the screen in a loop of its own until it ends, a click or a
// key; a quit request ends it and is posted again for the shell's loop. 1 when it was shown,
// 0 when the file is no film.
int32_t ShowFilmFile(const char* path);
// The front end's change to a screen a second from now (a later request replaces it).
void RequestScreenAfterSecond(int32_t screen);
