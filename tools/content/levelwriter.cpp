// The level settings and mission description writers.
#include "content/levelwriter.h"

#include <cstdio>

namespace kit {

// Like the other setters this appends a line and returns the writer for chaining. Lines keep the
// order of the calls, and setting a key twice leaves both lines in the text.
LevelSettingsWriter& LevelSettingsWriter::Set(const std::string& key, int value)
{
    return Line(key + ": " + std::to_string(value));
}

// Pass a float such as 1.5f: a plain 1.5 is a double and ambiguous between the int and float
// overloads.
LevelSettingsWriter& LevelSettingsWriter::Set(const std::string& key, float value)
{
    char text[32];
    // Six significant digits are kept, so 0.1 stays "0.1" but 1234567 becomes "1.23457e+06".
    snprintf(text, sizeof text, "%g", double(value));
    return Line(key + ": " + text);
}

LevelSettingsWriter& LevelSettingsWriter::Set(const std::string& key, const std::string& value)
{
    return Line(key + ": " + value);
}

LevelSettingsWriter& LevelSettingsWriter::PowerUp(const std::string& word, int weight, int amount)
{
    return Line("POWERUP_SETTING: " + word + " " + std::to_string(weight) + " " + std::to_string(amount));
}

LevelSettingsWriter& LevelSettingsWriter::Range(const std::string& key, int low, int high)
{
    return Line(key + ": " + std::to_string(low) + " " + std::to_string(high));
}

// The three parts are joined by commas without spaces, unlike the pair that Range writes, and are
// not limited to 0 to 255.
LevelSettingsWriter& LevelSettingsWriter::FogRgb(int r, int g, int b)
{
    return Line("XLR8_FOG_COLOR: " + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b));
}

LevelSettingsWriter& LevelSettingsWriter::Comment(const std::string& text) { return Line("# " + text); }

LevelSettingsWriter& LevelSettingsWriter::Line(const std::string& text)
{
    m_lines.push_back(text);
    return *this;
}

std::string LevelSettingsWriter::Text() const
{
    std::string out = m_header + "\n";
    for (const std::string& line : m_lines)
        out += line + "\n";
    if (m_end)
        out += "END_LFL_FILE\n";
    return out;
}

std::string BuildMissionDescription(const MissionDescription& d)
{
    std::string out;
    for (const std::string& line : d.preamble)
        out += line + "\n";
    out += "CAMPAIGN_RANKING\n" + std::to_string(d.ranking) + "\nOBJECTIVE_BEGIN\n";
    // The separator is a backslash and an n, not a line break, and goes only between objectives:
    // "A" and "B" give A\nB on one line. No objectives leave that line empty.
    for (size_t i = 0; i < d.objectives.size(); ++i)
        out += (i ? "\\n" : "") + d.objectives[i];
    out += "\nOBJECTIVE_END\n";
    return out;
}

}  // namespace kit
