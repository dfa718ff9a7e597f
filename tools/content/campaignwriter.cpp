// The campaign table's text, field by field.
#include "content/campaignwriter.h"

namespace kit {

namespace {

bool PlainField(const std::string& field, size_t maxLength)
{
    return field.size() <= maxLength && field.find_first_of("\t\r\n") == std::string::npos;
}

std::string Joined(const std::vector<CampaignTable::Range>& ranges, int32_t CampaignTable::Range::*value)
{
    std::string out;
    for (size_t i = 0; i < ranges.size(); ++i)
        out += (i ? "," : "") + std::to_string(ranges[i].*value);
    return out;
}

}  // namespace

std::string CampaignTableText(const CampaignTable& table)
{
    if (table.campaigns.empty() || table.campaigns.size() > 50)
        return {};
    std::string out;
    for (const std::string& comment : table.comments) {
        if (!PlainField(comment, 120))
            return {};
        out += "# " + comment + "\n";
    }
    out += std::to_string(table.missionCount) + "\t" + std::to_string(table.campaigns.size()) + "\t" +
           Joined(table.campaigns, &CampaignTable::Range::first) + "\t" +
           Joined(table.campaigns, &CampaignTable::Range::last) + "\t" +
           Joined(table.campaigns, &CampaignTable::Range::money) + "\n";
    for (const CampaignTableMission& m : table.missions) {
        if (m.name.empty() || m.text.empty() || !PlainField(m.name, 49) || !PlainField(m.text, 254) ||
            !PlainField(m.reveals, 60) || !PlainField(m.unlocks, 60))
            return {};
        // Tabs in a row are one separator, so an empty list is written as a range that adds
        // nothing (a range is read in an unlock list only before a comma).
        const std::string reveals = m.reveals.empty() ? "1-0" : m.reveals;
        const std::string unlocks = m.unlocks.empty() ? "1-0," : m.unlocks;
        const std::string line = std::to_string(m.number) + "\t" + m.name + "\t" + reveals + "\t" + unlocks + "\t" +
                                 m.text + "\t" + std::to_string(m.x) + "," + std::to_string(m.y) + "\t" +
                                 std::to_string(m.reward);
        if (line.size() > 126)
            return {};   // the game reads lines of at most 127 characters with their break
        out += line + "\n";
    }
    return out;
}

}  // namespace kit
