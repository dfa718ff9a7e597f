// The demo's level settings files.
#include "content/demolevel.h"

namespace kit {

Bytes BuildDemoLevelFile(const DemoLevelFile& level)
{
    Bytes out;
    out.Text(level.header + "\n");
    for (const auto& [key, value] : level.settings)
        out.Text(key + ": " + value + "\n");
    out.Text("END_LFL_FILE\n");
    return out;
}

}  // namespace kit
