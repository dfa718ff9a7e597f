// Small bounded string helpers shared by the whole program.
#pragma once
#include <cstddef>

// Copies at most size - 1 characters and always terminates; returns dst.
char* CopyString(char* dst, const char* src, size_t size);

// The name's last path component cut to [A-Za-z0-9_.-], for names from outside that
// become part of a path; an empty result becomes "unnamed".
void MakeSafeFileName(const char* name, char* out, size_t outSize);

// Case-insensitive comparison of whole strings.
bool EqualsNoCase(const char* a, const char* b);
