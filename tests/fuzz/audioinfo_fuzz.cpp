// Fuzz target: the sound table ("fonts\audioinfo.txt") read by ParseAudioInfo into a table
// of every sound id. It never gives more ids than the table holds, and every record it
// fills is one the manager can use: names and wave paths terminated inside their fields,
// at least one voice, a finite range.
#include "fuzz/fuzz.h"

#include "content/audioinfowriter.h"
#include "sound/soundman.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<SoundInfo> table(kSoundCount);
    memset(table.data(), 0, sizeof(SoundInfo) * table.size());
    int ids = ParseAudioInfo(data, size, table.data());
    FuzzCheck(ids >= 0 && ids <= kSoundCount);
    for (int id = 0; id < kSoundCount; ++id) {
        const SoundInfo& s = table[size_t(id)];
        FuzzCheck(memchr(s.m_szName, 0, sizeof s.m_szName) != nullptr);
        FuzzCheck(memchr(s.m_szWavePath, 0, sizeof s.m_szWavePath) != nullptr);
        if (id >= ids) {
            FuzzCheck(s.m_szName[0] == '\0' && s.m_nVoices == 0);
            continue;
        }
        FuzzCheck(s.m_nVoices >= 1);
        FuzzCheck(std::isfinite(s.m_fRange));
        FuzzCheck(s.m_nPlayCount == 0);
    }
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    seeds.AddDemoFile("fonts/audioinfo.txt");
    kit::AudioInfoWriter table;
    table.Comment("alternatives, a short entry and a streamed one");
    table.Add({"shot", "shot", 4, 20000.0f, 1, 0});
    table.Add({"voice", "voicea", 1, 0.0f, 5, 0});
    table.Blank();
    table.Add({"voice", "voiceb", 1, 0.0f, 5, 0});
    table.Line("short, wave");
    table.Add({"music", "theme", 1, 0.0f, 2, 1});
    std::string text = table.Build("\n", false);
    seeds.Add("small.txt", FuzzBytes(text.begin(), text.end()));
}
