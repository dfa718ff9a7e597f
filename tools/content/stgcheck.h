// The game's own reading of an effect settings text, for the kit's checks (fxcheck, and
// mkdemo on what it writes): the flash set-up, as a mission makes it, reads the text, and
// every message it gives is returned. Built into the programs that link the game's core
// library, never into the content kit's writers.
#pragma once
#include <string>
#include <vector>

namespace kit {

std::vector<std::string> CheckEffectSettings(const std::string& label, const std::string& text);

}  // namespace kit
