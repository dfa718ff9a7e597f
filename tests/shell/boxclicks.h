// Answers for the shell's modal message boxes, posted to the window queue before the box
// opens: a box runs its own message loop and takes the clicks waiting there.
#pragma once
#include "host/hostwindow.h"
#include "ui/display.h"
#include "ui/widget.h"

// The box's rectangle for a size, centred on the screen (right and bottom inclusive).
inline UiRect MessageBoxRect(int width, int height)
{
    const DisplayMode& m = gDisplayModes[gCurrentDisplayMode];
    const int32_t left = m.m_viewLeft + (m.m_viewRight - m.m_viewLeft - width) / 2;
    const int32_t top = m.m_viewTop + (m.m_viewBottom - m.m_viewTop - height) / 2;
    return UiRect{left, top, left + width - 1, top + height - 1};
}

inline void PostClick(int32_t x, int32_t y)
{
    HostPostMessageAt(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(x, y), x, y);
    HostPostMessageAt(nullptr, WM_LBUTTONUP, 0, MakeLParam(x, y), x, y);
}

// A click on YES (or NO) of the next YES/NO box of that size.
inline void PostYesNoAnswer(bool yes, int width = 200, int height = 120)
{
    const UiRect r = MessageBoxRect(width, height);
    PostClick(yes ? r.left + 40 : r.right - 39, r.bottom - 24);
}

// A click on OK of the next box of that size.
inline void PostOkAnswer(int width = 200, int height = 120)
{
    const UiRect r = MessageBoxRect(width, height);
    PostClick(r.left + width / 2, r.bottom - 24);
}
