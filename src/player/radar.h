// The radar: the level's overhead picture round the vehicle the player drives, turned with
// the view, with a blip for every unit near by, diamonds for the waypoint markers and, in
// multiplayer, for the allied Wraiths. The HUD draws it every frame but in the remote
// camera's view set, then its frame over it.
#pragma once
#include <cstdint>

// The range in world-grid cells of 4096 units, even, 2..16; 10 when the HUD loads. Half of it.
extern int32_t gRadarRange;
extern int32_t gRadarHalfRange;
void IncreaseRadarRange();
void DecreaseRadarRange();

// The square picture the terrain is sampled into, rows from the south up, and its circular
// mask (255 inside the circle of half its side).
struct RadarPicture {
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t* pixels = nullptr;
    uint8_t* mask = nullptr;
};
extern RadarPicture gRadarPicture;
extern int32_t gRadarDiameter;   // on screen
void InitRadarPicture(int32_t size);
void FreeRadarPicture();
void SetRadarDiameter(int32_t diameter);

// The whole radar but its frame, into the locked back buffer.
void DrawRadarBlips();
// The level's picture round the world point, range units across, into the disc centred on
// (x0, y0), turned by the heading.
void DrawRadarTerrain(int32_t x0, int32_t y0, int32_t heading, float wx, float wz, float range);
// A diamond at the world point, pulled onto the rim when it lies beyond it.
void DrawRadarMarker(float x, float z);
