// The level's sky: a horizon band of eight copies of the horizon bitmap wrapped round the
// view that moves with the camera's heading, and an overhead dome of two textures (a finer
// centre and a coarser ring) that drifts with the level's sky speed and the camera's
// movement. Its polygons neither test nor write depth and go at the head of the frame's
// list, so everything covers them. Loaded with every display mode.
#pragma once
#include <cstdint>

#include "render/polygon.h"

extern TextureRef gSkyMain;       // "grids\skies\<name>.bmp": the dome's centre
extern TextureRef gSkySecond;     // "<name>2.bmp": the dome's ring
extern TextureRef gSkyHorizon;    // "<name>t.bmp": the band, colour 254 transparent
extern int32_t gSkyHorizonOn;
extern int32_t gSkyDomeOn;
extern float gSkyScroll;          // the dome's drift, 0 .. 5000
// The last game tick the frame begin saw (its history of ticks between frames is
// gTickDeltas of the display).
extern int32_t gLastSkyTick1;

// The three bitmaps of the sky name (cut to a plain file name) and the mesh; 1, or 0 when
// the mesh cannot be allocated (the sky is then off). A missing bitmap switches its part
// off; a second bitmap smaller than the main one switches the dome off. (Also called
// LoadLevelSky.)
int LoadSky(const char* name);
// Puts the sky's visible polygons at the head of gFramePolygons.
void DrawSky();
// Frees the bitmaps and the mesh; before every display-mode change.
void FreeSkyBitmaps();
