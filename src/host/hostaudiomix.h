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

struct HostSoundBuffer {
    HostAudio* audio = nullptr;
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

// The frequency in use and the gains and step that follow from a buffer's parameters.
uint32_t HostEffectiveFrequency(const HostSoundBuffer* buffer);
void HostUpdateVoiceGains(HostSoundBuffer* buffer, uint32_t effectsGain, uint32_t musicGain);

// Mixes frames into out for every playing voice; a voice that plays to its end is stopped
// at 0 and reported through ended (called with the frame within this mix).
using HostVoiceEndedFn = void (*)(HostSoundBuffer* buffer, uint32_t frame);
void HostMixVoices(HostAudio* audio, int16_t* out, uint32_t frames, HostVoiceEndedFn ended);
