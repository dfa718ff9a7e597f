// The mixer: one second of 44.1 kHz 16-bit stereo made from 1, 8 and 32 looping voices of
// 8-bit mono at 22050 Hz, 16-bit mono or 16-bit stereo (at 44100 Hz), each with its own
// volume and pan. "per_memcpy" is the time of one second's mix over that of one memcpy of
// its 176400 bytes, measured in the same run.
#include "host/hostaudio.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kFrames = kHostMixRate;   // one second

// The time of one memcpy pass over the output's bytes, the best of many.
double MemcpySeconds(std::vector<int16_t>& from, std::vector<int16_t>& to)
{
    double best = 1e9;
    for (int i = 0; i < 200; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        memcpy(to.data(), from.data(), from.size() * sizeof(int16_t));
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        from[size_t(i)] = to[size_t(i) + 1];
    }
    return best;
}

enum Form { kEightBitMono22050 = 0, kSixteenBitMono = 1, kSixteenBitStereo = 2 };

HostWaveFormat FormOf(int form)
{
    HostWaveFormat f;
    f.formatTag = HOST_WAVE_FORMAT_PCM;
    f.channels = form == kSixteenBitStereo ? 2 : 1;
    f.bitsPerSample = form == kEightBitMono22050 ? 8 : 16;
    f.samplesPerSec = form == kEightBitMono22050 ? 22050 : 44100;
    f.blockAlign = uint16_t(f.channels * f.bitsPerSample / 8);
    f.avgBytesPerSec = f.samplesPerSec * f.blockAlign;
    return f;
}

}  // namespace

static void BM_MixOneSecond(benchmark::State& state)
{
    const int voices = int(state.range(0));
    const int form = int(state.range(1));
    HostAudio* audio = nullptr;
    if (HostCreateAudio(HostAudioDriver::Null, &audio) != HOST_S_OK) {
        state.SkipWithError("no null audio device");
        return;
    }
    HostWaveFormat format = FormOf(form);
    std::vector<HostSoundBuffer*> buffers;
    for (int v = 0; v < voices; ++v) {
        HostSoundBufferDesc desc;
        desc.format = &format;
        desc.bufferBytes = format.avgBytesPerSec * 3 / 4;   // loops inside the second
        desc.flags = HOST_SOUND_STATIC | HOST_SOUND_CTRL_FREQUENCY | HOST_SOUND_CTRL_PAN | HOST_SOUND_CTRL_VOLUME;
        HostSoundBuffer* b = nullptr;
        if (HostCreateSoundBuffer(audio, &desc, &b) != HOST_S_OK)
            break;
        void* p1 = nullptr;
        void* p2 = nullptr;
        uint32_t n1 = 0, n2 = 0;
        HostLockSoundBuffer(b, 0, desc.bufferBytes, &p1, &n1, &p2, &n2);
        auto* bytes = static_cast<uint8_t*>(p1);
        for (uint32_t i = 0; i < n1; ++i)
            bytes[i] = uint8_t(i * 7 + uint32_t(v) * 13);
        HostUnlockSoundBuffer(b, p1, n1, p2, n2);
        HostSetSoundBufferVolume(b, -100 * (v % 10));
        HostSetSoundBufferPan(b, (v % 5 - 2) * 2500);
        HostPlaySoundBuffer(b, HOST_SOUND_PLAY_LOOPING);
        buffers.push_back(b);
    }
    std::vector<int16_t> out(size_t(kFrames) * 2);
    std::vector<int16_t> copy(out.size());
    double mixing = 0.0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        HostMixAudio(audio, out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
        mixing += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    double baseline = MemcpySeconds(out, copy);
    state.counters["per_memcpy"] = mixing / double(state.iterations()) / baseline;
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames * voices);
    for (HostSoundBuffer* b : buffers)
        HostReleaseSoundBuffer(b);
    HostReleaseAudio(audio);
}
BENCHMARK(BM_MixOneSecond)->ArgsProduct({{1, 8, 32}, {kEightBitMono22050, kSixteenBitMono, kSixteenBitStereo}});
