// CD music: the player over the host's music device, its play list and play modes, the
// notifications that go on to the next entry, the poll for a disc, and the mixer volumes.
#include "sound/cdaudio.h"

#include "host/hostaudio.h"
#include "host/hostsys.h"
#include "host/hostwindow.h"
#include "platform/debuglog.h"

#include <cstdio>
#include <cstring>

// Plays a disc's longer audio tracks through one shared player, gCdAudio. The order of calls
// matters: OpenDevice, then ReadTracks to flag the usable tracks, then BuildPlayList or
// ShufflePlayList to turn the flags into a list, and then PlayTrack, which refuses while no list
// has been built. From there OnNotify keeps the music going by starting an entry whenever one
// ends. m_mode steers all of this: not ready makes PlayTrack read the disc again, and it is also
// what the wait timer looks for before it restarts the music.
CdAudio* gCdAudio = nullptr;
// Set while a wait for a disc is wanted; the handle below belongs to its timer. StartCdWaitThread
// does nothing while either is set.
int32_t gCdWaitRun = 0;
uintptr_t gCdWaitHandle = 0;

namespace {

constexpr uintptr_t kCdWaitTimerId = 0xCDCD;
// Negative, so SetError does not look it up as a host error code; it is passed with its own text.
constexpr int32_t kNotCdDevice = -1;

// These defaults are what RestoreMixerVolumes sets if InitMixerVolumes has not run.
uint32_t sSavedCdVolume = 65535;
uint32_t sSavedWaveVolume = 65535;

// Kills just the timer; gCdWaitRun is left to the caller.
void EndWait()
{
    if (gCdWaitHandle)
        HostKillTimer(HostGetMainWindow(), gCdWaitHandle);
    gCdWaitHandle = 0;
}

// One pass of the wait, every 500 ms.
void CdWaitPoll(HostWindow*, uint32_t, uintptr_t, uint32_t)
{
    // The timer removes itself when the wait was called off or the player is gone.
    if (!gCdWaitRun || !gCdAudio) {
        EndWait();
        return;
    }
    CdAudio* cd = gCdAudio;
    // The mode is tested first, so the disc is not queried while the player is in another mode.
    if (cd->m_mode == kCdNotReady && cd->ReadTracks() > 0) {
        // A disc: the wait ends and the music starts.
        gCdWaitRun = 0;
        EndWait();
        // ReadTracks leaves the index at -1, so a list has to be built before PlayTrack will do
        // anything.
        if (cd->m_random)
            cd->ShufflePlayList();
        else
            cd->BuildPlayList();
        // An entry of -1 keeps the current index, which both list builders set to 0.
        cd->PlayTrack(-1);
    }
}

}  // namespace

// ---- the player

CdAudio::CdAudio() = default;

// Stops the music before closing the device; a device of 0 means none was opened.
CdAudio::~CdAudio()
{
    if (m_device) {
        HostMusicStop(m_device);
        HostMusicClose(m_device);
    }
}

// Records the failure and logs it. With null text the host is asked to describe the code, and
// "Unknown Error." stands in when it cannot or the code is negative.
void CdAudio::SetError(int32_t code, const char* text)
{
    m_lastError = code;
    char description[160];
    if (!text)
        text = code >= 0 && HostMusicErrorText(uint32_t(code), description, sizeof description) ? description
                                                                                               : "Unknown Error.";
    snprintf(m_errorText, sizeof m_errorText, "Error %ld: %s", long(code), text);
    DebugLog("CD audio: %s\n", m_errorText);
}

// Returns the device, or 0 on failure; once open, further calls return the same device and ignore
// type.
uint32_t CdAudio::OpenDevice(const char* type)
{
    if (m_open)
        return m_device;
    uint32_t device = 0;
    if (uint32_t error = HostMusicOpen(type, &device)) {
        SetError(int32_t(error), nullptr);
        return 0;
    }
    uint32_t kind = 0;
    if (HostMusicDeviceType(device, &kind) != 0 || kind != HOST_MUSIC_DEVICE_CDAUDIO) {
        // m_device is not set yet, so the destructor would not close this one; it has to be closed
        // here.
        HostMusicClose(device);
        SetError(kNotCdDevice, "Selected device is not valid CD-Audio device.");
        return 0;
    }
    // The device plays from track starts and has its sound on: there is no time format
    // or channel to set.
    m_device = device;
    m_open = 1;
    return device;
}

// Returns success apart from the value, so callers can put in their own default when a query
// fails, as ReadTracks does.
bool CdAudio::Query(HostMusicItem item, uint32_t track, uint32_t* value)
{
    if (uint32_t error = HostMusicStatus(m_device, item, track, value)) {
        SetError(int32_t(error), nullptr);
        return false;
    }
    return true;
}

// Unlike Query, returns the error code in place of the value, so the result alone does not tell
// which of the two it is.
uint32_t CdAudio::Status(HostMusicItem item, uint32_t track)
{
    uint32_t value = 0;
    if (uint32_t error = HostMusicStatus(m_device, item, track, &value)) {
        SetError(int32_t(error), nullptr);
        return error;
    }
    return value;
}

void CdAudio::RefreshMode()
{
    uint32_t mode = 0;
    // A failed query leaves the old mode. An open door counts as not ready, so the next PlayTrack
    // reads the tracks again.
    if (Query(HostMusicItem::Mode, 0, &mode))
        m_mode = mode == kCdDoorOpen ? kCdNotReady : mode;
}

// Flags the audio tracks long enough to play and returns their number. It builds no list; that is
// the caller's next step.
int32_t CdAudio::ReadTracks()
{
    // Asked twice, the second answer counts; a failed query counts as a disc.
    uint32_t present = 1;
    for (int i = 0; i < 2; ++i)
        if (!Query(HostMusicItem::MediaPresent, 0, &present))
            present = 1;
    if (!present) {
        m_mode = kCdNotReady;
        return 0;
    }
    // While playing, the list and index must stay as they are, so nothing is read. The result is
    // then the mode's value, not a number of tracks.
    if (m_mode == kCdPlaying)
        return int32_t(kCdPlaying);
    uint32_t count = 0;
    if (!Query(HostMusicItem::TrackCount, 0, &count))
        count = 0;
    // Held to kCdMaxTracks while still unsigned, so a huge count can neither turn negative nor run
    // past the flag array.
    m_trackCount = int32_t(count > uint32_t(kCdMaxTracks) ? kCdMaxTracks : count);
    // Marks the old play list as out of date until one is built again.
    m_playIndex = -1;
    memset(m_audioFlags, 0, sizeof m_audioFlags);
    m_audioTrackCount = 0;
    for (int32_t track = 1; track <= m_trackCount; ++track) {
        uint32_t type = 0, length = 0;
        if (!Query(HostMusicItem::TrackType, uint32_t(track), &type) || type != HOST_MUSIC_TRACK_AUDIO)
            continue;
        if (!Query(HostMusicItem::TrackLength, uint32_t(track), &length))
            continue;
        // The lowest byte holds minutes and the next one seconds: 0x1E03 is 3 * 60 + 30 = 210
        // seconds. Higher bytes are ignored.
        const int32_t seconds = int32_t(length & 0xFF) * 60 + int32_t((length >> 8) & 0xFF);
        if (seconds >= kCdMinTrackSeconds) {
            m_audioFlags[track] = 1;
            ++m_audioTrackCount;
        }
    }
    // A disc with no usable track counts as not ready, so a running wait goes on polling.
    m_mode = m_audioTrackCount > 0 ? kCdStopped : kCdNotReady;
    return m_audioTrackCount;
}

// Lists the flagged tracks in disc order: flags on 2, 3 and 5 give the list 2, 3, 5 and a count of
// 3.
void CdAudio::BuildPlayList()
{
    m_audioTrackCount = 0;
    for (int32_t track = 1; track <= m_trackCount; ++track)
        if (m_audioFlags[track])
            m_playList[m_audioTrackCount++] = uint8_t(track);
    m_playIndex = 0;
}

void CdAudio::ShufflePlayList()
{
    uint8_t left[kCdMaxTracks + 1];
    // Tracks are struck off in a copy, so m_audioFlags can still serve a later list.
    memcpy(left, m_audioFlags, sizeof left);
    int32_t count = 0;
    for (int32_t track = 1; track <= m_trackCount; ++track)
        count += left[track] ? 1 : 0;
    m_audioTrackCount = count;
    int32_t remaining = count;
    // Fills the list from its end. With tracks 2, 3 and 5, a pick of 1 puts 3 last, a pick of 0
    // then puts 2 before it, and 5 comes first: 5, 2, 3. With no tracks the loop does not run, so
    // the remainder is never taken by zero.
    for (int32_t k = count - 1; k >= 0; --k) {
        // The (pick + 1)-th track still flagged, counted from track 1.
        int32_t pick = HostRand() % remaining;
        for (int32_t track = 1; track <= m_trackCount; ++track) {
            if (!left[track])
                continue;
            if (pick-- == 0) {
                m_playList[k] = uint8_t(track);
                left[track] = 0;
                break;
            }
        }
        --remaining;
    }
    m_playIndex = 0;
}

// Plays the given list entry, or the current one when entry is out of range, such as -1. A result
// of 0 covers both music started and nothing to play; other values are the host's error.
int CdAudio::PlayTrack(int entry)
{
    if (m_mode == kCdNotReady && ReadTracks() <= 0)
        return 0;
    // Until a list is built after the tracks were read (index -1), or with an empty list,
    // there is nothing to play.
    if (m_playIndex < 0 || m_audioTrackCount <= 0)
        return 0;
    if (entry >= 0 && entry < m_audioTrackCount)
        m_playIndex = entry;
    if (m_playIndex >= m_audioTrackCount)
        return 0;
    const uint32_t track = m_playList[m_playIndex];
    // An entry before the last ends where the next disc track starts: track 5 plays up to 6. This
    // lets OnNotify choose what follows, which in a shuffled list need not be track 6.
    const uint32_t to = m_playIndex < m_audioTrackCount - 1 ? track + 1 : 0;
    uint32_t ready = 1;
    // Only a clear "not ready" answer stops here; if the query itself fails, playing is still
    // tried.
    if (Query(HostMusicItem::Ready, 0, &ready) && !ready)
        return 0;
    uint32_t error = HostMusicPlay(m_device, track, to, HostGetMainWindow());
    if (error == 0) {
        m_mode = kCdPlaying;
        return 0;
    }
    SetError(int32_t(error), error == HOST_MUSIC_ERR_DATA_TRACK ? "Cannot play DATA tracks." : nullptr);
    return int(error);
}

// Does nothing unless playing or paused. On an error the mode stays as it was.
uint32_t CdAudio::Stop()
{
    if (m_mode != kCdPlaying && m_mode != kCdPaused)
        return 0;
    uint32_t error = HostMusicStop(m_device);
    if (error == 0)
        m_mode = kCdStopped;
    else
        SetError(int32_t(error), nullptr);
    return error;
}

// Returns 1 for a notification about this player's device, even if the mode calls for no action,
// and 0 for others.
int CdAudio::OnNotify(uintptr_t flags, intptr_t device)
{
    if (device != intptr_t(m_device) || !m_device)
        return 0;
    // After a stop on purpose the mode is only refreshed, so the end of that track does not start
    // another.
    if (m_mode == kCdStopped) {
        if (flags == HOST_MUSIC_NOTIFY_ABORTED || flags == HOST_MUSIC_NOTIFY_SUCCESSFUL)
            RefreshMode();
    } else if (m_mode == kCdPlaying) {
        if (flags == HOST_MUSIC_NOTIFY_ABORTED) {
            RefreshMode();
        } else if (flags == HOST_MUSIC_NOTIFY_FAILURE) {
            Stop();
            RefreshMode();
        } else if (flags == HOST_MUSIC_NOTIFY_SUCCESSFUL) {
            // Moves on with wrap-around: of three entries, index 2 goes back to 0. A shuffled list
            // is repeated in the same order. With neither mode set the index stays, and the same
            // entry is played again.
            if (m_loop || m_random) {
                if (m_playIndex == m_audioTrackCount - 1 && m_audioTrackCount >= 1)
                    m_playIndex = 0;
                else if (m_audioTrackCount > 0 && m_playIndex < m_audioTrackCount - 1)
                    ++m_playIndex;
            }
            PlayTrack(-1);
        }
    }
    return 1;
}

// ---- starting and ending

int StartCdAudio(int entry)
{
    // The old player goes first, as its destructor closes the device before the new one opens it.
    delete gCdAudio;
    gCdAudio = new CdAudio;
    CdAudio* cd = gCdAudio;
    if (!cd)
        return 0;
    // A failed open does not end the function; it shows in the result, which is 1 only with a
    // device and at least one usable track.
    const uint32_t device = cd->OpenDevice("cdaudio");
    cd->ReadTracks();
    cd->BuildPlayList();
    if (entry >= 0 && entry < cd->m_audioTrackCount)
        cd->m_playIndex = entry;
    else if (cd->m_audioTrackCount > 0)
        cd->m_playIndex = 0;
    cd->PlayTrack(-1);
    return device != 0 && cd->m_audioTrackCount > 0 ? 1 : 0;
}

void ShutdownCdAudio()
{
    // The wait ends first, so no later poll tries to start music while the player is being taken
    // down.
    StopCdWaitThread();
    if (!gCdAudio)
        return;
    gCdAudio->Stop();
    delete gCdAudio;
    gCdAudio = nullptr;
}

// Starts a timer, not a thread, despite the name; CdWaitPoll does the work on each tick.
void StartCdWaitThread()
{
    if (gCdWaitRun || gCdWaitHandle)
        return;
    gCdWaitRun = 1;
    gCdWaitHandle = HostSetTimer(HostGetMainWindow(), kCdWaitTimerId, kCdWaitPeriodMs, CdWaitPoll);
}

void StopCdWaitThread()
{
    if (!gCdWaitRun && !gCdWaitHandle)
        return;
    gCdWaitRun = 0;
    EndWait();
}

// ---- the mixer

int InitMixerVolumes()
{
    // Has to run before the game changes the volumes, or RestoreMixerVolumes would bring back the
    // game's own settings.
    sSavedCdVolume = HostGetMusicGain();
    sSavedWaveVolume = HostGetEffectsGain();
    return 1;
}

void RestoreMixerVolumes()
{
    HostSetMusicGain(sSavedCdVolume);
    HostSetEffectsGain(sSavedWaveVolume);
}

// Gains are narrowed to 16 bits here, so values up to 65535 come through unchanged.
uint16_t GetCdVolume() { return uint16_t(HostGetMusicGain()); }
void SetCdVolume(uint16_t volume) { HostSetMusicGain(volume); }
uint16_t GetWaveVolume() { return uint16_t(HostGetEffectsGain()); }
void SetWaveVolume(uint16_t volume) { HostSetEffectsGain(volume); }
