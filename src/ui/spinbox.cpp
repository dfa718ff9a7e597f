// Spin boxes.
#include "ui/spinbox.h"

#include "ui/boxes.h"
#include "ui/hooks.h"
#include "ui/imagewidget.h"
#include "ui/scrolllist.h"
#include "ui/uidispatch.h"

#include <climits>
#include <cstdio>
#include <initializer_list>

namespace {

// Where the parts sit on the panel.
constexpr int32_t kCaptionX = 5, kCaptionY = 5;
constexpr int32_t kUpArrowX = 73, kUpArrowY = 74;
constexpr int32_t kDownArrowX = 5, kDownArrowY = 78;
constexpr int32_t kValueX = 24, kValueY = 70;

// Skips a null part or one wholly outside the clip, and passes on just the overlap, so a part
// cannot be asked to paint beyond the clip.
void DrawPart(Widget* part, HostSurface* target, int32_t a, int32_t b, const UiRect& clip)
{
    UiRect inside;
    if (part && IntersectUiRect(&inside, part->m_rect, clip))
        part->Draw(target, a, b, &inside);
}

}  // namespace

// The box reads and writes the caller's value through the pointer, which must not be null and must
// outlive the box.
SpinBox::SpinBox(int32_t id, int32_t* value, const char* caption, int32_t step, int32_t minimum, int32_t maximum,
                 int32_t displayOffset, int32_t, int32_t, int32_t)
    : Control(id), m_maximum(maximum), m_displayOffset(displayOffset), m_pValue(value), m_step(step),
      m_minimum(minimum)
{
    // Writes to the caller's value at once: with a range of 0 to 10, a 15 becomes 0, not 10.
    if (*m_pValue < m_minimum || *m_pValue > m_maximum)
        *m_pValue = m_minimum;
    // The arrow images are shared globals, so they have to exist before the buttons below take
    // them.
    if (!gScrollArrowPanel)
        CreateScrollArrows();
    ImageWidget** arrows = gScrollArrowImages;
    // The two arrows send the same command and differ in its parameter: 1 here and -1 for the down
    // arrow, which Step takes as its direction.
    m_pUpArrow = new SpinArrowButton(-1, arrows[kArrowUpNormal], arrows[kArrowUpLit], nullptr, arrows[kArrowUpNormal],
                                     id, kCmdSpinStep, 1, -1, 0);
    m_pDownArrow = new SpinArrowButton(-1, arrows[kArrowDownNormal], arrows[kArrowDownLit], nullptr,
                                       arrows[kArrowDownNormal], id, kCmdSpinStep, uint32_t(-1), -1, 0);
    for (SpinArrowButton* arrow : {m_pUpArrow, m_pDownArrow}) {
        arrow->m_depth = 10;
        arrow->SetOwner(this, nullptr, nullptr);
    }
    const int32_t panelWidth = gScrollArrowPanel ? gScrollArrowPanel->GetWidth() : kPanelWidth;
    const int32_t panelHeight = gScrollArrowPanel ? gScrollArrowPanel->GetHeight() : kPanelHeight;
    m_rect = UiRect{0, 0, panelWidth - 1, panelHeight - 1};
    // Fills m_text before the value button is built from it. The second call, at the end, centres
    // the text in the finished button.
    UpdateText();
    const int32_t style = gWidgetHooks.HasShellMenus() ? 6 : 2;
    // A missing panel or box gives a size of 0 by 0 instead of a null access.
    auto boxSize = [](int box, int32_t* w, int32_t* h) {
        RectBox* r = gScrollArrowPanel ? gScrollArrowPanel->m_pBoxes[box] : nullptr;
        *w = r ? r->GetWidth() : 0;
        *h = r ? r->GetHeight() : 0;
    };
    int32_t w, h;
    boxSize(2, &w, &h);
    m_pValueButton = new TextButton(-1, 1, m_text, style, w, h, -1, -1, nullptr, 0, nullptr, 0, nullptr);
    boxSize(1, &w, &h);
    m_pCaption = new TextButton(-1, 0, caption, style, w, h, -1, -1, nullptr, 0, nullptr, 0, nullptr);
    UpdateText();
}

SpinBox::~SpinBox()
{
    // Handlers refer to this object and its parts, so they are withdrawn before the parts are
    // deleted.
    Unregister();
    delete m_pUpArrow;
    delete m_pDownArrow;
    delete m_pValueButton;
    delete m_pCaption;
}

void SpinBox::SetTableA(const SpinCostTable* table)
{
    // Both tables are passed on each time, so the two setters can be called in either order.
    m_pTableA = table;
    for (SpinArrowButton* arrow : {m_pUpArrow, m_pDownArrow})
        arrow->SetOwner(this, m_pTableA, m_pTableB);
}

void SpinBox::SetTableB(const SpinCostTable* table)
{
    m_pTableB = table;
    for (SpinArrowButton* arrow : {m_pUpArrow, m_pDownArrow})
        arrow->SetOwner(this, m_pTableA, m_pTableB);
}

// Call this before Activate, which registers the hover handlers just when both callbacks are set.
// The up arrow gets the hook texts, while the down arrow's callbacks are cleared.
void SpinBox::SetArrowCallbacks(SpinArrowCallback enter, SpinArrowCallback leave)
{
    m_enterCallback = enter;
    m_leaveCallback = leave;
    m_pUpArrow->SetHoverCallbacks(gWidgetHooks.FillUpgradeText, nullptr, gWidgetHooks.FillTechDescription, nullptr);
    m_pDownArrow->SetHoverCallbacks(nullptr, nullptr, nullptr, nullptr);
}

void SpinBox::HideArrows()
{
    // The flag outlasts this call: Activate and Draw check it and leave the arrows out from then
    // on.
    m_arrowsHidden = 1;
    for (SpinArrowButton* arrow : {m_pUpArrow, m_pDownArrow}) {
        arrow->Hide();
        arrow->Deactivate();
    }
}

int SpinBox::MoveTo(int32_t x, int32_t y, int32_t depth)
{
    Widget::MoveTo(x, y, depth);
    // The box draws its parts itself.
    const struct {
        Widget* part;
        int32_t x, y;
    } places[] = {{m_pCaption, kCaptionX, kCaptionY},
                  {m_pUpArrow, kUpArrowX, kUpArrowY},
                  {m_pDownArrow, kDownArrowX, kDownArrowY},
                  {m_pValueButton, kValueX, kValueY}};
    for (const auto& p : places) {
        p.part->Hide();
        // Each part keeps its own depth; the depth argument applies to the box alone.
        p.part->MoveTo(x + p.x, y + p.y, p.part->m_depth);
    }
    ApplyContainerRule();
    return 1;
}

int SpinBox::MoveBy(int32_t dx, int32_t dy, int32_t dz)
{
    Widget::MoveBy(dx, dy, dz);
    for (Widget* part : {static_cast<Widget*>(m_pCaption), static_cast<Widget*>(m_pUpArrow),
                         static_cast<Widget*>(m_pDownArrow), static_cast<Widget*>(m_pValueButton)})
        part->MoveBy(dx, dy, dz);
    ApplyContainerRule();
    return 1;
}

// A box that sticks out of its container stops taking input, and one switched off this way is
// activated again when a move brings it fully inside. In a container from 100 to 300, a box at 250
// to 340 is switched off and one at 200 to 300 counts as inside, since touching edges are allowed.
void SpinBox::ApplyContainerRule()
{
    if (!m_pContainer)
        return;
    const UiRect& c = m_pContainer->m_rect;
    const bool inside = m_rect.left >= c.left && m_rect.top >= c.top && m_rect.right <= c.right &&
                        m_rect.bottom <= c.bottom;
    if (!inside) {
        if (m_registered) {
            m_rememberedRegistration = 1;
            Deactivate();
        }
    } else if (m_rememberedRegistration && !m_registered) {
        Activate();
    }
}

int SpinBox::Draw(HostSurface* target, int32_t a, int32_t b, const UiRect* clip)
{
    const UiRect& c = clip ? *clip : m_rect;
    if (gScrollArrowPanel) {
        // The panel is shared between boxes, so it is moved to this one before each drawing, and
        // drawn first so that the parts lie on top.
        gScrollArrowPanel->MoveTo(m_rect.left, m_rect.top, m_depth);
        gScrollArrowPanel->Draw(target, a, b, &c);
    }
    DrawPart(m_pCaption, target, a, b, c);
    DrawPart(m_pValueButton, target, a, b, c);
    if (!m_arrowsHidden) {
        m_pUpArrow->MoveTo(m_rect.left + kUpArrowX, m_rect.top + kUpArrowY, m_pUpArrow->m_depth);
        m_pDownArrow->MoveTo(m_rect.left + kDownArrowX, m_rect.top + kDownArrowY, m_pDownArrow->m_depth);
        DrawPart(m_pUpArrow, target, a, b, c);
        DrawPart(m_pDownArrow, target, a, b, c);
    }
    return 1;
}

void SpinBox::Activate()
{
    if (m_registered || !gUiDispatcher)
        return;
    if (!m_arrowsHidden) {
        m_pUpArrow->Activate();
        m_pDownArrow->Activate();
    }
    // Registered even with the arrows hidden, so the step command still reaches the box.
    gUiDispatcher->AddCommand(this, kCmdSpinStep, UiCommand(&SpinBox::Step));
    if (m_enterCallback && m_leaveCallback) {
        gUiDispatcher->AddMouseHandler(this, &m_rect, kUiMouseEnter, UiMouse(&SpinBox::OnMouseEnter), 0);
        gUiDispatcher->AddMouseHandler(this, &m_rect, kUiMouseLeave, UiMouse(&SpinBox::OnMouseLeave), 0);
    }
    m_registered = 1;
}

void SpinBox::Deactivate()
{
    m_pUpArrow->Deactivate();
    m_pDownArrow->Deactivate();
    Control::Deactivate();
}

// Table A goes before table B, and the number passed tells the callback which one it got. With
// neither table the callback is not run.
void SpinBox::RunHoverCallback(SpinArrowCallback callback)
{
    if (!callback)
        return;
    if (m_pTableA)
        callback(this, 0, m_pTableA);
    else if (m_pTableB)
        callback(this, 1, m_pTableB);
}

int32_t SpinBox::OnMouseEnter(int32_t, int32_t, uint32_t, uint32_t)
{
    m_hover = 1;
    MarkDirty();
    if (m_pContainer)
        m_pContainer->MarkDirty();
    // Unlike RunHoverCallback, this calls even without a table, passing 1 and null, so the
    // callback must accept a null table.
    if (m_enterCallback)
        m_enterCallback(this, m_pTableA ? 0 : 1, m_pTableA ? static_cast<const void*>(m_pTableA) : m_pTableB);
    return 1;
}

int32_t SpinBox::OnMouseLeave(int32_t, int32_t, uint32_t, uint32_t)
{
    m_hover = 0;
    MarkDirty();
    if (m_pContainer)
        m_pContainer->MarkDirty();
    if (m_leaveCallback)
        m_leaveCallback(this, m_pTableA ? 0 : 1, m_pTableA ? static_cast<const void*>(m_pTableA) : m_pTableB);
    return 1;
}

// The first table present decides alone; table B is not asked when A lacks the value. The fixed
// step cost counts just when there is no table.
int32_t SpinBox::TableCost(int32_t value) const
{
    // A value the table does not cover costs nothing, so it cannot be bought.
    for (const SpinCostTable* table : {m_pTableA, m_pTableB})
        if (table)
            return (table->costOf && value >= 0 && value < table->count) ? table->costOf(table->records, value) : 0;
    return m_stepCost;
}

// Going up pays the price of the new value, going down refunds the price of the one being left,
// each times m_count. With a count of 4 and a price of 50 for value 3, the step from 2 to 3 takes
// 200 and the step back returns 200; with 150 in hand the step up is refused.
bool SpinBox::PayForStep(int32_t next, int32_t current)
{
    const int64_t cost = next > current ? TableCost(next) : next < current ? -int64_t(TableCost(current)) : 0;
    if (cost == 0)
        return false;
    // Worked out in 64 bits so that a large total is seen by the range check below instead of
    // wrapping.
    const int64_t left = int64_t(*m_pMoney) - int64_t(m_count) * cost;
    if (left < 0 || left > INT32_MAX)
        return false;
    *m_pMoney = int32_t(left);
    return true;
}

// Steps past an end are not cut to the limit. With a range of 0 to 10 and a step of 3, going up
// from 9 gives 12, which is refused, or becomes the default where that is allowed. From the
// default, up goes to 0 and down to 10.
int32_t SpinBox::Step(int32_t direction)
{
    const int32_t current = *m_pValue;
    int32_t next;
    if (current == kSpinDefault) {
        next = direction < 0 ? m_maximum : m_minimum;
    } else {
        next = current + m_step * direction;
        if (next < m_minimum || next > m_maximum) {
            if (!m_allowDefault)
                return 0;
            next = kSpinDefault;
        }
    }
    // Payment comes before the value changes, so a refused step leaves both money and value as
    // they were.
    if (m_pMoney && !PayForStep(next, current))
        return 1;
    *m_pValue = next;
    UpdateText();
    if (m_pContainer)
        m_pContainer->MarkDirty();
    // Runs the enter callback again after the value is stored, so that it can show figures for the
    // new value.
    RunHoverCallback(m_enterCallback);
    MarkDirty();
    if (m_changeCallback)
        m_changeCallback(this, -1, -1);
    return 1;
}

void SpinBox::ShowText(const char* text)
{
    snprintf(m_text, sizeof m_text, "%s", text);
    // The button does not exist yet on the constructor's first call.
    if (m_pValueButton) {
        const int32_t centre = -1;
        m_pValueButton->SetTextCentred(m_text, &centre, &centre);
    }
}

void SpinBox::UpdateText()
{
    // A separate buffer, because ShowText prints into m_text and source and target of snprintf
    // must not overlap.
    char text[kSpinTextSize];
    const int32_t v = *m_pValue;
    // The special values are tested before the offset is added: with an offset of 1, a stored 0
    // shows as 1, but a stored -1 still shows as OFF and not 0.
    if (v == kSpinDefault)
        snprintf(text, sizeof text, "DEF");
    else if (v == -1)
        snprintf(text, sizeof text, "OFF");
    else
        snprintf(text, sizeof text, "%d", v + m_displayOffset);
    ShowText(text);
}

OnOffSpinBox::OnOffSpinBox(int32_t id, int32_t* value, const char* caption, int32_t step, int32_t minimum,
                           int32_t maximum, int32_t displayOffset, int32_t unused1, int32_t unused2)
    : SpinBox(id, value, caption, step, minimum, maximum, displayOffset, unused1, unused2, 0)
{
    // The base constructor ran its own UpdateText, as an override is not reached from there, so
    // the number it left is replaced here.
    UpdateText();
}

// Any value other than 0 and the default reads as ON, including -1, which the base class shows as
// OFF.
void OnOffSpinBox::UpdateText()
{
    const int32_t v = *m_pValue;
    ShowText(v == kSpinDefault ? "DEF" : v == 0 ? "OFF" : "ON");
}

ChoiceSpinBox::ChoiceSpinBox(int32_t id, int32_t* value, const char* caption, const char* const* texts,
                             int32_t step, int32_t minimum, int32_t maximum, int32_t displayOffset, int32_t unused1,
                             int32_t unused2)
    : SpinBox(id, value, caption, step, minimum, maximum, displayOffset, unused1, unused2, 0), m_pTexts(texts)
{
    // The texts are stored after the base constructor has finished, so the first choice can be
    // shown no earlier than here.
    UpdateText();
}

// The text is picked by the raw value, without the display offset, so a maximum of 3 needs a table
// of four entries even if the minimum is above 0. A null entry shows as blank.
void ChoiceSpinBox::UpdateText()
{
    const int32_t v = *m_pValue;
    // The table covers the values from 0 to the maximum; others read as the default or nothing.
    if (v == kSpinDefault)
        ShowText("DEF");
    else if (m_pTexts && v >= 0 && v <= m_maximum && v >= m_minimum && m_pTexts[v])
        ShowText(m_pTexts[v]);
    else
        ShowText("");
}
