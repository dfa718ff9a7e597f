// The codex (screen 61, from the main menu): the units and buildings of a race. Four race
// tabs (ALLIANCE, TRICH, CORMERRAN, ANDROKULAN) choose the side; the list shows its kinds and
// the one chosen turns as a model in the view with its name and description. It buys
// nothing: every entry shows one fixed level. One object, gCodexScreen, while the shell runs.
#pragma once
#include <cstdint>
#include "platform/newnew.h"

class Button;
class FlipbookWidget;
class GridBox;
class ImageWidget;
class ModelView;
class RadioButton;
class RectBox;
class ScrollList;
class TextLabel;
class TextScrollList;

class CodexScreen : public PoolObject {
public:
    ~CodexScreen();

    // The screen built and shown on race 0 (ALLIANCE), its first entry chosen; the carry
    // state and the campaign records reset so that every entry shows its default level.
    void Enter();
    // Every widget but the grid panels deleted; away from the campaign pages also the carry
    // state and the model-loading state released.
    void Leave();
    // The panels and any sprites left (shell end).
    void Destroy();
    void CreatePanels();
    void CreateRaceTabs();
    void CreateExitSprites();
    void CreatePulseSprites();
    void StartPulses();
    // The chosen entry's model in the view (a still picture for a "nofreelook" model), its
    // name and description.
    void ShowSelectedTech();
    void UpdateTexts();
    // On the codex: clicks BACK when it is there, 1; elsewhere 0.
    int HandleEscape();

    TextLabel* m_pTitle = nullptr;
    ScrollList* m_pList = nullptr;
    GridBox* m_pPanels[3] = {};
    RadioButton* m_pTabs[4] = {};
    ImageWidget* m_pBackground = nullptr;
    Button* m_pBackButton = nullptr;
    ModelView* m_pView = nullptr;
    TextLabel* m_pNameLabel = nullptr;
    TextScrollList* m_pDescription = nullptr;
    RectBox* m_pFrames[3] = {};
    FlipbookWidget* m_pLowerPulses[5] = {};
    FlipbookWidget* m_pUpperPulse = nullptr;
    FlipbookWidget* m_pTopExit = nullptr;
    FlipbookWidget* m_pBottomExit = nullptr;

private:
    // Every widget but the grid panels deleted.
    void DeleteWidgets();
};

extern CodexScreen* gCodexScreen;
