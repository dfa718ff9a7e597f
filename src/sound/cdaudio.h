// CD music. STAND-IN: the object the window procedure notifies and the shutdown the exit
// handler calls, until the CD music code is built.
#pragma once
#include <cstdint>

class CdAudio {
public:
    void OnNotify(uintptr_t wParam, intptr_t lParam) {}
};

extern CdAudio* gCdAudio;
// Stops the music and the wait thread; safe to call twice.
void ShutdownCdAudio();
