// The level's sky. STAND-IN: the sky load, release and draw that the display calls, until
// the sky code is built.
#pragma once

void LoadLevelSky(const char* skyName);
void FreeSkyBitmaps();
// Draws the sky into the back buffer.
void DrawSky();

// What the stand-in was last asked for (empty when the sky is free).
extern char gLoadedSkyName[128];
