// The front end's screen objects (the campaign frame, the research and the support pages are
// campaignscreen.h's, researchscreen.h's and supportscreen.h's). STAND-IN: the codex
// (CodexScreen) as an empty object that build nothing and never take the back
// action, the debriefing (DebriefScreen) as the mission's end text and the continue button on
// the shell palette, the screen functions of the rows whose screens are not built (they have
// nothing to do), and the credits' step that the menus' callbacks call
// (ShellMenus::ScrollCredits, in screens_standin.cpp), until those screens are built.
#pragma once
#include <cstdint>
#include <string>
#include "platform/newnew.h"
#include "shell/campaignscreen.h"
#include "shell/layout.h"
#include "shell/researchscreen.h"
#include "shell/supportscreen.h"

class ShellMenus;
class TextButton;
class TextLabel;

// What every one of them answers for now.
struct ScreenObject : PoolObject {
    virtual ~ScreenObject() = default;
    virtual void Build() {}
    // 1 when the object took the back action (on its own screen).
    virtual int OnBack() { return 0; }
};

struct CodexScreen : ScreenObject {
    void ShowSelectedTech() {}
};
struct DebriefScreen : ScreenObject {
    ~DebriefScreen() override;
    // The end text (gMissionEndText) and CONTINUE (DebriefContinue), on the shell palette.
    void Enter();
    void Leave();
    // Clicks CONTINUE when it is shown; 1 then.
    int OnBack() override;
    // A column lit (on) or not under the mouse; the stand-in keeps the last one lit, -1 none.
    void HighlightColumn(int32_t column, int32_t on) { m_litColumn = on ? column : -1; }
    int32_t m_litColumn = -1;

    TextLabel* m_pEndText = nullptr;
    TextButton* m_pContinue = nullptr;
};

extern CodexScreen* gCodexScreen;
extern DebriefScreen* gDebriefScreen;

// The four screens, each made when missing (and built, with build set).
void CreateScreenObjects(int build = 0);
// The four screens and the debriefing, each global cleared.
void DeleteScreenObjects();

// The enter and leave of the rows whose screens are not built: 1.
int32_t ScreenNotBuilt(ShellMenus* menus);
