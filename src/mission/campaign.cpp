// The campaign: the table reader, visibility and playability, and the campaign block.
#include "mission/campaign.h"

#include "host/hostfile.h"
#include "mission/savegame.h"
#include "platform/debuglog.h"
#include "platform/textutil.h"
#include "ui/namedbitmap.h"
#include "units/unitstats.h"

#include <cstdlib>
#include <cstring>

// Turns the campaign table into a Campaign of linked missions, answers which of them can be seen
// or played from their completed flags, and saves and restores progress as a block of bytes. Begin
// replaces gCampaign by parsing the table: the header creates the missions, and the mission lines
// then fill them in and link them by number. Save encodes the object together with the globals
// below; LoadTemp lays such a block over a Campaign already built from a table with the same
// number of missions. Set gCurrentCampaign before Begin, which derives the tech limits from it.
Campaign* gCampaign = nullptr;
int32_t gCurrentCampaign = 0;
int32_t gCampaignMoney = 0;
// Highest level index allowed per tech item: set by Begin, replaced by LoadTemp.
int32_t gCampaignTechLimits[kCampaignTechItems];
int32_t gCampaignVariableSnapshot[kCampaignVariables] = {};

// ---- lists and missions ----

CampaignMission* MissionList::FindByNumber(int32_t number) const
{
    for (CampaignMission* m : m_missions)
        if (m->m_number == number)
            return m;
    return nullptr;
}

// Returns the first match in list order. GetCampaignRange uses it on the first and last lists,
// which ReadHeader fills with one mission per campaign.
CampaignMission* MissionList::FindByCampaign(int32_t campaign) const
{
    for (CampaignMission* m : m_missions)
        if (m->m_campaign == campaign)
            return m;
    return nullptr;
}

void MissionList::Clear()
{
    // Lists share mission pointers, so just the one marked as owner deletes them; deleting from an
    // unlock or reveal list would free missions still in use.
    if (m_owner)
        for (CampaignMission* m : m_missions)
            delete m;
    m_missions.clear();
}

void CampaignMission::SetName(const char* name) { CopyString(m_name, name, sizeof m_name); }
void CampaignMission::SetText(const char* text) { CopyString(m_text, text, sizeof m_text); }

void CampaignMission::AddUnlock(CampaignMission* mission)
{
    m_unlocks.Append(mission);
    // The count rises on each call, also for a mission that is listed already.
    ++m_unlockCount;
}

void CampaignMission::AddReveal(CampaignMission* mission)
{
    m_reveals.Append(mission);
    ++m_revealCount;
}

// False until this mission is completed, and false again once the other one is, so a finished
// mission no longer counts as unlocked.
bool CampaignMission::Unlocks(int32_t number) const
{
    if (!m_completed)
        return false;
    const CampaignMission* other = m_unlocks.FindByNumber(number);
    return other && !other->m_completed;
}

// ---- the table file ----

int OpenCampaignFile(CampaignFile* reader)
{
    CopyString(reader->m_name, kCampaignTablePath, sizeof reader->m_name);
    reader->m_file = HostFopen(reader->m_name, "r");
    reader->m_lineNumber = 0;
    return reader->m_file ? 1 : 0;
}

void CloseCampaignFile(CampaignFile* reader)
{
    // May be called after a failed opening or a second time, since the handle is null then.
    if (reader->m_file)
        fclose(reader->m_file);
    reader->m_file = nullptr;
}

namespace {

// The next line without its line break; false at the end of the file. A line longer than the
// buffer is skipped whole, with a debug text.
bool ReadTableLine(CampaignFile* reader)
{
    for (;;) {
        if (!fgets(reader->m_line, sizeof reader->m_line, reader->m_file))
            return false;
        ++reader->m_lineNumber;
        size_t n = strlen(reader->m_line);
        if (n == sizeof reader->m_line - 1 && reader->m_line[n - 1] != '\n' && !feof(reader->m_file)) {
            int c;
            // Reads the rest of the long line away, or its tail would come back as a line of its
            // own.
            while ((c = fgetc(reader->m_file)) != EOF && c != '\n') {
            }
            DebugLog("%s: line %d is longer than %d characters; skipped\n", reader->m_name, reader->m_lineNumber,
                     int(sizeof reader->m_line - 2));
            continue;
        }
        // Takes off a carriage return too, so tables with CR LF line ends read the same.
        while (n > 0 && (reader->m_line[n - 1] == '\n' || reader->m_line[n - 1] == '\r'))
            reader->m_line[--n] = '\0';
        return true;
    }
}

// A field: tabs skipped before it, up to the next tab. Returns where the field ends.
const char* NextField(const char* at, char* out, size_t size)
{
    // A run of tabs is one separator, so an empty column cannot be written: the text 3, two tabs,
    // Name has "Name" as its second field. Past the end of the line a field is empty.
    while (*at == '\t')
        ++at;
    size_t n = 0;
    while (at[n] && at[n] != '\t')
        ++n;
    // A field too long for the buffer is cut, but the return value is still its real end, so the
    // remainder does not become the next field.
    const size_t kept = n < size ? n : size - 1;
    memcpy(out, at, kept);
    out[kept] = '\0';
    return at + n;
}

// The leading digits of a text (a minus sign allowed) as a number held to 32 bits; 0 for none.
int32_t LeadingNumber(const char* text)
{
    const bool negative = *text == '-';
    if (negative)
        ++text;
    int64_t value = 0;
    // Digits stop being added once the value reaches 2^31, which keeps the 64-bit sum from
    // overflowing however long the text is. "99999999999" ends as 2147483647, "-2147483648" as
    // itself, and "12abc" as 12.
    for (; *text >= '0' && *text <= '9'; ++text)
        if (value < 0x80000000LL)
            value = value * 10 + (*text - '0');
    if (value > 0x7fffffffLL)
        value = negative ? 0x80000000LL : 0x7fffffffLL;
    return int32_t(negative ? -value : value);
}

// Up to `count` comma-separated numbers; the items not given are 0.
void ReadCommaList(const char* field, int32_t* out, int count)
{
    for (int i = 0; i < count; ++i) {
        out[i] = LeadingNumber(field);
        const char* comma = strchr(field, ',');
        // Without another comma the field moves to the terminator, which reads as 0: "5,,7" with a
        // count of 4 gives 5, 0, 7, 0.
        field = comma ? comma + 1 : field + strlen(field);
    }
}

enum class ListKind { kReveal, kUnlock };

// A mission list: items or ranges a-b; in an unlock list the final item is a single number.
void ReadMissionList(Campaign& campaign, CampaignMission& mission, const char* field, ListKind kind, const CampaignFile& reader)
{
    int items = 0;
    while (*field && items < campaign.m_missionCount) {
        const char* comma = strchr(field, ',');
        // The reveal list "4-6" names 4, 5 and 6, while the unlock list "4-6" names just 4, being
        // its final item. The unlock list "4-6,9" names 4, 5, 6 and 9.
        const bool rangeAllowed = kind == ListKind::kReveal || comma;
        const int32_t a = LeadingNumber(field);
        int32_t b = a;
        // The search starts behind a leading minus, so that "-1" is not taken for a range.
        const char* dash = strchr(field + (*field == '-' ? 1 : 0), '-');
        // A dash behind the comma belongs to a later item.
        if (rangeAllowed && dash && (!comma || dash < comma))
            b = LeadingNumber(dash + 1);
        // A range written backwards, such as 6-4, lists nothing.
        for (int32_t n = a; n <= b; ++n) {
            CampaignMission* listed = campaign.m_missions.FindByNumber(n);
            if (!listed) {
                DebugLog("%s: line %d: mission %d is not in the table; item skipped\n", reader.m_name, reader.m_lineNumber, int(n));
                // Gives up the rest of the range, so one with a huge upper end stops at the first
                // number outside the table.
                break;
            }
            if (kind == ListKind::kReveal)
                mission.AddReveal(listed);
            else
                mission.AddUnlock(listed);
        }
        ++items;
        if (!comma)
            break;
        field = comma + 1;
    }
}

// The header: N, G, G first missions, G last missions, G start moneys. Null when it breaks the
// table's rules (a message says which).
Campaign* ReadHeader(const char* line, const CampaignFile& reader)
{
    char field[128];
    const char* at = NextField(line, field, sizeof field);
    const int32_t n = LeadingNumber(field);
    at = NextField(at, field, sizeof field);
    const int32_t g = LeadingNumber(field);
    // Must come before the lists are read: ReadCommaList writes g numbers into arrays of
    // kMaxCampaigns.
    if (n < 1 || n > kMaxCampaignMissions || g < 1 || g > kMaxCampaigns) {
        DebugLog("%s: header: %d missions in %d campaigns is outside 1-%d and 1-%d\n", reader.m_name, int(n), int(g),
                 kMaxCampaignMissions, kMaxCampaigns);
        return nullptr;
    }
    int32_t first[kMaxCampaigns], last[kMaxCampaigns], money[kMaxCampaigns];
    at = NextField(at, field, sizeof field);
    ReadCommaList(field, first, g);
    at = NextField(at, field, sizeof field);
    ReadCommaList(field, last, g);
    NextField(at, field, sizeof field);
    ReadCommaList(field, money, g);
    for (int c = 0; c < g; ++c) {
        // Ranges must rise without overlapping, and a first mission may lie inside its range. With
        // 10 missions and last missions 4,9, campaign 0 covers 0-4 and campaign 1 starts at 5, so
        // its first mission must be within 5-9.
        const int32_t from = c == 0 ? 0 : last[c - 1] + 1;
        if (last[c] < from || last[c] >= n || first[c] < from || first[c] > last[c]) {
            DebugLog("%s: header: campaign %d's missions %d-%d do not follow the ranges before it\n", reader.m_name, c,
                     int(first[c]), int(last[c]));
            return nullptr;
        }
    }
    auto* campaign = new Campaign(n, g);
    for (int c = 0; c < g; ++c)
        campaign->m_startMoney[c] = money[c];
    int32_t number = 0;
    for (CampaignMission* m : campaign->m_missions.m_missions) {
        // Missions run in number order and no range is empty, so one step per mission is enough:
        // with last missions 4,9, mission 5 moves on to campaign 1. Missions behind the final
        // range stay in the last campaign.
        if (number < g - 1 && m->m_number > last[number])
            ++number;
        m->SetCampaign(number);
    }
    for (int c = 0; c < g; ++c) {
        // The lookup finds a mission for both lists, because the check above held the numbers
        // within 0 to n - 1.
        campaign->m_firstMissions.Append(campaign->m_missions.FindByNumber(first[c]));
        campaign->m_lastMissions.Append(campaign->m_missions.FindByNumber(last[c]));
    }
    return campaign;
}

// Fills in a mission the header has already created, so its lists may name missions whose lines
// come later. A second line for the same mission replaces its plain values but adds to its lists.
void ReadMissionLine(Campaign& campaign, const char* line, const CampaignFile& reader)
{
    char number[128], name[128], reveals[128], unlocks[128], text[128], position[128], reward[128];
    const char* at = NextField(line, number, sizeof number);
    at = NextField(at, name, sizeof name);
    at = NextField(at, reveals, sizeof reveals);
    at = NextField(at, unlocks, sizeof unlocks);
    at = NextField(at, text, sizeof text);
    at = NextField(at, position, sizeof position);
    NextField(at, reward, sizeof reward);
    CampaignMission* mission = campaign.m_missions.FindByNumber(LeadingNumber(number));
    // Text without digits reads as 0, so without the digit test a stray line would overwrite
    // mission 0.
    if (!mission || !(number[0] >= '0' && number[0] <= '9')) {
        DebugLog("%s: line %d: mission \"%s\" is not in the table; line skipped\n", reader.m_name, reader.m_lineNumber, number);
        return;
    }
    if (strlen(name) >= size_t(kMissionNameSize))
        DebugLog("%s: line %d: the name is longer than %d characters; cut\n", reader.m_name, reader.m_lineNumber, kMissionNameSize - 1);
    mission->SetName(name);
    ReadMissionList(campaign, *mission, reveals, ListKind::kReveal, reader);
    ReadMissionList(campaign, *mission, unlocks, ListKind::kUnlock, reader);
    mission->SetText(text);
    const char* comma = strchr(position, ',');
    if (!comma)
        DebugLog("%s: line %d: the position \"%s\" has no comma\n", reader.m_name, reader.m_lineNumber, position);
    mission->m_mapX = LeadingNumber(position);
    // "120,85" gives x 120 and y 85; without a comma y is 0.
    mission->m_mapY = comma ? LeadingNumber(comma + 1) : 0;
    mission->m_reward = LeadingNumber(reward);
}

}  // namespace

// ---- the campaign ----

Campaign::Campaign(int32_t missionCount, int32_t campaignCount)
    : m_missionCount(missionCount), m_campaignCount(campaignCount), m_startMoney(size_t(campaignCount), 0)
{
    // Makes at least one mission even for a count below 1, since front() below needs one.
    for (int32_t k = 0; k < (missionCount < 1 ? 1 : missionCount); ++k)
        m_missions.Append(new CampaignMission(k));
    m_pCurrentMission = m_missions.m_missions.front();
}

// The first line that is neither blank nor a # comment is the header; a bad one ends the parse.
// Null also comes back for a table without such a line. The caller owns the result.
Campaign* Campaign::ParseFile(CampaignFile* reader)
{
    Campaign* campaign = nullptr;
    while (ReadTableLine(reader)) {
        const char* line = reader->m_line;
        while (*line == ' ')
            ++line;
        if (!*line || *line == '#')
            continue;
        if (!campaign) {
            campaign = ReadHeader(line, *reader);
            if (!campaign)
                return nullptr;
            continue;
        }
        ReadMissionLine(*campaign, line, *reader);
    }
    return campaign;
}

int Campaign::Begin()
{
    // The old campaign goes first, so a failure below leaves gCampaign null rather than the
    // previous one.
    DeleteCampaign();
    CampaignFile reader;
    if (!OpenCampaignFile(&reader)) {
        DebugLog("%s cannot be opened\n", kCampaignTablePath);
        return 0;
    }
    gCampaign = ParseFile(&reader);
    CloseCampaignFile(&reader);
    if (!gCampaign) {
        DebugLog("%s has no valid header\n", kCampaignTablePath);
        return 0;
    }
    gCampaign->SelectMission(0);
    memset(gCampaignVariableSnapshot, 0, sizeof gCampaignVariableSnapshot);
    for (int i = 0; i < kCampaignTechItems; ++i) {
        // Levels count from 0: an item with 5 levels has limit 4. A cap of 2 lowers that to 2, and
        // a cap of 7 leaves it at 4.
        int32_t limit = TechItemLevelCount(i) - 1;
        const int32_t cap = GetTechLevelCap(i, gCurrentCampaign);
        if (cap != TechLevelCapNone && cap <= limit)
            limit = cap;
        gCampaignTechLimits[i] = limit;
    }
    return 1;
}

void DeleteCampaign()
{
    delete gCampaign;
    gCampaign = nullptr;
}

void Campaign::Clear()
{
    // The current mission and the first and last lists point at missions of m_missions, so they
    // are emptied before those are deleted.
    m_pCurrentMission = nullptr;
    m_firstMissions.Clear();
    m_lastMissions.Clear();
    m_missions.Clear();
    m_startMoney.clear();
}

void Campaign::SelectMission(int32_t number)
{
    // A number that is not in the table leaves no current mission; the users of m_pCurrentMission
    // here check for null.
    if (!m_pCurrentMission || m_pCurrentMission->m_number != number)
        m_pCurrentMission = m_missions.FindByNumber(number);
}

CampaignMission* Campaign::GetMission(int32_t number) const
{
    if (m_pCurrentMission && m_pCurrentMission->m_number == number)
        return m_pCurrentMission;
    return m_missions.FindByNumber(number);
}

int32_t Campaign::GetTableEntry(int32_t campaign) const
{
    // An unknown campaign has a start money of 0.
    return campaign >= 0 && size_t(campaign) < m_startMoney.size() ? m_startMoney[size_t(campaign)] : 0;
}

void Campaign::GetCampaignRange(int32_t campaign, int32_t* first, int32_t* last) const
{
    const CampaignMission* f = m_firstMissions.FindByCampaign(campaign);
    const CampaignMission* l = m_lastMissions.FindByCampaign(campaign);
    *first = f ? f->m_number : -1;
    *last = l ? l->m_number : -1;
}

// A completed mission stays visible. For others the highest completed mission from first up to,
// but not including, last decides alone: with 0 and 2 completed, mission 3 shows only if 2 unlocks
// it, even if 0 does. IsMissionPlayable accepts an unlock from any completed mission in that span.
bool Campaign::IsMissionVisible(int32_t first, int32_t last, int32_t number) const
{
    const CampaignMission* mission = GetMission(number);
    if (!mission)
        return false;
    if (mission->m_completed)
        return true;
    const CampaignMission* b = nullptr;
    for (int32_t k = first; k < last; ++k) {
        const CampaignMission* m = GetMission(k);
        if (m && m->m_completed)
            b = m;
    }
    if (!b)
        b = GetMission(first);
    if (!b)
        return false;
    // The mission is uncompleted here just when nothing in the span is done and the first mission
    // stands in; its reveal side then decides.
    return b->m_completed ? b->Unlocks(number) : b->Reveals(number);
}

bool Campaign::IsMissionPlayable(int32_t first, int32_t last, int32_t number) const
{
    const CampaignMission* mission = GetMission(number);
    if (!mission || mission->m_completed)
        return false;
    // The first mission needs no unlock; it is playable until completed.
    if (number == first)
        return true;
    for (int32_t k = first; k < last; ++k) {
        const CampaignMission* m = GetMission(k);
        if (m && m->Unlocks(number))
            return true;
    }
    return false;
}

void Campaign::SetStartMission(int32_t number)
{
    // Empties the list for all campaigns, so afterwards GetCampaignRange finds a first mission
    // just for the campaign of this one and gives -1 for the others.
    m_firstMissions.Clear();
    if (CampaignMission* mission = m_missions.FindByNumber(number))
        m_firstMissions.Append(mission);
    // Stored even when the table has no such mission.
    m_startMission = number;
}

// ---- the campaign block ----

namespace {

// Low byte first whatever the machine's byte order: 0x01020304 is written as 04 03 02 01. GetWord
// reverses it.
void PutWord(std::vector<uint8_t>& out, int32_t value)
{
    const uint32_t u = uint32_t(value);
    out.push_back(uint8_t(u));
    out.push_back(uint8_t(u >> 8));
    out.push_back(uint8_t(u >> 16));
    out.push_back(uint8_t(u >> 24));
}

int32_t GetWord(const uint8_t* at)
{
    // The bytes are widened to unsigned before shifting, so a top byte of 0x80 or more does not
    // shift into a sign bit.
    return int32_t(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24);
}

// Callback for WriteFileThroughTemporary; context is the byte vector that Save built, which must
// live until that call returns.
int WriteBlock(FILE* file, const void* context)
{
    const auto& bytes = *static_cast<const std::vector<uint8_t>*>(context);
    return fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() ? 1 : 0;
}

}  // namespace

// Field order and sizes are a contract with LoadTemp, which finds the parts by fixed offsets;
// change both together. There are no tags, and the name and mission flags are the parts whose
// length varies.
std::vector<uint8_t> EncodeCampaignBlock(const Campaign& campaign)
{
    std::vector<uint8_t> out;
    // LoadTemp reads past this word without checking it.
    PutWord(out, 0);
    const size_t nameLength = strlen(campaign.m_name);
    PutWord(out, int32_t(nameLength));
    out.insert(out.end(), campaign.m_name, campaign.m_name + nameLength);
    PutWord(out, campaign.m_missionCount);
    PutWord(out, gCampaignMoney);
    for (const CampaignMission* m : campaign.m_missions.m_missions)
        PutWord(out, m->m_completed);
    // With no current mission 0 is written, which loads as mission 0.
    PutWord(out, campaign.m_pCurrentMission ? campaign.m_pCurrentMission->m_number : 0);
    for (int32_t v : gCampaignVariableSnapshot)
        PutWord(out, v);
    for (int32_t v : gCampaignTechLimits)
        PutWord(out, v);
    for (const CampaignPlayerRecord& record : gCampaignPlayerRecords)
        for (int32_t v : record.m_values)
            PutWord(out, v);
    PutWord(out, campaign.m_startMission);
    PutWord(out, gCurrentCampaign);
    return out;
}

int Campaign::Save(const char* name, int toTemp)
{
    char path[64];
    if (toTemp)
        CopyString(path, kCampaignTempPath, sizeof path);
    else if (!MakeSaveGamePath(name, ".sav", path, sizeof path)) {
        DebugLog("A campaign cannot be saved under the name \"%s\"\n", name ? name : "");
        return 0;
    }
    const std::vector<uint8_t> block = EncodeCampaignBlock(*this);
    return WriteFileThroughTemporary(path, WriteBlock, &block);
}

int Campaign::LoadTemp()
{
    // The registry is emptied with its names freed (emptied first, they would stay allocated).
    FreeNamedBitmapNames();
    // Both registry calls come before the file is opened, so the registry is emptied even when the
    // load then fails.
    ResetNamedBitmaps();
    FILE* file = HostFopen(kCampaignTempPath, "rb");
    if (!file)
        return 0;
    // The block is read whole and checked before anything of the running state changes.
    const size_t fixedHead = 8;
    // In order: mission count, money, current mission, the variables, the tech limits, 8 player
    // records, start mission, campaign. 400 and 216 are the bytes of the two arrays at 4 per
    // entry, and must follow their sizes.
    const size_t fixedTail = 4 + 4 + 4 + 400 + 216 + 8 * size_t(kCampaignRecordBytes) + 4 + 4;
    uint8_t head[fixedHead];
    bool ok = fread(head, 1, fixedHead, file) == fixedHead;
    const int32_t nameLength = ok ? GetWord(head + 4) : -1;
    // Checked before the resize below, so a damaged length cannot ask for a huge or negative size.
    ok = ok && nameLength >= 0 && nameLength <= kMaxSavedCampaignName;
    std::vector<uint8_t> body;
    if (ok) {
        // Sized by this table's mission count, not the file's; the count in the file is compared
        // further down.
        body.resize(size_t(nameLength) + 4 * size_t(m_missionCount) + fixedTail);
        ok = fread(body.data(), 1, body.size(), file) == body.size();
    }
    fclose(file);
    if (!ok) {
        DebugLog("%s is cut short or damaged; the campaign is not restored\n", kCampaignTempPath);
        return 0;
    }
    // From here the mission count is at 0, the money at 4 and the completed flags at 8.
    const uint8_t* at = body.data() + nameLength;
    const int32_t missions = GetWord(at);
    const uint8_t* flags = at + 8;
    const uint8_t* tail = flags + 4 * size_t(m_missionCount);
    const int32_t current = GetWord(tail);
    const uint8_t* records = tail + 4 + 400 + 216;
    const int32_t start = GetWord(records + 8 * kCampaignRecordBytes);
    const int32_t campaign = GetWord(records + 8 * kCampaignRecordBytes + 4);
    // These numbers are used as indexes later, so all are checked before the first assignment; a
    // refused block leaves the campaign as it was. An unset start mission is allowed.
    if (missions != m_missionCount || current < 0 || current >= m_missionCount ||
        (start != kCampaignUnset && (start < 0 || start >= m_missionCount)) || campaign < 0 || campaign >= m_campaignCount) {
        DebugLog("%s does not fit the campaign table (%d missions, current %d, start %d, campaign %d)\n", kCampaignTempPath,
                 int(missions), int(current), int(start), int(campaign));
        return 0;
    }
    // A saved name may be longer than m_name holds; it is cut to leave room for the terminator.
    const size_t kept = size_t(nameLength) < sizeof m_name - 1 ? size_t(nameLength) : sizeof m_name - 1;
    memcpy(m_name, body.data(), kept);
    m_name[kept] = '\0';
    gCampaignMoney = GetWord(at + 4);
    for (size_t k = 0; k < m_missions.m_missions.size(); ++k)
        m_missions.m_missions[k]->m_completed = GetWord(flags + 4 * k);
    SelectMission(current);
    const uint8_t* values = tail + 4;
    for (int i = 0; i < kCampaignVariables; ++i)
        gCampaignVariableSnapshot[i] = GetWord(values + 4 * i);
    const uint8_t* limits = values + 400;
    for (int i = 0; i < kCampaignTechItems; ++i)
        gCampaignTechLimits[i] = ClampCarriedTechLevel(i, GetWord(limits + 4 * i));
    DecodeCampaignPlayerRecords(records);
    m_startMission = start;
    gCurrentCampaign = campaign;
    return 1;
}
