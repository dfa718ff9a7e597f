// The end of a mission. STAND-IN: the end text the window procedure writes, until the
// mission-end parts are built.
#pragma once

extern char gMissionEndText[256];
