// STAND-IN for the script actions, until they are built: each action keyword's parser reads
// the statement's tokens to the end of its line and makes an action that does nothing and
// answers 0, so that scripts holding actions compile and their control statements run. The
// default victory test does nothing either. Each group below goes when its actions are
// built (an action's arguments must then be on the keyword's line, as here); the last
// group to go takes this file with it.
#include "mission/scriptactions.h"

#include "mission/scriptread.h"

namespace {

class StandInAction : public ScriptAction {
public:
    int32_t Execute() override;
};

int32_t StandInAction::Execute() { return 0; }

// The keyword and the rest of its line.
ScriptAction* SkipAction()
{
    NextScriptToken();
    SkipScriptLine();
    return new StandInAction;
}

}  // namespace

// The variable and count actions.
ScriptAction* ParseChangeVbl() { return SkipAction(); }
ScriptAction* ParseChangeLocVbl() { return SkipAction(); }
ScriptAction* ParseCountObjects() { return SkipAction(); }
ScriptAction* ParseCountLocalObjects() { return SkipAction(); }
ScriptAction* ParseCurrentWeapon() { return SkipAction(); }

// The navigation, view, unit and strike actions.
ScriptAction* ParseImpGrabCitadel() { return SkipAction(); }
ScriptAction* ParseSetNavPoint() { return SkipAction(); }
ScriptAction* ParseUpdateNp() { return SkipAction(); }
ScriptAction* ParseGotoOverhead() { return SkipAction(); }
ScriptAction* ParseGotoCitadel() { return SkipAction(); }
ScriptAction* ParseGotoPtri() { return SkipAction(); }
ScriptAction* ParseFreeUnits() { return SkipAction(); }
ScriptAction* ParseKillerSat() { return SkipAction(); }
ScriptAction* ParseNukeIt() { return SkipAction(); }

// The mission end, victory and debriefing actions.
ScriptAction* ParseSetUseDefaultVictory() { return SkipAction(); }
ScriptAction* ParseParTime() { return SkipAction(); }
ScriptAction* ParseEndMission() { return SkipAction(); }
ScriptAction* ParseDebriefPrimary() { return SkipAction(); }
ScriptAction* ParseDebriefSecondary() { return SkipAction(); }
ScriptAction* ParseDebriefBonus() { return SkipAction(); }
ScriptAction* ParseDebriefSummary() { return SkipAction(); }

// The campaign requests.
ScriptAction* ParseSetCampaignMaxTl() { return SkipAction(); }
ScriptAction* ParseAddToMissionReward() { return SkipAction(); }
ScriptAction* ParseSwitchToCampaign() { return SkipAction(); }

// The mission end, victory and debriefing actions.
int32_t DefaultVictoryStatement::Execute() { return 0; }
