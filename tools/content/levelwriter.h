// The level settings file writer (".lfl" in "grids"): a header line the game ignores, one
// "KEY: value" line per setting (keys in capitals ending with their colon, string values one
// word), comment lines starting "#", and "END_LFL_FILE" last. Times are given in seconds.
//
// The mission description writer (the file the level's MAP_TEXT names): lines up to one
// holding "CAMPAIGN_RANKING", the ranking on the next line, then "OBJECTIVE_BEGIN", the
// objective text on one line with "\n" (backslash, n) between its lines, and
// "OBJECTIVE_END".
#pragma once
#include <string>
#include <vector>

namespace kit {

class LevelSettingsWriter {
public:
    explicit LevelSettingsWriter(std::string header = "Tessarok level settings") : m_header(std::move(header)) {}

    // "KEY: value" with the key given without its colon.
    LevelSettingsWriter& Set(const std::string& key, int value);
    LevelSettingsWriter& Set(const std::string& key, float value);
    LevelSettingsWriter& Set(const std::string& key, const std::string& value);
    // "POWERUP_SETTING: <word> <weight> <amount>", "KEY: a b" and "XLR8_FOG_COLOR: r,g,b".
    LevelSettingsWriter& PowerUp(const std::string& word, int weight, int amount);
    LevelSettingsWriter& Range(const std::string& key, int low, int high);
    LevelSettingsWriter& FogRgb(int r, int g, int b);
    LevelSettingsWriter& Comment(const std::string& text);
    // A line as it stands, for files the game must refuse.
    LevelSettingsWriter& Line(const std::string& text);
    // Leaves the end marker out.
    LevelSettingsWriter& WithoutEnd()
    {
        m_end = false;
        return *this;
    }

    std::string Text() const;

private:
    std::string m_header;
    std::vector<std::string> m_lines;
    bool m_end = true;
};

struct MissionDescription {
    std::vector<std::string> preamble = {"Tessarok mission"};
    int ranking = 1;
    std::vector<std::string> objectives;   // joined by "\n" escapes into one line
};
std::string BuildMissionDescription(const MissionDescription& description);

}  // namespace kit
