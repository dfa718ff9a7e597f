// The engine's hooks into the game as they stand before InstallGameHooks: no game.
// Constant-initialised, so an installation made before main runs (the fuzz targets make one)
// is never overwritten.
#include "platform/hooks.h"

namespace {

constexpr int32_t kNone = 0;

int NoCamera(CameraPose*) { return 0; }
void Nothing() {}
int NoMenu(int) { return 0; }
void NoBanner(float, const char*) {}

}  // namespace

constinit GameStateHooks gGameStateHooks = {&kNone, &kNone, &kNone, NoCamera};

constinit GameClockHooks gGameClockHooks = {Nothing, Nothing, NoMenu, NoBanner, Nothing, Nothing, Nothing};

constinit PoolHooks gPoolHooks = {nullptr, nullptr, nullptr, ""};
