// The engine's hooks into the game as they stand before the game installs its own: no game.
// Constant-initialised, so an installation made while main has not yet run is never
// overwritten.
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
