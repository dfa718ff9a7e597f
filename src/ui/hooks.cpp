// The toolkit's hooks into the game before the game installs its own: no front end, no
// mission, nothing to hand on (platform/hooks.cpp says why they are constant-initialised).
#include "ui/hooks.h"

namespace {

constexpr uint32_t kNoTime = 0;
constexpr int32_t kOff = 0;

int No() { return 0; }
void Nothing() {}
void NoMode(int) {}
int32_t NoChoice(UiObject*, int32_t, uint32_t) { return 0; }
int32_t NoKey(int32_t, int32_t, uint32_t) { return 0; }
void NotTracked(void*) {}

}  // namespace

constinit WidgetHooks gWidgetHooks = {&kNoTime, No, No, &kOff, &kOff, NoChoice, nullptr, nullptr, NoKey, NotTracked};

constinit DisplayHooks gDisplayHooks = {No, "", "", NoMode, NoMode, Nothing, Nothing};
