// The error reporter: a message box with the caller's text and the symbolic name of a
// display, input or session result code, captioned "Brimwold".
#pragma once
#include <cstdint>

struct HostWindow;

const char* GetErrorName(int32_t code);
int ReportError(HostWindow* owner, int32_t code, const char* format, ...) __attribute__((format(printf, 3, 4)));
