// The demo's key map: "fonts\keymap.cfg" with the default bindings.
#include "content/demo.h"
#include "content/keymapwriter.h"

#include <cstdio>

namespace {

bool MakeKeyMap(kit::DemoContent& demo)
{
    std::string path = demo.root + "/fonts/keymap.cfg";
    if (!kit::KeyMapWriter::Defaults().Write(path)) {
        fprintf(stderr, "mkdemo: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

TESSAROK_DEMO_PART(0, "key map", MakeKeyMap);
