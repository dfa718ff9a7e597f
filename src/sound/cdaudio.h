// CD music and the mixer volumes. The one player, gCdAudio, plays the disc's audio tracks
// through the host's music device (host/hostmusic.h): a play list of the tracks of 7
// seconds or more, in order or shuffled, or one track again and again; a finished track
// starts the next through the notification the main window receives. The wait for a disc
// polls every 500 ms on the main loop (a timer of the main window, no thread). The music
// volume is the mixer's music gain and the wave volume its effects gain; the system's
// mixer is never touched.
#pragma once
#include "host/hostmusic.h"
#include "platform/newnew.h"

#include <cstdint>

constexpr int kCdMaxTracks = 99;

// Player modes.
enum : uint32_t {
    kCdNotReady = HOST_MUSIC_MODE_NOT_READY,
    kCdStopped = HOST_MUSIC_MODE_STOPPED,
    kCdPlaying = HOST_MUSIC_MODE_PLAYING,
    kCdPaused = HOST_MUSIC_MODE_PAUSED,
    kCdDoorOpen = HOST_MUSIC_MODE_OPEN,   // kept as kCdNotReady
};

constexpr int32_t kCdMinTrackSeconds = 7;   // shorter audio tracks are not played
constexpr size_t kCdErrorTextSize = 256;

class CdAudio : public PoolObject {
public:
    // Not ready, one-track mode, index -1, no error.
    CdAudio();
    // Stops a play and closes the device.
    ~CdAudio();

    // Opens the device of the type when it is not open; its id, or 0 with the error kept.
    uint32_t OpenDevice(const char* type);
    // An item of the device, or the error code when the query fails (kept).
    uint32_t Status(HostMusicItem item, uint32_t track = 0);
    // Reads the disc's tracks: the audio flags anew and the audio track count; index -1
    // (the play list is the callers' to build); 526 while a track plays.
    int32_t ReadTracks();
    // The audio tracks in ascending order; index 0.
    void BuildPlayList();
    // The audio tracks in an order drawn with the host's rand; index 0.
    void ShufflePlayList();
    // Plays a play-list entry, or the current one for -1 or an entry outside the list: from
    // its track to the next track number, the last entry through the last track. 0 when it
    // plays or nothing was there to play; else the device's error.
    int PlayTrack(int entry);
    // Stops a play or a pause; 525 on success.
    uint32_t Stop();
    int32_t CurrentIndex() const { return m_playIndex; }
    // The main window's MM_MCINOTIFY: wParam the notify flags, lParam the device; a
    // finished entry is followed as the play mode says. 1, or 0 for another device.
    int OnNotify(uintptr_t flags, intptr_t device);
    // Keeps the code and builds the text: "Error <code>: " and the own text, the device's
    // description of the code, or "Unknown Error.".
    void SetError(int32_t code, const char* text);

    uint32_t m_mode = kCdNotReady;
    int32_t m_loop = 0;     // go on to the next entry
    int32_t m_random = 0;   // the list is shuffled and runs on
    uint32_t m_device = 0;  // 0 while closed
    int32_t m_open = 0;
    int32_t m_lastError = 0;
    char m_errorText[kCdErrorTextSize] = {};
    int32_t m_playIndex = -1;
    int32_t m_trackCount = 0;
    uint8_t m_audioFlags[kCdMaxTracks + 1] = {};   // by track number: 1 for an audio track that is played
    uint8_t m_playList[kCdMaxTracks] = {};         // track numbers in play order
    int32_t m_audioTrackCount = 0;                 // the play list's length

private:
    // The item's value; false (the error kept) when the query fails.
    bool Query(HostMusicItem item, uint32_t track, uint32_t* value);
    // The mode asked anew, the open door kept as not ready.
    void RefreshMode();
};

// Null until the music is first started.
extern CdAudio* gCdAudio;

// (Re)starts the music: a new player, its device, tracks and play list in order, from the
// entry (0 when out of range); 0 when the device does not open or the disc has no audio
// track, else 1.
int StartCdAudio(int entry);
// Stops the wait and the music and frees the player; safe to call twice.
void ShutdownCdAudio();

// The wait for a disc: while set, every 500 ms, a player without a disc reads the tracks
// again and, once it finds audio tracks, builds its list (shuffled in the random mode) and
// plays; the wait then ends, as it does when the player goes or it is stopped.
extern int32_t gCdWaitRun;
extern uintptr_t gCdWaitHandle;   // the poll's timer id, 0 when it does not run
constexpr uint32_t kCdWaitPeriodMs = 500;
void StartCdWaitThread();
void StopCdWaitThread();

// The mixer: the volumes found at start are kept and put back at the end. 1.
int InitMixerVolumes();
void RestoreMixerVolumes();
// The music gain and the effects gain, 0..65535.
uint16_t GetCdVolume();
void SetCdVolume(uint16_t volume);
uint16_t GetWaveVolume();
void SetWaveVolume(uint16_t volume);
