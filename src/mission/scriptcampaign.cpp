// The campaign script actions: their parsers and what each does.
#include "mission/scriptcampaign.h"

#include "mission/level.h"
#include "mission/script.h"
#include "mission/scriptactions.h"
#include "mission/scriptargs.h"
#include "mission/scriptread.h"
#include "mission/scriptvalue.h"
#include "world/objects/objtype.h"

namespace {

// An integer value of a campaign action; null after an error of the line that names the
// script file and what was expected.
ScriptValue* ReadCampaignValue(const char* expected)
{
    // Counted before ParseValue runs, so that FailScriptOperand can tell an error the value parser
    // has already noted from a silent failure.
    int32_t errors = ScriptErrorCount();
    ScriptValue* v = ParseValue();
    if (!v)
        FailScriptOperand(errors, "Script file \"%s\": Expected %s, found \"%s\"", gScriptFileName, expected,
                          gScriptToken);
    return v;
}

}  // namespace

SetCampaignMaxTlAction::~SetCampaignMaxTlAction() { delete m_pLevel; }

int32_t SetCampaignMaxTlAction::Execute()
{
    int32_t level = 0;
    // A level without a value leaves the cap as it was, and the answer is still 1. m_item is used
    // as an index without a check: the parser has kept it below kCampaignTechItems.
    if (m_pLevel->GetValue(&level))
        gScriptTechLevelCaps[m_item] = level;
    return 1;
}

AddToMissionRewardAction::~AddToMissionRewardAction() { delete m_pAmount; }

int32_t AddToMissionRewardAction::Execute()
{
    int32_t amount = 0;
    // Added as unsigned so that an overflow wraps instead of being undefined: 2147483647 plus 1
    // gives -2147483648. A negative amount lowers the reward, as 500 and -200 give 300.
    if (m_pAmount->GetValue(&amount))
        gScriptMissionReward = int32_t(uint32_t(gScriptMissionReward) + uint32_t(amount));
    return 1;
}

SwitchToCampaignAction::~SwitchToCampaignAction()
{
    delete m_pCampaign;
    delete m_pMission;
}

int32_t SwitchToCampaignAction::Execute()
{
    int32_t n = 0;
    // n serves both reads; it is stored only after a GetValue that succeeded, so the campaign
    // number cannot slip into gSwitchToMission.
    if (m_pCampaign->GetValue(&n))
        gSwitchToCampaign = n;
    if (m_pMission->GetValue(&n))
        gSwitchToMission = n;
    return 1;
}

// ---- the parsers ----

ScriptAction* ParseSetCampaignMaxTl()
{
    NextScriptToken();
    int type = ReadActionObjectType("SET_CAMPAIGN_MAX_TL");
    if (type < 0)
        return FailedAction();
    // Object types reach further than the cap table. Type 53 passes; 54 would index past the end
    // of gScriptTechLevelCaps when the action runs, so it is refused here.
    if (type >= kCampaignTechItems) {
        ScriptLineError("Script file \"%s\": Expected techleveled object type \"%s\"", gScriptFileName,
                        gObjectTypes[type].settingsKey);
        return FailedAction();
    }
    OwnedOperand<ScriptValue> level(ReadCampaignValue("int telling new max tl"));
    if (!level)
        return FailedAction();
    // The action's destructor deletes the level, so the guard must give it up once the action
    // exists; AdoptOperands takes both for that.
    return AdoptOperands(new SetCampaignMaxTlAction(uint8_t(type), level.get()), level);
}

ScriptAction* ParseAddToMissionReward()
{
    NextScriptToken();
    OwnedOperand<ScriptValue> amount(ReadCampaignValue("int for the amount to add to the mission reward"));
    if (!amount)
        return FailedAction();
    return AdoptOperands(new AddToMissionRewardAction(amount.get()), amount);
}

ScriptAction* ParseSwitchToCampaign()
{
    NextScriptToken();
    OwnedOperand<ScriptValue> campaign(ReadCampaignValue("int for the campaign to switch to"));
    if (!campaign)
        return FailedAction();
    OwnedOperand<ScriptValue> mission(ReadCampaignValue("int for the mission number"));
    if (!mission)
        return FailedAction();
    return AdoptOperands(new SwitchToCampaignAction(campaign.get(), mission.get()), campaign, mission);
}
