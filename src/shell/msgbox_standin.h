// The shell's message boxes. STAND-IN until the shell message boxes are built: the OK box
// and the wait panel write their text to the debug log and keep the last one.
#pragma once

// A modal box with the text and an OK button; answers 1.
int ShellMessageBoxOk(const char* text, int* width, int* height);
// A panel with the text, drawn once; returns at once.
void ShowWaitMessage(const char* text, int* width, int* height);

// The text of the last box or panel, for the callers' tests.
extern char gLastShellMessageText[256];
