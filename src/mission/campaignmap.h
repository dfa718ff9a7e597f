// The campaign map screen. STAND-IN until the campaign map is built: the mission markers'
// hot-spot callback, recording the missions it was asked for, and the mission briefing and
// the redraw of the campaign's sub-screen after a load or save page, counted.
#pragma once
#include <cstdint>
#include <vector>

class UiObject;

// (caller, 514, mission id): makes the mission current and shows its briefing. The
// stand-in records the id and answers 1.
int32_t ChooseCampaignMission(UiObject* caller, int32_t message, uint32_t missionId);
extern std::vector<int32_t> gChosenCampaignMissions;

// The current mission's briefing in the campaign screen's text panel and its LAUNCH
// button; 1. The stand-in counts the calls.
int32_t ShowMissionBriefing(UiObject* caller, int32_t message);
extern int gMissionBriefingsShown;

// Redraws the current campaign sub-screen after a load or save page closed. Counted.
void RefreshCampaignScreen();
extern int gCampaignScreenRefreshes;
