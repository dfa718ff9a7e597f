// The audio service: the device (SDL's audio callback, or the null device on the host
// clock), sound buffers and their duplicates, locks, voice parameters, the event log and
// the WAV capture. Everything shared with the callback is touched under sLock.
#include "host/hostaudio.h"

#include "host/host.h"
#include "host/hostaudiomix.h"
#include "host/hosttime.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

std::mutex sLock;
// The one open device, or null; CatchUp and the SDL callback both mix through this pointer.
HostAudio* sDevice = nullptr;
uint32_t sEffectsGain = 65535;
uint32_t sMusicGain = 65535;
// Serials identify voices in the event log. They run on across devices, so a voice made after a
// device was reopened does not reuse an earlier number.
uint32_t sNextSerial = 1;
std::vector<HostAudioEvent> sEvents;
std::string sCaptureOverride;
// Kept apart from the string so that an empty override (no capture at all) differs from no
// override (the environment decides).
bool sCaptureOverridden = false;

constexpr size_t kMaxEvents = 100000;
constexpr uint32_t kMaxBufferBytes = 256u << 20;
constexpr uint32_t kNullChunk = 1024;                   // frames mixed per step
constexpr uint32_t kMaxCatchUpMs = 60000;               // the most one update mixes
constexpr uint64_t kMaxCaptureBytes = uint64_t(1) << 30;

// The host time at which a frame of the null device sounds: with startMs 5000, frame 22050 at
// 44100 Hz gives 5500.
uint32_t FrameMs(const HostAudio* audio, uint64_t frame)
{
    return audio->startMs + uint32_t(frame * 1000 / kHostMixRate);
}

// Appends a snapshot of the voice to the event log. The caller holds sLock, and b->audio must
// still be set.
void Log(HostSoundBuffer* b, HostAudioEventKind kind, uint64_t frame)
{
    // Once the log is full new events are dropped and the oldest stay, until HostClearAudioEvents
    // empties it.
    if (sEvents.size() >= kMaxEvents)
        return;
    HostAudioEvent e;
    // One catch-up on the null device can mix many seconds at once, so the time comes from the
    // frame; the clock would give all its events the same stamp.
    e.ms = b->audio->driver == HostAudioDriver::Null ? FrameMs(b->audio, frame) : HostPeekTimeMs();
    e.frame = frame;
    e.kind = kind;
    e.voice = b->serial;
    e.name = b->name;
    e.looping = b->looping ? 1 : 0;
    e.volume = b->volume;
    e.pan = b->pan;
    e.frequency = HostEffectiveFrequency(b);
    // The upper 32 bits of position count whole frames and the lower 32 the fraction between two;
    // the log wants bytes, so frame 100 of a 4-byte format is logged as 400.
    e.position = uint32_t(b->position >> 32) * b->memory->format.blockAlign;
    sEvents.push_back(std::move(e));
}

void LogNow(HostSoundBuffer* b, HostAudioEventKind kind) { Log(b, kind, b->audio->mixedFrames); }

// The mixer reports an end as a frame within the current block. Each call of HostMixVoices is
// preceded by setting this base, which turns that into a frame of the whole run.
uint64_t sEndFrameBase = 0;
void OnVoiceEnded(HostSoundBuffer* b, uint32_t frame) { Log(b, HostAudioEventKind::End, sEndFrameBase + frame); }

// Written byte by byte, low byte first, so the wave file comes out little-endian on any machine.
void PutU16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void PutU32(uint8_t* p, uint32_t v)
{
    PutU16(p, uint16_t(v));
    PutU16(p + 2, uint16_t(v >> 16));
}

// The 44-byte header of a 44100 Hz 16-bit stereo PCM wave of dataBytes.
void WaveHeader(uint8_t* h, uint32_t dataBytes)
{
    memcpy(h, "RIFF", 4);
    // The RIFF size counts everything after its own field: the other 36 bytes of the header plus
    // the samples.
    PutU32(h + 4, 36 + dataBytes);
    memcpy(h + 8, "WAVEfmt ", 8);
    PutU32(h + 16, 16);
    PutU16(h + 20, HOST_WAVE_FORMAT_PCM);
    PutU16(h + 22, 2);
    PutU32(h + 24, kHostMixRate);
    PutU32(h + 28, kHostMixRate * 4);
    PutU16(h + 32, 4);
    PutU16(h + 34, 16);
    memcpy(h + 36, "data", 4);
    PutU32(h + 40, dataBytes);
}

void CloseCapture(HostAudio* audio);

// A program that ends without releasing its device still leaves a complete capture.
void CloseCaptureAtExit()
{
    std::lock_guard<std::mutex> guard(sLock);
    if (sDevice)
        CloseCapture(sDevice);
}

// Starts a capture file if one is wanted. A file that cannot be written is reported and leaves
// capture null, so the device still works without it.
void OpenCapture(HostAudio* audio)
{
    const char* path = sCaptureOverridden ? (sCaptureOverride.empty() ? nullptr : sCaptureOverride.c_str())
                                          : HostGetEnv("TESSAROK_AUDIO_CAPTURE");
    if (!path)
        return;
    audio->capture = fopen(path, "wb");
    if (!audio->capture) {
        fprintf(stderr, "TESSAROK_AUDIO_CAPTURE: cannot write %s\n", path);
        return;
    }
    uint8_t header[44];
    // The length is not known yet; this header holds the place of the 44 bytes that CloseCapture
    // writes again with the real size.
    WaveHeader(header, 0);
    fwrite(header, 1, sizeof header, audio->capture);
    // One exit handler serves every capture of the process, since it looks up the current device
    // when it runs. A failed registration is tried again at the next capture.
    static bool registered = false;
    if (!registered)
        registered = atexit(CloseCaptureAtExit) == 0;
}

// Completes the header and closes the file. The pointer is cleared, so a second call, as from the
// exit handler, does nothing. The size fits 32 bits because MixFrames stops at kMaxCaptureBytes.
void CloseCapture(HostAudio* audio)
{
    if (!audio->capture)
        return;
    uint8_t header[44];
    WaveHeader(header, uint32_t(audio->captureBytes));
    fseek(audio->capture, 0, SEEK_SET);
    fwrite(header, 1, sizeof header, audio->capture);
    fclose(audio->capture);
    audio->capture = nullptr;
}

// Mixes frames on the calling thread (null device), writing them to the capture.
void MixFrames(HostAudio* audio, uint64_t frames)
{
    int16_t block[kNullChunk * 2];
    while (frames > 0) {
        uint32_t n = frames < kNullChunk ? uint32_t(frames) : kNullChunk;
        // Must be taken before mixedFrames advances, or voices ending in this block would be
        // logged one block late.
        sEndFrameBase = audio->mixedFrames;
        HostMixVoices(audio, block, n, OnVoiceEnded);
        audio->mixedFrames += n;
        frames -= n;
        // A block that would pass the limit is left out of the file, but mixing and the frame
        // count go on, so playback and the log do not depend on the capture.
        if (audio->capture && audio->captureBytes + n * 4 <= kMaxCaptureBytes) {
            uint8_t bytes[kNullChunk * 4];
            for (uint32_t i = 0; i < n * 2; ++i)
                PutU16(bytes + 2 * i, uint16_t(block[i]));
            fwrite(bytes, 1, n * 4, audio->capture);
            audio->captureBytes += n * 4;
        }
    }
}

// Null device: mixes from where it stopped up to the host clock. A clock set back moves
// the start instead; a jump of more than a minute mixes a minute.
void CatchUp()
{
    HostAudio* audio = sDevice;
    if (!audio || audio->driver != HostAudioDriver::Null)
        return;
    uint32_t now = HostPeekTimeMs();
    // Unsigned subtraction survives the wrap of the millisecond clock. A clock set back shows up
    // as a huge step: from 1000 to 900 gives 4294967196, above 0x80000000.
    uint32_t step = now - audio->lastMs;
    if (step > 0x80000000u || step > kMaxCatchUpMs) {
        if (step <= 0x80000000u)
            MixFrames(audio, uint64_t(kMaxCatchUpMs) * kHostMixRate / 1000);
        // Moves the start so that the frames mixed so far end exactly at now. After a 90 second
        // jump 60 seconds are mixed and the other 30 are skipped for good, not made up at the next
        // call.
        audio->startMs = now - uint32_t(audio->mixedFrames * 1000 / kHostMixRate);
        audio->lastMs = now;
        return;
    }
    audio->lastMs = now;
    // The target is counted from the start and not from the last step, so rounding does not add
    // up: ten steps of 1 ms reach frame 441, where adding 44 frames each time would reach only
    // 440.
    uint64_t target = uint64_t(now - audio->startMs) * kHostMixRate / 1000;
    if (target > audio->mixedFrames)
        MixFrames(audio, target - audio->mixedFrames);
}

// Runs on SDL's audio thread. It takes sLock for the whole block, so a call that holds the lock
// for long delays the sound.
void SdlCallback(void*, Uint8* stream, int len)
{
    std::lock_guard<std::mutex> guard(sLock);
    // A frame is two 16-bit samples, so a stream of 4096 bytes holds 1024 frames.
    uint32_t frames = uint32_t(len) / 4;
    if (!sDevice) {
        memset(stream, 0, size_t(len));
        return;
    }
    sEndFrameBase = sDevice->mixedFrames;
    HostMixVoices(sDevice, reinterpret_cast<int16_t*>(stream), frames, OnVoiceEnded);
    sDevice->mixedFrames += frames;
}

// Opens the default output; the device starts paused, and HostCreateAudio sets it going. On
// failure the audio subsystem is shut again, so each successful open is matched by one quit in
// HostReleaseAudio.
bool OpenSdl(HostAudio* audio)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        fprintf(stderr, "No sound: %s\n", SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = int(kHostMixRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = SdlCallback;
    SDL_AudioSpec have{};
    // The last argument allows no changes: SDL converts to the hardware's format itself, and the
    // callback can count on 16-bit stereo at kHostMixRate.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        fprintf(stderr, "No sound: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    audio->sdlDevice = id;
    return true;
}

// Accepts 8 or 16-bit PCM, mono or stereo, with a matching blockAlign (16-bit stereo: 2 * 16 / 8 =
// 4). This also rules out a zero blockAlign, by which later code divides.
bool ValidFormat(const HostWaveFormat* f)
{
    return f && f->formatTag == HOST_WAVE_FORMAT_PCM && (f->channels == 1 || f->channels == 2) &&
           (f->bitsPerSample == 8 || f->bitsPerSample == 16) &&
           f->blockAlign == f->channels * f->bitsPerSample / 8 && f->samplesPerSec >= HOST_FREQUENCY_MIN &&
           f->samplesPerSec <= HOST_FREQUENCY_MAX;
}

// Needed after any change to a voice's own settings or to the two master gains, which the voice
// does not read for itself.
void Refresh(HostSoundBuffer* b) { HostUpdateVoiceGains(b, sEffectsGain, sMusicGain); }

// Makes a voice on the given samples, takes a reference to them and enters it in the device's
// list. The caller holds sLock and calls Refresh once the settings are in place.
HostSoundBuffer* NewVoice(HostAudio* audio, HostSampleMemory* memory, const std::string& name, uint32_t flags)
{
    auto* b = new HostSoundBuffer;
    b->audio = audio;
    b->memory = memory;
    ++memory->refs;
    b->serial = sNextSerial++;
    b->name = name;
    b->flags = flags;
    audio->buffers.push_back(b);
    return b;
}

// Duplicates share one sample memory, so an original can be released before its duplicates; the
// samples go with the last voice. The caller has already taken the voice off its device's list.
void FreeVoice(HostSoundBuffer* b)
{
    if (--b->memory->refs == 0) {
        delete[] b->memory->words;
        delete b->memory;
    }
    delete b;
}

// The lock and the catching up every call starts with; false for a buffer of no device.
struct Call {
    // Declared before ok on purpose: members are initialised in this order, so b->audio is read
    // with the lock held. The lock lasts until the Call leaves scope, and as the mutex is not
    // recursive, nothing called meanwhile may lock it again.
    std::lock_guard<std::mutex> guard{sLock};
    // Catching up first mixes the time already passed with the old settings; a change then takes
    // effect at the current moment and not back at the last update.
    explicit Call(HostSoundBuffer* b) : ok(b && b->audio) { CatchUp(); }
    bool ok;
};

// A voice parameter: refused out of its range, logged when it changes.
template <class T>
HostResult SetVoiceValue(HostSoundBuffer* b, T HostSoundBuffer::*field, T value, bool valid, HostAudioEventKind kind)
{
    Call call(b);
    if (!call.ok || !valid)
        return DSERR_INVALIDPARAM;
    // Setting the value a voice already has succeeds without a log entry.
    if (b->*field != value) {
        b->*field = value;
        Refresh(b);
        LogNow(b, kind);
    }
    return HOST_S_OK;
}

// Returns the stored setting as it is, which for a frequency may be HOST_FREQUENCY_ORIGINAL;
// HostGetSoundBufferFrequency therefore does not use it.
template <class T>
HostResult GetVoiceValue(HostSoundBuffer* b, T HostSoundBuffer::*field, T* out)
{
    Call call(b);
    if (!call.ok || !out)
        return DSERR_INVALIDPARAM;
    *out = b->*field;
    return HOST_S_OK;
}

}  // namespace

// Opens the single device. A second one is refused with DSERR_ALLOCATED until the first is
// released, and *audio stays null on every failure.
HostResult HostCreateAudio(HostAudioDriver driver, HostAudio** audio)
{
    if (!audio)
        return DSERR_INVALIDPARAM;
    *audio = nullptr;
    const char* off = HostGetEnv("TESSAROK_NO_AUDIO");
    // Any value but "0" turns sound off; callers then see the same error as on a machine without a
    // sound device.
    if (off && strcmp(off, "0") != 0)
        return DSERR_NODRIVER;
    if (driver == HostAudioDriver::Default)
        driver = HostIsHeadless() ? HostAudioDriver::Null : HostAudioDriver::Sdl;
    {
        std::lock_guard<std::mutex> guard(sLock);
        if (sDevice)
            return DSERR_ALLOCATED;
    }
    auto* device = new HostAudio;
    device->driver = driver;
    if (driver == HostAudioDriver::Sdl) {
        if (!OpenSdl(device)) {
            delete device;
            return DSERR_NODRIVER;
        }
    } else {
        device->startMs = HostPeekTimeMs();
        // Start and last update coincide, so the first CatchUp mixes from frame 0.
        device->lastMs = device->startMs;
        // Only the null device is captured; the SDL callback writes no file.
        OpenCapture(device);
    }
    {
        std::lock_guard<std::mutex> guard(sLock);
        sDevice = device;
    }
    // Started only after sDevice is set, so the first callback already finds the device to mix.
    if (driver == HostAudioDriver::Sdl)
        SDL_PauseAudioDevice(device->sdlDevice, 0);
    *audio = device;
    return HOST_S_OK;
}

// Only the normal level is accepted; the window is not used and nothing is stored.
HostResult HostSetAudioCooperativeLevel(HostAudio* audio, HostWindow*, uint32_t level)
{
    if (!audio || level != HOST_AUDIO_NORMAL)
        return DSERR_INVALIDPARAM;
    return HOST_S_OK;
}

void HostReleaseAudio(HostAudio* audio)
{
    if (!audio)
        return;
    // Closed before sLock is taken: the callback needs that lock, and waiting for it here with the
    // lock held would never end.
    if (audio->driver == HostAudioDriver::Sdl) {
        SDL_CloseAudioDevice(audio->sdlDevice);   // waits for a callback that runs
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    std::lock_guard<std::mutex> guard(sLock);
    // The last stretch up to now is mixed while sDevice is still set, since CatchUp works on that
    // pointer; the capture and the log would otherwise miss it.
    if (audio == sDevice) {
        CatchUp();
        sDevice = nullptr;
    }
    CloseCapture(audio);
    // Buffers still held by their owners stay valid records that belong to no device.
    for (HostSoundBuffer* b : audio->buffers) {
        b->audio = nullptr;
        b->playing = false;
    }
    delete audio;
}

// Creates a voice with its own samples, filled with silence. The size must hold at least one frame
// and be at most 256 MiB.
HostResult HostCreateSoundBuffer(HostAudio* audio, const HostSoundBufferDesc* desc, HostSoundBuffer** buffer)
{
    if (!buffer)
        return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    if (!audio || !desc)
        return DSERR_INVALIDPARAM;
    if (!ValidFormat(desc->format))
        return DSERR_BADFORMAT;
    if (desc->bufferBytes < desc->format->blockAlign || desc->bufferBytes > kMaxBufferBytes)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(sLock);
    CatchUp();
    auto* memory = new HostSampleMemory;
    memory->bytes = desc->bufferBytes;
    memory->format = *desc->format;
    // Worked out afresh, so the caller's own figure is not relied on.
    memory->format.avgBytesPerSec = memory->format.samplesPerSec * memory->format.blockAlign;
    memory->format.extraSize = 0;
    // A partial frame at the end is not counted: 10 bytes of 16-bit stereo make 2 frames.
    memory->frames = memory->bytes / memory->format.blockAlign;
    // Rounded up to whole 16-bit words, so that 5 bytes get 3 words and the odd last byte has
    // room.
    size_t words = (size_t(memory->bytes) + 1) / 2;
    memory->words = new int16_t[words];
    // Silence: 128 for 8-bit samples, 0 for 16-bit ones.
    memset(memory->words, memory->format.bitsPerSample == 8 ? 0x80 : 0, words * 2);
    HostSoundBuffer* b = NewVoice(audio, memory, desc->name ? desc->name : "", desc->flags);
    Refresh(b);
    *buffer = b;
    return HOST_S_OK;
}

// Makes a voice on the open device that draws on a source instead of stored samples. Null comes
// back when no device is open or no source is given.
HostSoundBuffer* HostCreateStreamVoice(HostStreamSource* source, uint32_t flags, const char* name)
{
    std::lock_guard<std::mutex> guard(sLock);
    if (!sDevice || !source)
        return nullptr;
    CatchUp();
    // A record of the stream's format without samples: locks and cursor moves are refused.
    auto* memory = new HostSampleMemory;
    memory->format.formatTag = HOST_WAVE_FORMAT_PCM;
    memory->format.channels = 2;
    memory->format.bitsPerSample = 16;
    memory->format.blockAlign = 4;
    memory->format.samplesPerSec = kHostMixRate;
    memory->format.avgBytesPerSec = kHostMixRate * 4;
    HostSoundBuffer* b = NewVoice(sDevice, memory, name ? name : "", flags);
    b->source = source;
    Refresh(b);
    return b;
}

bool HostAudioDeviceOpen()
{
    std::lock_guard<std::mutex> guard(sLock);
    return sDevice != nullptr;
}

// True for SDL, whose callback mixes by itself. The null device advances only inside calls to this
// service, so it needs HostAudioUpdate or another call to move on.
bool HostAudioMixesOnItsOwnThread()
{
    std::lock_guard<std::mutex> guard(sLock);
    return sDevice && sDevice->driver == HostAudioDriver::Sdl;
}

// The duplicate shares the original's samples, so writing through either is heard in both. Volume,
// pan and frequency are copied; playing, looping and position are not. Stream voices are refused.
HostResult HostDuplicateSoundBuffer(HostAudio* audio, HostSoundBuffer* original, HostSoundBuffer** duplicate)
{
    if (!duplicate)
        return DSERR_INVALIDPARAM;
    *duplicate = nullptr;
    if (!audio || !original || original->audio != audio || original->source)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(sLock);
    CatchUp();
    HostSoundBuffer* b = NewVoice(audio, original->memory, original->name, original->flags);
    b->volume = original->volume;
    b->pan = original->pan;
    b->frequency = original->frequency;
    Refresh(b);
    *duplicate = b;
    return HOST_S_OK;
}

// Also frees a buffer that outlived its device: its audio is null then, and there is no list to
// leave.
void HostReleaseSoundBuffer(HostSoundBuffer* buffer)
{
    if (!buffer)
        return;
    std::lock_guard<std::mutex> guard(sLock);
    CatchUp();
    if (HostAudio* audio = buffer->audio) {
        auto& list = audio->buffers;
        list.erase(std::remove(list.begin(), list.end(), buffer), list.end());
    }
    FreeVoice(buffer);
}

// Hands out a copy of the range, not the samples themselves. The caller can fill it without
// holding sLock while the mixer goes on reading the old samples; HostUnlockSoundBuffer writes the
// copy back.
HostResult HostLockSoundBuffer(HostSoundBuffer* buffer, uint32_t offset, uint32_t bytes, void** first,
                               uint32_t* firstBytes, void** second, uint32_t* secondBytes)
{
    Call call(buffer);
    if (!call.ok || !first || !firstBytes)
        return DSERR_INVALIDPARAM;
    *first = nullptr;
    *firstBytes = 0;
    if (second)
        *second = nullptr;
    if (secondBytes)
        *secondBytes = 0;
    const HostSampleMemory& m = *buffer->memory;
    if (buffer->lost)
        return DSERR_BUFFERLOST;
    if (buffer->locked)
        return DSERR_INVALIDCALL;
    if (offset >= m.bytes || bytes == 0 || bytes > m.bytes)
        return DSERR_INVALIDPARAM;
    // A range past the end wraps to the start. Locking 300 bytes at offset 900 of a 1000-byte
    // buffer gives a head of 100 and a tail of 200, and the tail needs the second pair of
    // pointers.
    uint32_t head = std::min(bytes, m.bytes - offset);
    uint32_t tail = bytes - head;
    if (tail && (!second || !secondBytes))
        return DSERR_INVALIDPARAM;
    buffer->staging.resize((size_t(bytes) + 1) / 2 + 1);
    // Head and tail lie one after the other in the staging copy, so second is simply first plus
    // head.
    auto* copy = reinterpret_cast<uint8_t*>(buffer->staging.data());
    memcpy(copy, m.Bytes() + offset, head);
    memcpy(copy + head, m.Bytes(), tail);
    buffer->locked = true;
    buffer->lockOffset = offset;
    buffer->lockBytes = bytes;
    *first = copy;
    *firstBytes = head;
    if (tail) {
        *second = copy + head;
        *secondBytes = tail;
    }
    return HOST_S_OK;
}

// Takes the pointers that HostLockSoundBuffer gave out. The byte counts may be smaller than
// locked, and then only that much is written back.
HostResult HostUnlockSoundBuffer(HostSoundBuffer* buffer, void* first, uint32_t firstBytes, void* second,
                                 uint32_t secondBytes)
{
    Call call(buffer);
    if (!call.ok || !buffer->locked)
        return DSERR_INVALIDCALL;
    auto* copy = reinterpret_cast<uint8_t*>(buffer->staging.data());
    HostSampleMemory& m = *buffer->memory;
    // The same split as in the lock, worked out again from the remembered range, to check what the
    // caller passes.
    uint32_t head = std::min(buffer->lockBytes, m.bytes - buffer->lockOffset);
    uint32_t tail = buffer->lockBytes - head;
    // The lock ends even if the check below fails; nothing is written then, and the buffer can be
    // locked again.
    buffer->locked = false;
    if (first != copy || firstBytes > head || (second && (second != copy + head || secondBytes > tail)))
        return DSERR_INVALIDPARAM;
    memcpy(m.Bytes() + buffer->lockOffset, copy, firstBytes);
    if (second)
        memcpy(m.Bytes(), copy + head, secondBytes);
    return HOST_S_OK;
}

// Starts from the current position, without rewinding; a lost buffer is refused until it is
// restored.
HostResult HostPlaySoundBuffer(HostSoundBuffer* buffer, uint32_t flags)
{
    Call call(buffer);
    if (!call.ok)
        return DSERR_INVALIDPARAM;
    if (buffer->lost)
        return DSERR_BUFFERLOST;
    bool looping = (flags & HOST_SOUND_PLAY_LOOPING) != 0;
    // Playing a voice that already plays the same way changes nothing and does not start it over.
    // A switch between looping and once goes on below and is logged as another Play.
    if (buffer->playing && buffer->looping == looping)
        return HOST_S_OK;
    buffer->playing = true;
    buffer->looping = looping;
    LogNow(buffer, HostAudioEventKind::Play);
    return HOST_S_OK;
}

// Keeps the position, so a later play goes on from there. Only a voice that was playing logs a
// Stop.
HostResult HostStopSoundBuffer(HostSoundBuffer* buffer)
{
    Call call(buffer);
    if (!call.ok)
        return DSERR_INVALIDPARAM;
    if (buffer->playing) {
        buffer->playing = false;
        LogNow(buffer, HostAudioEventKind::Stop);
    }
    return HOST_S_OK;
}

// The looping field outlasts a stop, so it is reported only together with playing.
HostResult HostGetSoundBufferStatus(HostSoundBuffer* buffer, uint32_t* status)
{
    Call call(buffer);
    if (!call.ok || !status)
        return DSERR_INVALIDPARAM;
    *status = (buffer->playing ? HOST_SOUND_PLAYING : 0) | (buffer->playing && buffer->looping ? HOST_SOUND_LOOPING : 0) |
              (buffer->lost ? HOST_SOUND_BUFFERLOST : 0);
    return HOST_S_OK;
}

HostResult HostSetSoundBufferVolume(HostSoundBuffer* buffer, int32_t volume)
{
    return SetVoiceValue(buffer, &HostSoundBuffer::volume, volume, volume >= HOST_VOLUME_MIN && volume <= HOST_VOLUME_MAX,
                         HostAudioEventKind::Volume);
}

HostResult HostGetSoundBufferVolume(HostSoundBuffer* buffer, int32_t* volume)
{
    return GetVoiceValue(buffer, &HostSoundBuffer::volume, volume);
}

HostResult HostSetSoundBufferPan(HostSoundBuffer* buffer, int32_t pan)
{
    return SetVoiceValue(buffer, &HostSoundBuffer::pan, pan, pan >= HOST_PAN_LEFT && pan <= HOST_PAN_RIGHT,
                         HostAudioEventKind::Pan);
}

HostResult HostGetSoundBufferPan(HostSoundBuffer* buffer, int32_t* pan)
{
    return GetVoiceValue(buffer, &HostSoundBuffer::pan, pan);
}

HostResult HostSetSoundBufferFrequency(HostSoundBuffer* buffer, uint32_t frequency)
{
    // HOST_FREQUENCY_ORIGINAL is let through apart from the range, as a marker and not a rate.
    bool valid = frequency == HOST_FREQUENCY_ORIGINAL ||
                 (frequency >= HOST_FREQUENCY_MIN && frequency <= HOST_FREQUENCY_MAX);
    return SetVoiceValue(buffer, &HostSoundBuffer::frequency, frequency, valid, HostAudioEventKind::Frequency);
}

HostResult HostGetSoundBufferFrequency(HostSoundBuffer* buffer, uint32_t* frequency)
{
    Call call(buffer);
    if (!call.ok || !frequency)
        return DSERR_INVALIDPARAM;
    *frequency = HostEffectiveFrequency(buffer);
    return HOST_S_OK;
}

HostResult HostGetSoundBufferFormat(HostSoundBuffer* buffer, HostWaveFormat* format)
{
    Call call(buffer);
    if (!call.ok || !format)
        return DSERR_INVALIDPARAM;
    *format = buffer->memory->format;
    return HOST_S_OK;
}

// There is no separate write cursor: both results are the start of the current frame in bytes, and
// either pointer may be null.
HostResult HostGetSoundBufferPosition(HostSoundBuffer* buffer, uint32_t* play, uint32_t* write)
{
    Call call(buffer);
    if (!call.ok)
        return DSERR_INVALIDPARAM;
    uint32_t at = uint32_t(buffer->position >> 32) * buffer->memory->format.blockAlign;
    if (play)
        *play = at;
    if (write)
        *write = at;
    return HOST_S_OK;
}

HostResult HostSetSoundBufferPosition(HostSoundBuffer* buffer, uint32_t play)
{
    Call call(buffer);
    if (!call.ok || play >= buffer->memory->bytes)
        return DSERR_INVALIDPARAM;
    // Rounds down to a whole frame and clears the fraction: byte 10 of a 4-byte format becomes
    // frame 2 and reads back as 8.
    uint64_t position = uint64_t(play / buffer->memory->format.blockAlign) << 32;
    if (buffer->position != position) {
        buffer->position = position;
        LogNow(buffer, HostAudioEventKind::Position);
    }
    return HOST_S_OK;
}

// Clears only the lost mark. The samples are left as they were, and the voice stays stopped until
// played again.
HostResult HostRestoreSoundBuffer(HostSoundBuffer* buffer)
{
    Call call(buffer);
    if (!call.ok)
        return DSERR_INVALIDPARAM;
    buffer->lost = false;
    return HOST_S_OK;
}

// Puts a buffer into the lost state, in which locking and playing return DSERR_BUFFERLOST. The
// voice stops without a Stop event.
void HostLoseSoundBuffer(HostSoundBuffer* buffer)
{
    Call call(buffer);
    if (call.ok) {
        buffer->lost = true;
        buffer->playing = false;
    }
}

// Catches up first, so the time already passed keeps the old gain, then refreshes every voice.
// With no device open the gain is kept for voices made later. Values above 65535 are cut to it.
void HostSetEffectsGain(uint32_t gain)
{
    std::lock_guard<std::mutex> guard(sLock);
    CatchUp();
    sEffectsGain = std::min(gain, 65535u);
    if (sDevice)
        for (HostSoundBuffer* b : sDevice->buffers)
            Refresh(b);
}

uint32_t HostGetEffectsGain()
{
    std::lock_guard<std::mutex> guard(sLock);
    return sEffectsGain;
}

void HostSetMusicGain(uint32_t gain)
{
    std::lock_guard<std::mutex> guard(sLock);
    CatchUp();
    sMusicGain = std::min(gain, 65535u);
    if (sDevice)
        for (HostSoundBuffer* b : sDevice->buffers)
            Refresh(b);
}

uint32_t HostGetMusicGain()
{
    std::lock_guard<std::mutex> guard(sLock);
    return sMusicGain;
}

void HostAudioUpdate()
{
    std::lock_guard<std::mutex> guard(sLock);
    CatchUp();
}

// Mixes straight into the caller's buffer. It does not advance mixedFrames, write to the capture
// or log the ends of voices, since no end handler is passed.
void HostMixAudio(HostAudio* audio, int16_t* out, uint32_t frames)
{
    std::lock_guard<std::mutex> guard(sLock);
    if (!audio || !out)
        return;
    sEndFrameBase = audio->mixedFrames;
    HostMixVoices(audio, out, frames, nullptr);
}

// Returns a copy, after catching up so that voices which ended by now are in it.
std::vector<HostAudioEvent> HostAudioEvents()
{
    std::lock_guard<std::mutex> guard(sLock);
    CatchUp();
    return sEvents;
}

// Catching up first puts events already due into the log before it is emptied; they would
// otherwise turn up after the clear.
void HostClearAudioEvents()
{
    std::lock_guard<std::mutex> guard(sLock);
    CatchUp();
    sEvents.clear();
}

// Takes effect when the next null device is created; a capture already open goes on. Null returns
// the choice to TESSAROK_AUDIO_CAPTURE, and an empty path turns capture off.
void HostSetAudioCapture(const char* path)
{
    std::lock_guard<std::mutex> guard(sLock);
    sCaptureOverridden = path != nullptr;
    sCaptureOverride = path ? path : "";
}
