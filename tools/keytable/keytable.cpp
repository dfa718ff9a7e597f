// keytable: the default key map as the Markdown table of README.md's "Playing" section.
//
//   keytable                 prints the table between its two marker lines
//   keytable --check FILE    1 when FILE's lines between the markers differ from it
//   keytable --write FILE    puts it between FILE's markers
//
// The table is made from the game's own defaults (SetDefaultKeyMap) and the mouse's share of
// the Wraith's controls, so README.md cannot drift from them unnoticed: ctest runs --check.
#include "player/keycommands.h"
#include "player/keymap.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr const char* kBegin = "<!-- key table: made by tools/keytable from the default key map -->";
constexpr const char* kEnd = "<!-- end of the key table -->";

std::string KeysOf(uint32_t action)
{
    std::string keys;
    for (int code = 1; code < kScanCodes; ++code) {
        if (gKeyActions[code] != action)
            continue;
        keys += keys.empty() ? "" : ", ";
        keys += std::string("`") + gKeyNames[code] + "`";
    }
    return keys;
}

std::string MouseOf(uint32_t action)
{
    for (const MouseControl& control : gMouseControls)
        if (control.action == action)
            return control.name;
    return "";
}

// The table, the markers included; false when a default binding has no command row to name it.
bool MakeTable(std::string* out)
{
    SetDefaultKeyMap();
    std::string table = std::string(kBegin) + "\n\n| Action | Key | Mouse |\n|---|---|---|\n";
    std::string unbound;
    bool named[kLastKeyAction + 1] = {};
    for (const KeyCommand& command : gKeyCommands) {
        if (command.id == kActionUnmapped)
            continue;
        named[command.id] = true;
        const std::string keys = KeysOf(command.id), mouse = MouseOf(command.id);
        if (!keys.empty() || !mouse.empty())
            table += "| " + std::string(command.name) + " | " + keys + " | " + mouse + " |\n";
        if (keys.empty() && command.shown)
            unbound += (unbound.empty() ? "" : ", ") + std::string(command.name);
    }
    for (int code = 1; code < kScanCodes; ++code) {
        const uint32_t action = gKeyActions[code];
        if (action != kActionUnmapped && (action > kLastKeyAction || !named[action])) {
            fprintf(stderr, "keytable: the default action %u of %s has no command row\n", action,
                    gKeyNames[code]);
            return false;
        }
    }
    table += "\nWithout a key at first (bound on the pause menu's OPTIONS > CONTROLS page): " + unbound + ".\n\n";
    *out = table + kEnd + "\n";
    return true;
}

// FILE's text split around the marked lines: before, the lines from the first marker to the
// second, after. False without both markers in order.
bool Split(const std::string& text, std::string* before, std::string* marked, std::string* after)
{
    const size_t begin = text.find(std::string(kBegin) + "\n");
    const size_t end = begin == std::string::npos ? begin : text.find(std::string(kEnd) + "\n", begin);
    if (end == std::string::npos)
        return false;
    const size_t stop = end + strlen(kEnd) + 1;
    *before = text.substr(0, begin);
    *marked = text.substr(begin, stop - begin);
    *after = text.substr(stop);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string table;
    if (!MakeTable(&table))
        return 1;
    if (argc == 1) {
        fputs(table.c_str(), stdout);
        return 0;
    }
    const bool check = argc == 3 && strcmp(argv[1], "--check") == 0;
    if (argc != 3 || (!check && strcmp(argv[1], "--write") != 0)) {
        fprintf(stderr, "usage: keytable [--check FILE | --write FILE]\n");
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string before, marked, after;
    if (!in || !Split(text.str(), &before, &marked, &after)) {
        fprintf(stderr, "keytable: %s has no lines \"%s\" and, after it, \"%s\"\n", argv[2], kBegin, kEnd);
        return 1;
    }
    if (check) {
        if (marked == table)
            return 0;
        fprintf(stderr, "keytable: the key table of %s differs from the default key map; "
                        "keytable --write %s puts the table below in its place\n%s", argv[2], argv[2], table.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << before << table << after;
    out.close();
    if (!out) {
        fprintf(stderr, "keytable: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
