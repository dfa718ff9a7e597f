// The audio device and our own mixer. Sound buffers hold 8-bit unsigned or 16-bit signed
// PCM, mono or stereo; each has a play cursor, plays once or looping, and has its own
// volume, pan and frequency. A duplicate shares its original's sample memory, so what is
// written into one is heard from all. Locks hand out one or two regions (a ring wraps).
// The mixer makes 44100 Hz 16-bit stereo: in SDL's audio callback under the sdl backend,
// and on a null device that mixes on the host clock in headless runs (every audio call
// first mixes up to now). The null device logs voice starts, stops and changes with their
// times and writes the mix as a WAV file when TESSAROK_AUDIO_CAPTURE names one.
// TESSAROK_NO_AUDIO=1 refuses every device, so the game runs silent.
//
// The game thread and the SDL callback share buffers and parameters only under the
// host's own lock; a lock's regions are a copy that the unlock writes back under it.
#pragma once
#include "host/hostresult.h"

#include <cstdint>
#include <string>
#include <vector>

struct HostWindow;

// Result codes of the audio service, with the platform's values.
constexpr HostResult AudioError(uint32_t code) { return HR(0x88780000u + code); }
constexpr HostResult DSERR_ALLOCATED = AudioError(10);
constexpr HostResult DSERR_INVALIDCALL = AudioError(50);
constexpr HostResult DSERR_BADFORMAT = AudioError(100);
constexpr HostResult DSERR_NODRIVER = AudioError(120);
constexpr HostResult DSERR_BUFFERLOST = AudioError(150);
constexpr HostResult DSERR_INVALIDPARAM = HOST_E_INVALIDARG;
constexpr HostResult DSERR_OUTOFMEMORY = HOST_E_OUTOFMEMORY;

// A wave format record: the 18 bytes of a wave file's "fmt " chunk, field by field.
struct HostWaveFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};
constexpr uint16_t HOST_WAVE_FORMAT_PCM = 1;
constexpr uint32_t kHostWaveFormatBytes = 18;

// Buffer description flags, with the platform's values.
constexpr uint32_t HOST_SOUND_STATIC = 0x02;
constexpr uint32_t HOST_SOUND_CTRL_FREQUENCY = 0x20;
constexpr uint32_t HOST_SOUND_CTRL_PAN = 0x40;
constexpr uint32_t HOST_SOUND_CTRL_VOLUME = 0x80;
// Ours: the music gain applies to the buffer instead of the effects gain.
constexpr uint32_t HOST_SOUND_MUSIC = 0x10000000;

struct HostSoundBufferDesc {
    uint32_t flags = 0;
    uint32_t bufferBytes = 0;
    const HostWaveFormat* format = nullptr;
    const char* name = nullptr;   // shown in the log; duplicates keep it
};

// Status bits and play flags.
constexpr uint32_t HOST_SOUND_PLAYING = 0x1;
constexpr uint32_t HOST_SOUND_BUFFERLOST = 0x2;
constexpr uint32_t HOST_SOUND_LOOPING = 0x4;
constexpr uint32_t HOST_SOUND_PLAY_LOOPING = 0x1;

// Volume in hundredths of a decibel (gain 10^(v/2000); -10000 is silence); pan -10000
// (right silent) to 10000 (left silent); frequency in Hz, 0 for the recorded rate.
constexpr int32_t HOST_VOLUME_MIN = -10000;
constexpr int32_t HOST_VOLUME_MAX = 0;
constexpr int32_t HOST_PAN_LEFT = -10000;
constexpr int32_t HOST_PAN_RIGHT = 10000;
constexpr uint32_t HOST_FREQUENCY_ORIGINAL = 0;
constexpr uint32_t HOST_FREQUENCY_MIN = 100;
constexpr uint32_t HOST_FREQUENCY_MAX = 100000;

constexpr uint32_t kHostMixRate = 44100;   // frames per second of the mix, 2 x 16 bits each

constexpr uint32_t HOST_AUDIO_NORMAL = 1;   // the one cooperative level

// Default: the backend's device (SDL's under sdl, the null device headless).
enum class HostAudioDriver { Default, Null, Sdl };

struct HostAudio;
struct HostSoundBuffer;

// One device at a time: a second open gives DSERR_ALLOCATED. DSERR_NODRIVER when no
// device opens (or TESSAROK_NO_AUDIO=1).
HostResult HostCreateAudio(HostAudioDriver driver, HostAudio** audio);
HostResult HostSetAudioCooperativeLevel(HostAudio* audio, HostWindow* window, uint32_t level);
// Closes the device and releases the buffers still made from it.
void HostReleaseAudio(HostAudio* audio);

// Formats other than PCM of 8 or 16 bits, 1 or 2 channels, a block of channels x bits / 8
// and 100..100000 samples per second are refused (DSERR_BADFORMAT), as are sizes below one
// block or above 256 MB (DSERR_INVALIDPARAM). A new buffer is silent, stopped at 0, at
// volume 0, pan 0 and the recorded frequency.
HostResult HostCreateSoundBuffer(HostAudio* audio, const HostSoundBufferDesc* desc, HostSoundBuffer** buffer);
// A new voice of the same samples: its own cursor (0), status (stopped), volume, pan and
// frequency (the original's at the time).
HostResult HostDuplicateSoundBuffer(HostAudio* audio, HostSoundBuffer* original, HostSoundBuffer** duplicate);
void HostReleaseSoundBuffer(HostSoundBuffer* buffer);

// bytes from offset, wrapping: the first region up to the end, the second from the start
// (null, 0 when the region does not wrap). One lock at a time per buffer.
HostResult HostLockSoundBuffer(HostSoundBuffer* buffer, uint32_t offset, uint32_t bytes, void** first,
                               uint32_t* firstBytes, void** second, uint32_t* secondBytes);
// Writes back the bytes given of each region.
HostResult HostUnlockSoundBuffer(HostSoundBuffer* buffer, void* first, uint32_t firstBytes, void* second,
                                 uint32_t secondBytes);
// From the cursor; once or looping. A voice that plays to its end stops with its cursor at
// 0; a stopped voice keeps its cursor.
HostResult HostPlaySoundBuffer(HostSoundBuffer* buffer, uint32_t flags);
HostResult HostStopSoundBuffer(HostSoundBuffer* buffer);
HostResult HostGetSoundBufferStatus(HostSoundBuffer* buffer, uint32_t* status);
HostResult HostSetSoundBufferVolume(HostSoundBuffer* buffer, int32_t volume);
HostResult HostGetSoundBufferVolume(HostSoundBuffer* buffer, int32_t* volume);
HostResult HostSetSoundBufferPan(HostSoundBuffer* buffer, int32_t pan);
HostResult HostGetSoundBufferPan(HostSoundBuffer* buffer, int32_t* pan);
HostResult HostSetSoundBufferFrequency(HostSoundBuffer* buffer, uint32_t frequency);
// The frequency in use: the recorded one while set to 0.
HostResult HostGetSoundBufferFrequency(HostSoundBuffer* buffer, uint32_t* frequency);
HostResult HostGetSoundBufferFormat(HostSoundBuffer* buffer, HostWaveFormat* format);
// Byte offsets: the next byte the mixer takes, and the first one safe to write (the same:
// the mixer never reads ahead of its cursor).
HostResult HostGetSoundBufferPosition(HostSoundBuffer* buffer, uint32_t* play, uint32_t* write);
HostResult HostSetSoundBufferPosition(HostSoundBuffer* buffer, uint32_t play);
// A lost buffer refuses locks and plays with DSERR_BUFFERLOST until it is restored.
HostResult HostRestoreSoundBuffer(HostSoundBuffer* buffer);
// Our buffers live in memory and are never lost by themselves; tests lose one this way.
void HostLoseSoundBuffer(HostSoundBuffer* buffer);

// The mixer's master gains, 0..65535 (65535 full): effects (every buffer but music) and music.
void HostSetEffectsGain(uint32_t gain);
uint32_t HostGetEffectsGain();
void HostSetMusicGain(uint32_t gain);
uint32_t HostGetMusicGain();

// The null device mixes up to the host clock now (every other audio call does this first).
void HostAudioUpdate();
// Mixes frames of every playing voice of the device into out (2 x 16 bits a frame),
// moving their cursors: what a device does each period; the benchmarks call it directly.
void HostMixAudio(HostAudio* audio, int16_t* out, uint32_t frames);

// What the device was asked to play, for tests. Kept up to 100000 events (then dropped).
enum class HostAudioEventKind { Play, Stop, End, Volume, Pan, Frequency, Position };
struct HostAudioEvent {
    uint32_t ms;            // host time
    uint64_t frame;         // mix frames since the device opened
    HostAudioEventKind kind;
    uint32_t voice;         // serial of the buffer, from 1
    std::string name;
    uint32_t looping;
    int32_t volume;
    int32_t pan;
    uint32_t frequency;     // in use (never 0)
    uint32_t position;      // play cursor in bytes
};
std::vector<HostAudioEvent> HostAudioEvents();
void HostClearAudioEvents();
// The WAV file the next device writes its mix to (null: TESSAROK_AUDIO_CAPTURE again). The
// file is complete once the device is released. The sdl device writes none.
void HostSetAudioCapture(const char* path);

// The surround sounds' positioner: the encoder turns 16-bit mono samples into 4 bytes each;
// positioning writes 16-bit stereo (2 values per input sample) for a place given by x
// (0 fully right, 0.5 centre, 1 fully left) and z (0 in front, 0.5 beside, 1 fully behind,
// heard softer); values outside 0..1 count as their nearest end.
struct HostSurroundEncoder;
struct HostSurroundPositioner;
HostSurroundEncoder* HostCreateSurroundEncoder();
HostSurroundPositioner* HostCreateSurroundPositioner();
void HostSurroundEncode(HostSurroundEncoder* encoder, uint32_t count, const int16_t* mono, uint8_t* encoded);
// count: 16-bit values written, 2 per input sample.
void HostSurroundPosition(HostSurroundPositioner* positioner, uint32_t count, float x, float z, const uint8_t* encoded,
                          void* destination);
void HostReleaseSurroundEncoder(HostSurroundEncoder* encoder);
void HostReleaseSurroundPositioner(HostSurroundPositioner* positioner);
