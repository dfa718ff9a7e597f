// The script actions that leave requests for the campaign, which the campaign screen applies
// after the mission (and the script set-up of every mission resets):
//
//   SET_CAMPAIGN_MAX_TL type level          the highest tech level the item may reach (types 0-53)
//   ADD_TO_MISSION_REWARD amount            money added to the mission's reward
//   SWITCH_TO_CAMPAIGN campaign mission     the campaign and its mission to go on with
//
// level, amount, campaign and mission are any integer values. They only store values
// (gScriptTechLevelCaps, gScriptMissionReward, gSwitchToCampaign, gSwitchToMission): saved
// with the script state, never sent. Each answers 1. Every action owns its operands.
#pragma once
#include <cstdint>

#include "mission/scriptaction.h"

class ScriptValue;

class SetCampaignMaxTlAction : public ScriptAction {
public:
    SetCampaignMaxTlAction(uint8_t item, ScriptValue* level) : m_item(item), m_pLevel(level) {}
    ~SetCampaignMaxTlAction() override;
    int32_t Execute() override;
    uint8_t m_item;
    ScriptValue* m_pLevel;
};

class AddToMissionRewardAction : public ScriptAction {
public:
    explicit AddToMissionRewardAction(ScriptValue* amount) : m_pAmount(amount) {}
    ~AddToMissionRewardAction() override;
    int32_t Execute() override;
    ScriptValue* m_pAmount;
};

// The campaign and the mission are taken each when it has a value.
class SwitchToCampaignAction : public ScriptAction {
public:
    SwitchToCampaignAction(ScriptValue* campaign, ScriptValue* mission) : m_pCampaign(campaign), m_pMission(mission)
    {
    }
    ~SwitchToCampaignAction() override;
    int32_t Execute() override;
    ScriptValue* m_pCampaign;
    ScriptValue* m_pMission;
};
