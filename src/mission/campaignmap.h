// The campaign map screen. STAND-IN until the campaign map is built: the mission markers'
// hot-spot callback, recording the missions it was asked for.
#pragma once
#include <cstdint>
#include <vector>

class UiObject;

// (caller, 514, mission id): makes the mission current and shows its briefing. The
// stand-in records the id and answers 1.
int32_t ChooseCampaignMission(UiObject* caller, int32_t message, uint32_t missionId);
extern std::vector<int32_t> gChosenCampaignMissions;
