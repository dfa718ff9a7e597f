// The sixteen graphics options: the values the options pages, the pause menu and the
// player profile set and read by number, kept in variables that the drawing code reads.
#pragma once
#include <cstdint>

constexpr int kGraphicsOptionCount = 16;
constexpr int kGraphicsOptionViewSize = 1;
constexpr int kGraphicsOptionFieldOfView = 3;
constexpr int kGraphicsOptionHorizon = 4;
constexpr int kGraphicsOptionSmoke = 11;
constexpr int kGraphicsOptionFlares = 14;   // 0: sequences made afterwards have no flares

extern int32_t gDisplayResolution;   // 0: display resolution row
extern float gViewSize;              // 1: 3D view size, 0.1 .. 1.0
extern float gViewSizeInverse;       //    1 / view size, taken before the clamp
extern int32_t gHiResTextures;       // 2: high-resolution terrain textures
                                     // 3: gFieldOfView and gHalfFov (render/view.h)
extern int32_t gHorizonDistance;     // 4: world units, 1500 .. 65023 (5 reads it too)
extern int32_t gDynamicLighting;     // 6: light halos
extern int32_t gOverheadMapStyle;    // 7: 1 = the relief image
extern int32_t gSkyOption;           // 8: the sky drawn
extern int32_t gLaserGlow;           // 9: model glows
extern int32_t gShadowsOption;       // 10: stored and reported only
extern int32_t gSmokeDetail;         // 11: 0 none, 1 smoke, 2 translucent smoke
extern int32_t gDebrisOption;        // 12: debris pieces
extern int32_t gParticleBursts;      // 13: particle bursts
extern int32_t gZBufferExplosions;   // 14: 0 = sequences made afterwards lose flags 0x04, 0x08
extern int32_t gGraphicsOption15;    // 15: stored and reported only

void SetDefaultGraphicsOptions();
// Numbers outside 0-15 and option 5 are ignored. Option 1 (percent, 0 or below taken as 1)
// also re-applies the HUD's screen size; option 3 (degrees) is kept within 1-179, option 4
// within 1500-65023, so that focal lengths stay finite and depths below 65536.
void SetGraphicsOption(int option, int value);
// 0 for numbers outside 0-15.
int GetGraphicsOption(int option);
