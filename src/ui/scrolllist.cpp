// Scroll lists and the shared arrow pictures.
#include "ui/scrolllist.h"

#include "host/hosttime.h"
#include "sound/soundman.h"
#include "ui/boxes.h"
#include "ui/button.h"
#include "ui/hooks.h"
#include "ui/imagewidget.h"
#include "ui/shellfonts.h"
#include "ui/uidispatch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// trunc(a x b / c) without the rounding of a float on the way.
int32_t ScaleTruncated(int32_t a, int32_t b, int32_t c)
{
    // The product is taken in 64 bits, since 100000 x 50000 would already overflow 32. A divisor
    // of 0, meaning no scroll range, gives 0.
    return c ? int32_t(int64_t(a) * int64_t(b) / int64_t(c)) : 0;
}

void StopScrollSound(int32_t sound)
{
    // A sound number of -1 means the list has no scroll sound.
    if (sound != -1 && gSoundMan)
        gSoundMan->StopSound(int16_t(sound), 0);
}

}  // namespace

// ---- ScrollList

ScrollList::ScrollList(int32_t id, uint32_t flags, ScrollListNotify notify, const char* thumbImage)
    : Control(id), m_scrollBar((flags & kListScrollBar) ? 1 : 0), m_clickable((flags & kListClickable) ? 1 : 0),
      m_hoverTracking((flags & kListHoverTracking) ? 1 : 0), m_stick((flags & kListStick) ? 1 : 0),
      m_notifyCallback(notify)
{
    // A placeholder size; the areas worked out below are replaced by PlaceAreas and
    // UpdateScrollBar once the list is sized and placed.
    m_rect = UiRect{0, 0, 1, 1};
    if (flags & kListScrollBar) {
        m_pThumb = new ImageWidget(thumbImage ? thumbImage : kScrollThumbImage, kImageSurface, 0);
        if (m_pThumb && thumbImage) {
            // The key colour must be stored first, because SetDrawMode reads it when it sets the
            // surface's key.
            m_pThumb->m_keyColour = kNoFill;
            m_pThumb->SetDrawMode(kDrawKeyed);
        }
        m_pAcrossThumb = new ImageWidget(kScrollAcrossThumbImage, kImageSurface, 0);
        if (m_pThumb) {
            m_thumbWidth = m_pThumb->GetImageWidth();
            m_thumbHeight = m_pThumb->GetImageHeight();
        }
        if (m_pAcrossThumb) {
            m_acrossThumbWidth = m_pAcrossThumb->GetImageWidth();
            m_acrossThumbHeight = m_pAcrossThumb->GetImageHeight();
        }
    }
    const UiRect& r = m_rect;
    m_thumbRect = UiRect{r.right - m_thumbWidth, r.top, r.right, r.top + m_thumbHeight};
    m_trackRect = UiRect{r.right - m_thumbWidth + 1, r.top, r.right, r.bottom};
    m_acrossThumbRect = UiRect{r.left, r.bottom - m_acrossThumbHeight, r.left + m_acrossThumbWidth, r.bottom};
    m_itemArea = UiRect{r.left, r.top, r.right - kScrollBarGap - m_thumbWidth, r.bottom};
}

ScrollList::~ScrollList()
{
    // A drag of this list's thumb ends before the items and thumbs go.
    Unregister();
    for (Control* item = m_pFirstItem; item;) {
        Control* next = item->m_pNextItem;
        delete item;
        item = next;
    }
    m_pFirstItem = m_pHoverItem = m_pSelectedItem = nullptr;
    delete m_pThumb;
    delete m_pAcrossThumb;
    delete m_pItemFrame;
    delete m_pBarFrame;
}

// Walks the whole chain, so each append costs time in proportion to the items already there. Null
// for an empty list.
Control* ScrollList::LastItem() const
{
    Control* last = m_pFirstItem;
    while (last && last->m_pNextItem)
        last = last->m_pNextItem;
    return last;
}

// Where item rectangles overlap, the earlier item in the list wins.
Control* ScrollList::ItemAt(int32_t x, int32_t y) const
{
    for (Control* item = m_pFirstItem; item; item = item->m_pNextItem)
        if (PtInUiRect(item->m_rect, x, y))
            return item;
    return nullptr;
}

Control* ScrollList::GetItem(int32_t index) const
{
    Control* item = m_pFirstItem;
    for (int32_t i = 0; item && i < index; ++i)
        item = item->m_pNextItem;
    // A negative index skips the loop and would otherwise return the first item. An index past the
    // end has already run to null.
    return index >= 0 ? item : nullptr;
}

// The scroll position is not stored anywhere: it is the distance from the list's top or left edge
// to the first item's. Moving the items without the list is what scrolling means here, and
// UpdateScrollBar derives the thumbs from the same distance.
void ScrollList::MoveItems(int32_t dx, int32_t dy)
{
    for (Control* item = m_pFirstItem; item; item = item->m_pNextItem)
        item->MoveBy(dx, dy, 0);
}

int32_t ScrollList::MenuStyle() { return gWidgetHooks.HasShellMenus() ? 6 : 2; }

// Derives the item and track areas from m_rect, so it has to run again after the list moves or
// changes size.
void ScrollList::PlaceAreas()
{
    const UiRect& r = m_rect;
    m_itemArea = m_scrollBar ? UiRect{r.left, r.top, r.right - m_thumbWidth - kScrollBarGap, r.bottom - 1}
                             : UiRect{r.left, r.top, r.right - kScrollBarGap - m_thumbWidth, r.bottom};
    m_trackRect = UiRect{r.right - m_thumbWidth + 1, r.top, r.right, r.bottom};
}

void ScrollList::Activate()
{
    // A second call while registered would add each handler twice.
    if (m_registered || !gUiDispatcher)
        return;
    m_registered = 1;
    UiDispatcher* d = gUiDispatcher;
    if (m_clickable) {
        d->AddMouseHandler(this, &m_itemArea, kUiLButtonDown, UiMouse(&ScrollList::OnLButtonDown), 0);
        d->AddMouseHandler(this, &m_itemArea, kUiLButtonUp, UiMouse(&ScrollList::OnLButtonUp), 0);
    }
    if (m_hoverTracking) {
        d->AddMouseHandler(this, &m_itemArea, kUiMouseMove, UiMouse(&ScrollList::OnHover), 0);
        d->AddMouseHandler(this, &m_itemArea, kUiMouseEnter, UiMouse(&Control::OnMouseEnter), 0);
        d->AddMouseHandler(this, &m_itemArea, kUiMouseLeave, UiMouse(&ScrollList::OnMouseLeave), 0);
    }
    if (m_scrollBar) {
        PlaceAreas();
        // The thumb's rectangle must be up to date before it is handed to the dispatcher below.
        UpdateScrollBar();
        d->AddMouseHandler(this, &m_trackRect, kUiLButtonDown, UiMouse(&ScrollList::OnTrackClick), 0);
        // Registered last, so tried before the track.
        d->AddMouseHandler(this, &m_thumbRect, kUiLButtonDown, UiMouse(&ScrollList::OnThumbPress), 0);
    }
    if (m_notifyCallback)
        d->AddCommand(this, kCmdListNotify, UiCommand(&ScrollList::OnItemChosen));
}

int ScrollList::MoveTo(int32_t x, int32_t y, int32_t depth)
{
    // The offsets are taken before the widget moves, since that changes m_rect. Shifting the items
    // by the same amount keeps the scroll position.
    const int32_t dx = x - m_rect.left, dy = y - m_rect.top;
    Widget::MoveTo(x, y, depth);
    PlaceAreas();
    MoveItems(dx, dy);
    UpdateScrollBar();
    return 1;
}

int ScrollList::MoveBy(int32_t dx, int32_t dy, int32_t dz)
{
    Widget::MoveBy(dx, dy, dz);
    PlaceAreas();
    MoveItems(dx, dy);
    UpdateScrollBar();
    return 1;
}

// Undoes Conceal, which parks the list 1000 pixels to the left: a list at 120 hides at -880 and
// comes back to 120. The sign of the left edge tells which state it is in, so repeated calls do
// nothing and return 0.
int ScrollList::Reveal(int32_t)
{
    if (m_rect.left >= 0)
        return 0;
    MoveBy(1000, 0, 0);
    return 1;
}

int ScrollList::Conceal(int32_t)
{
    if (m_rect.left <= 0)
        return 0;
    MoveBy(-1000, 0, 0);
    return 1;
}

// Only the edge of m_rect changes. The item area follows at the next MoveTo or MoveBy, so size the
// list and then place it before adding items.
void ScrollList::SetWidth(int32_t width) { m_rect.right = m_rect.left + width; }
void ScrollList::SetHeight(int32_t height) { m_rect.bottom = m_rect.top + height; }

// The list takes over the item and deletes it in Clear or the destructor. A null item is ignored.
void ScrollList::Append(Control* item, int32_t x, int32_t y)
{
    if (!item)
        return;
    MarkDirty();
    // Cut first, so that a link left over from elsewhere cannot bring other items along.
    item->m_pNextItem = nullptr;
    if (Control* last = LastItem())
        last->m_pNextItem = item;
    else
        m_pFirstItem = item;
    ++m_itemCount;
    item->MoveTo(x, y, m_depth);
    // Reads the positions of the first and last items, so the new one must already be in place.
    UpdateExtent();
    UpdateScrollBar();
}

void ScrollList::AddItemBelow(Control* item)
{
    // The last item's current position is used, so a row added while the list is scrolled still
    // lines up with the others.
    Control* last = LastItem();
    // Consecutive rows share one pixel row.
    Append(item, m_itemArea.left, last ? last->m_rect.bottom : m_itemArea.top);
}

void ScrollList::AddItemRight(Control* item, int32_t step)
{
    Control* last = LastItem();
    // The step counts from the last item's left edge, not its right: left 40 and step 60 put the
    // new item at 100.
    if (last)
        Append(item, last->m_rect.left + step, last->m_rect.top);
    else
        Append(item, m_itemArea.left, m_itemArea.top);
}

void ScrollList::AddItemAt(Control* item, int32_t x, int32_t y) { Append(item, x, y); }

// Swaps newItem in at oldItem's place and returns oldItem, unlinked, for the caller to delete.
// Null means nothing was swapped and newItem still belongs to the caller. The scroll range is not
// recomputed, so the replacement should be as large as the old item.
Control* ScrollList::ReplaceItem(Control* oldItem, Control* newItem)
{
    if (!oldItem || !newItem)
        return nullptr;
    // Following the address of each link lets the first item be replaced in the same way as any
    // other.
    Control** link = &m_pFirstItem;
    while (*link && *link != oldItem)
        link = &(*link)->m_pNextItem;
    if (!*link)
        return nullptr;
    newItem->m_pNextItem = oldItem->m_pNextItem;
    *link = newItem;
    oldItem->m_pNextItem = nullptr;
    newItem->MoveTo(oldItem->m_rect.left, oldItem->m_rect.top, m_depth);
    // The hover and selection move to the new item so that neither is left pointing at one the
    // caller is about to delete. The enter call lights the replacement as the old one was.
    if (m_pHoverItem == oldItem) {
        m_pHoverItem = newItem;
        newItem->OnMouseEnter(-1, -1, uint32_t(-1), uint32_t(-1));
    }
    if (m_pSelectedItem == oldItem)
        m_pSelectedItem = newItem;
    MarkDirty();
    m_changed = 1;
    return oldItem;
}

void ScrollList::Clear()
{
    for (Control* item = m_pFirstItem; item;) {
        Control* next = item->m_pNextItem;
        delete item;
        item = next;
    }
    // The hover and selection pointers go with the items they pointed to.
    m_pFirstItem = m_pHoverItem = m_pSelectedItem = nullptr;
    m_itemCount = 0;
    m_verticalRange = m_horizontalRange = 0;
    MarkDirty();
    m_changed = 1;
}

// Selects without running the item's action. A disabled item can be selected but keeps its
// disabled look, and null just clears the selection.
void ScrollList::Select(Control* item)
{
    if (m_pSelectedItem && m_pSelectedItem != item && m_pSelectedItem->m_state != kControlDisabled)
        m_pSelectedItem->SetState(kControlNormal);
    if (item != m_pSelectedItem) {
        m_pSelectedItem = item;
        if (item && item->m_state != kControlDisabled)
            item->SetState(kControlPressed);
        MarkDirty();
        m_changed = 1;
    }
}

// Sets the pointer only; the items get no enter or leave call from here.
void ScrollList::SetHoverItem(Control* item)
{
    if (item != m_pHoverItem) {
        m_pHoverItem = item;
        MarkDirty();
    }
}

void ScrollList::ScrollBy(Control* item)
{
    if (!item)
        return;
    // Moves just far enough to bring the item into view: in a list from 100 to 300, an item from
    // 320 to 340 shifts everything by -40. The bottom edge is tested first, so a tall item that
    // sticks out below is lined up at the bottom.
    int32_t dy = 0;
    if (item->m_rect.bottom > m_rect.bottom)
        dy = m_rect.bottom - item->m_rect.bottom;
    else if (item->m_rect.top < m_rect.top)
        dy = m_rect.top - item->m_rect.top;
    if (dy) {
        MoveItems(0, dy);
        MarkDirty();
        m_changed = 1;
    }
    UpdateScrollBar();
}

void ScrollList::ShiftItems(int32_t dx)
{
    MoveItems(dx, 0);
    MarkDirty();
    m_changed = 1;
}

int32_t ScrollList::GetItemWidth() const
{
    const int32_t width = m_rect.right - m_rect.left;
    // Room for the thumb is kept whenever the list has one, even while the bar is hidden, so the
    // items need no new width when it appears.
    return m_pThumb ? width - kScrollBarGap - m_thumbWidth : width - m_acrossThumbWidth;
}

// Builds the frames from the list's present size and position. MoveTo and MoveBy do not carry them
// along, so call this again after the list has moved or been resized.
void ScrollList::SetFrameColour(const uint8_t* colour)
{
    const uint32_t outlined = 0;
    // Both edges belong to the frame, hence the 1 added to each size.
    const int32_t width = m_rect.right - m_rect.left + 1, height = m_rect.bottom - m_rect.top + 1;
    delete m_pItemFrame;
    m_pItemFrame = new RectBox(&width, &height, colour, &outlined);
    if (m_pItemFrame)
        m_pItemFrame->MoveTo(m_rect.left, m_rect.top, 10);
    if (m_pAcrossThumb) {
        const int32_t left = m_rect.right - m_thumbWidth - kScrollBarGap;
        const int32_t barWidth = m_rect.right - left + 1;
        delete m_pBarFrame;
        m_pBarFrame = new RectBox(&barWidth, &height, colour, &outlined);
        if (m_pBarFrame)
            m_pBarFrame->MoveTo(left, m_rect.top, 10);
    }
}

void ScrollList::UpdateExtent()
{
    if (Control* first = m_pFirstItem) {
        Control* last = LastItem();
        // The range is how far the content is taller than the list, and it does not depend on the
        // scroll position. With the list from 100 to 300 and items from 100 to 450 it is 150;
        // scrolled by 50, items from 50 to 400 still give 150. Only the first and last items
        // count, so the last must be the lowest.
        m_verticalRange = (last->m_rect.bottom - m_rect.bottom) - first->m_rect.top + m_rect.top;
        m_horizontalRange = (m_rect.left - first->m_rect.left) - m_rect.right + last->m_rect.right;
    }
    // From the first item on, the bar depends on the content and no longer on the flag given to
    // the constructor: it needs a thumb and at least one pixel of overflow.
    m_scrollBar = (m_pThumb && m_verticalRange >= 1) ? 1 : 0;
    if (m_registered) {
        // The handlers follow the new extent (a scroll bar may have come or gone).
        Deactivate();
        Activate();
    }
}

// Keeps the thumb within the list whatever top is asked for: in a list from 0 to 200 with a thumb
// 20 high, a top of 190 gives 180.
void ScrollList::PlaceThumb(int32_t top)
{
    const UiRect& r = m_rect;
    m_thumbRect.left = r.right - 1 - m_thumbWidth;
    m_thumbRect.right = r.right - 1;
    if (top <= r.top) {
        m_thumbRect.top = r.top;
        m_thumbRect.bottom = r.top + m_thumbHeight;
    } else if (top + m_thumbHeight >= r.bottom) {
        m_thumbRect.top = r.bottom - m_thumbHeight;
        m_thumbRect.bottom = r.bottom;
    } else {
        m_thumbRect.top = top;
        m_thumbRect.bottom = top + m_thumbHeight - 1;
    }
}

void ScrollList::UpdateScrollBar()
{
    const UiRect& r = m_rect;
    int32_t dy = 0, dx = 0;
    if (m_pFirstItem) {
        dy = r.top - m_pFirstItem->m_rect.top;
        dx = r.left - m_pFirstItem->m_rect.left;
    }
    // The thumb covers its free travel in the same proportion as the items have covered their
    // range. In a list 200 high with a thumb of 20 and a range of 400, being scrolled by 100 puts
    // it 180 x 100 / 400 = 45 below the top. An empty list puts it at the top.
    PlaceThumb(r.top + ScaleTruncated(r.bottom - r.top - m_thumbHeight, dy, m_verticalRange));
    const int32_t available = m_pThumb ? r.right - kScrollBarGap - r.left - m_thumbWidth
                                       : r.right - m_acrossThumbWidth - r.left;
    // The thumb goes right as the items go left.
    const int32_t offset = ScaleTruncated(available, dx, m_horizontalRange);
    m_acrossThumbRect = UiRect{r.left + offset, r.bottom - m_acrossThumbHeight, r.left + offset + m_acrossThumbWidth,
                               r.bottom};
}

int ScrollList::Draw(HostSurface* target, int32_t a, int32_t b, const UiRect* clip)
{
    const UiRect& c = clip ? *clip : m_rect;
    UiRect part;
    // Each item gets only its overlap with the clip and is skipped without one, so rows scrolled
    // out of sight cost no drawing. Frames follow the items and the thumbs come last, so they lie
    // on top.
    for (Control* item = m_pFirstItem; item; item = item->m_pNextItem)
        if (IntersectUiRect(&part, item->m_rect, c))
            item->Draw(target, a, b, &part);
    for (RectBox* frame : {m_pItemFrame, m_pBarFrame})
        if (frame && IntersectUiRect(&part, frame->m_rect, c))
            frame->Draw(target, a, b, &part);
    if (m_scrollBar && m_pThumb) {
        // The thumb picture is moved only here; scrolling changes just m_thumbRect.
        m_pThumb->MoveTo(m_thumbRect.left, m_thumbRect.top, m_depth);
        if (IntersectUiRect(&part, m_pThumb->m_rect, c))
            m_pThumb->Draw(target, a, b, &part);
    }
    if (m_horizontalRange > 0 && m_pAcrossThumb) {
        m_pAcrossThumb->MoveTo(m_acrossThumbRect.left, m_acrossThumbRect.top, m_depth);
        if (IntersectUiRect(&part, m_pAcrossThumb->m_rect, c))
            m_pAcrossThumb->Draw(target, a, b, &part);
    }
    m_changed = 0;
    return 1;
}

// ---- the mouse over the items

int32_t ScrollList::OnHover(int32_t x, int32_t y, uint32_t, uint32_t)
{
    Control* item = ItemAt(x, y);
    // A stick list keeps its selected item lit.
    auto keeps = [this](Control* c) { return m_stick && c == m_pSelectedItem; };
    if (!item) {
        // Over empty space the selected item of a stick list also stays the hover item.
        if (m_pHoverItem && !keeps(m_pHoverItem)) {
            Control* old = m_pHoverItem;
            m_pHoverItem = nullptr;
            MarkDirty();
            old->OnMouseLeave(x, y, uint32_t(-1), uint32_t(-1));
        }
    } else if (item != m_pHoverItem) {
        Control* old = m_pHoverItem;
        // The new hover item is stored before the calls below, so code they run already sees it.
        // The old item is left before the new one is entered.
        m_pHoverItem = item;
        MarkDirty();
        if (old && !keeps(old))
            old->OnMouseLeave(x, y, uint32_t(-1), uint32_t(-1));
        if (!keeps(item))
            item->OnMouseEnter(x, y, uint32_t(-1), uint32_t(-1));
    }
    return 1;
}

int32_t ScrollList::OnMouseLeave(int32_t x, int32_t y, uint32_t, uint32_t)
{
    if (Control* old = m_pHoverItem) {
        MarkDirty();
        // Unlike in OnHover, the hover is dropped even for a stick list's selected item; that item
        // just gets no leave call and so stays lit.
        m_pHoverItem = nullptr;
        if (!(m_stick && old == m_pSelectedItem))
            old->OnMouseLeave(x, y, uint32_t(-1), uint32_t(-1));
    }
    return 1;
}

int32_t ScrollList::OnLButtonDown(int32_t x, int32_t y, uint32_t flags, uint32_t data)
{
    Control* item = ItemAt(x, y);
    // Pressing the selected item of a stick list again does nothing, so its action does not run
    // twice.
    if (!item || (m_stick && item == m_pSelectedItem))
        return 1;
    if (m_pSelectedItem && m_pSelectedItem->m_state != kControlDisabled)
        m_pSelectedItem->SetState(kControlNormal);
    m_pSelectedItem = item;
    MarkDirty();
    m_changed = 1;
    // The item's own press: it becomes the pressed control and runs its press action.
    item->OnLButtonDown(x, y, flags, data);
    // The item's press action may have changed the selection or cleared the list. Comparing the
    // pointer first makes sure the item is still there before it is used again, and the same test
    // is repeated after the release.
    if (m_stick && m_pSelectedItem == item) {
        // A stick list acts on the press and keeps the item pressed.
        item->OnLButtonUp(x, y, flags, data);
        if (m_pSelectedItem == item)
            item->SetState(kControlPressed);
    }
    return 1;
}

int32_t ScrollList::OnLButtonUp(int32_t x, int32_t y, uint32_t flags, uint32_t data)
{
    // Stick lists already ran the action on the press.
    if (m_stick)
        return 1;
    Control* item = ItemAt(x, y);
    // Releasing over another item than the one pressed cancels the action, though the pressed item
    // stays selected.
    if (!item || item != m_pSelectedItem)
        return 1;
    MarkDirty();
    m_changed = 1;
    item->OnLButtonUp(x, y, flags, data);
    // The item's release may have changed its look or the list itself, so the hover pointer is
    // read afresh and the item lit again if it is still under the mouse.
    if (m_pHoverItem && m_pHoverItem == m_pSelectedItem)
        m_pHoverItem->OnMouseEnter(x, y, uint32_t(-1), uint32_t(-1));
    return 1;
}

int32_t ScrollList::Press(int32_t x, int32_t y, uint32_t flags, uint32_t data)
{
    // Only the selected item is pressed, and only while the point lies on it.
    if (m_pSelectedItem && PtInUiRect(m_pSelectedItem->m_rect, x, y))
        return m_pSelectedItem->Press(x, y, flags, data);
    return 0;
}

int32_t ScrollList::OnMouseMove(int32_t x, int32_t y, uint32_t flags, uint32_t data)
{
    Control* item = ItemAt(x, y);
    if (!item)
        return 0;
    // The selection follows the pointer here, without any press action being run.
    if (item != m_pSelectedItem) {
        if (m_pSelectedItem && m_pSelectedItem->m_state != kControlDisabled)
            m_pSelectedItem->SetState(kControlNormal);
        m_pSelectedItem = item;
        MarkDirty();
    }
    return item->OnMouseMove(x, y, flags, data);
}

// ---- the scroll bar

int32_t ScrollList::OnTrackClick(int32_t, int32_t y, uint32_t, uint32_t)
{
    const UiRect& r = m_rect;
    // The space is how far the thumb can travel. One click moves it by its own height, turned into
    // content pixels: with a range of 400, a thumb of 20 and a space of 180 that is 400 x 20 / 180
    // = 44.
    const int32_t space = r.bottom - r.top - m_thumbHeight;
    // Nothing to page in a list no taller than its thumb.
    if (m_verticalRange < 1 || space <= 0 || !m_pFirstItem)
        return 1;
    int32_t distance;
    if (y > m_thumbRect.bottom) {
        // Close to the end only the track that is left counts instead of a full thumb height.
        const int32_t track = m_thumbRect.bottom + m_thumbHeight < r.bottom ? m_thumbHeight : r.bottom - m_thumbRect.bottom;
        distance = ScaleTruncated(m_verticalRange, track, space);
    } else if (y < m_thumbRect.top) {
        distance = m_thumbRect.top - m_thumbHeight >= r.top ? -ScaleTruncated(m_verticalRange, m_thumbHeight, space)
                                                           : ScaleTruncated(m_verticalRange, r.top - m_thumbRect.top, space);
    } else {
        return 1;
    }
    // Never past either end of the content.
    const int32_t scrolled = r.top - m_pFirstItem->m_rect.top;
    // Scrolled by 380 of 400, a page of 44 is cut to 20. The range is at least 1 here, so the
    // limits are in order while the scroll position lies within it.
    distance = std::clamp(distance, -scrolled, m_verticalRange - scrolled);
    // A positive distance scrolls down, which moves the items up.
    MoveItems(0, -distance);
    MarkDirty();
    m_changed = 1;
    UpdateScrollBar();
    return 1;
}

int32_t ScrollList::OnThumbPress(int32_t x, int32_t y, uint32_t, uint32_t)
{
    if (m_verticalRange <= 0 || m_rect.bottom - m_rect.top - m_thumbHeight <= 0)
        return 1;
    UiDispatcher* drag = BeginDrag(this);
    if (!drag)
        return 1;
    // The handlers cover gDragRect and not the thumb, so the drag goes on when the pointer slips
    // off it.
    drag->AddMouseHandler(this, &gDragRect, kUiMouseMove, UiMouse(&ScrollList::OnThumbDrag), 0);
    drag->AddMouseHandler(this, &gDragRect, kUiLButtonUp, UiMouse(&ScrollList::OnThumbRelease), 0);
    drag->AddTick(this, UiTick(&ScrollList::OnDragTick), 0);
    // The grab offset keeps the same point of the thumb under the mouse; without it the thumb
    // would jump to put its top edge at the pointer.
    m_grabX = x - m_thumbRect.left;
    m_grabY = y - m_thumbRect.top;
    m_lastDragX = x;
    m_lastDragY = y;
    m_dragMoved = m_dragSoundOn = 0;
    return 1;
}

int32_t ScrollList::OnThumbDrag(int32_t x, int32_t y, uint32_t, uint32_t)
{
    const int32_t space = m_rect.bottom - m_rect.top - m_thumbHeight;
    if (space > 0 && m_verticalRange > 0 && m_pFirstItem) {
        PlaceThumb(y - m_grabY);
        // The reverse of UpdateScrollBar: a thumb 45 below the top, with range 400 and space 180,
        // puts the first item 100 above the list's top. Working from the thumb's position instead
        // of adding up mouse steps keeps rounding errors from piling up, and PlaceThumb has
        // already held it within the list.
        const int32_t firstTop = m_rect.top - ScaleTruncated(m_verticalRange, m_thumbRect.top - m_rect.top, space);
        MoveItems(0, firstTop - m_pFirstItem->m_rect.top);
        m_changed = 1;
        if (m_scrollSound != -1) {
            m_dragMoved = 1;
            m_dragTime = HostTimeMs();
            // The sound starts with the first vertical movement, and the flag keeps further moves
            // from starting it again.
            if (y != m_lastDragY && !m_dragSoundOn) {
                m_dragSoundOn = 1;
                PlayInterfaceSound(m_scrollSound);
            }
        }
    }
    m_lastDragX = x;
    m_lastDragY = y;
    MarkDirty();
    return 1;
}

int32_t ScrollList::OnDragTick(uint32_t)
{
    // The ticks saved when the drag began keep running during it.
    RunSavedTicks();
    // A tick of the screen may have ended the drag, or deleted the list.
    if (gDragOwner != this || m_scrollSound == -1)
        return 0;
    // Reached on the tick after the pause below was noticed, so the sound stops a little over half
    // a second after the last movement and can start again with the next one.
    if (!m_dragMoved && m_dragSoundOn) {
        m_dragSoundOn = 0;
        StopScrollSound(m_scrollSound);
    }
    const uint32_t now = HostTimeMs();
    // The unsigned difference stays right when the millisecond counter wraps round.
    if (now - m_dragTime >= 500) {
        m_dragMoved = 0;
        m_dragTime = now;
    }
    return 0;
}

// Can be called with no drag under way, and leaves a drag owned by another control alone.
void ScrollList::EndThumbDrag()
{
    if (m_dragSoundOn) {
        m_dragSoundOn = 0;
        StopScrollSound(m_scrollSound);
    }
    if (gDragOwner == this)
        EndDrag();
}

int32_t ScrollList::OnThumbRelease(int32_t, int32_t, uint32_t, uint32_t)
{
    EndThumbDrag();
    return 1;
}

int32_t ScrollList::OnItemChosen(int32_t value)
{
    // The drag ends before the callback runs, so the callback never works on a list that still
    // holds the mouse.
    EndThumbDrag();
    return m_notifyCallback ? m_notifyCallback(this, kCmdListNotify, value) : 0;
}

void ScrollList::AddText(const char* text, const uint32_t* append, const uint32_t* style)
{
    // A drag under way is ended before the items change. This list's own goes through
    // EndThumbDrag, which also stops the scroll sound.
    if (gSavedUiDispatcher && gSavedUiDispatcher != gUiDispatcher) {
        if (gDragOwner == this)
            EndThumbDrag();
        else
            EndDrag();
    }
    if (!*append)
        Clear();
    const int32_t lineStyle = *style ? 7 : MenuStyle();
    CharSet* font = GetCharSet(0);
    const int32_t listWidth = m_rect.right - m_rect.left;
    const int32_t width = m_pThumb ? listWidth - kScrollBarGap - m_thumbWidth - 3 : listWidth - m_acrossThumbWidth - 3;
    char* copy = CopyUiText(text ? text : "");
    if (!copy)
        return;
    // The wrapping works in place on the writable copy, and the loop below then cuts that copy at
    // each line break.
    WrapText(copy, width, font);
    // Every line becomes an item, those of the text's own breaks too.
    for (char* line = copy;;) {
        // Character 10 is the line feed. "a\n\nb" gives three items with an empty one in the
        // middle, and a text ending in a break gives an empty last item.
        char* end = strchr(line, 10);
        if (end)
            *end = '\0';
        AddItemBelow(new TextButton(-1, 0, line, lineStyle, width, -1, 5, -1, nullptr, 0, nullptr, 0, nullptr));
        if (!end)
            break;
        line = end + 1;
    }
    PoolFree(copy);
}

// Only the first line of a button's text is returned, and null for no item. The caller does not
// own it.
const char* GetItemText(Button* item) { return item ? item->m_pLines[0] : nullptr; }

// ---- SmoothScrollList

SmoothScrollList::SmoothScrollList(int32_t id, uint32_t flags, ScrollListNotify notify)
    : ScrollList(id, flags, notify, nullptr)
{
}

void SmoothScrollList::Activate()
{
    // The base class may return without registering, so the scroll commands are added only when
    // this call did register. UpdateExtent and StopScroll register again through this method,
    // which brings the commands back.
    const bool wasRegistered = m_registered != 0;
    ScrollList::Activate();
    if (!wasRegistered && m_registered) {
        gUiDispatcher->AddCommand(this, kCmdScrollAcross, UiCommand(&SmoothScrollList::OnScrollAcross));
        gUiDispatcher->AddCommand(this, kCmdScrollDown, UiCommand(&SmoothScrollList::OnScrollDown));
    }
}

// Distances carry the direction in their sign, so sizes are compared: a total of -100 with -30
// covered leaves 70.
int32_t SmoothScrollList::Remaining() { return std::abs(m_totalDistance) - std::abs(m_covered); }

void SmoothScrollList::StopScroll()
{
    m_scrolling = 0;
    // Dropping the step tick with the rest.
    Deactivate();
    Activate();
}

// Jumps over what is left of a running scroll, so the items end exactly where the animation would
// have put them.
void SmoothScrollList::FinishScroll()
{
    const int32_t rest = m_totalDistance < 0 ? -Remaining() : Remaining();
    if (m_across)
        MoveItems(rest, 0);
    else
        MoveItems(0, rest);
    m_covered = m_totalDistance;
    MarkDirty();
    m_changed = 1;
    StopScroll();
}

void SmoothScrollList::StartScroll(int32_t total, int across)
{
    // Only sets up the scroll; the items move in Step, once per tick, until the total is covered.
    m_totalDistance = total;
    m_covered = 0;
    m_scrolling = 1;
    m_across = across;
    if (gUiDispatcher)
        gUiDispatcher->AddTick(this, across ? UiTick(&SmoothScrollList::StepAcross) : UiTick(&SmoothScrollList::StepDown),
                               0);
    if (across)
        PlayInterfaceSound(m_scrollSound);
}

Control* SmoothScrollList::BeginCommand()
{
    // A running scroll is completed first, because the new distance is measured from the items'
    // positions and would be off if they were halfway.
    if (m_scrolling)
        FinishScroll();
    return m_pFirstItem;
}

// A negative direction brings the next item to the left edge, and a positive one goes back by that
// many widths of the first item. Returns 0 only for an empty list, and 1 even when there is
// nothing further to show.
int32_t SmoothScrollList::OnScrollAcross(int32_t direction)
{
    Control* first = BeginCommand();
    if (!first)
        return 0;
    int32_t total = 0;
    if (direction < 0) {
        if (LastItem()->m_rect.right > m_rect.right) {
            Control* c = first;
            while (c && c->m_rect.right <= m_rect.left)
                c = c->m_pNextItem;
            // The first item not wholly past the left edge is the current one, and its successor
            // is lined up. With the edge at 100 and the successor at 160 the total is -60.
            if (c && c->m_pNextItem)
                total = m_rect.left - c->m_pNextItem->m_rect.left;
        }
    } else if (direction > 0 && first->m_rect.left < m_rect.left) {
        total = first->GetWidth() * direction;
    }
    if (total)
        StartScroll(total, 1);
    return 1;
}

// Moves by one row whatever the size of the direction: down to the next row below the top edge, or
// back to the nearest one above it.
int32_t SmoothScrollList::OnScrollDown(int32_t direction)
{
    Control* first = BeginCommand();
    if (!first)
        return 0;
    int32_t total = 0;
    if (direction < 0) {
        if (LastItem()->m_rect.bottom > m_rect.bottom) {
            // With the list's top at 100 and rows at 100 and 112, the second row is chosen and the
            // total is -12.
            Control* c = first->m_pNextItem;
            while (c && c->m_rect.top <= m_rect.top)
                c = c->m_pNextItem;
            if (c)
                total = m_rect.top - c->m_rect.top;
        }
    } else if (direction > 0 && first->m_rect.top < m_rect.top) {
        Control* above = nullptr;
        // Keeps the last row that starts above the top edge. The first row is known to qualify, so
        // above is not null afterwards.
        for (Control* c = first; c; c = c->m_pNextItem)
            if (c->m_rect.top < m_rect.top)
                above = c;
        total = m_rect.top - above->m_rect.top;
    }
    if (total)
        StartScroll(total, 0);
    return 1;
}

int32_t SmoothScrollList::StepAcross(uint32_t) { return Step(1); }
int32_t SmoothScrollList::StepDown(uint32_t) { return Step(0); }

int32_t SmoothScrollList::Step(int across)
{
    const int32_t remaining = Remaining();
    // The end is noticed on the tick after the last movement, and that tick moves nothing.
    if (remaining <= 0) {
        StopScroll();
        return 0;
    }
    // A quarter of the rest, slowing to 1 pixel a frame across and 2 down.
    int32_t step = across ? (remaining < 4 ? 1 : remaining / 4) : std::min(remaining < 8 ? 2 : remaining / 4, remaining);
    // Steps are worked out as sizes and then given the total's sign: for a total of -100 the first
    // two are -25 and -18. The limit to what remains keeps the vertical minimum of 2 from
    // overshooting when 1 pixel is left.
    step = m_totalDistance < 0 ? -step : step;
    if (across)
        MoveItems(step, 0);
    else
        MoveItems(0, step);
    m_changed = 1;
    MarkDirty();
    m_covered += step;
    return 0;
}

// ---- TextScrollList

TextScrollList::TextScrollList(int32_t id, uint32_t flags, ScrollListNotify notify, const char* thumbImage)
    : ScrollList(id, flags, notify, thumbImage)
{
}

// ---- the shared arrows

ImageWidget* gScrollArrowImages[4] = {};
// Shared by its users and owned here: each CreateScrollArrows deletes the previous panel, so an
// earlier returned pointer must not be kept across the call.
ThreeBoxPanel* gScrollArrowPanel = nullptr;

ThreeBoxPanel* CreateScrollArrows()
{
    static const char* const kNames[4] = {"media\\dibs\\misc\\up_n.bmp", "media\\dibs\\misc\\up_a.bmp",
                                          "media\\dibs\\misc\\dn_n.bmp", "media\\dibs\\misc\\dn_a.bmp"};
    for (int i = 0; i < 4; ++i) {
        // Pictures already loaded are kept, while the panel is always rebuilt because its colour
        // depends on which menus are present.
        if (gScrollArrowImages[i])
            continue;
        gScrollArrowImages[i] = new ImageWidget(kNames[i], kImageSurface, 0);
        if (gScrollArrowImages[i])
            gScrollArrowImages[i]->SetDrawMode(kDrawKeyed);
    }
    delete gScrollArrowPanel;
    const uint8_t colour = (gWidgetHooks.HasShellMenus() && !gWidgetHooks.HasMultiplayerScreen()) ? 245 : 246;
    gScrollArrowPanel = new ThreeBoxPanel(&colour);
    return gScrollArrowPanel;
}

void FreeScrollArrows()
{
    // The reference reaches the array slot itself, so clearing it lets CreateScrollArrows load the
    // pictures again.
    for (ImageWidget*& image : gScrollArrowImages) {
        delete image;
        image = nullptr;
    }
    delete gScrollArrowPanel;
    gScrollArrowPanel = nullptr;
}
