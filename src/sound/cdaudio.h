// CD music and the mixer volumes. STAND-IN: the player object (its mode, play modes, track
// list and play list, which the front end's CD controls change; a play is recorded), the
// start of the music (recorded; no player is made, nothing plays), the shutdown the exit
// handler calls, and the mixer
// volumes the front end saves, restores, reads and sets, until the CD music code is built.
// Saving and restoring do nothing; the volumes set are the volumes read back.
#pragma once
#include <cstdint>

constexpr int kCdMaxTracks = 99;

// Player modes.
enum : uint32_t {
    kCdNotReady = 524,
    kCdStopped = 525,
    kCdPlaying = 526,
    kCdPaused = 529,
};

class CdAudio {
public:
    void OnNotify(uintptr_t wParam, intptr_t lParam) {}
    // Plays a play-list entry, or the current one for -1 or an entry outside the list.
    // The stand-in records the entry it would play in m_track.
    int PlayTrack(int entry);
    // The play list: the audio tracks in ascending order, or shuffled (each step takes the
    // (rand() % remaining + 1)-th remaining audio track); index 0 either way.
    void BuildPlayList();
    void ShufflePlayList();
    int32_t CurrentIndex() const { return m_playIndex; }

    uint32_t m_mode = kCdNotReady;
    int32_t m_loop = 0;
    int32_t m_random = 0;
    uint32_t m_device = 0;        // 0 while closed
    int32_t m_playIndex = -1;
    int32_t m_trackCount = 0;
    uint8_t m_audioFlags[kCdMaxTracks + 1] = {};   // by track number: 1 for a played audio track
    uint8_t m_playList[kCdMaxTracks] = {};         // track numbers in play order
    int32_t m_audioTrackCount = 0;                 // the play list's length
    int m_track = -1;             // the play-list entry last asked to play
    int m_plays = 0;              // how often PlayTrack was asked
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
