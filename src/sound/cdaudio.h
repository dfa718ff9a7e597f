// CD music. STAND-IN: the object the window procedure notifies, the track a mission asks for
// and the shutdown the exit handler calls, until the CD music code is built.
#pragma once
#include <cstdint>

class CdAudio {
public:
    void OnNotify(uintptr_t wParam, intptr_t lParam) {}
    void PlayTrack(int track) { m_track = track; }
    int m_track = 0;
};

extern CdAudio* gCdAudio;
// Stops the music and the wait thread; safe to call twice.
void ShutdownCdAudio();
