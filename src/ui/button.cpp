// Buttons, check boxes, radio buttons, spin arrows and cycle buttons.
#include "ui/button.h"

#include "ui/charset.h"
#include "ui/display.h"
#include "ui/draw2d.h"
#include "ui/imagewidget.h"
#include "ui/shellfonts.h"
#include "ui/text.h"
#include "ui/uidispatch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Draws clickable controls and turns mouse events on them into callbacks or commands. Activate
// registers the handlers with the dispatcher; these handlers move m_state through SetState, and
// Draw later picks the image or text colours that belong to that state. Check boxes keep the
// pressed state as their checked state, radio buttons add a broadcast that clears the rest of
// their group, and spin arrows add callbacks on hover. Text buttons take their colours from the
// table below, one row per style and one column per state. The frame hook must be set before
// Activate, and drawing of fills and frames happens between LockBackBuffer and UnlockBackBuffer.
const ButtonStyleColours kButtonStyleTable[kButtonStyles][4] = {
    {{241, 0}, {241, 0}, {241, 128}, {241, 0}},
    {{241, 0}, {241, 0}, {241, 3}, {241, 0}},
    {{246, 254}, {246, 247}, {246, 248}, {249, 0}},
    {{241, 0}, {241, 0}, {241, 3}, {241, 0}},
    {{241, 0}, {241, 0}, {241, 3}, {241, 0}},
    {{246, 254}, {246, 240}, {246, 243}, {246, 197}},
    {{245, 254}, {245, 240}, {245, 243}, {245, 0}},
    {{245, 242}, {245, 242}, {245, 242}, {245, 0}},
    {{245, 247}, {245, 248}, {245, 248}, {245, 0}},
    {{245, 0}, {245, 0}, {245, 246}, {245, 0}},
    {{245, 248}, {245, 248}, {245, 248}, {245, 0}},
    {{245, 248}, {245, 248}, {245, 248}, {245, 0}},
    {{245, 0}, {245, 0}, {245, 47}, {245, 0}},
};

namespace {

// The frame's pairs: the hover pair in the hover state, the normal pair otherwise.
constexpr uint8_t kFrameOuterNormal = 248, kFrameInnerNormal = 247;
constexpr uint8_t kFrameOuterHover = 249, kFrameInnerHover = 246;

// An unknown style falls back to row 0 and an unknown state to the normal column, so the table is
// never read out of bounds. CycleButton::SetStyle relies on this, since it stores its style
// unchecked.
const ButtonStyleColours& StyleColours(int32_t style, int32_t state)
{
    int32_t row = style >= 0 && style < kButtonStyles ? style : 0;
    int32_t column = state >= 0 && state < 4 ? state : kControlNormal;
    return kButtonStyleTable[row][column];
}

// Pixels of the locked surface, written only inside it.
void Span(int32_t x0, int32_t x1, int32_t y, uint8_t colour)
{
    // Both ends are inclusive. x is clipped to the surface before the test, so a run from -5 to 3
    // writes the four pixels 0 to 3, and a run that is wholly outside ends with x0 > x1 and writes
    // nothing.
    const HostSurfaceDesc& s = gSurfaceDesc;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, s.width - 1);
    if (!s.pixels || y < 0 || y >= s.height || x0 > x1)
        return;
    memset(s.pixels + size_t(y) * size_t(s.pitch) + size_t(x0), colour, size_t(x1 - x0 + 1));
}

void Column(int32_t x, int32_t y0, int32_t y1, uint8_t colour)
{
    // Clipped like Span, with both ends inclusive; an empty range needs no test of its own because
    // the loop then never starts.
    const HostSurfaceDesc& s = gSurfaceDesc;
    y0 = std::max(y0, 0);
    y1 = std::min(y1, s.height - 1);
    if (!s.pixels || x < 0 || x >= s.width)
        return;
    for (int32_t y = y0; y <= y1; ++y)
        s.pixels[size_t(y) * size_t(s.pitch) + size_t(x)] = colour;
}

}  // namespace

// ---- Button

Button::Button(int32_t id) : Control(id) {}

// The command fields keep their default of -1 here, which is what makes the press and release
// actions use the callbacks.
Button::Button(int32_t id, const char* normal, const char* hover, const char* pressed, const char* disabled,
               ControlCallback release, uint32_t releaseParameter, ControlCallback press, uint32_t pressParameter,
               ControlCallback frameHook)
    : Control(id)
{
    LoadStateImages(normal, hover, pressed, disabled);
    SetCallbacks(release, releaseParameter, press, pressParameter, frameHook);
}

Button::Button(int32_t id, const char* normal, const char* hover, const char* pressed, const char* disabled,
               int32_t targetId, int32_t releaseCommand, uint32_t releaseParameter, int32_t pressCommand,
               uint32_t pressParameter)
    : Control(id), m_releaseParameter(releaseParameter), m_targetId(targetId), m_releaseCommand(releaseCommand),
      m_pressCommand(pressCommand), m_pressParameter(pressParameter)
{
    LoadStateImages(normal, hover, pressed, disabled);
}

Button::Button(int32_t id, ImageWidget* normal, ImageWidget* hover, ImageWidget* pressed, ImageWidget* disabled,
               int32_t targetId, int32_t releaseCommand, uint32_t releaseParameter, int32_t pressCommand,
               uint32_t pressParameter)
    : Control(id), m_releaseParameter(releaseParameter), m_imagesShared(1), m_targetId(targetId),
      m_releaseCommand(releaseCommand), m_pressCommand(pressCommand), m_pressParameter(pressParameter)
{
    // m_imagesShared is already 1, so neither the destructor nor LoadStateImages deletes these
    // widgets; the caller must keep them alive as long as the button can draw or move them.
    m_pImages[0] = normal;
    m_pImages[1] = hover;
    m_pImages[2] = pressed;
    m_pImages[3] = disabled;
    m_pCurrentImage = normal;
    // The normal image alone gives the button its size. Without one the rect stays as the base
    // constructor left it.
    if (normal)
        m_rect = UiRect{0, 0, normal->GetImageWidth(), normal->GetImageHeight()};
}

Button::Button(int32_t id, int fontIndex, const char* text, int32_t style, int32_t width, int32_t height, int32_t x,
               int32_t y, ControlCallback release, uint32_t releaseParameter, ControlCallback press,
               uint32_t pressParameter, ControlCallback frameHook)
    : Control(id)
{
    SetTextLines(fontIndex, text, style, width, height, x, y);
    SetCallbacks(release, releaseParameter, press, pressParameter, frameHook);
}

Button::Button(int32_t id, int fontIndex, const char* text, int32_t style, int32_t width, int32_t height, int32_t x,
               int32_t y, int32_t targetId, int32_t releaseCommand, uint32_t releaseParameter, int32_t pressCommand,
               uint32_t pressParameter)
    : Control(id), m_releaseParameter(releaseParameter), m_targetId(targetId), m_releaseCommand(releaseCommand),
      m_pressCommand(pressCommand), m_pressParameter(pressParameter)
{
    SetTextLines(fontIndex, text, style, width, height, x, y);
}

Button::~Button()
{
    for (char*& line : m_pLines) {
        PoolFree(line);
        line = nullptr;
    }
    // Image widgets given by the caller are left alone; only those made by LoadStateImages are
    // deleted.
    if (!m_imagesShared)
        for (ImageWidget*& image : m_pImages) {
            delete image;
            image = nullptr;
        }
}

// Replaces all four images and puts the rect back at the origin with the size of the normal image,
// so a button that was already placed has to be moved again afterwards. A null name leaves that
// state without an image, and Draw then falls back to the normal one.
void Button::LoadStateImages(const char* normal, const char* hover, const char* pressed, const char* disabled)
{
    const char* names[4] = {normal, hover, pressed, disabled};
    for (int i = 0; i < 4; ++i) {
        if (!m_imagesShared)
            delete m_pImages[i];
        m_pImages[i] = names[i] ? new ImageWidget(names[i], kImageSurface, 0) : nullptr;
    }
    // Cleared only after the loop: cleared earlier, the loop would delete the caller's remaining
    // shared widgets. From here on the button owns its images.
    m_imagesShared = 0;
    m_pCurrentImage = m_pImages[0];
    if (m_pImages[0])
        m_rect = UiRect{0, 0, m_pImages[0]->GetImageWidth(), m_pImages[0]->GetImageHeight()};
}

void Button::SetCallbacks(ControlCallback release, uint32_t releaseParameter, ControlCallback press,
                          uint32_t pressParameter, ControlCallback frameHook)
{
    m_releaseCallback = release;
    m_releaseParameter = releaseParameter;
    m_pressCallback = press;
    m_pressParameter = pressParameter;
    m_frameHook = frameHook;
}

// The colour is read at once through the pointer, so it must not be null, and the pointer is not
// kept.
void Button::SetFrame(const uint8_t* colour)
{
    m_frameOn = 1;
    m_frameOuter = m_frameInner = *colour;
}

void Button::SetImagesKeyColour(uint32_t colour)
{
    for (ImageWidget* image : m_pImages)
        if (image)
            image->m_keyColour = colour;
}

void Button::SetImagesDrawMode(int32_t mode)
{
    for (ImageWidget* image : m_pImages)
        if (image)
            image->SetDrawMode(mode);
}

void Button::SetLabel(const char* text)
{
    // The copy is made before the old line is freed, so text may point into the current label.
    // Null becomes an empty label.
    char* copy = CopyUiText(text ? text : "");
    PoolFree(m_pLines[0]);
    m_pLines[0] = copy;
    // Without this a button that had no text lines would store the label but never draw it, as
    // DrawText loops up to m_lineCount.
    if (m_lineCount < 1)
        m_lineCount = 1;
    MarkDirty();
}

// The label is replaced first because the measurement is of the stored line. With a rect from 0 to
// 99 and a text 40 wide, x = -1 gives (99 - 40) >> 1 = 29; the offsets are relative to the rect's
// top left corner, so they stay right when the button moves.
void Button::SetTextCentred(const char* text, const int32_t* x, const int32_t* y)
{
    SetLabel(text);
    int32_t w, h;
    MeasureUiText(m_pFont, m_pLines[0], &w, &h);
    m_lineX[0] = *x == -1 ? ((m_rect.right - m_rect.left) - w) >> 1 : *x;
    m_lineY[0] = *y == -1 ? ((m_rect.bottom - m_rect.top) - h) >> 1 : *y;
}

void Button::SetTextLines(int fontIndex, const char* text, int32_t style, int32_t width, int32_t height, int32_t x,
                          int32_t y)
{
    m_textButton = 1;
    m_pFont = GetCharSet(fontIndex);
    m_style = style >= 0 && style < kButtonStyles ? style : 0;
    for (char*& line : m_pLines) {
        PoolFree(line);
        line = nullptr;
    }
    m_lineCount = 0;
    // Line 0, then for each further line its position "x,y" (or "x") and its text, all
    // separated by code 11; a text holds at most five lines.
    const char* at = text ? text : "";
    for (;;) {
        const char* end = strchr(at, kLineBreak);
        size_t n = end ? size_t(end - at) : strlen(at);
        char* line = static_cast<char*>(PoolAlloc(n + 1));
        // A failed allocation leaves a null line that still counts, so later lines keep their
        // index; DrawText skips it.
        if (line) {
            memcpy(line, at, n);
            line[n] = '\0';
        }
        m_pLines[m_lineCount++] = line;
        // Leaving at the fifth line, before its successor's position is read, keeps m_lineX and
        // m_lineY from being written past their end. Whatever follows in the text is dropped.
        if (!end || m_lineCount == kButtonLines)
            break;
        const char* position = end + 1;
        const char* positionEnd = strchr(position, kLineBreak);
        char* stop = nullptr;
        m_lineX[m_lineCount] = int32_t(strtol(position, &stop, 10));
        // strtol leaves stop at the first character it can't use. For "5,20" that is the comma and
        // y becomes 20; for "5" alone there is no comma and y is 0, which LayoutText reads as a
        // line that adds no height.
        m_lineY[m_lineCount] = (stop && *stop == ',') ? int32_t(strtol(stop + 1, nullptr, 10)) : 0;
        // When the text ends inside a position, at lands on the terminator, so the next pass
        // stores an empty line and the loop ends.
        at = positionEnd ? positionEnd + 1 : position + strlen(position);
    }
    if (width != -1 && m_pLines[0]) {
        int32_t w, h;
        MeasureUiText(m_pFont, m_pLines[0], &w, &h);
        if (w > width)
            WrapText(m_pLines[0], width, m_pFont);
    }
    LayoutText(width, height, x, y);
    // The colours are set directly and not through SetState, so m_state keeps its value and no
    // redraw is asked for here.
    m_backColour = StyleColours(m_style, kControlNormal).back;
    m_textColour = StyleColours(m_style, kControlNormal).text;
}

void Button::LayoutText(int32_t width, int32_t height, int32_t x, int32_t y)
{
    int32_t naturalWidth = 0, naturalHeight = 0;
    for (int32_t i = 0; i < m_lineCount; ++i) {
        int32_t w, h;
        MeasureUiText(m_pFont, m_pLines[i], &w, &h);
        if (i == m_lineCount - 1)
            naturalWidth = w;
        if (i == 0 || m_lineY[i] != 0)
            naturalHeight += h;
    }
    if (width == -1) {
        m_lineX[0] = 0;
        width = naturalWidth;
    } else {
        m_lineX[0] = x == -1 ? (width - naturalWidth) >> 1 : x;
    }
    if (height == -1) {
        m_lineY[0] = 0;
        height = naturalHeight;
    } else {
        m_lineY[0] = y == -1 ? (height - naturalHeight) >> 1 : y;
    }
    // Right and bottom are inclusive, hence the -1: a width of 100 spans 0 to 99.
    m_rect = UiRect{0, 0, width - 1, height - 1};
}

int Button::MoveBy(int32_t dx, int32_t dy, int32_t dz)
{
    Widget::MoveBy(dx, dy, dz);
    // The images are set to the button's new position, not shifted by the same amount, so an image
    // that had been somewhere else lines up again.
    for (ImageWidget* image : m_pImages)
        if (image)
            image->MoveTo(m_rect.left, m_rect.top, m_depth);
    return 1;
}

int Button::MoveTo(int32_t x, int32_t y, int32_t depth)
{
    Widget::MoveTo(x, y, depth);
    for (ImageWidget* image : m_pImages)
        if (image)
            image->MoveTo(m_rect.left, m_rect.top, m_depth);
    return 1;
}

void Button::TakeFrameColours(int32_t state)
{
    bool hover = state == kControlHover;
    m_frameOuter = hover ? kFrameOuterHover : kFrameOuterNormal;
    m_frameInner = hover ? kFrameInnerHover : kFrameInnerNormal;
}

// A text button takes its colours here, while an image button has its image chosen from m_state in
// Draw. There is no early exit for an unchanged state, and Reveal, Conceal and
// CycleButton::SetStyle count on that to have the current state applied again.
void Button::SetState(int32_t state)
{
    if (m_textButton) {
        const ButtonStyleColours& colours = StyleColours(m_style, state);
        m_textColour = colours.text;
        m_backColour = colours.back;
        TakeFrameColours(state);
    }
    m_state = state;
    MarkDirty();
}

void Button::Activate()
{
    // Handlers are added once only. Without a dispatcher m_registered stays 0, so a later call can
    // still register the button.
    if (!m_registered && gUiDispatcher) {
        if (gFocusRing)
            gFocusRing->Add(this);
        m_registered = 1;
        // These are pointers to virtual methods of Control, so a call through them reaches the
        // overrides in CheckBox, RadioButton and SpinArrowButton.
        gUiDispatcher->AddMouseHandler(this, &m_rect, kUiLButtonUp, UiMouse(&Control::OnLButtonUp), 0);
        gUiDispatcher->AddMouseHandler(this, &m_rect, kUiLButtonDown, UiMouse(&Control::OnLButtonDown), 0);
        // The tick is added only if a hook is set at this moment; giving a hook through
        // SetCallbacks after registration does not start one.
        if (m_frameHook)
            gUiDispatcher->AddTick(this, UiTick(&Button::RunFrameHook), 0);
        gUiDispatcher->AddMouseHandler(this, &m_rect, kUiMouseEnter, UiMouse(&Control::OnMouseEnter), 0);
        gUiDispatcher->AddMouseHandler(this, &m_rect, kUiMouseLeave, UiMouse(&Control::OnMouseLeave), 0);
    }
    // Runs on every call, so activating a registered button again puts it back to normal even if
    // it was pressed or disabled.
    SetState(kControlNormal);
}

// The hook gets kUiLButtonDown as its event, just as the press callback does, with parameter 0.
// The test is repeated here because SetCallbacks can clear the hook after the tick was added.
int32_t Button::RunFrameHook(uint32_t)
{
    return m_frameHook ? m_frameHook(this, kUiLButtonDown, 0) : 0;
}

// A command other than -1 takes precedence over the callback, even when there is no dispatcher to
// send it; the callback is reached only with the command at -1.
void Button::RunPressAction()
{
    if (m_pressCommand != -1) {
        if (gUiDispatcher)
            gUiDispatcher->SendCommand(m_targetId, m_pressCommand, int32_t(m_pressParameter));
    } else if (m_pressCallback) {
        m_pressCallback(this, kUiLButtonDown, m_pressParameter);
    }
}

void Button::RunReleaseAction()
{
    if (m_releaseCommand != -1) {
        if (gUiDispatcher)
            gUiDispatcher->SendCommand(m_targetId, m_releaseCommand, int32_t(m_releaseParameter));
    } else if (m_releaseCallback) {
        m_releaseCallback(this, kUiLButtonUp, m_releaseParameter);
    }
}

int32_t Button::OnLButtonDown(int32_t, int32_t, uint32_t, uint32_t)
{
    // Set before the test for disabled, so a press on a disabled button still makes it the pressed
    // control and is reported as handled, but changes no state and runs no action.
    gPressedControl = this;
    if (m_state == kControlDisabled)
        return 1;
    SetState(kControlPressed);
    MarkDirty();
    RunPressAction();   // last: the action may delete the button
    return 1;
}

int32_t Button::OnLButtonUp(int32_t x, int32_t y, uint32_t flags, uint32_t data)
{
    // A release counts only if the button is still pressed. If the state changed after the press,
    // the release is reported as unhandled and no action runs.
    if (m_state != kControlPressed)
        return 0;
    Control::OnLButtonUp(x, y, flags, data);
    // After the action only a constant is returned and no member is touched, which must stay so if
    // the action may destroy the button.
    RunReleaseAction();
    return 1;
}

// The sign of left tells whether the button is parked. One at 300 is moved to -700 by Conceal and
// back to 300 here, and repeating either call moves nothing. This works for a left from 1 to 999;
// at 1200 Conceal gives 200, which still counts as on screen.
int Button::Reveal(int32_t)
{
    if (m_rect.left < 0)
        MoveBy(1000, 0, 0);
    // Virtual, so a radio button that is pressed announces itself to its group again here and in
    // Conceal.
    SetState(m_state);
    MarkDirty();
    return 1;
}

int Button::Conceal(int32_t)
{
    if (m_rect.left > 0)
        MoveBy(-1000, 0, 0);
    SetState(m_state);
    MarkDirty();
    return 1;
}

// Two nested one-pixel rings. Each side column stops a row short of its ring's bottom, because the
// horizontal run has already filled the corners. For a rect from (10, 10) to (19, 19) the outer
// ring lies on 10 and 19 and the inner one on 11 and 18.
void Button::DrawFrame(const UiRect& r) const
{
    Span(r.left, r.right, r.top, m_frameOuter);
    Span(r.left, r.right, r.bottom, m_frameOuter);
    Column(r.left, r.top, r.bottom - 1, m_frameOuter);
    Column(r.right, r.top, r.bottom - 1, m_frameOuter);
    Span(r.left + 1, r.right - 1, r.top + 1, m_frameInner);
    Span(r.left + 1, r.right - 1, r.bottom - 1, m_frameInner);
    Column(r.left + 1, r.top + 1, r.bottom - 2, m_frameInner);
    Column(r.right - 1, r.top + 1, r.bottom - 2, m_frameInner);
}

// clip must not be null here; Draw puts the button's own rect in its place before calling.
int Button::DrawText(HostSurface*, int32_t, int32_t, const UiRect* clip)
{
    SetTextClip(clip->left, clip->top, clip->right, clip->bottom);
    EnableTextClip(1);
    SetTextColour(m_textColour);
    CharSet* previous = SetFont(m_pFont);
    LockBackBuffer();
    // The fill comes before the text, which it would otherwise cover. It fills the clip and not
    // the whole rect, so a partial redraw leaves the rest of the button untouched.
    if (m_backColour != kNoFill)
        FillRect(clip->left, clip->top, clip->right, clip->bottom, m_backColour);
    // Without a font the background and frame are still drawn.
    if (m_pFont)
        for (int32_t i = 0; i < m_lineCount; ++i)
            if (m_pLines[i])
                DrawTextAt(m_rect.left + m_lineX[i], m_rect.top + m_lineY[i], m_pLines[i]);
    if (m_frameOn)
        DrawFrame(*clip);
    // Puts back the font that was current before, so that text drawn after this button isn't
    // affected by it.
    SetFont(previous);
    UnlockBackBuffer();
    return 1;
}

int Button::Draw(HostSurface* target, int32_t a, int32_t b, const UiRect* clip)
{
    if (!clip)
        clip = &m_rect;
    if (m_textButton)
        return DrawText(target, a, b, clip);
    // Image buttons take their frame colours at draw time, since SetState does so only for text
    // buttons.
    TakeFrameColours(m_state);
    // A state without an image of its own shows the normal image; if that is missing too, nothing
    // is drawn and the call still returns 1.
    ImageWidget* image = m_state >= 0 && m_state < 4 && m_pImages[m_state] ? m_pImages[m_state] : m_pImages[0];
    if (!image)
        return 1;
    UiRect part;
    // The clip is cut against the image's rect, not the button's, so an image that wasn't moved
    // along with the button would be clipped wrongly or not drawn at all.
    if (IntersectUiRect(&part, image->m_rect, *clip)) {
        image->Draw(target, a, b, &part);
        if (m_frameOn) {
            // The lock is taken only around the frame, which writes pixels directly; the image is
            // drawn before it.
            LockBackBuffer();
            DrawFrame(part);
            UnlockBackBuffer();
        }
    }
    return 1;
}

// ---- TextButton

TextButton::TextButton(int32_t id, int fontIndex, const char* text, int32_t style, int32_t width, int32_t height,
                       int32_t x, int32_t y, ControlCallback release, uint32_t releaseParameter, ControlCallback press,
                       uint32_t pressParameter, ControlCallback frameHook)
    : Button(id, fontIndex, text, style, width, height, x, y, release, releaseParameter, press, pressParameter,
             frameHook)
{
}

TextButton::TextButton(int32_t id, int fontIndex, const char* text, int32_t style, int32_t width, int32_t height,
                       int32_t x, int32_t y, int32_t targetId, int32_t releaseCommand, uint32_t releaseParameter,
                       int32_t pressCommand, uint32_t pressParameter)
    : Button(id, fontIndex, text, style, width, height, x, y, targetId, releaseCommand, releaseParameter,
             pressCommand, pressParameter)
{
}

// ---- CheckBox

CheckBox::CheckBox(int32_t id, const char* normal, const char* hover, const char* pressed, const char* disabled,
                   ControlCallback release, uint32_t releaseParameter, ControlCallback press, uint32_t pressParameter,
                   ControlCallback frameHook)
    : Button(id, normal, hover, pressed, disabled, release, releaseParameter, press, pressParameter, frameHook)
{
}

CheckBox::CheckBox(int32_t id, int fontIndex, const char* text, int32_t style, int32_t width, int32_t height,
                   int32_t x, int32_t y, ControlCallback release, uint32_t releaseParameter, ControlCallback press,
                   uint32_t pressParameter, ControlCallback frameHook)
    : Button(id, fontIndex, text, style, width, height, x, y, release, releaseParameter, press, pressParameter,
             frameHook)
{
}

// Toggles on the press, and a disabled box matches neither branch and keeps its state. The press
// action is not run from here. SetState comes before m_checked, so for a radio button the rest of
// the group is cleared before this one's flag is set.
int32_t CheckBox::OnLButtonDown(int32_t, int32_t, uint32_t, uint32_t)
{
    gPressedControl = this;
    if (m_state == kControlPressed) {
        SetState(kControlNormal);
        m_checked = 0;
    } else if (m_state == kControlNormal || m_state == kControlHover) {
        SetState(kControlPressed);
        m_checked = 1;
    }
    MarkDirty();
    return 1;
}

// The state is left alone, so a checked box stays pressed after the release. The toggle has
// already happened, so the release callback can read the new value in m_checked, and the click
// sounds only when the box has just become checked.
int32_t CheckBox::OnLButtonUp(int32_t, int32_t, uint32_t, uint32_t)
{
    if (m_state == kControlPressed)
        PlayInterfaceSound(m_clickSound);
    RunReleaseAction();
    return 1;
}

int32_t CheckBox::OnMouseEnter(int32_t x, int32_t y, uint32_t flags, uint32_t data)
{
    // Hovering would replace the pressed state, and with it the checked look, so a checked box
    // ignores the mouse entering.
    return m_state == kControlPressed ? 0 : Control::OnMouseEnter(x, y, flags, data);
}

int32_t CheckBox::OnMouseLeave(int32_t, int32_t, uint32_t, uint32_t)
{
    // Ends the hover of an unchecked box; a checked one stays pressed and a disabled one stays
    // disabled.
    if (!m_checked && m_state != kControlDisabled)
        SetState(kControlNormal);
    return 1;
}

// Works only from the normal state, so a hovered or disabled box is left as it is. No action and
// no sound follows, but on a radio button SetState still clears the rest of the group.
void CheckBox::Check()
{
    if (m_state == kControlNormal) {
        SetState(kControlPressed);
        m_checked = 1;
    }
}

void CheckBox::Uncheck()
{
    if (m_state == kControlPressed) {
        SetState(kControlNormal);
        m_checked = 0;
    }
}

// ---- RadioButton

RadioButton::RadioButton(int32_t id, int32_t groupId, const char* normal, const char* hover, const char* pressed,
                         const char* disabled, ControlCallback release, ControlCallback press,
                         ControlCallback frameHook)
    : CheckBox(id, normal, hover, pressed, disabled, release, uint32_t(-1), press, uint32_t(-1), frameHook),
      m_groupId(groupId)
{
}

RadioButton::RadioButton(int32_t id, int32_t groupId, int fontIndex, const char* text, int32_t style, int32_t width,
                         int32_t height, int32_t x, int32_t y, ControlCallback release, uint32_t releaseParameter,
                         ControlCallback press, uint32_t pressParameter, ControlCallback frameHook)
    : CheckBox(id, fontIndex, text, style, width, height, x, y, release, releaseParameter, press, pressParameter,
               frameHook),
      m_groupId(groupId)
{
}

// Does the whole click on the press: the box is checked, the group cleared, then the sound and the
// release action run. CheckBox::OnLButtonUp is named explicitly because this class's own version
// does nothing, which keeps the real release from running the action a second time.
int32_t RadioButton::OnLButtonDown(int32_t x, int32_t y, uint32_t flags, uint32_t data)
{
    gPressedControl = this;
    if (m_state == kControlPressed)
        return 1;
    CheckBox::OnLButtonDown(x, y, flags, data);
    CheckBox::OnLButtonUp(x, y, flags, data);
    return 1;
}

int32_t RadioButton::OnLButtonUp(int32_t, int32_t, uint32_t, uint32_t) { return 0; }

// With A checked and B clicked in group 7, B becomes pressed and broadcasts 7; A matches and goes
// back to normal, while B holds -1 and ignores the call. A's own SetState returns early because
// its new state isn't pressed, so the broadcast doesn't repeat. For this to work no real group may
// have the id -1: such a button would uncheck itself.
void RadioButton::SetState(int32_t state)
{
    Button::SetState(state);
    if (state != kControlPressed || !gUiDispatcher)
        return;
    // The others of the group uncheck themselves; this one does not answer its own call.
    int32_t group = m_groupId;
    m_groupId = -1;
    gUiDispatcher->BroadcastCommand(kCmdRadioGroup, group);
    // Without this the button would drop out of its group and stay checked when another one is
    // chosen.
    m_groupId = group;
}

int32_t RadioButton::OnGroupSelect(int32_t group)
{
    if (group == m_groupId) {
        SetState(kControlNormal);
        m_checked = 0;
    }
    return 1;
}

void RadioButton::Activate()
{
    // Unlike Button::Activate, a second call does nothing, so a checked radio button stays checked
    // and the group command is added once. The test must come before the base call, which sets
    // m_registered.
    if (m_registered || !gUiDispatcher)
        return;
    Button::Activate();
    m_checked = 0;
    gUiDispatcher->AddCommand(this, kCmdRadioGroup, UiCommand(&RadioButton::OnGroupSelect));
}

int RadioButton::Draw(HostSurface* target, int32_t a, int32_t b, const UiRect* clip)
{
    // Moving the button to where it already is has one effect that matters: it brings its images
    // back to its rect, against which Button::Draw clips them.
    MoveTo(m_rect.left, m_rect.top, m_depth);
    return Button::Draw(target, a, b, clip);
}

// ---- SpinArrowButton

SpinArrowButton::SpinArrowButton(int32_t id, const char* normal, const char* hover, const char* pressed,
                                 const char* disabled, ControlCallback release, uint32_t releaseParameter,
                                 ControlCallback press, uint32_t pressParameter, ControlCallback frameHook)
    : Button(id, normal, hover, pressed, disabled, release, releaseParameter, press, pressParameter, frameHook)
{
}

SpinArrowButton::SpinArrowButton(int32_t id, ImageWidget* normal, ImageWidget* hover, ImageWidget* pressed,
                                 ImageWidget* disabled, int32_t targetId, int32_t releaseCommand,
                                 uint32_t releaseParameter, int32_t pressCommand, uint32_t pressParameter)
    : Button(id, normal, hover, pressed, disabled, targetId, releaseCommand, releaseParameter, pressCommand,
             pressParameter)
{
}

// The pointers are kept as given, so the owner and its tables must outlive the arrow or be
// replaced by another call here.
void SpinArrowButton::SetOwner(Control* owner, const void* tableA, const void* tableB)
{
    m_pOwner = owner;
    m_pOwnerTableA = tableA;
    m_pOwnerTableB = tableB;
}

void SpinArrowButton::SetHoverCallbacks(SpinArrowCallback enter, const void* enterValue, SpinArrowCallback leave,
                                        const void* leaveValue)
{
    m_enterCallback = enter;
    m_pEnterValue = enterValue;
    m_leaveCallback = leave;
    m_pLeaveValue = leaveValue;
}

// With an owner, the arrow's own value is ignored and table A wins over table B; the second
// argument tells the callback which one it got. An owner without either table gets no callback at
// all.
void SpinArrowButton::RunHoverCallback(SpinArrowCallback callback, const void* value)
{
    if (!callback)
        return;
    if (!m_pOwner)
        callback(nullptr, 0, value);
    else if (m_pOwnerTableA)
        callback(m_pOwner, 0, m_pOwnerTableA);
    else if (m_pOwnerTableB)
        callback(m_pOwner, 1, m_pOwnerTableB);
}

int32_t SpinArrowButton::OnMouseEnter(int32_t x, int32_t y, uint32_t flags, uint32_t data)
{
    // The base handler runs first, so the callback sees the arrow after the hover has been dealt
    // with; its result is dropped and 1 is returned.
    Control::OnMouseEnter(x, y, flags, data);
    RunHoverCallback(m_enterCallback, m_pEnterValue);
    return 1;
}

int32_t SpinArrowButton::OnMouseLeave(int32_t x, int32_t y, uint32_t flags, uint32_t data)
{
    Control::OnMouseLeave(x, y, flags, data);
    RunHoverCallback(m_leaveCallback, m_pLeaveValue);
    return 1;
}

void SpinArrowButton::Activate()
{
    // The base call adds the arrow to the focus ring on first registration, so the removal has to
    // follow it.
    Button::Activate();
    if (gFocusRing)
        gFocusRing->Remove(this);
}

// ---- CycleButton

CycleButton::CycleButton(int32_t id, int fontIndex, const char* text, int32_t style, int32_t valueA, int32_t,
                         int32_t valueB, int32_t valueC, int32_t, int32_t width, int32_t height)
    : Button(id, fontIndex, text, style, width, height, -1, -1, nullptr, 0, nullptr, 0, nullptr), m_valueA(valueA),
      m_valueB(valueB), m_valueC(valueC), m_pText(text)
{
}

// Frees only the entry copies. The text lines belong to Button and go in its destructor, and
// m_pText is the pointer passed in by the creator, so it is not freed.
CycleButton::~CycleButton()
{
    for (int i = 0; i < kCycleEntries; ++i) {
        PoolFree(m_pEntryA[i]);
        PoolFree(m_pEntryB[i]);
    }
}

int CycleButton::SetEntry(int32_t index, const char* textA, const char* textB)
{
    if (index < 0 || index >= kCycleEntries)
        return 0;
    SetEntryText(index, textA);
    // Copied before the old entry is freed, so a caller may pass the text that is stored there
    // now.
    char* b = CopyUiText(textB);
    PoolFree(m_pEntryB[index]);
    m_pEntryB[index] = b;
    return 1;
}

// SetState is what brings in the new colours, by looking up the stored style again for the current
// state.
void CycleButton::SetStyle(int32_t style)
{
    m_style = style;
    SetState(m_state);
}

int CycleButton::SetEntryText(int32_t index, const char* textA)
{
    if (index < 0 || index >= kCycleEntries)
        return 0;
    char* a = CopyUiText(textA);
    PoolFree(m_pEntryA[index]);
    m_pEntryA[index] = a;
    return 1;
}
