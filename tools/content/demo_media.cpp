// The demo's films in "video" and its music tracks in "music".
#include "content/demo.h"
#include "content/demomedia.h"

namespace {

bool MakeMedia(kit::DemoContent& demo) { return kit::WriteDemoMedia(demo.root); }

}  // namespace

TESSAROK_DEMO_PART(0, "films and music", MakeMedia);
