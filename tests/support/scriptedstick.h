// A scripted stick attached through the host and opened as the game's joystick, with the
// shared force-feedback slots set up; what the force-feedback calls did shows in the host's
// record of them. Everything is let go again when it goes.
#pragma once
#include "host/hostjoystick.h"
#include "player/forceeffect.h"
#include "player/joystick.h"

#include <string>
#include <vector>

class ScriptedStick {
public:
    explicit ScriptedStick(const char* stickText = "axes=6;buttons=12;hats=1;ff=1")
    {
        HostDetachJoysticks();
        HostClearJoystickEffects();
        std::string why;
        attached = HostAttachScriptedStick(stickText, &why);
        InitForceEffectSlots();
        present = InitJoystick();
        // The record starts after the set-up's force-feedback check.
        HostClearJoystickEffects();
    }
    ~ScriptedStick()
    {
        FreeForceEffectSlots();
        ReleaseJoystick();
        HostDetachJoysticks();
        HostClearJoystickEffects();
    }
    ScriptedStick(const ScriptedStick&) = delete;
    ScriptedStick& operator=(const ScriptedStick&) = delete;

    // The recorded calls without their times ("create 3 sine slot 22 ...", "start 3 iterations 1").
    static std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        for (const std::string& line : HostJoystickEffects())
            calls.push_back(line.substr(line.find(' ') + 1));
        return calls;
    }
    // How many recorded calls begin with the text.
    static int Count(const std::string& start)
    {
        int n = 0;
        for (const std::string& call : Calls())
            n += call.rfind(start, 0) == 0;
        return n;
    }

    bool attached = false;
    int present = 0;
};
