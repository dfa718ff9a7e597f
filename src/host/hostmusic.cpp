// The music disc: the folder of track files read as a disc (each file probed once while it
// stays the same), plays as streamed voices under the music gain, and their notifications
// posted from the message pump on the game's thread.
#include "host/hostmusic.h"

#include "host/hostaudio.h"
#include "host/hostfile.h"
#include "host/hostmedia.h"
#include "host/hostwindow.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr uint32_t kDeviceId = 1;
constexpr uint32_t kMaxTrack = 99;
constexpr uint32_t kProbeFrames = 4096;

struct Track {
    bool present = false;   // a file of that number exists
    bool audio = false;
    uint32_t msf = 0;       // its length, packed
    // The file as it was probed.
    dev_t device = 0;
    ino_t node = 0;
    off_t size = -1;
    int64_t changed = 0;
};

struct Disc {
    bool open = false;
    uint32_t trackCount = 0;
    bool present = false;
    Track tracks[kMaxTrack + 1];
    // The play: its voice and source, and the window its end is told to.
    HostSoundBuffer* voice = nullptr;
    HostDecodedStream* stream = nullptr;
    HostWindow* notify = nullptr;
    bool notifyPending = false;
};

Disc sDisc;
std::string sFolder = "music";

std::string TrackPath(uint32_t n)
{
    char name[32];
    snprintf(name, sizeof name, "\\track%02u.flac", n);
    return sFolder + name;
}

// Minutes, seconds and 75ths of a second, packed as the status query gives them.
uint32_t PackLength(int64_t frames)
{
    int64_t seventyFifths = frames * 75 / int64_t(kHostMixRate);
    int64_t minutes = seventyFifths / (75 * 60);
    uint32_t seconds = uint32_t(seventyFifths / 75 % 60);
    uint32_t rest = uint32_t(seventyFifths % 75);
    if (minutes > 255)
        return 255u | (59u << 8) | (74u << 16);
    return uint32_t(minutes) | (seconds << 8) | (rest << 16);
}

// Whether a track file decodes, and its length: what it states, else what it holds.
void Probe(Track& t, const std::string& gamePath)
{
    t.audio = false;
    t.msf = 0;
    HostSoundDecoder decoder;
    if (!decoder.Open(gamePath.c_str(), kHostTrackMedia))
        return;
    std::vector<int16_t> block(size_t(kProbeFrames) * 2);
    uint32_t first = decoder.Read(block.data(), kProbeFrames);
    if (first == 0)
        return;
    int64_t frames = decoder.StatedFrames();
    if (frames < 0) {
        frames = first;
        while (uint32_t n = decoder.Read(block.data(), kProbeFrames))
            frames += n;
    }
    t.audio = true;
    t.msf = PackLength(frames);
}

// Reads the folder as the disc in it now.
void ReadDisc()
{
    sDisc.trackCount = 0;
    sDisc.present = false;
    struct stat folder;
    const bool there = stat(HostResolvePath(sFolder.c_str()).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode);
    for (uint32_t n = 1; n <= kMaxTrack; ++n) {
        Track& t = sDisc.tracks[n];
        struct stat file;
        const std::string path = TrackPath(n);
        t.present = there && stat(HostResolvePath(path.c_str()).c_str(), &file) == 0 && S_ISREG(file.st_mode);
        if (!t.present) {
            t = Track{};
            continue;
        }
        const int64_t changed = int64_t(file.st_mtim.tv_sec) * 1000000000 + file.st_mtim.tv_nsec;
        if (t.device != file.st_dev || t.node != file.st_ino || t.size != file.st_size || t.changed != changed) {
            t.device = file.st_dev;
            t.node = file.st_ino;
            t.size = file.st_size;
            t.changed = changed;
            Probe(t, path);
        }
        sDisc.trackCount = n;
        sDisc.present = sDisc.present || t.audio;
    }
    if (!sDisc.present)
        sDisc.trackCount = 0;
}

bool Playing() { return sDisc.voice != nullptr; }

// Ends the play: its voice, then its source; the notification as given (0 none).
void EndPlay(uint32_t flags)
{
    if (sDisc.voice) {
        HostReleaseSoundBuffer(sDisc.voice);
        sDisc.voice = nullptr;
    }
    delete sDisc.stream;
    sDisc.stream = nullptr;
    if (sDisc.notifyPending && flags)
        HostPostMessage(sDisc.notify, MM_MCINOTIFY, WPARAM(flags), LPARAM(kDeviceId));
    sDisc.notifyPending = false;
    sDisc.notify = nullptr;
}

}  // namespace

uint32_t HostMusicOpen(const char* deviceType, uint32_t* device)
{
    if (!device)
        return HOST_MUSIC_ERR_BAD_DEVICE;
    *device = 0;
    if (!deviceType || strcasecmp(deviceType, "cdaudio") != 0)
        return HOST_MUSIC_ERR_BAD_TYPE;
    if (sDisc.open)
        return HOST_MUSIC_ERR_IN_USE;
    // A play needs a device to be heard on; without one there is no music.
    HostAudioUpdate();
    if (!HostAudioDeviceOpen())
        return HOST_MUSIC_ERR_NO_SOUND;
    sDisc.open = true;
    *device = kDeviceId;
    return 0;
}

uint32_t HostMusicClose(uint32_t device)
{
    if (!sDisc.open || device != kDeviceId)
        return HOST_MUSIC_ERR_BAD_DEVICE;
    EndPlay(0);
    sDisc.open = false;
    return 0;
}

uint32_t HostMusicDeviceType(uint32_t device, uint32_t* type)
{
    if (!sDisc.open || device != kDeviceId || !type)
        return HOST_MUSIC_ERR_BAD_DEVICE;
    *type = HOST_MUSIC_DEVICE_CDAUDIO;
    return 0;
}

uint32_t HostMusicStatus(uint32_t device, HostMusicItem item, uint32_t track, uint32_t* value)
{
    if (!sDisc.open || device != kDeviceId || !value)
        return HOST_MUSIC_ERR_BAD_DEVICE;
    HostServiceMusic();
    switch (item) {
    case HostMusicItem::MediaPresent:
    case HostMusicItem::Ready:
        ReadDisc();
        *value = sDisc.present ? 1 : 0;
        return 0;
    case HostMusicItem::TrackCount:
        if (!sDisc.present)
            return HOST_MUSIC_ERR_NOT_READY;
        *value = sDisc.trackCount;
        return 0;
    case HostMusicItem::Mode:
        *value = !sDisc.present ? HOST_MUSIC_MODE_NOT_READY : Playing() ? HOST_MUSIC_MODE_PLAYING : HOST_MUSIC_MODE_STOPPED;
        return 0;
    case HostMusicItem::TrackType:
    case HostMusicItem::TrackLength:
        if (!sDisc.present)
            return HOST_MUSIC_ERR_NOT_READY;
        if (track < 1 || track > sDisc.trackCount)
            return HOST_MUSIC_ERR_OUT_OF_RANGE;
        if (item == HostMusicItem::TrackType)
            *value = sDisc.tracks[track].audio ? HOST_MUSIC_TRACK_AUDIO : HOST_MUSIC_TRACK_OTHER;
        else
            *value = sDisc.tracks[track].msf;
        return 0;
    }
    return HOST_MUSIC_ERR_BAD_DEVICE;
}

uint32_t HostMusicPlay(uint32_t device, uint32_t from, uint32_t to, HostWindow* notify)
{
    if (!sDisc.open || device != kDeviceId)
        return HOST_MUSIC_ERR_BAD_DEVICE;
    if (!sDisc.present)
        return HOST_MUSIC_ERR_NOT_READY;
    const uint32_t end = to ? to : sDisc.trackCount + 1;
    if (from < 1 || from > sDisc.trackCount || end <= from || end > sDisc.trackCount + 1)
        return HOST_MUSIC_ERR_OUT_OF_RANGE;
    if (!sDisc.tracks[from].audio)
        return HOST_MUSIC_ERR_DATA_TRACK;
    std::vector<std::string> paths;
    for (uint32_t n = from; n < end; ++n)
        if (sDisc.tracks[n].audio)
            paths.push_back(TrackPath(n));
    EndPlay(HOST_MUSIC_NOTIFY_SUPERSEDED);
    auto* stream = new HostDecodedStream(std::move(paths), kHostTrackMedia, HostAudioMixesOnItsOwnThread());
    HostSoundBuffer* voice = HostCreateStreamVoice(stream, HOST_SOUND_MUSIC, "music");
    if (!voice) {
        delete stream;
        return HOST_MUSIC_ERR_NO_SOUND;
    }
    HostPlaySoundBuffer(voice, 0);
    sDisc.voice = voice;
    sDisc.stream = stream;
    sDisc.notify = notify;
    sDisc.notifyPending = true;
    return 0;
}

uint32_t HostMusicStop(uint32_t device)
{
    if (!sDisc.open || device != kDeviceId)
        return HOST_MUSIC_ERR_BAD_DEVICE;
    EndPlay(HOST_MUSIC_NOTIFY_ABORTED);
    return 0;
}

bool HostMusicErrorText(uint32_t error, char* text, size_t size)
{
    const char* what = nullptr;
    switch (error) {
    case HOST_MUSIC_ERR_BAD_DEVICE: what = "The music device is not open."; break;
    case HOST_MUSIC_ERR_DATA_TRACK: what = "The track holds no music."; break;
    case HOST_MUSIC_ERR_BAD_TYPE: what = "There is no device of that type."; break;
    case HOST_MUSIC_ERR_NO_SOUND: what = "There is no sound device to play the music through."; break;
    case HOST_MUSIC_ERR_IN_USE: what = "The music device is open already."; break;
    case HOST_MUSIC_ERR_NOT_READY: what = "There is no music folder with tracks."; break;
    case HOST_MUSIC_ERR_OUT_OF_RANGE: what = "The disc has no such track."; break;
    default: return false;
    }
    if (text && size)
        snprintf(text, size, "%s", what);
    return true;
}

void HostSetMusicFolder(const char* gamePath)
{
    sFolder = gamePath ? gamePath : "music";
    for (Track& t : sDisc.tracks)
        t = Track{};
}

void HostServiceMusic()
{
    if (!sDisc.voice)
        return;
    // The null device mixes up to now first, so that the end is seen at its time.
    HostAudioUpdate();
    uint32_t status = 0;
    if (HostGetSoundBufferStatus(sDisc.voice, &status) == HOST_S_OK && (status & HOST_SOUND_PLAYING))
        return;
    EndPlay(HOST_MUSIC_NOTIFY_SUCCESSFUL);
}
