// Scroll lists: a control that owns a chain of item controls (usually text buttons) laid
// out in rows or columns, clips them to its rectangle, follows the item under the mouse
// and the selected one, and scrolls them with a thumb dragged or paged along its right
// edge. SmoothScrollList scrolls by whole items as an animation, TextScrollList shows a
// wrapped text one line per item. Also the shared arrow pictures of the spin boxes.
#pragma once
#include <cstdint>
#include "ui/control.h"

class Button;
class ImageWidget;
class RectBox;
class ThreeBoxPanel;
class ScrollList;

// Flags of the constructor.
enum : uint32_t {
    kListHoverTracking = 1,   // items light up under the mouse
    kListClickable = 2,       // items take clicks
    kListScrollBar = 4,       // a vertical thumb (and the horizontal one)
    kListStick = 8,           // the selected item stays pressed and acts on the press
};

// Command 1001 to the list: (list, 1001, value).
using ScrollListNotify = int32_t (*)(ScrollList* list, int32_t command, int32_t value);

constexpr const char* kScrollThumbImage = "media\\dibs\\misc\\scrollbar.bmp";
constexpr const char* kScrollAcrossThumbImage = "media\\dibs\\misc\\scrollsw.bmp";
// The gap between the item area and the thumb.
constexpr int32_t kScrollBarGap = 3;

class ScrollList : public Control {
public:
    // A thumb image name of null takes the default thumb; a given one is keyed on 254.
    ScrollList(int32_t id, uint32_t flags, ScrollListNotify notify, const char* thumbImage);
    // Deletes the items, both thumbs and both frames.
    ~ScrollList() override;

    int MoveBy(int32_t dx, int32_t dy, int32_t dz) override;
    int MoveTo(int32_t x, int32_t y, int32_t depth) override;
    int Draw(HostSurface* target, int32_t a, int32_t b, const UiRect* clip) override;
    int32_t OnMouseLeave(int32_t x, int32_t y, uint32_t flags, uint32_t data) override;
    int32_t OnLButtonUp(int32_t x, int32_t y, uint32_t flags, uint32_t data) override;
    int32_t OnLButtonDown(int32_t x, int32_t y, uint32_t flags, uint32_t data) override;
    int32_t Press(int32_t x, int32_t y, uint32_t flags, uint32_t data) override;
    int32_t OnMouseMove(int32_t x, int32_t y, uint32_t flags, uint32_t data) override;
    // 1 only when the list was moved back on screen (or off it).
    int Reveal(int32_t value) override;
    int Conceal(int32_t value) override;
    void Activate() override;
    virtual void SetWidth(int32_t width);
    virtual void SetHeight(int32_t height);

    // The three adders append, place the item and update the extent and the thumb.
    void AddItemBelow(Control* item);
    void AddItemRight(Control* item, int32_t step);
    void AddItemAt(Control* item, int32_t x, int32_t y);
    // The new item takes the old one's place; the old one is returned, not deleted.
    Control* ReplaceItem(Control* oldItem, Control* newItem);
    void Clear();
    Control* GetItem(int32_t index) const;
    void Select(Control* item);
    void SetHoverItem(Control* item);
    // The least scroll that brings the item wholly into view.
    void ScrollBy(Control* item);
    void ShiftItems(int32_t dx);
    int32_t GetItemWidth() const;
    void SetFrameColour(const uint8_t* colour);
    // The text wrapped to the list's width, one text button per line; *append 0 clears the
    // list first, *style 0 takes the plain style of the menus.
    void AddText(const char* text, const uint32_t* append, const uint32_t* style);
    void UpdateExtent();
    void UpdateScrollBar();
    int32_t OnItemChosen(int32_t value);

    Control* m_pHoverItem = nullptr;
    Control* m_pFirstItem = nullptr;
    Control* m_pSelectedItem = nullptr;
    int32_t m_itemCount = 0;
    uint32_t m_scrollBar = 0;
    uint32_t m_clickable = 0;
    uint32_t m_hoverTracking = 0;
    uint32_t m_stick = 0;
    UiRect m_itemArea{0, 0, 0, 0};
    UiRect m_trackRect{0, 0, 0, 0};
    int32_t m_verticalRange = 0;
    int32_t m_horizontalRange = 0;
    ScrollListNotify m_notifyCallback;
    ImageWidget* m_pThumb = nullptr;
    UiRect m_thumbRect{0, 0, 0, 0};
    int32_t m_thumbHeight = 0, m_thumbWidth = 0;
    ImageWidget* m_pAcrossThumb = nullptr;
    UiRect m_acrossThumbRect{0, 0, 0, 0};
    int32_t m_acrossThumbHeight = 0, m_acrossThumbWidth = 0;
    int32_t m_scrollSound = -1;
    RectBox* m_pItemFrame = nullptr;
    RectBox* m_pBarFrame = nullptr;

protected:
    Control* LastItem() const;
    Control* ItemAt(int32_t x, int32_t y) const;
    void MoveItems(int32_t dx, int32_t dy);
    // The list's geometry after a move or a new extent: the item area and the track.
    void PlaceAreas();
    // Places the thumb for a wanted top edge, kept inside the list.
    void PlaceThumb(int32_t top);
    void Append(Control* item, int32_t x, int32_t y);
    // The text buttons of AddText and the key buttons look like this while the menus exist.
    static int32_t MenuStyle();

    int32_t OnHover(int32_t x, int32_t y, uint32_t flags, uint32_t data);
    int32_t OnTrackClick(int32_t x, int32_t y, uint32_t flags, uint32_t data);
    int32_t OnThumbPress(int32_t x, int32_t y, uint32_t flags, uint32_t data);
    int32_t OnThumbDrag(int32_t x, int32_t y, uint32_t flags, uint32_t data);
    int32_t OnThumbRelease(int32_t x, int32_t y, uint32_t flags, uint32_t data);
    int32_t OnDragTick(uint32_t data);
    void EndThumbDrag();

    // The thumb drag: where the thumb was taken, the last point, and the scroll sound's state.
    int32_t m_grabX = 0, m_grabY = 0;
    int32_t m_lastDragX = 0, m_lastDragY = 0;
    uint32_t m_dragMoved = 0;
    uint32_t m_dragSoundOn = 0;
    uint32_t m_dragTime = 0;
};

// Scrolls by whole items on commands 1011 (across) and 1013 (down), one step a frame.
class SmoothScrollList : public ScrollList {
public:
    SmoothScrollList(int32_t id, uint32_t flags, ScrollListNotify notify);

    void Activate() override;
    int32_t OnScrollAcross(int32_t direction);
    int32_t OnScrollDown(int32_t direction);
    int32_t StepAcross(uint32_t data);
    int32_t StepDown(uint32_t data);

    uint32_t m_scrolling = 0;
    int32_t m_totalDistance = 0;
    int32_t m_covered = 0;

private:
    // A running scroll ends at once where it was going.
    void FinishScroll();
    // What every scroll command does first: the running scroll finished; the first row.
    Control* BeginCommand();
    void StartScroll(int32_t total, int across);
    // The distance left; 0 or less stops the scroll.
    int32_t Remaining();
    void StopScroll();
    // One frame's step of the running scroll.
    int32_t Step(int across);
    int m_across = 0;
};

class TextScrollList : public ScrollList {
public:
    TextScrollList(int32_t id, uint32_t flags, ScrollListNotify notify, const char* thumbImage);
};

// A button's first text line; null for a null item.
const char* GetItemText(Button* item);

// The shared arrow pictures (up and down, normal and lit) and the panel behind them, made
// once; each call makes the panel again. Returns the panel.
ThreeBoxPanel* CreateScrollArrows();
void FreeScrollArrows();
enum { kArrowUpNormal = 0, kArrowUpLit = 1, kArrowDownNormal = 2, kArrowDownLit = 3 };
extern ImageWidget* gScrollArrowImages[4];
extern ThreeBoxPanel* gScrollArrowPanel;
