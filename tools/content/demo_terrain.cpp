// The demo's landscape: the map the demo levels are played on, with its tiles, packs and
// depth file.
#include "content/demo.h"
#include "content/demolandscape.h"

namespace {

bool MakeDemoLandscape(kit::DemoContent& demo) { return kit::WriteDemoLandscape(demo.root); }

}  // namespace

TESSAROK_DEMO_PART(10, "demo landscape", MakeDemoLandscape);
