// The campaign table "fonts\camp.cmp": a text file of tab-separated fields, "#" comments, a
// header (mission count, campaign count, each campaign's first and last mission and start
// money) and one line per mission (number, level name, reveal list, unlock list, text, map
// position, reward).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct CampaignTableMission {
    int32_t number = 0;
    std::string name;       // the level file, at most 49 characters
    std::string reveals;    // a mission list: items and ranges "a-b", comma-separated
    std::string unlocks;    // the same; a final range counts as its first mission only
    std::string text;       // at most 254 characters, no tab
    int32_t x = 0, y = 0;   // on the 640 x 480 map
    int32_t reward = 0;
};

struct CampaignTable {
    struct Range {
        int32_t first, last, money;
    };
    int32_t missionCount = 0;
    std::vector<Range> campaigns;
    std::vector<CampaignTableMission> missions;
    std::vector<std::string> comments;   // written ahead of the header
};

// The file's text, every line ended by a line break; empty when a field breaks the format
// (an empty name or text, a tab or line break in a field, a name, text or line too long, no
// campaign or more than 50). An empty list is written as a range that adds nothing.
std::string CampaignTableText(const CampaignTable& table);

}  // namespace kit
