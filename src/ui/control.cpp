// Controls, hot spots and the word wrap.
#include "ui/control.h"

#include "sound/soundman.h"
#include "ui/charset.h"
#include "ui/display.h"
#include "ui/uidispatch.h"

#include <cstring>

// ---- Control

Control::Control(int32_t id) : Widget(id) {}

// The handlers were registered with this object and the address of its rect, so they have to go
// before the memory does. Deactivate leaves gPressedControl alone; here it is cleared so that it
// does not point to a dead control.
Control::~Control()
{
    Unregister();
    if (gPressedControl == this)
        gPressedControl = nullptr;
}

// The drag ends even for a control that is not registered. The m_registered test lets the
// destructor run this again after a Deactivate without removing the records twice.
void Control::Unregister()
{
    if (gDragOwner == this)
        EndDrag();
    if (!m_registered)
        return;
    UnregisterFromDispatchers(this);
    if (gFocusRing)
        gFocusRing->Remove(this);
    m_registered = 0;
}

// Without a dispatcher nothing is registered and m_registered stays 0, so a later call can still
// do it. The state is set to normal on every call, which also brings a disabled control back to
// life.
void Control::Activate()
{
    if (!m_registered && gUiDispatcher) {
        m_registered = 1;
        gUiDispatcher->AddMouseHandler(this, &m_rect, kUiLButtonUp, UiMouse(&Control::OnLButtonUp), 0);
        gUiDispatcher->AddMouseHandler(this, &m_rect, kUiLButtonDown, UiMouse(&Control::OnLButtonDown), 0);
        gUiDispatcher->AddMouseHandler(this, &m_rect, kUiMouseEnter, UiMouse(&Control::OnMouseEnter), 0);
        gUiDispatcher->AddMouseHandler(this, &m_rect, kUiMouseLeave, UiMouse(&Control::OnMouseLeave), 0);
    }
    SetState(kControlNormal);
}

void Control::Deactivate() { Unregister(); }

void Control::SetState(int32_t state)
{
    m_state = state;
    MarkDirty();
}

// Goes through the virtual SetState, so a derived control applies its own look for the state
// again.
int Control::Refresh()
{
    SetState(m_state);
    MarkDirty();
    return 1;
}

int Control::Reveal(int32_t) { return Refresh(); }
int Control::Conceal(int32_t) { return Refresh(); }

void Control::SetSounds(int32_t hoverSound, int32_t clickSound, int32_t)
{
    m_hoverSound = hoverSound;
    m_clickSound = clickSound;
}

// The pan is the control's centre as a fraction of the view width: a rect from 100 to 200 in a
// 640-pixel view gives 150 / 640, about 0.23. A view without width falls back to 0.5, the middle.
void Control::PlayInterfaceSound(int32_t sound) const
{
    if (sound == -1 || !gSoundMan)
        return;
    const DisplayMode& mode = gDisplayModes[gCurrentDisplayMode];
    int32_t viewWidth = mode.m_viewRight - mode.m_viewLeft;
    float pan = viewWidth > 0 ? float(m_rect.left + ((m_rect.right - m_rect.left) >> 1)) / float(viewWidth) : 0.5f;
    gSoundMan->PlayPannedSound(int16_t(sound), &pan);
}

// With the button up the control goes to hover. With the button held, only the control that took
// the press reacts, and it returns to pressed, so dragging off it and back again restores the
// click.
int32_t Control::OnMouseEnter(int32_t, int32_t, uint32_t, uint32_t)
{
    if (m_state == kControlDisabled)
        return 0;
    if (gLeftButtonDown && gPressedControl) {
        // While another control holds the press, entering this one changes nothing.
        if (gPressedControl != this)
            return 0;
        SetState(kControlPressed);
    } else {
        SetState(kControlHover);
    }
    MarkDirty();
    PlayInterfaceSound(m_hoverSound);
    return 1;
}

// gPressedControl is kept, which is what lets OnMouseEnter restore the pressed state. If the
// button is released outside, the state is already normal and OnLButtonUp ignores it.
int32_t Control::OnMouseLeave(int32_t, int32_t, uint32_t, uint32_t)
{
    if (m_state != kControlDisabled) {
        SetState(kControlNormal);
        MarkDirty();
    }
    return 1;
}

// The press is recorded even for a disabled control, so its neighbours do not light up while the
// button is held after a press on it.
int32_t Control::OnLButtonDown(int32_t, int32_t, uint32_t, uint32_t)
{
    gPressedControl = this;
    if (m_state != kControlDisabled) {
        SetState(kControlPressed);
        MarkDirty();
    }
    return 1;
}

// Only a control still in the pressed state takes the release. The edges do not count as inside:
// for left 10 and right 50, x must be 11 to 49. The click sound plays and 1 is returned in either
// case, so the result does not tell whether the release was inside. gPressedControl stays set, but
// OnMouseEnter looks at it only while the button is down.
int32_t Control::OnLButtonUp(int32_t x, int32_t y, uint32_t, uint32_t)
{
    if (m_state != kControlPressed)
        return 0;
    bool inside = m_rect.left < x && x < m_rect.right && m_rect.top < y && y < m_rect.bottom;
    SetState(inside ? kControlHover : kControlNormal);
    MarkDirty();
    PlayInterfaceSound(m_clickSound);
    return 1;
}

// Changes only the look: no sound is played and gPressedControl is not set.
int32_t Control::Press(int32_t, int32_t, uint32_t, uint32_t)
{
    SetState(kControlPressed);
    MarkDirty();
    return 1;
}

int32_t Control::OnMouseMove(int32_t, int32_t, uint32_t, uint32_t) { return 0; }

// ---- HotSpot

HotSpot::HotSpot(int32_t id, int32_t targetId, int32_t command, uint32_t parameter)
    : m_id(id), m_targetId(targetId), m_command(command), m_parameter(parameter)
{
}

HotSpot::HotSpot(int32_t id, ControlCallback callback) : m_id(id), m_callback(callback) {}

HotSpot::~HotSpot() { Disable(); }

int32_t HotSpot::OnLButtonDown(int32_t, int32_t, uint32_t, uint32_t) { return 0; }

// The callback gets the same message code as a button release. The result is 1 even when there is
// neither a callback nor a dispatcher to act.
int32_t HotSpot::OnClick(int32_t, int32_t, uint32_t, uint32_t)
{
    if (m_command == -1) {
        if (m_callback)
            m_callback(this, kUiLButtonUp, m_parameter);
    } else if (gUiDispatcher) {
        gUiDispatcher->SendCommand(m_targetId, m_command, int32_t(m_parameter));
    }
    return 1;
}

void HotSpot::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_rect = UiRect{left, top, right, bottom};
}

// Without a dispatcher m_enabled stays 0, so a later call can still register the spot.
void HotSpot::Enable()
{
    if (m_enabled || !gUiDispatcher)
        return;
    m_enabled = 1;
    gUiDispatcher->AddMouseHandler(this, &m_rect, kUiLButtonUp, UiMouse(&HotSpot::OnClick), 0);
    gUiDispatcher->AddMouseHandler(this, &m_rect, kUiLButtonDown, UiMouse(&HotSpot::OnLButtonDown), 0);
}

void HotSpot::Disable()
{
    if (!m_enabled)
        return;
    UnregisterFromDispatchers(this);
    m_enabled = 0;
}

// ---- text

void MeasureUiText(const CharSet* font, const char* text, int32_t* width, int32_t* height)
{
    *width = *height = 0;
    if (font && text)
        font->MeasureText(text, width, height);
}

// Blanks are overwritten, not added to, so the text keeps its length and the buffer needs no spare
// room. With the built-in font, "AB CD" at width 20 has a limit of 15: the advances 4, 4, 3 and 4
// reach 15 at C, the blank before it becomes code 10, and "CD" is left with a width of 8. The
// result is 1.
int WrapText(char* text, int32_t width, const CharSet* font)
{
    if (!text || !font || !strchr(text, ' '))
        return 0;
    const int32_t limit = width - 5;
    int cuts = 0;
    char* start = text;
    while (*start) {
        int32_t restWidth = 0, restHeight = 0;
        font->MeasureText(start, &restWidth, &restHeight);
        char* newline = strchr(start, 10);
        if (!newline && restWidth <= limit)
            break;
        if (newline) {
            int32_t tailWidth = 0, tailHeight = 0;
            font->MeasureText(newline, &tailWidth, &tailHeight);
            if (restWidth - tailWidth < limit) {
                start = newline + 1;
                continue;
            }
        }
        // Walk the row's advances up to the limit, remembering the last blank passed.
        char* blank = nullptr;
        // The last blank is forgotten for each row, so a break can only fall inside the row being
        // walked. A blank that itself reaches the limit still counts, as it is noted before its
        // advance is added.
        char* c = start;
        int32_t sum = 0;
        for (; *c && *c != 10; ++c) {
            if (*c == ' ')
                blank = c;
            sum += font->GlyphWidth(c);
            if (sum >= limit)
                break;
        }
        if (sum < limit) {
            // The row fits after all (a measured width can exceed the advances' sum).
            if (*c != 10)
                break;
            start = c + 1;
            continue;
        }
        if (!blank) {
            // A word longer than a row: it stays whole, the break comes after it.
            while (*c && *c != ' ' && *c != 10)
                ++c;
            if (!*c)
                break;
            if (*c == 10) {
                start = c + 1;
                continue;
            }
            blank = c;
        }
        *blank = 10;
        ++cuts;
        // Going on after the break guarantees progress. A second blank next to the first stays and
        // opens the new row.
        start = blank + 1;
    }
    return cuts;
}
