// The front end's screen objects. STAND-IN: the campaign map (CampaignScreen, with only the
// saved flag, its exit question, its title text, the briefing's texts, the START button's
// state and the content rectangle the load and save pages stand in; its pulses, tabs, opening,
// panels and status line are counted), research (ResearchScreen), support (SupportScreen) and
// codex (CodexScreen) screens as empty objects that build nothing and never take the back
// action, the debriefing (DebriefScreen) as the mission's end text and the continue button on
// the shell palette, the screen functions of the rows whose screens are not built (they have
// nothing to do), and the credits' step that the menus' callbacks call
// (ShellMenus::ScrollCredits, in screens_standin.cpp), until those screens are built.
#pragma once
#include <cstdint>
#include <string>
#include "platform/newnew.h"
#include "shell/layout.h"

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

struct CampaignScreen : ScreenObject {
    // 1 when the campaign has not changed since it was saved; 1 at creation.
    void SetSaved(int32_t saved) { m_saved = saved; }
    // "Exit Campaign?" when saved, else "Exit before save?".
    const char* GetExitPrompt() const { return m_saved ? "Exit Campaign?" : "Exit before save?"; }
    void StartPulses() { ++m_pulseStarts; }
    void ShowTabs() { ++m_tabShows; }
    void PlayOpening() { ++m_openings; }
    void OpenPanels() { ++m_panelOpenings; }
    void ShowStatusLine() { ++m_statusLines; }
    void DeleteStatusLine() { ++m_statusLineDeletes; }
    // The title line's text, kept.
    void SetTitle(const char* text);
    void HideTitle() { m_title[0] = '\0'; }
    // The briefing's title, the mission's name and its description in the text panels.
    void ShowBriefing(const char* title, const char* name, const char* text)
    {
        m_briefingTitle = title;
        m_briefingName = name;
        m_briefingText = text;
    }
    void EnableStart(bool enabled) { m_startEnabled = enabled ? 1 : 0; }

    int32_t m_saved = 1;
    int m_pulseStarts = 0, m_tabShows = 0, m_openings = 0, m_panelOpenings = 0, m_statusLines = 0;
    int m_statusLineDeletes = 0;
    char m_title[32] = {};
    std::string m_briefingTitle, m_briefingName, m_briefingText;
    int32_t m_startEnabled = 0;
    // Where the load and save pages stand: the text panel's place.
    LayoutRect m_contentRect = kCampaignTextPanel;
};
struct ResearchScreen : ScreenObject {
    void ShowSelectedTech() {}
};
struct CodexScreen : ScreenObject {
    void ShowSelectedTech() {}
};
struct SupportScreen : ScreenObject {};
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
