// The HUD buttons, their lists and the tooltip.
#include "player/hudbutton.h"

#include "host/hosttime.h"
#include "net/session.h"
#include "player/hudlock.h"
#include "player/input.h"
#include "ui/display.h"
#include "ui/draw2d.h"
#include "ui/charset.h"
#include "ui/surfimage.h"
#include "ui/text.h"

#include <cstdio>

// Mouse events and drawing meet in the state of each button: presses and hovers are recorded by
// the mouse methods, and Draw picks the picture, label colour and tooltip from them. A list hands
// an event to its buttons in order and stops at the first taker. Tooltips take one more step: a
// move starts the hover time, a later Draw leaves a pointer in gPendingTooltip once the delay is
// over, and DrawHudTooltip shows and clears it. It therefore has to run after the buttons of the
// frame are drawn.
const char* const kHudButtonSuffixes[kHudButtonStyles][3] = {
    {"_norm", "_down", "_dis"}, {"a", "s", "i"}, {"-off", "-on", "-dis"}};

// A borrowed pointer, not a copy: the text has to stay alive until DrawHudTooltip has used it.
const char* gPendingTooltip = nullptr;

namespace {

SurfaceImage* Usable(SurfaceImage* picture) { return picture && picture->m_surface ? picture : nullptr; }

SurfaceImage* LoadPicture(const char* basePath, const char* suffix)
{
    char path[260];
    snprintf(path, sizeof path, "%s%s.bmp", basePath ? basePath : "", suffix);
    SurfaceImage* picture = CreateSurfaceImage();
    // A file that can't be loaded leaves null instead of an empty picture, and Draw then falls
    // back to the up picture.
    if (picture && !picture->Load(path)) {
        PoolFree(picture);
        picture = nullptr;
    }
    return picture;
}

void FreePicture(SurfaceImage*& picture)
{
    if (!picture)
        return;
    picture->Release();
    PoolFree(picture);
    picture = nullptr;
}

}  // namespace

HudButton::HudButton(int32_t left, int32_t top, int32_t right, int32_t bottom, HudButtonCallback press,
                     HudButtonCallback release, const char* label, SurfaceImage* up, SurfaceImage* down)
    : m_left(left), m_top(top), m_right(right), m_bottom(bottom), m_press(press), m_release(release)
{
    // m_ownsPictures stays 0 here, so the destructor leaves these to the caller. No disabled
    // picture is set, so a disabled button shows the up one.
    m_pUp = Usable(up);
    m_pDown = Usable(down);
    if (label && label[0]) {
        snprintf(m_label, sizeof m_label, "%s", label);
        m_labelWidth = MeasureTextWidth(m_label);
    }
}

HudButton::HudButton(const char* basePath, HudButtonCallback press, HudButtonCallback release, int style)
    : m_press(press), m_release(release), m_ownsPictures(1)
{
    // A style out of range uses row 0, so style 5 loads "_norm", "_down" and "_dis".
    const char* const* suffixes = kHudButtonSuffixes[style >= 0 && style < kHudButtonStyles ? style : 0];
    m_pUp = LoadPicture(basePath, suffixes[0]);
    m_pDown = LoadPicture(basePath, suffixes[1]);
    m_pDisabled = LoadPicture(basePath, suffixes[2]);
}

HudButton::~HudButton()
{
    // Compares addresses, not text. Without this the tooltip draw would read the buffer of a
    // deleted button.
    if (gPendingTooltip == m_tooltip)
        gPendingTooltip = nullptr;
    if (m_ownsPictures) {
        FreePicture(m_pUp);
        FreePicture(m_pDown);
        FreePicture(m_pDisabled);
    }
}

void HudButton::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
}

void HudButton::MoveTo(int32_t left, int32_t top)
{
    // The far edges move first, while m_left and m_top still hold the old corner: left 10, right
    // 40 moved to left 25 gives right 55.
    m_right += left - m_left;
    m_bottom += top - m_top;
    m_left = left;
    m_top = top;
}

void HudButton::SetTooltip(const char* text)
{
    snprintf(m_tooltip, sizeof m_tooltip, "%s", text ? text : "");
    m_tooltipWidth = m_tooltip[0] ? MeasureTextWidth(m_tooltip) : 0;
}

void HudButton::SetStatePictures(SurfaceImage* up, SurfaceImage* down, SurfaceImage* disabled)
{
    m_pUp = Usable(up);
    m_pDown = Usable(down);
    m_pDisabled = Usable(disabled);
}

int HudButton::OnMouseDown(int32_t x, int32_t y)
{
    if (!m_enabled) {
        // A press held while the button gets disabled is dropped here, so a later release is not
        // taken for it.
        m_pressed = 0;
        return 0;
    }
    m_pressed = Inside(x, y) ? 1 : 0;
    if (m_press && m_pressed)
        m_press(m_pressValue);
    return m_pressed;
}

int HudButton::OnMouseUp(int32_t x, int32_t y)
{
    if (!m_enabled || !m_pressed)
        return 0;
    // Cleared before the callback runs. A release off the button is still taken, but calls
    // nothing, which lets the user back out of a press.
    m_pressed = 0;
    if (m_release && Inside(x, y))
        m_release(m_releaseValue);
    return 1;
}

int HudButton::OnMouseMove(int32_t x, int32_t y)
{
    if (!m_enabled)
        return 0;
    if (!Inside(x, y)) {
        m_hoverStart = 0;
        return 0;
    }
    // Answers 1 just for the move that starts the hover, so a list stops here once and reaches the
    // later buttons again on the next move.
    if (m_hoverStart == 0) {
        m_hoverStart = HostTimeMs();
        // A clock at 0 would read as "not hovered".
        if (m_hoverStart == 0)
            m_hoverStart = 1;
        return 1;
    }
    return 0;
}

void HudButton::Draw()
{
    if (!m_visible)
        return;
    SurfaceImage* picture = !m_enabled ? m_pDisabled : (m_pressed ? m_pDown : m_pUp);
    if (!picture)
        picture = m_pUp;
    // In multiplayer a button without a picture draws nothing, label and tooltip included;
    // otherwise the label still appears.
    if (!picture && gIsMultiplayer)
        return;
    if (picture) {
        // The position is written right before the blit, so several buttons can share one picture.
        picture->m_x = int16_t(m_left);
        picture->m_y = int16_t(m_top);
        // Blits go to an unlocked back buffer.
        bool locked = gBackBufferLocked != 0;
        if (locked)
            UnlockBackBuffer();
        DrawSurfaceImage(picture);
        if (locked)
            LockBackBuffer();
    }
    if (m_labelWidth) {
        // Centred, and one pixel further left while pressed: left 100, right 148 and a label 20
        // wide give x 115, or 114 when pressed.
        int32_t x = m_left + (m_right - m_left - m_labelWidth) / 2 + (m_pressed ? 0 : 1);
        int32_t y = m_top + (m_bottom - m_top - 6) / 2;
        WithLockedBackBuffer([&] {
            SetTextColour(m_pressed ? 246 : 105);
            PrintTextAt(x, y, "%s", m_label);
        });
    }
    // Offered anew on each draw, since DrawHudTooltip clears it. If two buttons qualify, the one
    // drawn last wins.
    if (m_tooltipWidth && m_enabled && m_hoverStart && HostTimeMs() - m_hoverStart >= kTooltipDelayMs)
        gPendingTooltip = m_tooltip;
}

// ---- ToggleHudButton

ToggleHudButton::ToggleHudButton(int32_t left, int32_t top, int32_t right, int32_t bottom, HudButtonCallback press,
                                 HudButtonCallback release, const char* label, SurfaceImage* up, SurfaceImage* down,
                                 int32_t lit)
    : HudButton(left, top, right, bottom, press, release, label, up, down)
{
    m_pressed = lit;
}

ToggleHudButton::ToggleHudButton(const char* basePath, HudButtonCallback press, HudButtonCallback release, int style,
                                 int32_t lit)
    : HudButton(basePath, press, release, style)
{
    m_pressed = lit;
}

int ToggleHudButton::OnMouseDown(int32_t x, int32_t y)
{
    // The callback sees the press; the lit state is the program's and comes back after.
    int32_t before = m_pressed;
    int answer = HudButton::OnMouseDown(x, y);
    // Restoring the old value also undoes a SetPressed made on this button by its own callback.
    m_pressed = before;
    return answer;
}

int ToggleHudButton::OnMouseUp(int32_t x, int32_t y)
{
    // An unlit button doesn't take the release; a lit one takes it wherever the cursor is, but
    // calls back only when it is inside.
    if (!m_enabled || !m_pressed)
        return 0;
    int32_t before = m_pressed;
    m_pressed = 0;
    if (m_release && Inside(x, y))
        m_release(m_releaseValue);
    m_pressed = before;
    return 1;
}

int ToggleHudButton::OnMouseMove(int32_t x, int32_t y) { return HudButton::OnMouseMove(x, y); }

// ---- HudButtonList

void HudButtonList::Add(HudButton* button)
{
    // Null is refused here, which is why the loops below use the entries untested.
    if (button && m_count < kHudButtonsPerList)
        m_buttons[m_count++] = button;
}

HudButton* HudButtonList::MouseDown(int32_t x, int32_t y)
{
    for (int32_t i = 0; i < m_count; ++i)
        if (m_buttons[i]->OnMouseDown(x, y))
            return m_buttons[i];
    return nullptr;
}

HudButton* HudButtonList::MouseMove(int32_t x, int32_t y)
{
    for (int32_t i = 0; i < m_count; ++i)
        if (m_buttons[i]->OnMouseMove(x, y))
            return m_buttons[i];
    return nullptr;
}

HudButton* HudButtonList::MouseUp(int32_t x, int32_t y)
{
    for (int32_t i = 0; i < m_count; ++i)
        if (m_buttons[i]->OnMouseUp(x, y))
            return m_buttons[i];
    return nullptr;
}

void HudButtonList::DrawAll()
{
    for (int32_t i = 0; i < m_count; ++i)
        m_buttons[i]->Draw();
}

void HudButtonList::ResetStates()
{
    for (int32_t i = 0; i < m_count; ++i) {
        // This also puts out the lit state of toggle buttons, so their owner has to set it again.
        m_buttons[i]->m_pressed = 0;
        m_buttons[i]->m_hoverStart = 0;
    }
}

void HudButtonList::DeleteAll()
{
    for (int32_t i = 0; i < m_count; ++i) {
        // The list owns its buttons; pointers to them kept elsewhere must be cleared by whoever
        // holds them.
        delete m_buttons[i];
        m_buttons[i] = nullptr;
    }
    m_count = 0;
}

// ---- Tooltip

void SetPendingTooltip(const char* text) { gPendingTooltip = text; }

void DrawHudTooltip()
{
    if (!gPendingTooltip)
        return;
    const char* text = gPendingTooltip;
    int32_t w = 0, h = 0;
    if (gCurrentFont)
        gCurrentFont->MeasureText(text, &w, &h);
    int32_t x = gCursorX, y = gCursorY, f = GetFontHeight();
    WithLockedBackBuffer([&] {
        SetTextClip(0, 0, gScreenWidth, gScreenHeight);
        // The frame lies one pixel outside the fill. With the cursor at (200, 300), font height 8
        // and a text of 50 by 8, the text starts at y 284, the frame spans 198..252 by 282..294
        // and the fill 199..251 by 283..293.
        DrawRect(x - 2, y - f - 10, x + w + 2, y - f - 8 + h + 2, 246);
        FillRect(x - 1, y - f - 9, x + w + 1, y - f - 8 + h + 1, 0);
        SetTextColour(246);
        SetTextBackColour(0);
        SetTextTransparent(0);
        PrintTextAt(x, y - f - 8, "%s", text);
        SetTextTransparent(1);
    });
    // Cleared after each draw, so the tooltip vanishes as soon as no button offers it.
    gPendingTooltip = nullptr;
}
