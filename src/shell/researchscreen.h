// The research page (screen 115, the campaign's R & D tab): technology levels bought with the
// campaign money between missions. A list of the Wraith's weapons or of the unit and building
// kinds (WEAPONS, UNITS), the selected one's current level as a turning solid model with its
// name and description, its next level as a turning wireframe with its name and price, and
// BUY; inside the campaign frame (gResearchScreen).
#pragma once
#include <cstddef>
#include <cstdint>
#include "platform/newnew.h"

struct LayoutRect;
class CycleButton;
class GridBox;
class ModelView;
class RadioButton;
class RectBox;
class ScrollList;
class TextButton;
class TextLabel;
class TextScrollList;
class UiObject;

// The price shown for the selected item's next level (0 when none); every refill resets it.
extern int32_t gPendingTechPrice;

// The name, description and research cost of an item's level: null texts where the record
// has none (and for a level below 0).
struct TechLevelTexts {
    const char* name = nullptr;
    const char* description = nullptr;
    int32_t value = 0;
};
TechLevelTexts TechTextsOf(const CycleButton* item, int32_t level);
// The text, or the fallback for a null or empty one.
const char* OrText(const char* text, const char* fallback);
// The model of the item's entry at the level into the view (emptied first; nothing for a
// level without a model). With stills, a "nofreelook" model is drawn once and takes no
// mouse, any other follows the mouse.
void ShowTechModel(ModelView* view, const CycleButton* item, int32_t level, bool stills);

// "COST:  %d" below 1000, else "COST:  %d,%03d".
void FormatTechPrice(int32_t price, char* out, size_t size);

// What the research page and the codex both build. An outline around r, grown by margin on
// every side, at the depth.
RectBox* MakeTechFrame(const LayoutRect& r, int32_t margin, int32_t depth);
// The technology list (widget kTechListId) on r.
ScrollList* MakeTechList(const LayoutRect& r);
// The description box on r.
TextScrollList* MakeTechDescription(const LayoutRect& r);
// The grid panels not made yet, on their rectangles: folded to the rectangle's bottom edge
// when rising (they open upwards), else whole.
void MakeTechPanels(GridBox* (&panels)[3], const LayoutRect (&rects)[3], bool rising);

class ResearchScreen : public PoolObject {
public:
    ~ResearchScreen();

    // Four tabs (R & D marked), the dim background, the money line and emitter sets B and A;
    // the page's widgets; UNITS chosen and the list filled (its first entry shown).
    void Enter();
    // Every widget but the grid panels deleted; the model-loading state released.
    void Leave();
    // The grid panels deleted (shell end).
    void Destroy();
    void CreatePanels();
    void CreateButtons();
    // The selected item's current and next level: names, description, models and price.
    void ShowSelectedTech();
    // BUY (button, 514, 0): the next level for the pending price when the money allows it
    // (sound 78, else 79); nothing at all at the item's highest level. 1.
    static int32_t Buy(UiObject* button, int32_t message, uint32_t parameter);

    GridBox* m_pPanels[3] = {};
    RadioButton* m_pWeaponsButton = nullptr;
    RadioButton* m_pUnitsButton = nullptr;
    TextButton* m_pBuyButton = nullptr;
    ScrollList* m_pList = nullptr;
    TextLabel* m_pPriceLabel = nullptr;
    ModelView* m_pCurrentView = nullptr;
    TextLabel* m_pNameLabel = nullptr;
    TextScrollList* m_pDescription = nullptr;
    ModelView* m_pNextView = nullptr;
    TextLabel* m_pNextLabel = nullptr;
    RectBox* m_pFrames[4] = {};
};

extern ResearchScreen* gResearchScreen;
