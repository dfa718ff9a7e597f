// The debriefing texts. STAND-IN: the seven valued lines and the summary that mission
// scripts and peers fill and every human player's saved record carries, until the
// debriefing screens are built.
#pragma once
#include <cstdint>

constexpr int kDebriefLines = 7;

struct DebriefLine {
    int32_t value;
    char* text;   // owned (PoolAlloc), zero-terminated, or null
};

extern DebriefLine gDebriefLines[kDebriefLines];
extern char* gDebriefSummary;   // owned, or null

// Every text null and every value 0, without freeing (game-wide initialisation; the
// mission code calls it InitDebriefTexts).
void ResetDebriefTexts();
// Frees every text; values 0, texts null.
void ClearDebriefTexts();
