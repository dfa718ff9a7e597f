// The shell's own message boxes, drawn with the front end's widgets in the game's display:
// a modal box with a text and OK, or YES and NO, that runs its own message loop until a
// button is pressed; and a wait panel drawn once, which a caller's wait loop shows again on
// every pass. Both work in the front end and during a mission.
#pragma once
#include <cstdint>

class UiObject;

enum : int32_t { kMessageBoxOk = 0, kMessageBoxYesNo = 1 };

// A box of width x height centred on the screen: 1 in mode 0; in mode 1 the answer (1 YES,
// 0 NO). A quit while the box is open answers 0 and ends the program's loops too.
int ShellMessageBox(const char* text, const int* width, const int* height, const int* mode);
int ShellMessageBoxOk(const char* text, const int* width, const int* height);
int ShellMessageBoxYesNo(const char* text, const int* width, const int* height);
// The panel with the text, drawn into both buffers of the display; returns at once.
void ShowWaitMessage(const char* text, const int* width, const int* height);
// The buttons' release callback: the box is answered with the parameter (OK and YES 1, NO 0).
int32_t OnMessageBoxButton(UiObject* owner, int32_t message, uint32_t answer);

// The text of the box or panel shown last (also in the debug log).
extern char gLastShellMessageText[256];
