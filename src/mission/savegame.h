// Saved games: the mission part, the block that holds a mission in progress. A single
// mission is saved as "saves\<name>.sfl" (the mission part from byte 0); a campaign save
// "saves\<name>.sav" holds the campaign block from byte 4 and, when word 0 is not 0, a
// mission part at that offset. The mission part is a sequence of tagged values: the level's
// folder and name, the level block (names, level values, the three tech-level sets and the
// power-up table), the citadels' claim values, the players' blocks, the power triangle, the
// pathfinders, the gate and checkpoint lines, the script block, the overhead map and the
// game tick.
//
// A restore is spread over mission start (missionloop's PlayLevel, missionsetup's
// LoadLevelSettings): the level name first, then the level block in place of the carried
// values, the rest after the mission is set up, the clock last. Every value is checked as it
// is read; a file that fails a check is refused with a message box, the half-built mission is
// torn down and the front end comes back on its main menu. Nothing on disk changes.
#pragma once
#include <cstdint>
#include <cstdio>

class Player;
class SaveStream;

// The player whose block is being read (the objects' loaders read it); null otherwise.
extern Player* gLoadingPlayer;
// The saved game being restored, from the start of the mission to its clock: while it is
// open the map makes no objects, no teleporters and no citadel claims. Null otherwise.
extern FILE* gSaveFile;

// The version a human player's block begins with.
constexpr int32_t kSaveGameVersion = 13;
// Rows 5 and 6 hold the names in 64 bytes; row 3's length is at most that.
constexpr int kSavedNameSize = 64;
// A name the player types for a save: at most this many characters.
constexpr int kSaveNameMaxLength = 10;

// Rows 1-23 at the file's current position: 1, or 0 when the mission cannot be saved (a
// level name longer than its field, no Wraith) or a write failed.
int SaveMissionPart(FILE* file);
// The mission part as the whole file at the path, through "<path>.tmp" renamed over it once
// every write, the flush and the close succeeded: 1, or 0 with the old file as it was and no
// temporary file left.
int SaveMissionFile(const char* path);
// After a mission save that succeeded: the running mission goes on as a load of the file
// will (the Wraith from its saved world state, the terrain textures rebuilt).
void GoOnAsSavedMissionRestores();
// A whole file written by `writer` (1 when all of it was written) to "<path>.tmp", flushed,
// closed and renamed over the path: 1, or 0 with the old file as it was and no temporary file
// left.
int WriteFileThroughTemporary(const char* path, int (*writer)(FILE* file, const void* context), const void* context);
// Rows 5-11.
void WriteSavedLevelBlock(SaveStream& stream);

// The first word of "saves\<name>.sav": the offset of its mission part, or 0 when it holds
// none, when it is missing or shorter than 4 bytes, or when the name is not a plain name.
int32_t PeekSaveGameWord(const char* name);
// A name that may become part of a save's path: not empty, no separator, no "..", no control
// character. A typed name is also at most kSaveNameMaxLength characters long.
bool IsPlainSaveName(const char* name);
bool IsValidTypedSaveName(const char* name);
// "saves\<name><extension>" for a typed name: 1, or 0 for a name IsValidTypedSaveName refuses
// (nothing is written to out then).
int MakeSaveGamePath(const char* name, const char* extension, char* out, size_t size);

// Mission start's restore, each 1 or 0 (refused):
// Step 2 of PlayLevel: in single player, gSaveFile from gPendingSaveName (a ".sav" seeked to
// its mission part, whose offset must be the end of its campaign block), then the pending
// name emptied. A file that cannot be opened is no restore; one that fails its checks is
// refused. A network game restores nothing.
int OpenPendingSave();
// Rows 1-4 into gLevelFolder and gLevelName.
int ReadSavedLevelName(FILE* file);
// Rows 5-11 into gLevelBaseName, gLevelName (and the front end's level name), the level
// values, the tech levels of the Imperium, the rebels and the local player, and the local
// player's power-ups, all or nothing.
int ReadSavedLevelBlock(FILE* file);
// Rows 12-22 into the freshly set-up mission, the game tick (row 23, which ends the file) taken
// first: the objects' loaders check their saved ticks against it.
int LoadMissionPart(FILE* file);
// Rows 13-16: the players (each the loading player while its block is read), their relinks,
// every citadel site's upgrades relinked, the power triangle.
int LoadSavedPlayers(SaveStream& stream);
// Row 23 into gGameTick, the mission clock one tick past it; nothing may follow it.
int RestoreSavedClock(FILE* file);
// The end of a restore, done or refused: gSaveFile closed and null.
void CloseSaveFile();

// The refusal of the last restore: its box text ("Old save game version %d not compatible
// with %d" or "Incompatible saved game"), empty while none was refused. The first refusal of
// a restore names it; OpenPendingSave clears it.
extern char gSaveRefusalText[96];
bool SavedGameRefused();
// A refused restore: the box text kept (the first one of a restore), what was wrong written to
// the debug log; 0, for the caller to return.
int RefuseSavedGame(const char* box, const char* what);
