// Key table: names, virtual-key codes and set-1 scan codes.
#include "host/hostkeys.h"

#include <cstring>
#include <strings.h>

namespace {

const HostKey kKeys[] = {
    {"ESCAPE", 27, 0x01, false, 27}, {"1", '1', 0x02, false, '1'}, {"2", '2', 0x03, false, '2'},
    {"3", '3', 0x04, false, '3'}, {"4", '4', 0x05, false, '4'}, {"5", '5', 0x06, false, '5'},
    {"6", '6', 0x07, false, '6'}, {"7", '7', 0x08, false, '7'}, {"8", '8', 0x09, false, '8'},
    {"9", '9', 0x0A, false, '9'}, {"0", '0', 0x0B, false, '0'}, {"MINUS", 189, 0x0C, false, '-'},
    {"EQUALS", 187, 0x0D, false, '='}, {"BACK", 8, 0x0E, false, 8}, {"TAB", 9, 0x0F, false, 9},
    {"Q", 'Q', 0x10, false, 'q'}, {"W", 'W', 0x11, false, 'w'}, {"E", 'E', 0x12, false, 'e'},
    {"R", 'R', 0x13, false, 'r'}, {"T", 'T', 0x14, false, 't'}, {"Y", 'Y', 0x15, false, 'y'},
    {"U", 'U', 0x16, false, 'u'}, {"I", 'I', 0x17, false, 'i'}, {"O", 'O', 0x18, false, 'o'},
    {"P", 'P', 0x19, false, 'p'}, {"LBRACKET", 219, 0x1A, false, '['}, {"RBRACKET", 221, 0x1B, false, ']'},
    {"RETURN", 13, 0x1C, false, 13}, {"LCONTROL", 17, 0x1D, false, 0}, {"A", 'A', 0x1E, false, 'a'},
    {"S", 'S', 0x1F, false, 's'}, {"D", 'D', 0x20, false, 'd'}, {"F", 'F', 0x21, false, 'f'},
    {"G", 'G', 0x22, false, 'g'}, {"H", 'H', 0x23, false, 'h'}, {"J", 'J', 0x24, false, 'j'},
    {"K", 'K', 0x25, false, 'k'}, {"L", 'L', 0x26, false, 'l'}, {"SEMICOLON", 186, 0x27, false, ';'},
    {"APOSTROPHE", 222, 0x28, false, '\''}, {"GRAVE", 192, 0x29, false, '`'}, {"LSHIFT", 16, 0x2A, false, 0},
    {"BACKSLASH", 220, 0x2B, false, '\\'}, {"Z", 'Z', 0x2C, false, 'z'}, {"X", 'X', 0x2D, false, 'x'},
    {"C", 'C', 0x2E, false, 'c'}, {"V", 'V', 0x2F, false, 'v'}, {"B", 'B', 0x30, false, 'b'},
    {"N", 'N', 0x31, false, 'n'}, {"M", 'M', 0x32, false, 'm'}, {"COMMA", 188, 0x33, false, ','},
    {"PERIOD", 190, 0x34, false, '.'}, {"SLASH", 191, 0x35, false, '/'}, {"RSHIFT", 16, 0x36, false, 0},
    {"MULTIPLY", 106, 0x37, false, '*'}, {"LMENU", 18, 0x38, false, 0}, {"SPACE", 32, 0x39, false, ' '},
    {"CAPITAL", 20, 0x3A, false, 0}, {"F1", 112, 0x3B, false, 0}, {"F2", 113, 0x3C, false, 0},
    {"F3", 114, 0x3D, false, 0}, {"F4", 115, 0x3E, false, 0}, {"F5", 116, 0x3F, false, 0},
    {"F6", 117, 0x40, false, 0}, {"F7", 118, 0x41, false, 0}, {"F8", 119, 0x42, false, 0},
    {"F9", 120, 0x43, false, 0}, {"F10", 121, 0x44, false, 0}, {"NUMLOCK", 144, 0x45, false, 0},
    {"SCROLL", 145, 0x46, false, 0}, {"NUMPAD7", 103, 0x47, false, '7'}, {"NUMPAD8", 104, 0x48, false, '8'},
    {"NUMPAD9", 105, 0x49, false, '9'}, {"SUBTRACT", 109, 0x4A, false, '-'}, {"NUMPAD4", 100, 0x4B, false, '4'},
    {"NUMPAD5", 101, 0x4C, false, '5'}, {"NUMPAD6", 102, 0x4D, false, '6'}, {"ADD", 107, 0x4E, false, '+'},
    {"NUMPAD1", 97, 0x4F, false, '1'}, {"NUMPAD2", 98, 0x50, false, '2'}, {"NUMPAD3", 99, 0x51, false, '3'},
    {"NUMPAD0", 96, 0x52, false, '0'}, {"DECIMAL", 110, 0x53, false, '.'}, {"F11", 122, 0x57, false, 0},
    {"F12", 123, 0x58, false, 0}, {"NUMPADENTER", 13, 0x1C, true, 13}, {"RCONTROL", 17, 0x1D, true, 0},
    {"DIVIDE", 111, 0x35, true, '/'}, {"RMENU", 18, 0x38, true, 0}, {"HOME", 36, 0x47, true, 0},
    {"UP", 38, 0x48, true, 0}, {"PRIOR", 33, 0x49, true, 0}, {"LEFT", 37, 0x4B, true, 0},
    {"RIGHT", 39, 0x4D, true, 0}, {"END", 35, 0x4F, true, 0}, {"DOWN", 40, 0x50, true, 0},
    {"NEXT", 34, 0x51, true, 0}, {"INSERT", 45, 0x52, true, 0}, {"DELETE", 46, 0x53, true, 0},
    {"PAUSE", 19, 0x45, true, 0},
};

bool sKeyDown[256];

}  // namespace

const HostKey* HostFindKeyByName(const char* name)
{
    for (const HostKey& k : kKeys)
        if (strcasecmp(k.name, name) == 0)
            return &k;
    return nullptr;
}

const HostKey* HostFindKeyByVk(uint8_t vk)
{
    for (const HostKey& k : kKeys)
        if (k.vk == vk)
            return &k;
    return nullptr;
}

LPARAM HostKeyLParam(const HostKey& key, bool up, bool alt)
{
    uint32_t v = 1u | (uint32_t(key.scan) << 16);
    if (key.extended)
        v |= 1u << 24;
    if (alt)
        v |= 1u << 29;
    if (up)
        v |= (1u << 30) | (1u << 31);
    return LPARAM(v);
}

void HostPostKey(HostWindow* window, const HostKey& key, bool up, bool alt)
{
    uint32_t message = alt || key.vk == 18 ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
    HostSetKeyDown(HostKeyDeviceCode(key), !up);
    HostPostMessage(window, message, key.vk, HostKeyLParam(key, up, alt));
}

bool HostIsKeyDown(uint8_t deviceCode) { return sKeyDown[deviceCode]; }
void HostSetKeyDown(uint8_t deviceCode, bool down) { sKeyDown[deviceCode] = down; }
