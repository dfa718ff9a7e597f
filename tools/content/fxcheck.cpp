// fxcheck <file>: reads an effect settings file ("flash.stg", "smoke.stg") as the game does
// and prints each message it gives, naming the file and the line; the status is 1 when
// there was one (or the file cannot be read), else 0.
#include "content/stgcheck.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: fxcheck <file>\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        fprintf(stderr, "fxcheck: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string label = argv[1];
    const size_t slash = label.find_last_of('/');
    if (slash != std::string::npos)
        label = label.substr(slash + 1);
    const std::vector<std::string> messages = kit::CheckEffectSettings(label, text);
    for (const std::string& m : messages)
        fputs(m.c_str(), stdout);
    return messages.empty() ? 0 : 1;
}
