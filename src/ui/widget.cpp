// The widget roots, the display list, the animation registry and the frame paint.
#include "ui/widget.h"

#include "host/hostdisplay.h"
#include "host/hostkeys.h"
#include "platform/newnew.h"
#include "ui/display.h"
#include "ui/draw2d.h"
#include "ui/hooks.h"
#include "ui/text.h"

#include <algorithm>
#include <cstring>

// Keeps the shown widgets in a doubly linked list sorted by depth and paints them from head to
// tail, so a greater depth lands on top. Show and Hide link and unlink a widget. RedrawWidgets
// draws each one cut to the screen, commits its rect, then presents or flips the back buffer.
// Animated widgets also sit in a fixed table of slots between StartAnimation and StopAnimation,
// and StepAll calls Animate on them.
AnimationRegistry gAnimationRegistry;
Widget* gDisplayListHead = nullptr;
Widget* gDisplayListTail = nullptr;
uint32_t gFlipOnRedraw = 0;

bool PtInUiRect(const UiRect& r, int32_t x, int32_t y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool IntersectUiRect(UiRect* out, const UiRect& a, const UiRect& b)
{
    // Built in a local, so out may be a or b. Rects that only touch do not meet: a right of 10
    // against a left of 10 gives false and a zeroed out.
    UiRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom)};
    if (r.left >= r.right || r.top >= r.bottom) {
        *out = UiRect{0, 0, 0, 0};
        return false;
    }
    *out = r;
    return true;
}

char* CopyUiText(const char* text)
{
    return text ? PoolCopyString(text) : nullptr;
}

// ---- Widget

Widget::Widget(int32_t id) : m_id(id) {}

Widget::~Widget()
{
    if (m_visible)
        RemoveFromDisplayList(this);
}

int Widget::MoveBy(int32_t dx, int32_t dy, int32_t dz)
{
    // Has to come before the change, so that the old place is what gets saved.
    MarkDirty();
    m_rect.left += dx;
    m_rect.right += dx;
    m_rect.top += dy;
    m_rect.bottom += dy;
    m_depth += dz;
    return 1;
}

int Widget::MoveTo(int32_t x, int32_t y, int32_t depth)
{
    MarkDirty();
    int32_t w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
    m_rect = UiRect{x, y, x + w, y + h};
    // A shown widget is not relinked here; the new depth counts at its next insertion.
    m_depth = depth;
    return 1;
}

int Widget::Draw(HostSurface*, int32_t, int32_t, const UiRect*) { return 0; }
int32_t Widget::GetWidth() { return m_rect.right - m_rect.left + 1; }
int32_t Widget::GetHeight() { return m_rect.bottom - m_rect.top + 1; }

int Widget::Show()
{
    if (!m_visible) {
        m_visible = 1;
        InsertInDisplayList(this);
    }
    return 1;
}

void Widget::Hide()
{
    if (m_visible) {
        m_visible = 0;
        RemoveFromDisplayList(this);
    }
}

int Widget::Animate() { return 1; }

int Widget::MarkDirty()
{
    // Only the first mark since the last commit saves the rect: after moves from x 10 to 20 to 30,
    // m_repaintRect still holds 10.
    if (!m_dirty)
        m_repaintRect = m_rect;
    m_dirty = 1;
    return 1;
}

void Widget::CommitRect()
{
    m_repaintRect = m_rect;
    m_dirty = 0;
}

// ---- the display list

int InsertInDisplayList(Widget* w)
{
    w->m_pNext = w->m_pPrev = nullptr;
    if (!gDisplayListHead) {
        gDisplayListHead = gDisplayListTail = w;
    } else if (gDisplayListHead == gDisplayListTail && w->m_depth <= gDisplayListHead->m_depth) {
        w->m_pNext = gDisplayListHead;
        gDisplayListHead->m_pPrev = w;
        gDisplayListHead = w;
    } else {
        Widget* at = gDisplayListHead;
        // Stops at the first widget that is not shallower. Inserting depth 20 into 10, 20, 30 puts
        // the newcomer before the old 20, so it is painted beneath it.
        while (at->m_depth < w->m_depth && at->m_pNext)
            at = at->m_pNext;
        if (!at->m_pNext && w->m_depth > at->m_depth) {
            at->m_pNext = w;
            w->m_pPrev = at;
            gDisplayListTail = w;
        } else {
            w->m_pNext = at;
            w->m_pPrev = at->m_pPrev;
            if (at->m_pPrev)
                at->m_pPrev->m_pNext = w;
            else
                gDisplayListHead = w;
            at->m_pPrev = w;
        }
    }
    w->MarkDirty();
    return 1;
}

int RemoveFromDisplayList(Widget* w)
{
    // An unlinked widget has no neighbours and is neither head nor tail, so the call changes
    // nothing.
    if (w->m_pPrev)
        w->m_pPrev->m_pNext = w->m_pNext;
    else if (gDisplayListHead == w)
        gDisplayListHead = w->m_pNext;
    if (w->m_pNext)
        w->m_pNext->m_pPrev = w->m_pPrev;
    else if (gDisplayListTail == w)
        gDisplayListTail = w->m_pPrev;
    w->m_pNext = w->m_pPrev = nullptr;
    return 1;
}

// ---- AnimWidget

AnimWidget::AnimWidget(int32_t id) : Widget(id) {}

AnimWidget::~AnimWidget()
{
    // Leaves the registry directly instead of through StopAnimation, so the finish callback never
    // gets a half-destroyed widget.
    if (m_mode != kAnimIdle)
        gAnimationRegistry.Remove(this);
}

int AnimWidget::Animate() { return m_mode == kAnimIdle ? 1 : 0; }

int AnimWidget::UpdateAnimation(int32_t)
{
    if (m_duration == 0) {
        m_progress = 1.0f;
    } else {
        // Started at 1000 with duration 400, time 1100 gives 0.25; 1500 would give 1.25 and is cut
        // to 1.
        m_progress = float(ShellTime() - m_startTime) / float(m_duration);
        if (m_progress > 1.0f)
            m_progress = 1.0f;
    }
    return 0;
}

void AnimWidget::StartAnimation(const int32_t* count, const uint32_t* duration, const int32_t* directionSelector,
                                const uint32_t* extra, AnimFinishFn callback)
{
    m_finishCallback = callback;
    m_direction = *directionSelector == 1 ? 1 : -1;
    m_counter = 0;
    m_progress = 0.0f;
    m_startTime = ShellTime();
    m_duration = *duration;
    m_extra = *extra;
    // A count of -1 runs by time, with the duration as target; another count is the target itself.
    if (*count == -1) {
        m_mode = kAnimTimed;
        m_target = *duration;
    } else {
        m_mode = kAnimToTarget;
        m_target = uint32_t(*count);
    }
    gAnimationRegistry.Add(this);
}

void AnimWidget::StopAnimation()
{
    if (m_mode == kAnimIdle)
        return;
    // Idle and unregistered before the callback runs, so the callback can start a new animation
    // without having it undone here.
    m_mode = kAnimIdle;
    gAnimationRegistry.Remove(this);
    if (m_finishCallback)
        m_finishCallback(this, 0, 0);
}

// ---- the animation registry

void AnimationRegistry::Add(AnimWidget* w)
{
    int32_t slot = w->m_registrySlot;
    // Remove leaves the old slot number in the widget, so the table entry is compared too. This
    // keeps a restarted widget from taking a second slot; when the table is full, the widget is
    // not added.
    if (slot >= 0 && slot < kAnimationSlots && m_widgets[slot] == w)
        return;
    for (int32_t i = 0; i < kAnimationSlots; ++i) {
        if (!m_widgets[i]) {
            m_widgets[i] = w;
            w->m_registrySlot = i;
            ++m_count;
            return;
        }
    }
}

void AnimationRegistry::Remove(AnimWidget* w)
{
    int32_t slot = w->m_registrySlot;
    if (slot < 0 || slot >= kAnimationSlots || m_widgets[slot] != w)
        return;
    m_widgets[slot] = nullptr;
    --m_count;
}

void AnimationRegistry::StepAll()
{
    // Slots never shift, so a widget may stop itself or another one during the pass.
    for (AnimWidget* w : m_widgets)
        if (w)
            w->Animate();
}

// ---- the frame paint

namespace {

bool KeyHeld(const char* name)
{
    const HostKey* key = HostFindKeyByName(name);
    return key && HostIsKeyDown(HostKeyDeviceCode(*key));
}

}  // namespace

int RedrawWidgets()
{
    StepTextPulse();
    if (!gPrimarySurface || !gBackBuffer)
        return 0;
    // The screen is 640 x 480 whatever the mode, cut to the back buffer so that a smaller
    // mode is never painted past its end.
    HostSurfaceDesc back;
    HostGetSurfaceDesc(gBackBuffer, &back);
    UiRect screen{0, 0, std::min(640, back.width), std::min(480, back.height)};
    if (HostIsSurfaceLost(gPrimarySurface)) {
        HostRestoreSurface(gPrimarySurface);
        HostPresent(gDirectDraw, nullptr);
        gFlipOnRedraw = 1;
    }
    // Page Up and Page Down held together show the palette chart in place of the widgets.
    if (KeyHeld("PRIOR") && KeyHeld("NEXT")) {
        DrawPaletteChart();
        UnlockBackBuffer();
        gFlipOnRedraw = 1;
        HostFlip(gPrimarySurface);
        return 0;
    }
    for (Widget* w = gDisplayListHead; w; w = w->m_pNext) {
        UiRect clip;
        if (IntersectUiRect(&clip, w->m_rect, screen))
            w->Draw(nullptr, 0, 0, &clip);
        // Done for widgets off the screen as well, so their dirty flag is also cleared.
        w->CommitRect();
    }
    if (gFlipOnRedraw) {
        HostFlip(gPrimarySurface);
        return 1;
    }
    HostRect shown{screen.left, screen.top, screen.right, screen.bottom};
    if (HostPresent(gDirectDraw, &shown) != HOST_S_OK)
        HostFlip(gPrimarySurface);
    return 1;
}
