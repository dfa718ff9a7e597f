// The debriefing texts that mission scripts (and, in a network game, the host) fill for the
// debriefing after the mission: seven lines, each with a status, and the par time. Line 0 is
// the summary, lines 1-2 the primary objectives, 3-4 the secondary ones, 5-6 the bonus
// objectives. They live until the debriefing has shown them: a new mission does not clear
// them by itself. The local human player's saved record carries them.
#pragma once
#include <cstdint>

constexpr int kDebriefLines = 7;
constexpr int32_t kDebriefSummaryLine = 0;
constexpr int32_t kDebriefPrimaryLine = 1;
constexpr int32_t kDebriefSecondaryLine = 3;
constexpr int32_t kDebriefBonusLine = 5;

// The statuses the debriefing shows as "FAILED", "ACCOMPLISHED" and "ABORTED".
enum DebriefStatus : int32_t {
    kDebriefFailed = 0,
    kDebriefAccomplished = 1,
    kDebriefAborted = 2,
};

// Owned texts (PoolAlloc, zero-terminated), null when not set.
extern char* gDebriefLines[kDebriefLines];
extern int32_t gDebriefLineStatus[kDebriefLines];
// Owned, null when not set (the debriefing then shows "00:07:00").
extern char* gDebriefParTime;

// Every text null and every status 0, without freeing (game-wide initialisation).
void ResetDebriefTexts();
// Frees every text: texts null, statuses 0 (after the debriefing, and at program exit).
void ClearDebriefTexts();

// Line 0-6 gets a copy of the text (its old text freed); 0 for a line outside them.
int SetDebriefLine(int32_t line, const char* text);
// The par time gets a copy of the text, its old one freed.
void SetDebriefParTime(const char* text);
