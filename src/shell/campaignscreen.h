// The campaign screens' frame (gCampaignScreen): the map screen (67) with its background, the
// title "CAMPAIGN n", the money line, the tabs CAMPAIGN / R & D / SUPPORT / LOAD/SAVE / BACK,
// the mission text panel under BRIEFING and LAUNCH, the two grid panels and the twelve
// animated decorations and their opening sequence; the research and support pages are drawn
// inside it, and the campaign-select screen (64) uses its select widgets. The campaign itself
// (missions, money, saves) is mission/'s.
#pragma once
#include <cstddef>
#include <cstdint>
#include "platform/newnew.h"

class FlipbookWidget;
class GridBox;
class ImageWidget;
class RadioButton;
class TextButton;
class TextLabel;
class TextScrollList;
class UiObject;

constexpr int kCampaignTabs = 5;
constexpr int kCampaignLowerPulses = 5;
constexpr int32_t kCampaignTextPanelId = 900;
constexpr int32_t kCampaignTabIdBase = 90;
constexpr int32_t kCampaignSelectButtonIdBase = 910;

// The money as the map shows it: the campaign bank's format for its size (string 0 with three
// numbers from 1,000,000, string 1 with two from 1001, string 2 with one up to 1000), or a
// built-in one when the bank's text is not exactly that many %d's.
void FormatCampaignMoney(int32_t money, char* out, size_t size);
// Whether a format's conversions are exactly count plain %d's (%% aside).
bool FormatTakesInts(const char* format, int count);

class CampaignScreen : public PoolObject {
public:
    ~CampaignScreen();

    // Builds and shows the map by the screen-stack entry run before it: back from a
    // debriefing (unsaved, then the normal path), back from R & D or SUPPORT (the frame at
    // once), a fresh start (money from the campaign table first), or the normal path (the
    // opening sequence next frame).
    void Enter();
    // Hides the frame; keeps it (dimmed) for R & D and SUPPORT, else deletes it with the
    // campaign.
    void Leave();
    // Every widget deleted (shell end).
    void Destroy();

    void CreateTabs();
    // Four tabs on the research and support pages (their own marked), else five (CAMPAIGN).
    void ShowTabs();
    void SetTitle(const char* text, int32_t x = -1, int32_t y = -1);
    void HideTitle();
    // LAUNCH's caption in upper case; null changes nothing.
    void SetLaunchCaption(const char* text, int32_t x = -1, int32_t y = -1);
    void ShowLaunchButton();
    void DisableLaunchButton();
    // The text panel: the campaign's description on the select screen, else the mission's
    // briefing or "Mission Completed".
    void ShowStatusLine();
    void DeleteStatusLine();
    void HidePanel();
    void ShowDimBackground();
    void UpdateMoneyLabel();
    void ShowMoneyLabel();
    void SetSaved(int32_t saved) { m_saved = saved; }
    // "Exit Campaign?" when saved, else "Exit before save?".
    const char* GetExitPrompt() const { return m_saved ? "Exit Campaign?" : "Exit before save?"; }
    // The back key on the campaign pages; 1 when taken.
    int HandleEscape();
    // The background pair and the title of the current campaign (campaign 0's for another).
    void LoadBackground();

    // The decorations.
    void CreateDecorations();
    void CreateExitSprites();
    void CreateSelectDecorations();
    void CreatePulseSprites();
    void DeleteDecorations();
    void HideDecorations(int32_t requested);
    void LightEmitterSetA();
    void LightEmitterSetB();
    void LightEmitterSetC();
    void HideLeftEmitters();
    void StartLowerPulses();
    void StartPulses();
    void CreatePanels();
    void CreateSelectPanels();
    void OpenPanels();
    void PlayOpening();

    // The campaign-select screen.
    void EnterSelect();
    void CreateSelectButtons();
    void LeaveSelect();

    TextLabel* m_pMoneyLabel = nullptr;
    TextLabel* m_pTitleLabel = nullptr;
    ImageWidget* m_pBackground = nullptr;
    ImageWidget* m_pDimBackground = nullptr;
    TextButton* m_pBriefingButton = nullptr;
    TextButton* m_pLaunchButton = nullptr;
    RadioButton* m_pTabs[kCampaignTabs] = {};
    GridBox* m_pTextPanelGrid = nullptr;
    GridBox* m_pTabPanelGrid = nullptr;
    FlipbookWidget* m_pLeftEmitters[2] = {};
    FlipbookWidget* m_pRightEmitters[2] = {};
    FlipbookWidget* m_pLowerPulses[kCampaignLowerPulses] = {};
    FlipbookWidget* m_pUpperPulse = nullptr;
    FlipbookWidget* m_pTopExit = nullptr;
    FlipbookWidget* m_pBottomExit = nullptr;
    TextScrollList* m_pTextPanel = nullptr;
    TextLabel* m_pSelectCaptions[3] = {};
    RadioButton* m_pSelectButtons[3] = {};
    TextLabel* m_pSelectTitle = nullptr;
    ImageWidget* m_pSelectBackground = nullptr;
    int32_t m_saved = 1;

private:
    // BRIEFING and LAUNCH, when missing.
    void CreateTitleButtons();
    void ShowExitsAtLastFrame();
    void HideEmitters();
};

extern CampaignScreen* gCampaignScreen;
// The map's LAUNCH and the select screen's: the campaign's mission start, the select's map.
int32_t OnCampaignSelectButton(UiObject* button, int32_t message, uint32_t index);
int32_t OnCampaignSelectLaunch(UiObject* button, int32_t message, uint32_t parameter);
