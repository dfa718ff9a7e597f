// The campaign map screen (front-end screen 67): entering it applies the mission just played to
// the campaign (completion, reward, carried units, raised tech limits, campaign values, a switch
// to another campaign) or restores the campaign from "saves\temp"; it shows a button per visible
// mission, the current mission's briefing and the load/save tab; leaving it writes "saves\temp"
// before a mission starts and plays the mission's opening film.
#pragma once
#include <cstdint>

class BlinkPanel;
class UiObject;

constexpr int kMissionButtonSlots = 40;
// The mission buttons by mission id; null where a mission has none.
extern BlinkPanel* gMissionButtons[kMissionButtonSlots];

// The briefing sound of a mission id: the table's for 0-31, 90 for any other.
int32_t BriefingSound(int32_t missionId);

// The front end's enter and leave of the campaign map (the campaign screen's Enter and Leave
// call them first): 1. A campaign table that is missing or damaged keeps the player on the
// campaign select screen with a message; 0 then.
int32_t EnterCampaignScreen();
int32_t LeaveCampaignScreen();
// The mission buttons of the current campaign, rebuilt.
void BuildMissionButtons();
void DeleteMissionButtons();
// The current mission's briefing in the campaign screen's text panels and its START button;
// 1 (nothing without a campaign).
int32_t ShowMissionBriefing(UiObject* caller, int32_t message);
// (caller, 514, mission id): makes the mission current and shows its briefing; 1.
int32_t ChooseCampaignMission(UiObject* caller, int32_t message, uint32_t missionId);
// The START (LAUNCH) button: refused with sound 79 without a campaign or for a completed mission;
// otherwise a campaign game starts a second later (screen 58).
int32_t StartCampaignMission(UiObject* caller, int32_t message, uint32_t parameter);
// The load/save tab: its action, its buttons' actions and the sub-screen's rebuild.
int32_t OpenLoadSaveTab(UiObject* caller, int32_t message, uint32_t parameter);
int32_t LoadTabButton(UiObject* caller, int32_t message, uint32_t parameter);
int32_t SaveTabButton(UiObject* caller, int32_t message, uint32_t parameter);
int32_t LoadSaveTabBack(UiObject* caller, int32_t message, uint32_t parameter);
void RefreshCampaignScreen();
// The tab's BACK clicked when it is registered (the front end's Esc); 1 then, else 0.
int32_t ClickLoadSaveBack();
// The screen's key handler: Esc goes back as the front end's Esc does.
int32_t CampaignScreenKey(int32_t code, int32_t flags, uint32_t data);
