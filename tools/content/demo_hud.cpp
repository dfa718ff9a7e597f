// The demo's head-up display art.
#include "content/demo.h"
#include "content/demohud.h"

#include <cstdio>

namespace {

// Puts the HUD art into the game archive; a failure is named on stderr and returned as false.
bool MakeHudContent(kit::DemoContent& demo)
{
    if (kit::AddDemoHudArt(demo.game))
        return true;
    fprintf(stderr, "mkdemo: the HUD art could not be added\n");
    return false;
}

}  // namespace

TESSAROK_DEMO_PART(0, "hud", MakeHudContent);
