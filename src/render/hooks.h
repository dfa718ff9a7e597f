// What the renderer asks of the game (platform/hooks.h says how the hooks are installed;
// the game tick and the current camera are there too).
#pragma once
#include <cstdint>

class WorldObject;

struct RenderHooks {
    // The level settings the renderer draws by (mission/level.cpp): the map file's name
    // (gSlkFileName), after which the tile packs and the depth grid are named; the patch
    // textures' dithering and alternating shade rows (gDitherOn, gRandDcOn); the sky's drift
    // speed (gSkySpeed).
    const char* mapFileName;
    const int32_t* ditherOn;
    const int32_t* randDcOn;
    const float* skySpeed;
    // The render heading of a turning sprite's owner (WorldObject::GetHeading;
    // world/objects/worldobject.cpp).
    uint16_t (*GetHeading)(WorldObject* owner);
    // The view-size option re-applies the HUD's screen size in its current mode
    // (SetScreenSize with gHudMode; player/headsup.cpp).
    void (*SetScreenSize)();
};
extern RenderHooks gRenderHooks;
