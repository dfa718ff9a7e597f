// The front end's screen objects. STAND-IN: the campaign map (CampaignScreen), research
// (ResearchScreen), support (SupportScreen) and codex (CodexScreen) screens, the loadout
// panel (CustomizePanel) and the debriefing (DebriefScreen) as empty objects that build
// nothing and never take the back action, the screen functions of the rows whose screens
// are not built (they have nothing to do), and the mission start from the shell, which goes
// back to the main menu, until those screens and the mission hand-over are built.
#pragma once
#include <cstdint>
#include "platform/newnew.h"

class ShellMenus;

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
struct DebriefScreen : ScreenObject {};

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

// The start screen's timer: removes itself and requests the main menu.
int32_t StartGameFromShell(int32_t zero, int32_t code, uint32_t data);
