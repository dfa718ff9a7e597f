// Sliders.
#include "ui/slider.h"

#include "ui/boxes.h"
#include "ui/hooks.h"
#include "ui/imagewidget.h"
#include "ui/uidispatch.h"

// Keeps a position and a thumb rectangle in step, in both directions. Construction and MoveTo turn
// the position into a rectangle through PlaceThumb; a drag turns the pointer into a rectangle
// through RestThumb and reads the position back from it. Activate registers the press on the
// thumb, and the press then installs the move, release and tick handlers for the length of the
// drag. Draw puts the thumb picture wherever the rectangle is at that time.
Slider::Slider(int32_t id, const char* thumbImage, int32_t trackWidth, int32_t trackHeight, SliderCallback move,
               uint32_t parameter, int32_t orientation, float position, SliderCallback press,
               SliderCallback release)
    : Control(id), m_orientation(orientation), m_pressCallback(press), m_releaseCallback(release),
      m_moveCallback(move), m_parameter(parameter), m_position(position),
      m_trackLength(orientation == kSliderHorizontal ? trackWidth : trackHeight)
{
    m_rect = UiRect{0, 0, trackWidth + 4, trackHeight + 4};
    m_pThumb = new ImageWidget(thumbImage, kImageSurface, 0);
    if (m_pThumb) {
        m_pThumb->m_keyColour = kNoFill;
        m_pThumb->SetDrawMode(kDrawKeyed);
        m_thumbWidth = m_pThumb->GetImageWidth();
        m_thumbHeight = m_pThumb->GetImageHeight();
    }
    // Needs the thumb's size, so it comes after the picture is made.
    PlaceThumb();
}

Slider::~Slider()
{
    Unregister();
    delete m_pThumb;
    delete m_pFrame;
}

// Changes just the two edges along the track. With a slider from 0 to 104 and a thumb of 10, a
// wanted edge of 50 gives 50 to 59, an edge of 1 or less rests at 2 to 12, and an edge of 93 or
// more rests at 93 to 103.
void Slider::RestThumb(int32_t edge)
{
    // Along the track: the thumb's two edges between the slider's start and end.
    const bool across = m_orientation == kSliderHorizontal;
    int32_t& low = across ? m_thumbRect.left : m_thumbRect.top;
    int32_t& high = across ? m_thumbRect.right : m_thumbRect.bottom;
    const int32_t start = across ? m_rect.left : m_rect.top, end = across ? m_rect.right : m_rect.bottom;
    const int32_t size = across ? m_thumbWidth : m_thumbHeight;
    if (edge <= start + 1) {
        low = start + 2;
        high = start + 2 + size;
    } else if (edge + size < end - 1) {
        low = edge;
        high = edge + size - 1;
    } else {
        low = end - 1 - size;
        high = end - 1;
    }
}

void Slider::PlaceThumb()
{
    const UiRect& r = m_rect;
    const bool across = m_orientation == kSliderHorizontal;
    const int32_t travel = across ? GetWidth() - m_thumbWidth : GetHeight() - m_thumbHeight;
    // The fraction is cut off: a travel of 45 at position 0.5 gives 22.
    const int32_t offset = int32_t(float(travel) * m_position);
    if (across) {
        m_thumbRect = UiRect{r.left + offset, r.top + 2, r.left + offset + m_thumbWidth - 1, r.top + 2 + m_thumbHeight};
        // Applies the same end rests as a drag, so position 0.0 puts the thumb 2 inside the left
        // edge.
        RestThumb(m_thumbRect.left);
    } else {
        m_thumbRect = UiRect{r.left, r.top + offset, r.left + m_thumbWidth - 1, r.top + offset + m_thumbHeight - 1};
    }
}

int Slider::MoveTo(int32_t x, int32_t y, int32_t depth)
{
    Widget::MoveTo(x, y, depth);
    // Must follow the base move, because the thumb is placed from the slider's new rect.
    PlaceThumb();
    return 1;
}

void Slider::SetFrameColour(const uint8_t* colour)
{
    if (m_pFrame)
        return;
    const uint32_t outlined = 0;
    const int32_t one = 1;
    m_pFrame = new RectBox(&one, &one, colour, &outlined);
    if (!m_pFrame)
        return;
    const UiRect& r = m_rect;
    // The frame takes the slider's place at this moment and MoveTo does not carry it along, so
    // position the slider before calling this.
    m_pFrame->m_rect = m_orientation == kSliderHorizontal ? UiRect{r.left, r.top, r.right, r.top + m_thumbHeight + 3}
                                                          : UiRect{r.left, r.top, r.left + m_thumbWidth + 1, r.bottom};
    m_pFrame->m_depth = 10;
}

void Slider::Activate()
{
    // Without a dispatcher the slider stays unregistered, so a later call can still succeed.
    if (m_registered || !gUiDispatcher)
        return;
    m_registered = 1;
    // The handler gets the address of the thumb's rect, which every later placement updates in
    // place.
    gUiDispatcher->AddMouseHandler(this, &m_thumbRect, kUiLButtonDown, UiMouse(&Slider::OnThumbPress), 0);
}

int32_t Slider::OnThumbPress(int32_t x, int32_t y, uint32_t, uint32_t)
{
    UiDispatcher* drag = BeginDrag(this);
    if (!drag)
        return 1;
    drag->AddMouseHandler(this, &gDragRect, kUiMouseMove, UiMouse(&Slider::OnDragMove), 0);
    drag->AddMouseHandler(this, &gDragRect, kUiLButtonUp, UiMouse(&Slider::OnDragEnd), 0);
    drag->AddTick(this, UiTick(&Slider::OnDragTick), 0);
    // Remembers where on the thumb it was grabbed, so it does not jump to the pointer. A press at
    // x 57 on a thumb at 50 stores 7; a move to 67 then asks for edge 60.
    m_grabX = x - m_thumbRect.left;
    m_grabY = y - m_thumbRect.top;
    m_lastDragX = x;
    m_lastDragY = y;
    m_dragMoved = 0;
    if (m_pressCallback)
        m_pressCallback(this, uint32_t(-1), &m_position);
    return 1;
}

int32_t Slider::OnDragMove(int32_t x, int32_t y, uint32_t, uint32_t)
{
    m_dragMoved = 1;
    if (m_pFrame)
        m_pFrame->m_colour = 246;
    const bool across = m_orientation == kSliderHorizontal;
    RestThumb(across ? x - m_grabX : y - m_grabY);
    // Measured after RestThumb, so the position follows the thumb's limited place and not the raw
    // pointer.
    const int32_t d = across ? m_thumbRect.left - m_rect.left : m_thumbRect.top - m_rect.top;
    const int32_t travel = across ? GetWidth() - m_thumbWidth : GetHeight() - m_thumbHeight;
    // The rest at the start reads 0; a track no longer than its thumb reads 0 everywhere.
    const int32_t thumb = across ? m_thumbWidth : m_thumbHeight;
    // The start rest lies 2 inside the rect, so without the d test a travel of 90 would read 0.022
    // there. The travel test also keeps the division from a zero divisor.
    if (m_trackLength <= thumb || travel <= 0 || d <= 2)
        m_position = 0.0f;
    else
        m_position = float(d) / float(travel);
    if (m_position > 1.0f)
        m_position = 1.0f;
    m_lastDragX = x;
    m_lastDragY = y;
    MarkDirty();
    if (m_moveCallback)
        m_moveCallback(this, m_parameter, &m_position);
    m_changed = 1;
    return 1;
}

int32_t Slider::OnDragEnd(int32_t, int32_t, uint32_t, uint32_t)
{
    // The drag is over before the release callback runs. The release coordinates are ignored, so
    // the callback gets the position of the last move, or the unchanged one after a plain click.
    EndDrag();
    if (m_pFrame)
        m_pFrame->m_colour = gWidgetHooks.HasShellMenus() ? 243 : 252;
    MarkDirty();
    if (m_releaseCallback)
        m_releaseCallback(this, m_parameter, &m_position);
    return 1;
}

int32_t Slider::OnDragTick(uint32_t)
{
    RunSavedTicks();
    return 0;
}

int Slider::Draw(HostSurface* target, int32_t a, int32_t b, const UiRect* clip)
{
    const UiRect& c = clip ? *clip : m_rect;
    UiRect part;
    if (m_pThumb) {
        // Dragging changes just the rectangle; the picture catches up here, before its rect is
        // clipped.
        m_pThumb->MoveTo(m_thumbRect.left, m_thumbRect.top, m_depth);
        if (IntersectUiRect(&part, m_pThumb->m_rect, c))
            m_pThumb->Draw(target, a, b, &part);
    }
    if (m_pFrame && IntersectUiRect(&part, m_pFrame->m_rect, c))
        m_pFrame->Draw(target, a, b, &part);
    m_changed = 0;
    return 1;
}
