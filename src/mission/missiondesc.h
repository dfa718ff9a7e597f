// The mission description file named by the level's MAP_TEXT: the mission's ranking, from
// which a single-player mission's tech credits follow, and its objectives text, shown by the
// briefing and the pause menu's mission page.
//
// The file is text: any lines up to one containing "CAMPAIGN_RANKING", the ranking as a
// number on a later line, any lines up to one containing "OBJECTIVE_BEGIN", then the text up
// to "OBJECTIVE_END" or the end of the file, its line breaks dropped and the two characters
// backslash and 'n' standing for a line break.
#pragma once
#include <cstdint>
#include <cstdio>

#include "mission/level.h"

constexpr int kMissionDescriptionSize = 2048;   // 2047 characters and the terminator

extern char gMissionDescription[kMissionDescriptionSize];
extern int32_t gMissionRanking;
// The tech credits it gives are level.h's gTechCredits and gTechCreditsLeft.

// The text the description holds before one is read.
extern const char* const kNoMissionDescription;

// Ranking 1, the default text and, in single player, no tech credits: the description before
// one is read.
void ResetMissionDescription();
// Reads the level's description ("<level folder>\<MAP_TEXT>"): ranking 1 and the default
// text first, then what the file gives; in single player the tech credits follow from the
// ranking, or are 0 when the file lacks its markers.
void ReadMissionDescription();
// The same from an open file (null: a file that could not be opened).
void ReadMissionDescriptionFrom(FILE* file);
// The tech credits of a ranking: 0, 20, 120, 320, 570, 680, 992 for 0..6, else 320.
int32_t TechCreditsForRanking(int32_t ranking);
