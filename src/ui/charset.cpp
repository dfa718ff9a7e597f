// STAND-IN until the text renderer code is built: keeps the text state, draws nothing.
#include "ui/charset.h"

TextState gTextState = {0, 0, 320, 240, 0, 255, 1};

void SetTextClip(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    gTextState.clipLeft = left;
    gTextState.clipTop = top;
    gTextState.clipRight = right;
    gTextState.clipBottom = bottom;
    gTextState.clipOn = 1;
}

int EnableTextClip(int on)
{
    int was = gTextState.clipOn;
    gTextState.clipOn = on;
    return was;
}

void SetTextColour(uint8_t colour) { gTextState.colour = colour; }
void SetTextTransparent(int transparent) { gTextState.transparent = transparent; }
void PrintTextAt(int32_t, int32_t, const char*, ...) {}
