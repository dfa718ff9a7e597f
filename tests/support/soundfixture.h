// A sound manager on the null audio device over a sound table and waves the content kit
// writes into a temporary folder, and what the device was asked to play, read from its log.
#pragma once
#include "content/audioinfowriter.h"
#include "content/wavewriter.h"
#include "host/hostaudio.h"
#include "support/process.h"

#include <cstdint>
#include <string>
#include <vector>

struct SoundWaveFile {
    std::string path;            // in the game archive, "sound\groupNN\name.wav"
    std::vector<uint8_t> bytes;
    bool packed = false;         // run-length packed, as streams cannot be
};

// One voice start of the log, with the sound id its wave belongs to (-1 for none).
struct PlayedVoice {
    int id;
    uint32_t ms;
    int32_t volume;
    int32_t pan;
    uint32_t frequency;
    uint32_t looping;
};

// The mix a device captured: interleaved left and right 16-bit samples at 44100 Hz;
// false when the file is not such a wave.
bool ReadCapturedMix(const std::string& path, std::vector<int16_t>* samples);
// The largest magnitude of one channel (0 left, 1 right) over frames first..last-1.
int PeakOf(const std::vector<int16_t>& mix, int channel, size_t first, size_t last);

class SoundFixture {
public:
    SoundFixture() = default;
    ~SoundFixture() { Stop(); }

    // Writes "fonts\audioinfo.txt" and a game archive of the waves, works in that folder
    // and makes gSoundMan on the device. capture names a WAV file for the mix ("" none).
    void Start(const std::string& table, const std::vector<SoundWaveFile>& waves,
               HostAudioDriver device = HostAudioDriver::Null, const std::string& capture = "");
    // The manager of a table whose ids 0..count-1 are group 0 with a wave each, "sNNN",
    // of seconds of 8-bit mono at 8000 Hz; id 73 (when there) has a range of 10000.
    void StartNumbered(int count, float seconds = 0.1f);
    // Deletes the manager, drops the archives and goes back to the folder it came from.
    void Stop();

    // Starts the log afresh.
    void ClearLog() { HostClearAudioEvents(); }
    std::vector<PlayedVoice> Played() const;
    std::vector<int> PlayedIds() const;
    std::vector<HostAudioEvent> Events(HostAudioEventKind kind) const;
    // The ids waiting in the manager's voice queue, head first.
    std::vector<int> QueuedIds() const;
    // Fills the voice queue to its 31 ids (it then refuses more); ClearQueue empties it.
    void FillQueue();
    void ClearQueue();
    // Advances the clock by a tick's worth and runs the queue's step until it is empty;
    // the ids played meanwhile.
    std::vector<int> DrainQueue();

    const std::string& Folder() const { return m_dir.Path(); }

    // The first id whose wave path is path, -1 for none.
    static int IdOfWave(const std::string& path);
    // An 8-bit mono wave of a tone.
    static std::vector<uint8_t> ToneWave(float seconds, uint32_t rate = 22050, int bits = 8, int channels = 1,
                                         float amplitude = 0.5f);

private:
    TempDir m_dir;
    char m_oldDir[4096] = {};
    bool m_started = false;
};
