// The one sink of the program's diagnostic texts: standard error while TESSAROK_DEBUG is
// set, nowhere otherwise.
#pragma once

void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool DebugLogEnabled();
