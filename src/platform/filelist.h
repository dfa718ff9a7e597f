// Directory listings for the level, load and save menus: at most 100 names of files that
// match a search pattern, sorted, lower case, without their extension, optionally only
// files whose text holds one of a list of keywords. Patterns are fixed folders of the
// callers ("folder\*.ext"), never names typed by the player.
#pragma once
#include <cstddef>

constexpr int kFileListMax = 100;
constexpr size_t kFileListSlot = 128;
constexpr size_t kFileListBufferSize = kFileListMax * kFileListSlot;   // 12800

// Lists into names[0..count) pointing into nameBuffer (kFileListBufferSize bytes).
int ListFilesSorted(const char* pattern, const char* extension, char** names, char* nameBuffer,
                    const char* const* keywords, int keywordCount);
// The search step: found names into consecutive 128-byte slots of nameBuffer; a name of
// 128 bytes or more does not fit a slot and is skipped.
int FindMatchingFiles(const char* pattern, char* nameBuffer, const char* extension, const char* const* keywords,
                      int keywordCount);
// 1 when the last component of path has the extension (from its first '.', without regard
// to case) and, with keywords, the file's text holds one of them (case-sensitive).
int FileMatchesKeywords(const char* path, const char* extension, const char* const* keywords, int keywordCount);

// A new pool string with the root of the first CD-ROM drive holding the game's disc, or
// null; the caller frees it with PoolFree.
char* FindCdRoot();
