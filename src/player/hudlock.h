// Drawing of the HUD's own texts and buttons into the back buffer, which is locked for it
// when it is not already (and then unlocked again).
#pragma once
#include "ui/draw2d.h"

template <typename Draw>
void WithLockedBackBuffer(Draw draw)
{
    bool locked = gBackBufferLocked != 0;
    LockBackBuffer();
    draw();
    if (!locked)
        UnlockBackBuffer();
}
