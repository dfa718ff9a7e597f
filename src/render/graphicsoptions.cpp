// The graphics options and their defaults.
#include "render/graphicsoptions.h"

#include "render/hooks.h"
#include "render/view.h"

// Keeps numbered options in globals: SetGraphicsOption writes plain values through a pointer table
// and gives the view size, field of view and horizon their own clamping and derived values. The
// defaults take the same path, so they run the screen-size hook as well. GetGraphicsOption mirrors
// the switch, so an option that gains its own case in one needs checking in the other.
int32_t gDisplayResolution = 1;
float gViewSize = 1.0f;
float gViewSizeInverse = 1.0f;
int32_t gHiResTextures = 0;
int32_t gHorizonDistance = 17000;
int32_t gDynamicLighting = 1;
int32_t gOverheadMapStyle = 0;
int32_t gSkyOption = 1;
int32_t gLaserGlow = 1;
int32_t gShadowsOption = 1;
int32_t gSmokeDetail = 2;
int32_t gDebrisOption = 1;
int32_t gParticleBursts = 1;
int32_t gZBufferExplosions = 1;
int32_t gGraphicsOption15 = 2;

namespace {

constexpr int kDefaults[kGraphicsOptionCount] = {1, 100, 0, 60, 17000, 0, 1, 0, 1, 1, 1, 2, 1, 1, 1, 2};

// The options stored as they are given; null for 1, 3 and 5.
int32_t* const kPlain[kGraphicsOptionCount] = {
    &gDisplayResolution, nullptr, &gHiResTextures, nullptr, &gHorizonDistance, nullptr,
    &gDynamicLighting, &gOverheadMapStyle, &gSkyOption, &gLaserGlow, &gShadowsOption,
    &gSmokeDetail, &gDebrisOption, &gParticleBursts, &gZBufferExplosions, &gGraphicsOption15};

constexpr int kMinFov = 1, kMaxFov = 179;
constexpr int kMinHorizon = 1500, kMaxHorizon = 65023;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

void SetDefaultGraphicsOptions()
{
    // The setter drops option 5's default of 0, so the 17000 set by option 4 stands.
    for (int i = 0; i < kGraphicsOptionCount; ++i)
        SetGraphicsOption(i, kDefaults[i]);
}

void SetGraphicsOption(int option, int value)
{
    if (option < 0 || option >= kGraphicsOptionCount)
        return;
    switch (option) {
    case kGraphicsOptionViewSize: {
        // 50 gives a size of 0.5 and an inverse of 2; 5 gives an inverse of 20 while the size
        // stops at 0.1.
        float s = float((value > 0 ? value : 1) * 0.01);
        gViewSizeInverse = 1.0f / s;
        gViewSize = s < 0.1f ? 0.1f : s > 1.0f ? 1.0f : s;
        gRenderHooks.SetScreenSize();
        break;
    }
    case kGraphicsOptionFieldOfView:
        value = Clamp(value, kMinFov, kMaxFov);
        gFieldOfView = float(value);
        gHalfFov = float(value) * 0.5f;
        break;
    case kGraphicsOptionHorizon:
        gHorizonDistance = Clamp(value, kMinHorizon, kMaxHorizon);
        break;
    case 5:
        break;   // the horizon again, read only
    // The range test and the cases for 1, 3 and 5 keep the null entries of kPlain from being
    // dereferenced here.
    default:
        *kPlain[option] = value;
        break;
    }
}

int GetGraphicsOption(int option)
{
    switch (option) {
    case kGraphicsOptionViewSize:
        // Reports the clamped size, so a 5 set earlier reads back as 10.
        return int(gViewSize * 100);
    case kGraphicsOptionFieldOfView:
        return int(gFieldOfView);
    case 5:
        return gHorizonDistance;
    default:
        return option >= 0 && option < kGraphicsOptionCount ? *kPlain[option] : 0;
    }
}
