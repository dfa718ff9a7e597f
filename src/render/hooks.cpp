// The renderer's hooks into the game before the game installs its own (platform/hooks.cpp
// says why they are constant-initialised).
#include "render/hooks.h"

namespace {

constexpr int32_t kOff = 0;
constexpr float kStill = 0.0f;

uint16_t NoHeading(WorldObject*) { return 0; }
void Nothing() {}

}  // namespace

constinit RenderHooks gRenderHooks = {"", &kOff, &kOff, &kStill, NoHeading, Nothing};
