// The key map writer and the default bindings, from the file's description.
#include "content/keymapwriter.h"

#include "content/kitfile.h"

namespace kit {

KeyMapWriter::KeyMapWriter()
{
    for (uint32_t& a : m_actions)
        a = 0;
    for (uint32_t& b : m_buttons)
        b = kNoButton;
}

KeyMapWriter KeyMapWriter::Defaults()
{
    // Scan code and action id: Esc the menu, 1..7 the building call-ins, the movement and
    // view keys, F1..F9 and F11 the unit call-ins, Print Screen the snapshot, Home/End the
    // weapon cycle, PG UP the radar's decrease and PG DN its increase.
    static const uint32_t kBindings[][2] = {
        {1, 48},   {2, 53},   {3, 55},   {4, 54},   {5, 56},   {6, 57},   {7, 58},   {8, 59},  {15, 21},
        {16, 6},   {17, 1},   {18, 5},   {19, 19},  {28, 49},  {30, 4},   {31, 2},   {32, 3},  {33, 18},
        {34, 41},  {35, 36},  {37, 42},  {42, 43},  {46, 20},  {48, 29},  {50, 78},  {57, 39}, {59, 9},
        {60, 77},  {61, 10},  {62, 11},  {63, 12},  {64, 16},  {65, 13},  {66, 15},  {67, 14}, {87, 24},
        {183, 37}, {199, 27}, {201, 31}, {207, 28}, {209, 30},
    };
    // The first layout gives buttons 0..7 and 9 the commands 0, 1, 4, 5, 3, 20, 6, 2 and 19;
    // the file keeps, for each command, its button.
    static const uint32_t kCommandButtons[][2] = {{0, 0}, {1, 1}, {2, 7}, {3, 4}, {4, 2}, {5, 3}, {6, 6}, {19, 9}, {20, 5}};
    KeyMapWriter w;
    for (const auto& b : kBindings)
        w.Bind(int(b[0]), b[1]);
    for (const auto& c : kCommandButtons)
        w.SetButton(int(c[0]), c[1]);
    return w;
}

bool KeyMapWriter::Bind(int scanCode, uint32_t action)
{
    if (scanCode < 0 || scanCode >= kCodes)
        return false;
    m_actions[scanCode] = action;
    return true;
}

bool KeyMapWriter::SetButton(int command, uint32_t button)
{
    if (command < 0 || command >= kButtons)
        return false;
    m_buttons[command] = button;
    return true;
}

std::vector<uint8_t> KeyMapWriter::Build() const
{
    Bytes out;
    for (uint32_t a : m_actions)
        out.U32(a);
    for (uint32_t b : m_buttons)
        out.U32(b);
    return out.Data();
}

bool KeyMapWriter::Write(const std::string& path) const { return WriteFile(path, Build()); }

}  // namespace kit
