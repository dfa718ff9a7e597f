// What the sound tests share: a manager over a list of entries, each with the wave it plays.
#pragma once
#include "content/audioinfowriter.h"
#include "sound/soundman.h"
#include "support/soundfixture.h"

#include <string>
#include <vector>

struct TestSound {
    kit::SoundEntry entry;
    std::vector<uint8_t> wave;   // none: the entry's wave is missing from the archive
};

// Starts the fixture on a table of the entries (in order) and an archive of their waves.
inline void StartSounds(SoundFixture& fixture, const std::vector<TestSound>& sounds,
                        HostAudioDriver device = HostAudioDriver::Null, const std::string& capture = "")
{
    kit::AudioInfoWriter table;
    std::vector<SoundWaveFile> waves;
    for (const TestSound& s : sounds) {
        table.Add(s.entry);
        std::string path = kit::SoundWavePath(s.entry.group, s.entry.wave);
        bool known = false;
        for (const SoundWaveFile& w : waves)
            known = known || w.path == path;
        if (!known && !s.wave.empty())
            waves.push_back({path, s.wave});
    }
    fixture.Start(table.Build(), waves, device, capture);
}

// An entry of group 0 playing a 440 Hz tone of seconds.
inline TestSound Tone(const std::string& name, float seconds, int voices = 1, float range = 0.0f, int kind = 0,
                      uint32_t rate = 22050, int bits = 8)
{
    return {{name, name, voices, range, 0, kind}, SoundFixture::ToneWave(seconds, rate, bits)};
}
