// The mixer: every playing voice is read at its frequency (linear interpolation between
// frames, exact when the rates agree), scaled by its gains and summed into float lanes,
// which are clipped to 16 bits. The loops run over contiguous blocks so that the compiler
// vectorises them; the sums are taken in voice order, so a mix is the same on every run.
#include "host/hostaudiomix.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kBlock = 256;   // frames mixed per pass over the voices
constexpr uint64_t kUnitStep = uint64_t(1) << 32;
constexpr float kFraction = 1.0f / 4294967296.0f;

// One source frame on the 16-bit scale: 8-bit samples are unsigned around 128.
inline float Sample8(const uint8_t* s, uint32_t i) { return float(int(s[i]) - 128) * 256.0f; }
inline float Sample16(const int16_t* s, uint32_t i) { return float(s[i]); }

// Plain conversion of n frames from frame first (rates equal: no interpolation).
void Convert(const HostSampleMemory& m, uint32_t first, uint32_t n, float* left, float* right)
{
    if (m.format.bitsPerSample == 8) {
        const uint8_t* s = m.Bytes();
        if (m.format.channels == 1) {
            s += first;
            for (uint32_t j = 0; j < n; ++j)
                left[j] = float(int(s[j]) - 128) * 256.0f;
        } else {
            s += size_t(first) * 2;
            for (uint32_t j = 0; j < n; ++j) {
                left[j] = float(int(s[2 * j]) - 128) * 256.0f;
                right[j] = float(int(s[2 * j + 1]) - 128) * 256.0f;
            }
        }
    } else if (m.format.channels == 1) {
        const int16_t* s = m.words + first;
        for (uint32_t j = 0; j < n; ++j)
            left[j] = float(s[j]);
    } else {
        const int16_t* s = m.words + size_t(first) * 2;
        for (uint32_t j = 0; j < n; ++j) {
            left[j] = float(s[2 * j]);
            right[j] = float(s[2 * j + 1]);
        }
    }
}

// Frame i of channel c (0 left, 1 right) of the memory.
inline float FrameAt(const HostSampleMemory& m, uint32_t i, int c)
{
    uint32_t k = m.format.channels == 1 ? i : 2 * i + uint32_t(c);
    return m.format.bitsPerSample == 8 ? Sample8(m.Bytes(), k) : Sample16(m.words, k);
}

// Reads up to count frames of the voice into left (and right for stereo sources) from its
// cursor, moving it; fewer when a voice that does not loop reaches its end (ended set).
uint32_t ReadVoice(HostSoundBuffer* b, float* left, float* right, uint32_t count, bool* ended)
{
    const HostSampleMemory& m = *b->memory;
    const uint64_t end = uint64_t(m.frames) << 32;
    const bool stereo = m.format.channels == 2;
    uint32_t made = 0;
    if (b->step == kUnitStep && (b->position & 0xFFFFFFFFu) == 0) {
        while (made < count) {
            uint32_t first = uint32_t(b->position >> 32);
            uint32_t n = count - made;
            if (n > m.frames - first)
                n = m.frames - first;
            Convert(m, first, n, left + made, right + made);
            made += n;
            b->position += uint64_t(n) << 32;
            if (b->position >= end) {
                b->position = 0;
                if (!b->looping) {
                    *ended = true;
                    break;
                }
            }
        }
        return made;
    }
    for (; made < count; ++made) {
        uint32_t i = uint32_t(b->position >> 32);
        uint32_t next = i + 1 < m.frames ? i + 1 : (b->looping ? 0 : i);
        float frac = float(uint32_t(b->position)) * kFraction;
        float a = FrameAt(m, i, 0);
        left[made] = a + (FrameAt(m, next, 0) - a) * frac;
        if (stereo) {
            float c = FrameAt(m, i, 1);
            right[made] = c + (FrameAt(m, next, 1) - c) * frac;
        }
        b->position += b->step;
        if (b->position >= end) {
            if (!b->looping) {
                b->position = 0;
                *ended = true;
                return made + 1;
            }
            b->position %= end;
        }
    }
    return made;
}

void Accumulate(float* mix, const float* source, float gain, uint32_t n)
{
    for (uint32_t j = 0; j < n; ++j)
        mix[j] += gain * source[j];
}

void Clip(const float* left, const float* right, int16_t* out, uint32_t n)
{
    for (uint32_t j = 0; j < n; ++j) {
        float l = left[j];
        float r = right[j];
        l = l < -32768.0f ? -32768.0f : l;
        l = l > 32767.0f ? 32767.0f : l;
        r = r < -32768.0f ? -32768.0f : r;
        r = r > 32767.0f ? 32767.0f : r;
        out[2 * j] = int16_t(l);
        out[2 * j + 1] = int16_t(r);
    }
}

// The gain of an attenuation in hundredths of a decibel; the floor is silence.
float Attenuation(int32_t hundredths)
{
    if (hundredths <= HOST_VOLUME_MIN)
        return 0.0f;
    if (hundredths >= 0)
        return 1.0f;
    return float(std::pow(10.0, double(hundredths) / 2000.0));
}

}  // namespace

uint32_t HostEffectiveFrequency(const HostSoundBuffer* buffer)
{
    return buffer->frequency ? buffer->frequency : buffer->memory->format.samplesPerSec;
}

void HostUpdateVoiceGains(HostSoundBuffer* b, uint32_t effectsGain, uint32_t musicGain)
{
    float volume = Attenuation(b->volume);
    float left = Attenuation(-b->pan);    // a pan to the right attenuates the left
    float right = Attenuation(b->pan);
    uint32_t master = (b->flags & HOST_SOUND_MUSIC) ? musicGain : effectsGain;
    float category = float(master) / 65535.0f;
    b->gainLeft = volume * left * category;
    b->gainRight = volume * right * category;
    b->step = (uint64_t(HostEffectiveFrequency(b)) << 32) / kHostMixRate;
}

void HostMixVoices(HostAudio* audio, int16_t* out, uint32_t frames, HostVoiceEndedFn ended)
{
    alignas(16) float mixLeft[kBlock];
    alignas(16) float mixRight[kBlock];
    alignas(16) float sourceLeft[kBlock];
    alignas(16) float sourceRight[kBlock];
    for (uint32_t done = 0; done < frames;) {
        uint32_t n = frames - done < kBlock ? frames - done : kBlock;
        memset(mixLeft, 0, sizeof(float) * n);
        memset(mixRight, 0, sizeof(float) * n);
        for (HostSoundBuffer* b : audio->buffers) {
            if (!b->playing || b->memory->frames == 0)
                continue;
            bool stop = false;
            uint32_t got = ReadVoice(b, sourceLeft, sourceRight, n, &stop);
            const float* right = b->memory->format.channels == 2 ? sourceRight : sourceLeft;
            Accumulate(mixLeft, sourceLeft, b->gainLeft, got);
            Accumulate(mixRight, right, b->gainRight, got);
            if (stop) {
                b->playing = false;
                b->looping = false;
                if (ended)
                    ended(b, done + got);
            }
        }
        Clip(mixLeft, mixRight, out + size_t(done) * 2, n);
        done += n;
    }
}
