// The demo's pause menu pictures and sound options' pictures in the front-end archive.
#include "content/demo.h"
#include "content/pausepictures.h"

namespace {

bool AddPausePictures(kit::DemoContent& demo)
{
    return kit::AddPauseMenuPictures(demo.shell) && kit::AddSoundOptionPictures(demo.shell);
}

}  // namespace

TESSAROK_DEMO_PART(0, "pause menu pictures", AddPausePictures);
