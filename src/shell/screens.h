// The front end's screen objects. STAND-IN: the campaign map (CampaignScreen), research
// (ResearchScreen), support (SupportScreen) and codex (CodexScreen) screens and the loadout
// panel (CustomizePanel) as empty objects that build nothing and never take the back action,
// the debriefing (DebriefScreen) as the mission's end text and the continue button on the
// shell palette, and the screen functions of the rows whose screens are not built (they
// have nothing to do), until those screens are built.
#pragma once
#include <cstdint>
#include "platform/newnew.h"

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

struct CampaignScreen : ScreenObject {};
struct ResearchScreen : ScreenObject {};
struct CodexScreen : ScreenObject {};
struct SupportScreen : ScreenObject {};
struct CustomizePanel : ScreenObject {};
struct DebriefScreen : ScreenObject {
    ~DebriefScreen() override;
    // The end text (gMissionEndText) and CONTINUE (DebriefContinue), on the shell palette.
    void Enter();
    void Leave();
    // Clicks CONTINUE when it is shown; 1 then.
    int OnBack() override;

    TextLabel* m_pEndText = nullptr;
    TextButton* m_pContinue = nullptr;
};

extern CampaignScreen* gCampaignScreen;
extern ResearchScreen* gResearchScreen;
extern CodexScreen* gCodexScreen;
extern SupportScreen* gSupportScreen;
extern DebriefScreen* gDebriefScreen;

// The four screens, each made when missing (and built, with build set).
void CreateScreenObjects(int build = 0);
// The four screens and the debriefing, each global cleared.
void DeleteScreenObjects();

// The enter and leave of the rows whose screens are not built: 1.
int32_t ScreenNotBuilt(ShellMenus* menus);
