// Boxes, grids and panels.
#include "ui/boxes.h"

#include "ui/display.h"
#include "ui/draw2d.h"
#include "ui/hooks.h"
#include "ui/textlabel.h"

#include <algorithm>
#include <cstring>

// ---- RectBox

RectBox::RectBox() : Widget(-1) {}

RectBox::RectBox(const int32_t* width, const int32_t* height, const uint8_t* colour, const uint32_t* filled)
    : Widget(-1), m_filled(*filled), m_colour(*colour)
{
    // Right and bottom are the last pixels inside: 90 x 105 gives edges 89 and 104.
    m_rect = UiRect{0, 0, *width - 1, *height - 1};
    m_depth = 11;
}

int RectBox::Draw(HostSurface*, int32_t, int32_t, const UiRect* clip)
{
    // Without a clip the box is limited only by its own rectangle.
    const UiRect& c = clip ? *clip : m_rect;
    PushFullClipRect();
    // UiRect edges are inclusive, while the clip set here ends one past them, hence the + 1. The
    // pop at the end gives the caller its clip back.
    SetClipRect(c.left, c.top, c.right + 1, c.bottom + 1);
    // Noted before locking: a back buffer the caller already holds locked must still be locked on
    // return, so only a lock taken here is released.
    bool locked = gBackBufferLocked != 0;
    LockBackBuffer();
    if (m_filled) {
        // The fill keeps to the clip as the outline does.
        const int32_t left = std::max(m_rect.left, c.left), right = std::min(m_rect.right, c.right);
        const int32_t top = std::max(m_rect.top, c.top), bottom = std::min(m_rect.bottom, c.bottom);
        if (left <= right && top <= bottom)
            FillRect(left, top, right, bottom, m_colour);
    } else {
        // The outline keeps its full rectangle and leaves the cutting to the clip; shrinking it
        // first, as the fill does, would draw false edges along the clip.
        DrawRect(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, m_colour);
    }
    if (!locked)
        UnlockBackBuffer();
    PopClipRect();
    return 1;
}

// ---- BlinkBox

int BlinkBox::Draw(HostSurface* target, int32_t a, int32_t b, const UiRect* clip)
{
    // The phase changes at most once a draw, however much time has passed, and the next period
    // counts from this draw. With a period of 500 and a toggle at 1000, the first draw after 1500
    // flips it.
    if (m_period + m_lastToggle < ShellTime()) {
        m_phase ^= 1;
        m_lastToggle = ShellTime();
    }
    if (!m_blinkOn || m_phase)
        RectBox::Draw(target, a, b, clip);
    return 1;
}

// ---- GridBox

GridBox::GridBox(const uint8_t* colour, const int32_t* spacing) : AnimWidget(-1), m_spacing(*spacing), m_colour(*colour)
{
}

void GridBox::StartResize(const UiRect& target, const int32_t* count, const uint32_t* duration,
                          const int32_t* selector, AnimFinishFn callback)
{
    const uint32_t extra = 0;
    StartAnimation(count, duration, selector, &extra, callback);
    m_targetRect = target;
    // With any other count m_startRect keeps its earlier value, and the edges move from there.
    if (*count == -1)
        m_startRect = m_drawn;
}

int GridBox::UpdateAnimation(int32_t unused)
{
    AnimWidget::UpdateAnimation(unused);
    // Each edge is worked out from the start, not from its last position, so rounding does not add
    // up: from 100 to 20 at progress 0.25 it stands at 80. An edge whose start equals its target
    // is not written and keeps its value in m_drawn.
    auto step = [this](int32_t start, int32_t target, int32_t* edge) {
        if (start != target)
            *edge = start + int32_t(float(target - start) * m_progress);
    };
    step(m_startRect.left, m_targetRect.left, &m_drawn.left);
    step(m_startRect.top, m_targetRect.top, &m_drawn.top);
    step(m_startRect.right, m_targetRect.right, &m_drawn.right);
    step(m_startRect.bottom, m_targetRect.bottom, &m_drawn.bottom);
    MarkDirty();
    return m_progress >= 1.0f ? 1 : 0;
}

int GridBox::Animate()
{
    // The idle test comes first, so an idle grid is not moved. At the end of a resize,
    // UpdateAnimation has already placed the edges for the final progress when the animation
    // stops.
    if (m_mode == kAnimIdle || UpdateAnimation(0)) {
        StopAnimation();
        return 1;
    }
    return 0;
}

int GridBox::Draw(HostSurface*, int32_t, int32_t, const UiRect*)
{
    bool locked = gBackBufferLocked != 0;
    LockBackBuffer();
    const HostSurfaceDesc& s = gSurfaceDesc;
    // Without pixels nothing is drawn, but the unlock below still has to run.
    if (s.pixels) {
        // Every write stays inside the locked surface; rows step by its pitch.
        const int32_t left = m_drawn.left, top = m_drawn.top, right = m_drawn.right, bottom = m_drawn.bottom;
        // For a grid wholly to one side of the surface x0 ends up above x1; the loops test for
        // that before a memset, whose length would otherwise be wrong.
        const int32_t x0 = std::max(left, 0), x1 = std::min(right, s.width - 1);
        auto row = [&s](int32_t y) { return s.pixels + ptrdiff_t(y) * s.pitch; };
        // The black goes down before the lines, which would be wiped out if it came later.
        if (!gWidgetHooks.HasShellMenus())
            for (int32_t y = std::max(top, 0); y <= std::min(bottom, s.height - 1); ++y)
                if (x0 <= x1)
                    memset(row(y) + x0, 0, size_t(x1 - x0 + 1));
        // A spacing below 1 leaves only the first line of each kind.
        const int32_t step = m_spacing > 0 ? m_spacing : std::max(right - left, bottom - top) + 1;
        // Lines are counted from the unclamped top, so the pattern holds still as the grid moves
        // partly off the surface: top -10 with spacing 8 gives -10, -2, 6, and the first two are
        // skipped.
        for (int32_t y = top; y <= bottom; y += step)
            if (y >= 0 && y < s.height && x0 <= x1)
                memset(row(y) + x0, m_colour, size_t(x1 - x0 + 1));
        // The right edge gets a line only when the spacing lands on it: from 0 to 20 by 8 the
        // lines are at 0, 8 and 16.
        for (int32_t x = left; x <= right; x += step)
            if (x >= 0 && x < s.width)
                for (int32_t y = std::max(top, 0); y <= std::min(bottom - 1, s.height - 1); ++y)
                    row(y)[x] = m_colour;
    }
    if (!locked)
        UnlockBackBuffer();
    return 1;
}

// ---- ThreeBoxPanel

namespace {

// The inner boxes' offsets from the panel's corner, as fractions of the outer box.
struct PanelOffsets {
    int32_t box1X, box1Y, box2X, box2Y;
};
const PanelOffsets kPanelOffsets{int32_t(kPanelWidth * 0.04), int32_t(kPanelHeight * 0.04),
                                 int32_t(kPanelWidth * 0.24), int32_t(kPanelHeight * 0.66)};

}  // namespace

ThreeBoxPanel::ThreeBoxPanel(const uint8_t* colour) : Widget(-1)
{
    const int32_t sizes[3][2] = {{kPanelWidth, kPanelHeight}, {85, 40}, {51, 24}};
    const uint32_t outlined = 0;
    for (int i = 0; i < 3; ++i)
        m_pBoxes[i] = new RectBox(&sizes[i][0], &sizes[i][1], colour, &outlined);
    // The outer box comes first in sizes, and the panel takes its rectangle from it.
    m_rect = m_pBoxes[0]->m_rect;
}

ThreeBoxPanel::~ThreeBoxPanel()
{
    for (RectBox*& box : m_pBoxes) {
        delete box;
        box = nullptr;
    }
}

int ThreeBoxPanel::MoveTo(int32_t x, int32_t y, int32_t depth)
{
    // The panel's own position and those of its boxes are separate, so both have to be moved. The
    // offsets are added to the new corner, so repeated moves do not drift.
    Widget::MoveTo(x, y, depth);
    const int32_t offsets[3][2] = {
        {0, 0}, {kPanelOffsets.box1X, kPanelOffsets.box1Y}, {kPanelOffsets.box2X, kPanelOffsets.box2Y}};
    for (int i = 0; i < 3; ++i)
        if (m_pBoxes[i])
            m_pBoxes[i]->MoveTo(x + offsets[i][0], y + offsets[i][1], depth);
    return 1;
}

int ThreeBoxPanel::Draw(HostSurface* target, int32_t a, int32_t b, const UiRect* clip)
{
    for (RectBox* box : m_pBoxes) {
        UiRect part;
        // Each box gets only its share of the clip, and one outside it is skipped. The clip is
        // dereferenced here, so it must not be null, unlike in RectBox::Draw.
        if (box && IntersectUiRect(&part, box->m_rect, *clip))
            box->Draw(target, a, b, &part);
    }
    return 1;
}

// ---- BlinkPanel

BlinkPanel::BlinkPanel()
    : Control(-1), m_pBackground(new RectBox), m_pFrame(new BlinkBox), m_pHotSpot(new HotSpot(-1, gWidgetHooks.ChooseCampaignMission))
{
}

BlinkPanel::~BlinkPanel()
{
    // The panel owns all four parts. The label is null until SetLabel has been called, and
    // deleting null does nothing.
    delete m_pHotSpot;
    delete m_pLabel;
    delete m_pFrame;
    delete m_pBackground;
}

int BlinkPanel::Draw(HostSurface* target, int32_t a, int32_t b, const UiRect* clip)
{
    // Back to front: the frame goes over the background, and the label over both.
    m_pBackground->Draw(target, a, b, clip);
    m_pFrame->Draw(target, a, b, clip);
    if (m_pLabel)
        m_pLabel->Draw(target, a, b, clip);
    return 1;
}

int BlinkPanel::Show()
{
    // The hot spot is not touched here; Activate and Deactivate switch it apart from what is
    // visible.
    m_pBackground->Show();
    m_pFrame->Show();
    if (m_pLabel)
        m_pLabel->Show();
    return 1;
}

void BlinkPanel::Hide()
{
    m_pBackground->Hide();
    m_pFrame->Hide();
    if (m_pLabel)
        m_pLabel->Hide();
}

int32_t BlinkPanel::OnMouseEnter(int32_t, int32_t, uint32_t, uint32_t)
{
    // The mission travels in the last argument; m_missionId is -1 until it is set, which arrives
    // as the largest unsigned value.
    return gWidgetHooks.ChooseCampaignMission(nullptr, 0, uint32_t(m_missionId));
}

void BlinkPanel::Activate()
{
    m_pHotSpot->Enable();
    m_registered = 1;
}

void BlinkPanel::Deactivate()
{
    m_pHotSpot->Disable();
    m_registered = 0;
}

void BlinkPanel::SetLabel(const char* text)
{
    const uint8_t colour = 246, background = kNoFill;
    const int32_t at = 0;
    auto* label = new TextLabel(text, &colour, 0, -1, -1, &at, &at, &background);
    if (m_pLabel) {
        // A replacement label takes over the visible state of the old one, so changing the text of
        // a shown panel does not make its label vanish. A first label is not shown here and waits
        // for Show.
        if (m_pLabel->m_visible)
            label->Show();
        delete m_pLabel;
    }
    m_pLabel = label;
}

// ---- outlines

void DrawRectOutline(const UiRect& rect, const uint8_t* colour)
{
    // An existing lock is kept, as in RectBox::Draw, but no clip is set here, so whichever one is
    // current applies.
    bool locked = gBackBufferLocked != 0;
    LockBackBuffer();
    DrawRect(rect.left, rect.top, rect.right, rect.bottom, *colour);
    if (!locked)
        UnlockBackBuffer();
}
