// The audio service's records and the mixer's entry. Internal to src/host/.
#pragma once
#include "host/hostaudio.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Sample memory shared by a buffer and its duplicates; kept in 16-bit words so that 16-bit
// samples are read as what they are, and handed out as bytes.
struct HostSampleMemory {
    int16_t* words = nullptr;
    uint32_t bytes = 0;
    uint32_t frames = 0;      // whole blocks
    HostWaveFormat format;
    int refs = 0;
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(words); }
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(words); }
};

// Where a streamed voice's frames come from: 16-bit stereo at the mix rate, asked for as
// the mixer needs them (under the audio lock, on the mixer's thread).
class HostStreamSource {
public:
    virtual ~HostStreamSource() = default;
    // Up to frames frames (two values each) into out; ended set when the sound is over.
    // Fewer frames without ended: the source has fallen behind, and the rest is silence.
    virtual uint32_t Pull(int16_t* out, uint32_t frames, bool* ended) = 0;
};

struct HostSoundBuffer {
    HostAudio* audio = nullptr;
    HostStreamSource* source = nullptr;   // a streamed voice's (owned by its maker); null: memory
    HostSampleMemory* memory = nullptr;
    uint32_t serial = 0;
    std::string name;
    uint32_t flags = 0;
    bool playing = false;
    bool looping = false;
    bool lost = false;
    uint64_t position = 0;    // frames, 32.32 fixed point
    int32_t volume = 0;
    int32_t pan = 0;
    uint32_t frequency = 0;   // 0: the recorded rate
    // Gains and step, derived from the parameters whenever one changes.
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    uint64_t step = uint64_t(1) << 32;
    // The lock's copy: the region from lockOffset, lockBytes long, wrapping.
    bool locked = false;
    uint32_t lockOffset = 0;
    uint32_t lockBytes = 0;
    std::vector<int16_t> staging;
};

struct HostAudio {
    HostAudioDriver driver = HostAudioDriver::Null;
    uint32_t sdlDevice = 0;
    std::vector<HostSoundBuffer*> buffers;
    uint64_t mixedFrames = 0;
    // Null device: the host time at which mixing began and the last time seen.
    uint32_t startMs = 0;
    uint32_t lastMs = 0;
    FILE* capture = nullptr;
    uint64_t captureBytes = 0;
};

// A streamed voice of the open device (null when none is open), stopped; flags as a buffer's
// (HOST_SOUND_MUSIC puts it under the music gain). Released with HostReleaseSoundBuffer
// before its source goes.
HostSoundBuffer* HostCreateStreamVoice(HostStreamSource* source, uint32_t flags, const char* name);
// Whether the open device mixes on a thread of its own (sdl), so that sources decode ahead.
bool HostAudioMixesOnItsOwnThread();
// Whether a device is open.
bool HostAudioDeviceOpen();

// The frequency in use and the gains and step that follow from a buffer's parameters.
uint32_t HostEffectiveFrequency(const HostSoundBuffer* buffer);
void HostUpdateVoiceGains(HostSoundBuffer* buffer, uint32_t effectsGain, uint32_t musicGain);

// Mixes frames into out for every playing voice; a voice that plays to its end is stopped
// at 0 and reported through ended (called with the frame within this mix).
using HostVoiceEndedFn = void (*)(HostSoundBuffer* buffer, uint32_t frame);
void HostMixVoices(HostAudio* audio, int16_t* out, uint32_t frames, HostVoiceEndedFn ended);
