// The mixer: every playing voice is read at its frequency (linear interpolation between
// frames, exact when the rates agree), or a streamed voice's frames taken from its source,
// scaled by its gains and summed into float lanes, which are clipped to 16 bits. The loops
// run over contiguous blocks so that the compiler vectorises them; the sums are taken in
// voice order, so a mix is the same on every run.
#include "host/hostaudiomix.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kBlock = 256;   // frames mixed per pass over the voices
constexpr uint32_t kLane = 16;     // frames converted per vector step
constexpr uint64_t kUnitStep = uint64_t(1) << 32;
constexpr uint64_t kHalfStep = uint64_t(1) << 31;
constexpr float kFraction = 1.0f / 4294967296.0f;

// Source samples on the 16-bit scale: 8-bit samples are unsigned around 128.
inline float Sample8(uint8_t b) { return float(int(b) - 128) * 256.0f; }

// kLane frames of each form; fixed counts over unaliased blocks, so they vectorise.
inline void Widen8(const uint8_t* __restrict s, float* __restrict out)
{
    for (uint32_t k = 0; k < kLane; ++k)
        out[k] = float(int(s[k]) - 128) * 256.0f;
}
inline void Split8(const uint8_t* __restrict s, float* __restrict left, float* __restrict right)
{
    for (uint32_t k = 0; k < kLane; ++k) {
        left[k] = float(int(s[2 * k]) - 128) * 256.0f;
        right[k] = float(int(s[2 * k + 1]) - 128) * 256.0f;
    }
}
inline void Widen16(const int16_t* __restrict s, float* __restrict out)
{
    for (uint32_t k = 0; k < kLane; ++k)
        out[k] = float(s[k]);
}
inline void Split16(const int16_t* __restrict s, float* __restrict left, float* __restrict right)
{
    for (uint32_t k = 0; k < kLane; ++k) {
        left[k] = float(s[2 * k]);
        right[k] = float(s[2 * k + 1]);
    }
}
// kLane output frames from kLane / 2 + 1 mono source frames at half the mix rate: each
// source frame, then the point halfway to the next (the interpolation at a half).
inline void Double8(const uint8_t* __restrict s, float* __restrict out)
{
    for (uint32_t k = 0; k < kLane / 2; ++k) {
        float a = float(int(s[k]) - 128) * 256.0f;
        float b = float(int(s[k + 1]) - 128) * 256.0f;
        out[2 * k] = a;
        out[2 * k + 1] = a + (b - a) * 0.5f;
    }
}
inline void Double16(const int16_t* __restrict s, float* __restrict out)
{
    for (uint32_t k = 0; k < kLane / 2; ++k) {
        float a = float(s[k]);
        float b = float(s[k + 1]);
        out[2 * k] = a;
        out[2 * k + 1] = a + (b - a) * 0.5f;
    }
}

// Frame i of channel c (0 left, 1 right) of the memory.
inline float FrameAt(const HostSampleMemory& m, uint32_t i, int c)
{
    uint32_t k = m.format.channels == 1 ? i : 2 * i + uint32_t(c);
    return m.format.bitsPerSample == 8 ? Sample8(m.Bytes()[k]) : float(m.words[k]);
}

// Plain conversion of n frames from frame first (rates equal: no interpolation).
void Convert(const HostSampleMemory& m, uint32_t first, uint32_t n, float* left, float* right)
{
    const bool eight = m.format.bitsPerSample == 8;
    const bool stereo = m.format.channels == 2;
    const size_t at = size_t(first) * m.format.channels;
    uint32_t j = 0;
    for (; j + kLane <= n; j += kLane) {
        size_t k = at + size_t(j) * m.format.channels;
        if (eight && stereo)
            Split8(m.Bytes() + k, left + j, right + j);
        else if (eight)
            Widen8(m.Bytes() + k, left + j);
        else if (stereo)
            Split16(m.words + k, left + j, right + j);
        else
            Widen16(m.words + k, left + j);
    }
    for (; j < n; ++j) {
        left[j] = FrameAt(m, first + j, 0);
        if (stereo)
            right[j] = FrameAt(m, first + j, 1);
    }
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
    while (made < count) {
        // Mono at half the mix rate from a whole frame: kLane frames at a time while the
        // next source frame follows in memory.
        if (b->step == kHalfStep && !stereo && (b->position & 0xFFFFFFFFu) == 0) {
            uint32_t i = uint32_t(b->position >> 32);
            while (count - made >= kLane && i + kLane / 2 < m.frames) {
                if (m.format.bitsPerSample == 8)
                    Double8(m.Bytes() + i, left + made);
                else
                    Double16(m.words + i, left + made);
                made += kLane;
                i += kLane / 2;
            }
            b->position = uint64_t(i) << 32;
            if (made == count)
                break;
        }
        uint32_t i = uint32_t(b->position >> 32);
        uint32_t next = i + 1 < m.frames ? i + 1 : (b->looping ? 0 : i);
        float frac = float(uint32_t(b->position)) * kFraction;
        float a = FrameAt(m, i, 0);
        left[made] = a + (FrameAt(m, next, 0) - a) * frac;
        if (stereo) {
            float c = FrameAt(m, i, 1);
            right[made] = c + (FrameAt(m, next, 1) - c) * frac;
        }
        ++made;
        b->position += b->step;
        if (b->position >= end) {
            if (!b->looping) {
                b->position = 0;
                *ended = true;
                return made;
            }
            b->position %= end;
        }
    }
    return made;
}

void Accumulate(float* __restrict mix, const float* __restrict source, float gain)
{
    for (uint32_t j = 0; j < kBlock; ++j)
        mix[j] += gain * source[j];
}

// A call of its own: inlined into the mix, its clamps are left as branches and the loop
// is not vectorised.
__attribute__((noinline)) void Clip(const float* __restrict left, const float* __restrict right,
                                    int16_t* __restrict out)
{
    for (uint32_t j = 0; j < kBlock; ++j) {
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
    // Whole blocks throughout: a voice's frames past what it gave are silence.
    alignas(16) float mixLeft[kBlock];
    alignas(16) float mixRight[kBlock];
    alignas(16) float sourceLeft[kBlock];
    alignas(16) float sourceRight[kBlock];
    alignas(16) int16_t block[kBlock * 2];
    alignas(16) int16_t streamed[kBlock * 2];
    for (uint32_t done = 0; done < frames;) {
        uint32_t n = frames - done < kBlock ? frames - done : kBlock;
        memset(mixLeft, 0, sizeof mixLeft);
        memset(mixRight, 0, sizeof mixRight);
        for (HostSoundBuffer* b : audio->buffers) {
            if (!b->playing || (!b->source && b->memory->frames == 0))
                continue;
            bool stop = false;
            const bool stereo = b->source || b->memory->format.channels == 2;
            uint32_t got = 0;
            if (b->source) {
                got = b->source->Pull(streamed, n, &stop);
                got = got < n ? got : n;
                uint32_t j = 0;
                for (; j + kLane <= got; j += kLane)
                    Split16(streamed + 2 * j, sourceLeft + j, sourceRight + j);
                for (; j < got; ++j) {
                    sourceLeft[j] = float(streamed[2 * j]);
                    sourceRight[j] = float(streamed[2 * j + 1]);
                }
            } else {
                got = ReadVoice(b, sourceLeft, sourceRight, n, &stop);
            }
            if (got < kBlock) {
                memset(sourceLeft + got, 0, sizeof(float) * (kBlock - got));
                if (stereo)
                    memset(sourceRight + got, 0, sizeof(float) * (kBlock - got));
            }
            Accumulate(mixLeft, sourceLeft, b->gainLeft);
            Accumulate(mixRight, stereo ? sourceRight : sourceLeft, b->gainRight);
            if (stop) {
                b->playing = false;
                b->looping = false;
                if (ended)
                    ended(b, done + got);
            }
        }
        Clip(mixLeft, mixRight, block);
        memcpy(out + size_t(done) * 2, block, sizeof(int16_t) * 2 * n);
        done += n;
    }
}
