// The sound table writer, "fonts\audioinfo.txt": one entry a line, "name, wave, voices,
// range, group, kind", with "//" comment lines. Ids follow the order of the entries, but
// consecutive group-5 entries of one name are alternatives of a single id. The game's
// files end every line, the last one too, with CR LF.
#pragma once
#include <string>
#include <vector>

namespace kit {

struct SoundEntry {
    std::string name;
    std::string wave;    // file name in "sound\groupNN\", without ".wav"
    int voices = 1;
    float range = 0.0f;  // world units; 0: no fade
    int group = 0;
    int kind = 0;        // 0 persistent, 1 streamed, 2 surround
};

class AudioInfoWriter {
public:
    void Comment(const std::string& text);
    void Blank();
    // Refuses an entry the format cannot carry: an empty name or wave, or one holding a
    // delimiter (comma, blank, tab) or a line break.
    bool Add(const SoundEntry& entry);
    // A line as it stands (for tests of what the reader makes of odd lines).
    void Line(const std::string& text);

    std::string Build(const std::string& lineEnd = "\r\n", bool finalLineEnd = true) const;
    bool Write(const std::string& file, const std::string& lineEnd = "\r\n", bool finalLineEnd = true) const;

private:
    std::vector<std::string> m_lines;
};

// The wave path the game builds for an entry: "sound\group%02d\<wave>.wav".
std::string SoundWavePath(int group, const std::string& wave);

}  // namespace kit
