// The demo's credits, debriefing and codex pictures in the front-end archive.
#include "content/demo.h"
#include "content/frontendpictures.h"

namespace {

bool AddFrontEnd(kit::DemoContent& demo) { return kit::AddFrontEndPictures(demo.shell); }

}  // namespace

TESSAROK_DEMO_PART(1, "credits, debriefing and codex pictures", AddFrontEnd);
