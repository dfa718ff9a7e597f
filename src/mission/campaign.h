// The campaign: the fixed table of scripted missions read from "fonts\camp.cmp" (several
// campaigns, each a consecutive range of missions with its own start money), the mission graph
// (what a completed mission unlocks, what the first mission reveals), the completion flags, the
// current mission, the campaign's tech-level limits and the campaign block of saved games.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "mission/carry.h"
#include "mission/scriptvars.h"

// Not set: the start mission and the values the scripts request.
constexpr int32_t kCampaignUnset = -22;
constexpr int kMaxCampaigns = 50;
constexpr int kMaxCampaignMissions = 1000;
constexpr int kMissionNameSize = 50;
constexpr int kMissionTextSize = 255;
constexpr int kCampaignNameSize = 30;
// A saved name longer than this is refused before anything is read into it.
constexpr int32_t kMaxSavedCampaignName = 4096;
constexpr const char* kCampaignTablePath = "fonts\\camp.cmp";
constexpr const char* kCampaignTempPath = "saves\\temp";

struct CampaignMission;

// An ordered list of missions; only the campaign's own list of all missions owns them.
class MissionList {
public:
    explicit MissionList(bool owner = false) : m_owner(owner) {}
    ~MissionList() { Clear(); }
    MissionList(const MissionList&) = delete;
    MissionList& operator=(const MissionList&) = delete;

    void Append(CampaignMission* mission) { m_missions.push_back(mission); }
    // The first mission of that number, or of that campaign number; null when none.
    CampaignMission* FindByNumber(int32_t number) const;
    CampaignMission* FindByCampaign(int32_t campaign) const;
    bool Holds(int32_t number) const { return FindByNumber(number) != nullptr; }
    // Empties the list; an owning list deletes its missions.
    void Clear();

    std::vector<CampaignMission*> m_missions;
    bool m_owner;
};

struct CampaignMission {
    explicit CampaignMission(int32_t number) : m_number(number) {}

    void SetCampaign(int32_t campaign) { m_campaign = campaign; }
    // Cut to 49 and 254 characters, always terminated.
    void SetName(const char* name);
    void SetText(const char* text);
    void AddUnlock(CampaignMission* mission);
    void AddReveal(CampaignMission* mission);
    // Completed, its unlock list holds that mission, and that mission is not completed.
    bool Unlocks(int32_t number) const;
    bool Reveals(int32_t number) const { return m_reveals.Holds(number); }

    int32_t m_campaign = 0;
    int32_t m_reward = 0;
    int32_t m_number;
    int32_t m_unlockCount = 0;
    int32_t m_revealCount = 0;
    MissionList m_unlocks;
    MissionList m_reveals;
    char m_name[kMissionNameSize] = "";
    char m_text[kMissionTextSize] = "";
    int32_t m_mapX = 0;
    int32_t m_mapY = 0;
    int32_t m_completed = 0;
};

// The reader of the table file: the open file, its name and a line buffer of 128 bytes.
struct CampaignFile {
    FILE* m_file = nullptr;
    char m_name[25] = "";
    char m_line[128] = "";
    int32_t m_lineNumber = 0;
};
// Opens "fonts\camp.cmp" for reading; 1, or 0 when it cannot be opened.
int OpenCampaignFile(CampaignFile* reader);
void CloseCampaignFile(CampaignFile* reader);

class Campaign {
public:
    Campaign(int32_t missionCount, int32_t campaignCount);
    ~Campaign() { Clear(); }

    // The campaign from the table file as gCampaign (any earlier one deleted), mission 0
    // current, the campaign-variable snapshot zeroed, the tech limits of gCurrentCampaign; 1.
    // A missing table or one without a valid header leaves gCampaign null: 0.
    static int Begin();
    // A campaign from an open table file: null when it has no valid header. Bad mission lines
    // and list items are skipped with a debug text.
    static Campaign* ParseFile(CampaignFile* reader);

    void Clear();
    void SelectMission(int32_t number);
    CampaignMission* GetMission(int32_t number) const;
    int32_t GetTableEntry(int32_t campaign) const;
    // The first and last mission numbers of a campaign; -1 when not found.
    void GetCampaignRange(int32_t campaign, int32_t* first, int32_t* last) const;
    bool IsMissionVisible(int32_t first, int32_t last, int32_t number) const;
    bool IsMissionPlayable(int32_t first, int32_t last, int32_t number) const;
    void SetStartMission(int32_t number);
    // The campaign block as "saves\temp" (toTemp) or "saves\<name>.sav", through a temporary
    // file renamed over it: 1, or 0 (a name that cannot be a save's, a failed write; the old
    // file stays then).
    int Save(const char* name, int toTemp);
    // The campaign block from "saves\temp" into this campaign, all or nothing: 1, or 0 when the
    // file is missing, short, or does not fit this table (its mission count, a mission number
    // or the campaign number outside it). The named-bitmap registry is emptied in any case.
    int LoadTemp();

    int32_t m_missionCount;
    int32_t m_campaignCount;
    std::vector<int32_t> m_startMoney;
    int32_t m_startMission = kCampaignUnset;
    CampaignMission* m_pCurrentMission = nullptr;
    MissionList m_missions{true};
    MissionList m_firstMissions;
    MissionList m_lastMissions;
    char m_name[kCampaignNameSize] = "";
};

extern Campaign* gCampaign;
// The campaign being played, 0 .. G-1 (the campaign screens' gCampaignNumber).
extern int32_t gCurrentCampaign;
extern int32_t gCampaignMoney;
// The highest level of each tech item reachable in this campaign (gCampaignMaxTechLevels).
extern int32_t gCampaignTechLimits[kCampaignTechItems];
// The kept copy of the scripts' campaign variables (the campaign screens' gCampaignValues).
extern int32_t gCampaignVariableSnapshot[kCampaignVariables];

void DeleteCampaign();
// The campaign block of the current state, as Campaign::Save writes it (for the kit and tests).
std::vector<uint8_t> EncodeCampaignBlock(const Campaign& campaign);
