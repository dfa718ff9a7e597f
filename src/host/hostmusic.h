// The music disc: a CD-audio device whose disc is the folder "music" beside the program.
// Track n (1-99) is the file "music\track%02d.flac"; a number below the highest with no
// file, or with a file that does not decode, is a data track; no folder, or no audio track,
// is no disc. A play runs from the start of one track to the start of another, or through
// the last track, on a streamed voice of the mixer under the music gain, and its end posts
// MM_MCINOTIFY to the window named (wParam the notify flags, lParam the device). Under sdl
// the tracks are decoded ahead on a worker; headless they are decoded as the null device
// mixes, on the virtual clock, so a captured mix is the same on every run.
//
// Results are 0 or one of the error codes below; status values and codes have the
// platform's numbers.
#pragma once
#include <cstddef>
#include <cstdint>

struct HostWindow;

constexpr uint32_t HOST_MUSIC_DEVICE_CDAUDIO = 516;   // the device type of a CD player

// Modes.
constexpr uint32_t HOST_MUSIC_MODE_NOT_READY = 524;
constexpr uint32_t HOST_MUSIC_MODE_STOPPED = 525;
constexpr uint32_t HOST_MUSIC_MODE_PLAYING = 526;
constexpr uint32_t HOST_MUSIC_MODE_PAUSED = 529;
constexpr uint32_t HOST_MUSIC_MODE_OPEN = 530;

// Track types.
constexpr uint32_t HOST_MUSIC_TRACK_AUDIO = 1088;
constexpr uint32_t HOST_MUSIC_TRACK_OTHER = 1089;

// Notify flags.
constexpr uint32_t HOST_MUSIC_NOTIFY_SUCCESSFUL = 1;
constexpr uint32_t HOST_MUSIC_NOTIFY_SUPERSEDED = 2;
constexpr uint32_t HOST_MUSIC_NOTIFY_ABORTED = 4;
constexpr uint32_t HOST_MUSIC_NOTIFY_FAILURE = 8;

// Error codes.
constexpr uint32_t HOST_MUSIC_ERR_BAD_DEVICE = 257;      // no such device is open
constexpr uint32_t HOST_MUSIC_ERR_DATA_TRACK = 262;      // a play from a data track
constexpr uint32_t HOST_MUSIC_ERR_BAD_TYPE = 263;        // a device type other than "cdaudio"
constexpr uint32_t HOST_MUSIC_ERR_NO_SOUND = 266;        // no sound device to play through
constexpr uint32_t HOST_MUSIC_ERR_IN_USE = 268;          // the device is open already
constexpr uint32_t HOST_MUSIC_ERR_NOT_READY = 276;       // no disc
constexpr uint32_t HOST_MUSIC_ERR_OUT_OF_RANGE = 282;    // a track the disc does not have

enum class HostMusicItem {
    MediaPresent,   // 1 when the disc is there (the folder is looked at again)
    TrackCount,     // the highest track number
    Mode,
    Ready,          // 1 when the disc is there (looked at again)
    TrackType,      // of a track: HOST_MUSIC_TRACK_AUDIO or HOST_MUSIC_TRACK_OTHER
    TrackLength,    // of a track: minutes in the low byte, seconds in the next, frames (75ths) in the third
};

// Opens the device of a type ("cdaudio"); the sound device must be open.
uint32_t HostMusicOpen(const char* deviceType, uint32_t* device);
// Stops a play (without notifying) and closes the device.
uint32_t HostMusicClose(uint32_t device);
uint32_t HostMusicDeviceType(uint32_t device, uint32_t* type);
uint32_t HostMusicStatus(uint32_t device, HostMusicItem item, uint32_t track, uint32_t* value);
// Plays from the start of track from to the start of track to, or with to 0 through the last
// track; the audio tracks between play one after another. A play that runs supersedes the
// one before (its notification: superseded). notify: the window told of the end (null: the
// message is posted without one, and dispatching it hands it to the main window).
uint32_t HostMusicPlay(uint32_t device, uint32_t from, uint32_t to, HostWindow* notify);
// Stops a play; its notification, when one was asked for: aborted.
uint32_t HostMusicStop(uint32_t device);
// The description of an error code; false for a code it does not know.
bool HostMusicErrorText(uint32_t error, char* text, size_t size);

// Tests: the folder the disc is read from ("music" unless set).
void HostSetMusicFolder(const char* gamePath);
