// STAND-IN for the script actions, until they are built: each action keyword's parser reads
// the statement's tokens to the end of its line and makes an action that does nothing and
// answers 0, so that scripts holding actions compile and their control statements run. Each
// group below goes when its actions are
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

// The unit, power-up and removal actions.
ScriptAction* ParseCreateUnit() { return SkipAction(); }
ScriptAction* ParseCreateFallingPu() { return SkipAction(); }
ScriptAction* ParseCreateFixedPu() { return SkipAction(); }
ScriptAction* ParseDestroyUnit() { return SkipAction(); }
ScriptAction* ParseRemoveUnit() { return SkipAction(); }

// The location and building queries.
ScriptAction* ParseGetLocation() { return SkipAction(); }
ScriptAction* ParseGetBldgLocation() { return SkipAction(); }
ScriptAction* ParseGetBldgType() { return SkipAction(); }

// The message, sound, banner and weapon actions.
ScriptAction* ParseRefreshWeapons() { return SkipAction(); }
ScriptAction* ParsePlayMessage() { return SkipAction(); }
ScriptAction* ParseShowBillboard() { return SkipAction(); }
ScriptAction* ParsePlaySound() { return SkipAction(); }
ScriptAction* ParseHudDisplay() { return SkipAction(); }
ScriptAction* ParsePrintError() { return SkipAction(); }

// The movement, teleporter and gate actions.
ScriptAction* ParseSetMovementPath() { return SkipAction(); }
ScriptAction* ParseAddOrderMove() { return SkipAction(); }
ScriptAction* ParseSetTeleporter() { return SkipAction(); }
ScriptAction* ParseSetTportOwner() { return SkipAction(); }
ScriptAction* ParseSetGate() { return SkipAction(); }
