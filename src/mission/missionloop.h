// The mission loop. STAND-IN: the exit request the window procedure makes, until the
// mission loop parts are built.
#pragma once

extern int gMissionExitRequested;
void RequestMissionExit();
