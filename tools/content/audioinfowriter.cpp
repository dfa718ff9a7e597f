// The sound table writer.
#include "content/audioinfowriter.h"

#include "content/kitfile.h"

#include <cstdio>

namespace kit {

namespace {

// Commas and blanks separate the fields, so either one inside a name would shift the fields after
// it.
bool Plain(const std::string& s)
{
    return !s.empty() && s.find_first_of(", \t\r\n") == std::string::npos;
}

}  // namespace

void AudioInfoWriter::Comment(const std::string& text) { m_lines.push_back("// " + text); }
void AudioInfoWriter::Blank() { m_lines.emplace_back(); }
void AudioInfoWriter::Line(const std::string& text) { m_lines.push_back(text); }

bool AudioInfoWriter::Add(const SoundEntry& e)
{
    if (!Plain(e.name) || !Plain(e.wave))
        return false;
    char numbers[96];
    // The float is printed with %g, which drops trailing zeros: 2 voices, range 1500, group 5 and
    // kind 0 give ", 2, 1500, 5, 0".
    snprintf(numbers, sizeof numbers, ", %d, %g, %d, %d", e.voices, double(e.range), e.group, e.kind);
    m_lines.push_back(e.name + ", " + e.wave + numbers);
    return true;
}

std::string AudioInfoWriter::Build(const std::string& lineEnd, bool finalLineEnd) const
{
    std::string text;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        text += m_lines[i];
        // The flag affects just the last line; lines before it are ended in either case.
        if (i + 1 < m_lines.size() || finalLineEnd)
            text += lineEnd;
    }
    return text;
}

bool AudioInfoWriter::Write(const std::string& file, const std::string& lineEnd, bool finalLineEnd) const
{
    return WriteTextFile(file, Build(lineEnd, finalLineEnd));
}

std::string SoundWavePath(int group, const std::string& wave)
{
    char folder[32];
    // The group is padded to two digits, so group 5 and wave "shot" give "sound\group05\shot.wav".
    snprintf(folder, sizeof folder, "sound\\group%02d\\", group);
    return folder + wave + ".wav";
}

}  // namespace kit
