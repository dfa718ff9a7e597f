// CD music and the mixer volumes. STAND-IN: the object the window procedure notifies, the
// track a mission asks for, the start of the music (recorded, nothing plays), the shutdown
// the exit handler calls, and the mixer volumes the front end saves, restores, reads and
// sets, until the CD music code is built. Saving and restoring do nothing; the volumes set
// are the volumes read back.
#pragma once
#include <cstdint>

class CdAudio {
public:
    void OnNotify(uintptr_t wParam, intptr_t lParam) {}
    void PlayTrack(int track) { m_track = track; }
    int m_track = 0;
};

extern CdAudio* gCdAudio;
// (Re)starts the music from a play-list entry: the stand-in records the request and, with
// no player to play it, answers 0.
int StartCdAudio(int entry);
extern int gCdAudioStarts;       // how often it was asked
extern int gCdAudioStartEntry;   // the entry last asked for
// Stops the music and the wait thread; safe to call twice.
void ShutdownCdAudio();

// Keeps the system's volumes to put back at the end; 1.
int InitMixerVolumes();
void RestoreMixerVolumes();
uint16_t GetCdVolume();
void SetCdVolume(uint16_t volume);
uint16_t GetWaveVolume();
void SetWaveVolume(uint16_t volume);
