// The end of the program for a bitmap the renderer cannot do without: the diagnostic names
// the file (standard error and a message box), then the exit code of that bitmap.
#pragma once

[[noreturn]] void ExitForMissingBitmap(const char* path, int code);
