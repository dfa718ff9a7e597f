// Fuzz target: the campaign table "fonts\camp.cmp" (Campaign::Begin): a table is made only
// from a valid header, and every mission, list entry and name it holds is in range.
#include "fuzz/fuzz.h"

#include "content/campaignwriter.h"
#include "mission/campaign.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnterFuzzFolder();
    WriteFuzzFile("fonts/camp.cmp", data, size);
    const int begun = Campaign::Begin();
    // The return value and the global must agree: 1 exactly when a campaign exists.
    FuzzCheck((begun == 1) == (gCampaign != nullptr));
    if (gCampaign) {
        const Campaign& c = *gCampaign;
        FuzzCheck(c.m_missionCount >= 1 && c.m_missionCount <= kMaxCampaignMissions);
        FuzzCheck(c.m_campaignCount >= 1 && c.m_campaignCount <= kMaxCampaigns);
        FuzzCheck(c.m_missions.m_missions.size() == size_t(c.m_missionCount));
        FuzzCheck(c.m_firstMissions.m_missions.size() == size_t(c.m_campaignCount));
        FuzzCheck(c.m_pCurrentMission && c.m_pCurrentMission->m_number == 0);
        for (const CampaignMission* m : c.m_missions.m_missions) {
            // strnlen gives the full field size when there is no terminator, so a strictly smaller
            // result proves that the name ends inside its field.
            FuzzCheck(strnlen(m->m_name, kMissionNameSize) < size_t(kMissionNameSize));
            FuzzCheck(strnlen(m->m_text, kMissionTextSize) < size_t(kMissionTextSize));
            FuzzCheck(m->m_campaign >= 0 && m->m_campaign < c.m_campaignCount);
            // The lists hold mission pointers, so each is checked for null before its number is
            // compared with the mission count.
            for (const MissionList* list : {&m->m_unlocks, &m->m_reveals})
                for (const CampaignMission* listed : list->m_missions)
                    FuzzCheck(listed && listed->m_number >= 0 && listed->m_number < c.m_missionCount);
        }
        int32_t first = -1, last = -1;
        c.GetCampaignRange(0, &first, &last);
        // The range includes its last mission. A playable mission must not be completed yet, and
        // GetMission is asked only about missions found playable.
        for (int32_t k = first; k <= last; ++k)
            FuzzCheck(!c.IsMissionPlayable(first, last, k) || !c.GetMission(k)->m_completed);
    }
    // Called after a refused table too, so that no campaign is carried into the next input, where
    // it could upset the check of Begin's result.
    DeleteCampaign();
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    seeds.AddDemoFile("fonts/camp.cmp");
    // Four missions split into campaigns 0 to 1 and 2 to 3, with records for missions 0 and 3
    // only. The lists cover a range, a single number joined to a range, a lone number and an empty
    // list.
    kit::CampaignTable t;
    t.missionCount = 4;
    t.campaigns = {{0, 1, 5000}, {2, 3, 7000}};
    t.comments = {"two campaigns"};
    t.missions = {{0, "a.lfl", "0-1", "1,2-3", "First", 10, 20, 100}, {3, "d.lfl", "3", "", "Last", 30, 40, 5}};
    const std::string text = kit::CampaignTableText(t);
    seeds.Add("two_campaigns.cmp", FuzzBytes(text.begin(), text.end()));
}
