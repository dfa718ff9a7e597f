// Bitmap fonts and the text renderer. STAND-IN: the text state and the print call that the
// 2D drawing and the loading screen use, until the text renderer code is built.
#pragma once
#include <cstdint>

void SetTextClip(int32_t left, int32_t top, int32_t right, int32_t bottom);
// Returns whether clipping was on.
int EnableTextClip(int on);
void SetTextColour(uint8_t colour);
void SetTextTransparent(int transparent);
// Formats and draws at (x, y); the stand-in draws nothing.
void PrintTextAt(int32_t x, int32_t y, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The stand-in's state, for its callers' tests.
struct TextState {
    int32_t clipLeft, clipTop, clipRight, clipBottom;
    int clipOn;
    uint8_t colour;
    int transparent;
};
extern TextState gTextState;
