// Text labels.
#include "ui/textlabel.h"

#include "platform/newnew.h"
#include "ui/charset.h"
#include "ui/control.h"
#include "ui/draw2d.h"
#include "ui/shellfonts.h"
#include "ui/text.h"

// Draws one text in a bitmap font into a widget's rect, with an optional fill and a double frame.
// The label owns a copy of its text. The constructor measures it to fix the rect and the text's
// offset, and Draw only adds that offset to the rect, so a new text of another size stays centred
// only when it comes through SetTextAndFit.
TextLabel::TextLabel(const char* text, const uint8_t* textColour, int fontIndex, int32_t width, int32_t height,
                     const int32_t* x, const int32_t* y, const uint8_t* background)
    : Widget(-1), m_pText(CopyUiText(text ? text : "")), m_background(*background), m_textColour(*textColour),
      m_pFont(GetCharSet(fontIndex))
{
    int32_t tw, th;
    MeasureUiText(m_pFont, m_pText, &tw, &th);
    if (width == -1) {
        width = tw;
        m_textX = 0;
    } else {
        // With width 100 and a text 40 wide, -1 gives an offset of (100 - 40) >> 1 = 30.
        m_textX = *x == -1 ? (width - tw) >> 1 : *x;
    }
    if (height == -1) {
        height = th;
        m_textY = 0;
    } else {
        m_textY = *y == -1 ? (height - th) >> 1 : *y;
    }
    // The edges name the last pixel: width 100 gives right 99.
    m_rect = UiRect{0, 0, width - 1, height - 1};
}

TextLabel::~TextLabel() { PoolFree(m_pText); }

void TextLabel::SetText(const char* text)
{
    // Copied before the old text is freed, so the argument may point into m_pText itself.
    char* copy = CopyUiText(text ? text : "");
    PoolFree(m_pText);
    m_pText = copy;
    MarkDirty();
}

void TextLabel::SetTextAndFit(const char* text, const int32_t* x, const int32_t* y)
{
    SetText(text);
    int32_t tw, th;
    MeasureUiText(m_pFont, m_pText, &tw, &th);
    m_textX = *x == -1 ? ((m_rect.right - m_rect.left) - tw) >> 1 : *x;
    m_textY = *y == -1 ? ((m_rect.bottom - m_rect.top) - th) >> 1 : *y;
}

int TextLabel::Draw(HostSurface*, int32_t, int32_t, const UiRect* clip)
{
    UiRect meet;
    if (!clip || !IntersectUiRect(&meet, m_rect, *clip))
        return 0;
    SetTextClip(clip->left, clip->top, clip->right, clip->bottom);
    EnableTextClip(1);
    SetTextColour(m_textColour);
    CharSet* previous = SetFont(m_pFont);
    LockBackBuffer();
    if (m_background != kNoFill)
        FillRect(clip->left, clip->top, clip->right, clip->bottom, m_background);
    if (m_pFont && m_pText)
        DrawTextAt(m_rect.left + m_textX, m_rect.top + m_textY, m_pText);
    SetFont(previous);
    if (m_frameOn) {
        DrawRect(clip->left, clip->top, clip->right, clip->bottom, m_frameOuter);
        DrawRect(clip->left + 1, clip->top + 1, clip->right - 1, clip->bottom - 1, m_frameInner);
    }
    UnlockBackBuffer();
    return 1;
}
