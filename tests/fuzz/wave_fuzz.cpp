// Fuzz target: wave files read by ParseWaveFile, as a sound's wave image is. The data it
// finds lies inside the image, with or without the format asked for; a wave that reads is
// then made a buffer of the null audio device the way a loaded sound is, filled, played and
// mixed for a moment, and released.
#include "fuzz/fuzz.h"

#include "content/wavewriter.h"
#include "host/hostaudio.h"
#include "sound/wavefile.h"

#include <cmath>
#include <cstring>

namespace {

void PlayOnDevice(const HostWaveFormat& format, const uint8_t* pcm, uint32_t bytes)
{
    HostSoundBufferDesc desc;
    desc.flags = HOST_SOUND_STATIC | HOST_SOUND_CTRL_FREQUENCY | HOST_SOUND_CTRL_PAN | HOST_SOUND_CTRL_VOLUME;
    desc.bufferBytes = bytes;
    desc.format = &format;
    desc.name = "fuzz.wav";
    HostSoundBuffer* buffer = nullptr;
    if (HostCreateSoundBuffer(FuzzNullAudio(), &desc, &buffer) != HOST_S_OK)
        return;
    void* first = nullptr;
    void* second = nullptr;
    uint32_t firstBytes = 0, secondBytes = 0;
    if (HostLockSoundBuffer(buffer, 0, bytes, &first, &firstBytes, &second, &secondBytes) == HOST_S_OK) {
        FuzzCheck(firstBytes + secondBytes <= bytes);
        memcpy(first, pcm, firstBytes);
        if (second)
            memcpy(second, pcm + firstBytes, secondBytes);
        HostUnlockSoundBuffer(buffer, first, firstBytes, second, secondBytes);
    }
    HostSetSoundBufferFrequency(buffer, HOST_FREQUENCY_MAX);
    HostPlaySoundBuffer(buffer, HOST_SOUND_PLAY_LOOPING);
    int16_t mix[2 * 512];
    HostMixAudio(FuzzNullAudio(), mix, 512);
    HostReleaseSoundBuffer(buffer);
    HostClearAudioEvents();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint32_t imageSize = uint32_t(size);
    HostWaveFormat format;
    const uint8_t* pcm = nullptr;
    uint32_t bytes = 0;
    bool read = ParseWaveFile(data, imageSize, &format, &pcm, &bytes);
    if (read) {
        FuzzCheck(pcm >= data && uint64_t(pcm - data) + bytes <= size);
        float seconds = ChannelSeconds(bytes, format);
        FuzzCheck(std::isfinite(seconds) && seconds >= 0.0f);
        PlayOnDevice(format, pcm, bytes);
    } else {
        FuzzCheck(pcm == nullptr && bytes == 0);
    }

    // The data alone, and the format alone.
    const uint8_t* only = nullptr;
    uint32_t onlyBytes = 0;
    if (ParseWaveFile(data, imageSize, nullptr, &only, &onlyBytes))
        FuzzCheck(only >= data && uint64_t(only - data) + onlyBytes <= size);
    HostWaveFormat formatOnly;
    if (ParseWaveFile(data, imageSize, &formatOnly, nullptr, nullptr) && read)
        FuzzCheck(formatOnly.formatTag == format.formatTag && formatOnly.channels == format.channels &&
                  formatOnly.samplesPerSec == format.samplesPerSec && formatOnly.blockAlign == format.blockAlign &&
                  formatOnly.bitsPerSample == format.bitsPerSample && formatOnly.extraSize == format.extraSize);
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    seeds.AddDemoArchiveEntries(".wav", 16 * 1024);
    kit::WaveWriter mono(8, 1, 11025);
    mono.SetSamples(kit::Tone(11025, 0.01f, 440.0f, 0.5f));
    seeds.Add("mono8.wav", mono.Build().Data());
    kit::WaveWriter stereo(16, 2, 22050);
    stereo.SetFormatSize(18);
    stereo.AddChunk("LIST", {1, 2, 3});
    stereo.SetSamples(kit::Stereo(kit::Tone(22050, 0.005f, 300.0f, 0.3f), kit::Tone(22050, 0.005f, 600.0f, 0.3f)));
    seeds.Add("stereo16_with_a_chunk.wav", stereo.Build().Data());
    kit::WaveWriter cut(8, 1, 8000);
    cut.SetFormatSize(14);
    cut.SetData({128, 129, 130});
    seeds.Add("format_of_14_bytes.wav", cut.Build().Data());
}
