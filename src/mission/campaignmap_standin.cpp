// STAND-IN until the campaign map is built: the chosen missions are recorded, the briefings
// and the redraws counted.
#include "mission/campaignmap.h"

std::vector<int32_t> gChosenCampaignMissions;
int gMissionBriefingsShown = 0;
int gCampaignScreenRefreshes = 0;

int32_t ChooseCampaignMission(UiObject*, int32_t, uint32_t missionId)
{
    gChosenCampaignMissions.push_back(int32_t(missionId));
    return 1;
}

int32_t ShowMissionBriefing(UiObject*, int32_t)
{
    ++gMissionBriefingsShown;
    return 1;
}

void RefreshCampaignScreen() { ++gCampaignScreenRefreshes; }
