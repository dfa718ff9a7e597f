// The demo's level settings files ("grids\*.lfl"): a header line the reader skips, one
// "KEY: value" line per setting in the order given, and "END_LFL_FILE".
#pragma once
#include "content/kitfile.h"

#include <string>
#include <utility>
#include <vector>

namespace kit {

struct DemoLevelFile {
    std::string header = "Tessarok 2 level settings";
    std::vector<std::pair<std::string, std::string>> settings;   // key without its colon, value
};

Bytes BuildDemoLevelFile(const DemoLevelFile& level);

}  // namespace kit
