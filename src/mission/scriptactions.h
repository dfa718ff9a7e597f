// The actions of the mission scripts as the statement dispatcher reaches them: one parser
// per action keyword, in the dispatcher's order (gStatementKeywords from CREATE_UNIT on).
// Each is called with the keyword as the current token and answers the action with its
// arguments read (the token after them current), or an EmptyStatement after an error of
// its line (null only when memory runs out). Also the default victory test, the statement
// the script run-time appends to every run list.
#pragma once

#include "mission/scriptaction.h"

ScriptAction* ParseCreateUnit();
ScriptAction* ParseCreateFallingPu();
ScriptAction* ParseCreateFixedPu();
ScriptAction* ParseDestroyUnit();
ScriptAction* ParseRemoveUnit();
ScriptAction* ParseGetLocation();
ScriptAction* ParseRefreshWeapons();
ScriptAction* ParsePlayMessage();
ScriptAction* ParseShowBillboard();
ScriptAction* ParsePlaySound();
ScriptAction* ParseChangeVbl();
ScriptAction* ParseChangeLocVbl();
ScriptAction* ParseSetMovementPath();
ScriptAction* ParseAddOrderMove();
ScriptAction* ParseSetTeleporter();
ScriptAction* ParseSetTportOwner();
ScriptAction* ParseSetGate();
ScriptAction* ParseImpGrabCitadel();
ScriptAction* ParseSetNavPoint();
ScriptAction* ParseUpdateNp();
ScriptAction* ParseSetUseDefaultVictory();
ScriptAction* ParseCountObjects();
ScriptAction* ParseCountLocalObjects();
ScriptAction* ParseCurrentWeapon();
ScriptAction* ParseGotoOverhead();
ScriptAction* ParseGotoCitadel();
ScriptAction* ParseGotoPtri();
ScriptAction* ParseParTime();
ScriptAction* ParseFreeUnits();
ScriptAction* ParseEndMission();
ScriptAction* ParseDebriefPrimary();
ScriptAction* ParseDebriefSecondary();
ScriptAction* ParseDebriefBonus();
ScriptAction* ParseDebriefSummary();
ScriptAction* ParseKillerSat();
ScriptAction* ParseNukeIt();
ScriptAction* ParseSetCampaignMaxTl();
ScriptAction* ParseGetBldgLocation();
ScriptAction* ParseGetBldgType();
ScriptAction* ParseHudDisplay();
ScriptAction* ParsePrintError();
ScriptAction* ParseAddToMissionReward();
ScriptAction* ParseSwitchToCampaign();

// The default victory test: while gUseDefaultVictory is set, the mission ends when every
// other side is beaten or the local player has no lives left.
class DefaultVictoryStatement : public ScriptAction {
public:
    int32_t Execute() override;
};
