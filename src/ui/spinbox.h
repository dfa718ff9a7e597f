// Spin boxes: an integer stepped by two arrow buttons on the shared three-box panel,
// optionally paid for from a money counter (the technology and purchase screens). The
// on/off and choice kinds show a word for the value.
#pragma once
#include <cstdint>
#include "ui/button.h"

class SpinBox;

// The value that means "default": stepping out of range gives it when allowed.
constexpr int32_t kSpinDefault = -69;
constexpr int kSpinTextSize = 64;

// A cost table of a paid spin box: the cost of each value 0 .. count - 1. The records are
// what the screen's hover callbacks describe; the costs come through costOf.
struct SpinCostTable {
    const void* records;
    int32_t count;
    int32_t (*costOf)(const void* records, int32_t value);
};

// Called after every change: (box, -1, -1).
using SpinChangeCallback = int32_t (*)(SpinBox* box, int32_t a, int32_t b);

class SpinBox : public Control {
public:
    // The three values after the display offset are not used.
    SpinBox(int32_t id, int32_t* value, const char* caption, int32_t step, int32_t minimum, int32_t maximum,
            int32_t displayOffset, int32_t unused1, int32_t unused2, int32_t unused3);
    ~SpinBox() override;

    int MoveBy(int32_t dx, int32_t dy, int32_t dz) override;
    int MoveTo(int32_t x, int32_t y, int32_t depth) override;
    int Draw(HostSurface* target, int32_t a, int32_t b, const UiRect* clip) override;
    int32_t OnMouseEnter(int32_t x, int32_t y, uint32_t flags, uint32_t data) override;
    int32_t OnMouseLeave(int32_t x, int32_t y, uint32_t flags, uint32_t data) override;
    void Activate() override;
    void Deactivate() override;
    // Command 1008 from the arrows: one step up (1) or down (-1); 0 when refused for range.
    virtual int32_t Step(int32_t direction);
    virtual void UpdateText();

    void SetBudget(int32_t* money) { m_pMoney = money; }
    void SetTableA(const SpinCostTable* table);
    void SetTableB(const SpinCostTable* table);
    void SetStepCost(int32_t cost) { m_stepCost = cost; }
    // The box's hover callbacks; the up arrow describes the technology on its hover.
    void SetArrowCallbacks(SpinArrowCallback enter, SpinArrowCallback leave);
    void HideArrows();

    Widget* m_pContainer = nullptr;
    uint32_t m_allowDefault = 0;
    int32_t m_maximum;
    const SpinCostTable* m_pTableA = nullptr;
    const SpinCostTable* m_pTableB = nullptr;
    uint32_t m_arrowsHidden = 0;
    int32_t m_displayOffset;
    int32_t* m_pValue;
    int32_t m_step;
    int32_t* m_pMoney = nullptr;
    int32_t m_stepCost = 1;
    int32_t m_minimum;
    TextButton* m_pValueButton = nullptr;
    char m_text[kSpinTextSize] = {};
    SpinArrowButton* m_pUpArrow = nullptr;
    SpinArrowButton* m_pDownArrow = nullptr;
    TextButton* m_pCaption = nullptr;
    SpinChangeCallback m_changeCallback = nullptr;
    SpinArrowCallback m_enterCallback = nullptr;
    SpinArrowCallback m_leaveCallback = nullptr;
    uint32_t m_hover = 0;
    uint32_t m_rememberedRegistration = 0;
    int32_t m_count = 1;

protected:
    // The value's text into the value button.
    void ShowText(const char* text);

private:
    // Deactivates while the box is not wholly inside its container, and back again.
    void ApplyContainerRule();
    int32_t TableCost(int32_t value) const;
    // Pays for (or refunds) the step from the current value to next; false when refused.
    bool PayForStep(int32_t next, int32_t current);
    void RunHoverCallback(SpinArrowCallback callback);
};

// "DEF", "OFF" for 0, "ON" otherwise.
class OnOffSpinBox : public SpinBox {
public:
    OnOffSpinBox(int32_t id, int32_t* value, const char* caption, int32_t step, int32_t minimum, int32_t maximum,
                 int32_t displayOffset, int32_t unused1, int32_t unused2);
    void UpdateText() override;
};

// The table's text for each value from the minimum to the maximum ("DEF" for the default).
class ChoiceSpinBox : public SpinBox {
public:
    ChoiceSpinBox(int32_t id, int32_t* value, const char* caption, const char* const* texts, int32_t step,
                  int32_t minimum, int32_t maximum, int32_t displayOffset, int32_t unused1, int32_t unused2);
    void UpdateText() override;

    const char* const* m_pTexts;
};
