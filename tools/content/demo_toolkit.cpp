// The demo's interface toolkit pictures in the front-end archive.
#include "content/demo.h"
#include "content/toolkitpictures.h"

namespace {

bool AddToolkit(kit::DemoContent& demo) { return kit::AddToolkitPictures(demo.shell); }

}  // namespace

TESSAROK_DEMO_PART(0, "toolkit pictures", AddToolkit);
