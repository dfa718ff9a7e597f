// The centre view rectangle of the current display mode.
#include "mission/viewrect.h"

#include "ui/display.h"

void SetCentreViewRect()
{
    if (gCurrentDisplayMode < 0 || gCurrentDisplayMode >= kDisplayModeCount)
        return;
    DisplayMode& mode = gDisplayModes[gCurrentDisplayMode];
    mode.m_viewLeft = 0;
    mode.m_viewTop = 0;
    mode.m_viewRight = mode.m_width;
    mode.m_viewBottom = mode.m_height;
}
