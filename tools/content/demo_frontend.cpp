// The demo's credits, debriefing and codex pictures in the front-end archive, and the codex's
// own model in the game archive once the unit art is in (before the entries that must come
// last).
#include "content/demo.h"
#include "content/frontendpictures.h"

namespace {

bool AddFrontEnd(kit::DemoContent& demo) { return kit::AddFrontEndPictures(demo.shell); }
bool AddCodex(kit::DemoContent& demo) { return kit::AddCodexModels(demo.game); }

}  // namespace

TESSAROK_DEMO_PART(1, "credits, debriefing and codex pictures", AddFrontEnd);
TESSAROK_DEMO_PART(10, "codex models", AddCodex);
