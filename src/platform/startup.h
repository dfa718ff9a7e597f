// Process start-up, the main window's message handling, the two thread hooks and the
// exit handler that frees every global resource however the process ends. Only main.cpp
// includes it; the flags that other code reads are in startupflags.h.
#pragma once
#include <cstdint>
#include "host/hostwindow.h"
#include "platform/startupflags.h"

int ProgramMain(void* instance, int argc, char** argv);
void ParseCommandLine(int argc, char** argv);
void ProgramExitHandler();
LRESULT CbtHook(int code, WPARAM wParam, LPARAM lParam);
LRESULT GetMessageHook(int code, WPARAM wParam, LPARAM lParam);

// Start-up trace: each step's name goes to standard error while TESSAROK_TRACE is set.
void TraceStep(const char* step);
