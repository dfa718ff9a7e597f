// The title picture, the credits and the closing slides (the screen functions are
// ShellMenus's): the credits' table and the state of their roll.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kCreditsRows = 88;
constexpr int kCreditsLabels = 15;

struct CreditsRow {
    const char* heading;   // a heading shows in the large font; else the name in the small one
    const char* name;
};
extern const CreditsRow gCreditsTable[kCreditsRows];

// The next row to show, and the blank lines still to roll once every row has been used.
extern int32_t gCreditsLine;
extern int32_t gCreditsTail;

// "VERSION:  %.2f".
void FormatVersion(float version, char* out, size_t size);
