// The support page (screen 121, the campaign's SUPPORT tab): extra lives and extra free units
// for the next mission, bought with the campaign money and sold back at full price, six rows
// of name, price, count, - and + inside the campaign frame (gSupportScreen).
#pragma once
#include <cstdint>
#include "platform/newnew.h"
#include "shell/techlist.h"

class Button;
class GridBox;
class ImageWidget;
class TextLabel;
class UiObject;

// The ids of a row's + and - buttons: 100 + the row.
constexpr int32_t kSupportButtonIdBase = 100;

class SupportScreen : public PoolObject {
public:
    ~SupportScreen() { Leave(); }

    // Builds the page when it is not built: the frame's left pair hidden, set A lit, the
    // dim background and four tabs, the grid panel, the six rows and the folded emitters.
    void Enter();
    // Deletes the page's widgets.
    void Leave();
    // The + and - buttons (button, 514, row): every press marks the campaign unsaved; a
    // purchase needs the money and room below the maximum, a sale a count above the
    // minimum (5 lives, else 0) and gives the full price back. Sound 78, or 79 when refused. 1.
    static int32_t OnBuy(UiObject* button, int32_t message, uint32_t row);
    static int32_t OnSell(UiObject* button, int32_t message, uint32_t row);
    // The six counts as the record holds them.
    void WriteCounts();

    ImageWidget* m_pFoldedEmitters[2] = {};
    GridBox* m_pPanel = nullptr;
    TextLabel* m_pNames[kSupportItems] = {};
    TextLabel* m_pCounts[kSupportItems] = {};
    TextLabel* m_pPrices[kSupportItems] = {};
    Button* m_pMinus[kSupportItems] = {};
    Button* m_pPlus[kSupportItems] = {};
};

extern SupportScreen* gSupportScreen;
