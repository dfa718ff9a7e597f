// The sound manager's hooks into the game before the game installs its own (platform/hooks.cpp
// says why they are constant-initialised).
#include "sound/hooks.h"

namespace {

void Nothing() {}
int On() { return 1; }

}  // namespace

constinit SoundHooks gSoundHooks = {Nothing, On};
