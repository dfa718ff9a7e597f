// A text label: a text in one of the shell's bitmap fonts, placed in its rect, on an
// optional background and frame.
#pragma once
#include <cstdint>
#include "ui/widget.h"

class CharSet;

class TextLabel : public Widget {
public:
    // Width -1 sizes the label to the text; an offset of -1 centres the text.
    TextLabel(const char* text, const uint8_t* textColour, int fontIndex, int32_t width, int32_t height,
              const int32_t* x, const int32_t* y, const uint8_t* background);
    ~TextLabel() override;

    int Draw(HostSurface* target, int32_t a, int32_t b, const UiRect* clip) override;
    // Replaces the text without a new layout.
    void SetText(const char* text);
    // Replaces the text and places it in the current rect (-1 centres).
    void SetTextAndFit(const char* text, const int32_t* x, const int32_t* y);

    char* m_pText = nullptr;
    uint8_t m_background;
    uint8_t m_textColour;
    int32_t m_textX = 0;
    int32_t m_textY = 0;
    uint8_t m_frameInner = 0;
    uint8_t m_frameOuter = 0;
    uint32_t m_frameOn = 0;
    CharSet* m_pFont = nullptr;
};
