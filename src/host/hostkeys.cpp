// Key table: names, virtual-key codes, set-1 scan codes and USB usages.
#include "host/hostkeys.h"

#include "host/hostbackend.h"
#include "host/hostinput.h"

#include <cstring>
#include <strings.h>

namespace {

// Name, virtual-key code, set-1 scan code, extended flag, unshifted character and USB usage.
const HostKey kKeys[] = {
    {"ESCAPE", 27, 0x01, false, 27, 41},
    {"1", '1', 0x02, false, '1', 30},
    {"2", '2', 0x03, false, '2', 31},
    {"3", '3', 0x04, false, '3', 32},
    {"4", '4', 0x05, false, '4', 33},
    {"5", '5', 0x06, false, '5', 34},
    {"6", '6', 0x07, false, '6', 35},
    {"7", '7', 0x08, false, '7', 36},
    {"8", '8', 0x09, false, '8', 37},
    {"9", '9', 0x0A, false, '9', 38},
    {"0", '0', 0x0B, false, '0', 39},
    {"MINUS", 189, 0x0C, false, '-', 45},
    {"EQUALS", 187, 0x0D, false, '=', 46},
    {"BACK", 8, 0x0E, false, 8, 42},
    {"TAB", 9, 0x0F, false, 9, 43},
    {"Q", 'Q', 0x10, false, 'q', 20},
    {"W", 'W', 0x11, false, 'w', 26},
    {"E", 'E', 0x12, false, 'e', 8},
    {"R", 'R', 0x13, false, 'r', 21},
    {"T", 'T', 0x14, false, 't', 23},
    {"Y", 'Y', 0x15, false, 'y', 28},
    {"U", 'U', 0x16, false, 'u', 24},
    {"I", 'I', 0x17, false, 'i', 12},
    {"O", 'O', 0x18, false, 'o', 18},
    {"P", 'P', 0x19, false, 'p', 19},
    {"LBRACKET", 219, 0x1A, false, '[', 47},
    {"RBRACKET", 221, 0x1B, false, ']', 48},
    {"RETURN", 13, 0x1C, false, 13, 40},
    {"LCONTROL", 17, 0x1D, false, 0, 224},
    {"A", 'A', 0x1E, false, 'a', 4},
    {"S", 'S', 0x1F, false, 's', 22},
    {"D", 'D', 0x20, false, 'd', 7},
    {"F", 'F', 0x21, false, 'f', 9},
    {"G", 'G', 0x22, false, 'g', 10},
    {"H", 'H', 0x23, false, 'h', 11},
    {"J", 'J', 0x24, false, 'j', 13},
    {"K", 'K', 0x25, false, 'k', 14},
    {"L", 'L', 0x26, false, 'l', 15},
    {"SEMICOLON", 186, 0x27, false, ';', 51},
    {"APOSTROPHE", 222, 0x28, false, '\'', 52},
    {"GRAVE", 192, 0x29, false, '`', 53},
    {"LSHIFT", 16, 0x2A, false, 0, 225},
    {"BACKSLASH", 220, 0x2B, false, '\\', 49},
    {"Z", 'Z', 0x2C, false, 'z', 29},
    {"X", 'X', 0x2D, false, 'x', 27},
    {"C", 'C', 0x2E, false, 'c', 6},
    {"V", 'V', 0x2F, false, 'v', 25},
    {"B", 'B', 0x30, false, 'b', 5},
    {"N", 'N', 0x31, false, 'n', 17},
    {"M", 'M', 0x32, false, 'm', 16},
    {"COMMA", 188, 0x33, false, ',', 54},
    {"PERIOD", 190, 0x34, false, '.', 55},
    {"SLASH", 191, 0x35, false, '/', 56},
    {"RSHIFT", 16, 0x36, false, 0, 229},
    {"MULTIPLY", 106, 0x37, false, '*', 85},
    {"LMENU", 18, 0x38, false, 0, 226},
    {"SPACE", 32, 0x39, false, ' ', 44},
    {"CAPITAL", 20, 0x3A, false, 0, 57},
    {"F1", 112, 0x3B, false, 0, 58},
    {"F2", 113, 0x3C, false, 0, 59},
    {"F3", 114, 0x3D, false, 0, 60},
    {"F4", 115, 0x3E, false, 0, 61},
    {"F5", 116, 0x3F, false, 0, 62},
    {"F6", 117, 0x40, false, 0, 63},
    {"F7", 118, 0x41, false, 0, 64},
    {"F8", 119, 0x42, false, 0, 65},
    {"F9", 120, 0x43, false, 0, 66},
    {"F10", 121, 0x44, false, 0, 67},
    {"NUMLOCK", 144, 0x45, false, 0, 83},
    {"SCROLL", 145, 0x46, false, 0, 71},
    {"NUMPAD7", 103, 0x47, false, '7', 95},
    {"NUMPAD8", 104, 0x48, false, '8', 96},
    {"NUMPAD9", 105, 0x49, false, '9', 97},
    {"SUBTRACT", 109, 0x4A, false, '-', 86},
    {"NUMPAD4", 100, 0x4B, false, '4', 92},
    {"NUMPAD5", 101, 0x4C, false, '5', 93},
    {"NUMPAD6", 102, 0x4D, false, '6', 94},
    {"ADD", 107, 0x4E, false, '+', 87},
    {"NUMPAD1", 97, 0x4F, false, '1', 89},
    {"NUMPAD2", 98, 0x50, false, '2', 90},
    {"NUMPAD3", 99, 0x51, false, '3', 91},
    {"NUMPAD0", 96, 0x52, false, '0', 98},
    {"DECIMAL", 110, 0x53, false, '.', 99},
    {"F11", 122, 0x57, false, 0, 68},
    {"F12", 123, 0x58, false, 0, 69},
    {"F13", 124, 0x64, false, 0, 104},
    {"F14", 125, 0x65, false, 0, 105},
    {"F15", 126, 0x66, false, 0, 106},
    {"KANA", 21, 0x70, false, 0, 136},
    {"CONVERT", 28, 0x79, false, 0, 138},
    {"NOCONVERT", 29, 0x7B, false, 0, 139},
    {"YEN", 220, 0x7D, false, 0, 137},
    {"NUMPADEQUALS", 146, 0x0D, true, '=', 103},
    {"KANJI", 25, 0x14, true, 0, 148},
    {"STOP", 169, 0x15, true, 0, 120},
    {"NUMPADENTER", 13, 0x1C, true, 13, 88},
    {"RCONTROL", 17, 0x1D, true, 0, 228},
    {"NUMPADCOMMA", 108, 0x33, true, ',', 133},
    {"DIVIDE", 111, 0x35, true, '/', 84},
    {"SYSRQ", 44, 0x37, true, 0, 70},
    {"RMENU", 18, 0x38, true, 0, 230},
    {"PAUSE", 19, 0x45, true, 0, 72},
    {"HOME", 36, 0x47, true, 0, 74},
    {"UP", 38, 0x48, true, 0, 82},
    {"PRIOR", 33, 0x49, true, 0, 75},
    {"LEFT", 37, 0x4B, true, 0, 80},
    {"RIGHT", 39, 0x4D, true, 0, 79},
    {"END", 35, 0x4F, true, 0, 77},
    {"DOWN", 40, 0x50, true, 0, 81},
    {"NEXT", 34, 0x51, true, 0, 78},
    {"INSERT", 45, 0x52, true, 0, 73},
    {"DELETE", 46, 0x53, true, 0, 76},
    {"LWIN", 91, 0x5B, true, 0, 227},
    {"RWIN", 92, 0x5C, true, 0, 231},
    {"APPS", 93, 0x5D, true, 0, 101},
};

// Indexed by device code, so keys that share a virtual-key code are held apart: left Shift is 0x2A
// and right Shift 0x36, left Control 0x1D and right Control 0x9D.
bool sKeyDown[256];
// Indexed by virtual-key code, unlike sKeyDown, so both Shift keys flip one shared entry.
bool sKeyToggled[256];

}  // namespace

// Letter case is ignored, so "escape" finds ESCAPE. The name must not be null, because strcasecmp
// reads it.
const HostKey* HostFindKeyByName(const char* name)
{
    for (const HostKey& k : kKeys)
        if (strcasecmp(k.name, name) == 0)
            return &k;
    return nullptr;
}

// No two rows share a usage, so this tells apart keys that a virtual-key code cannot: Return is 40
// and the keypad's Enter 88, though both have code 13.
const HostKey* HostFindKeyByUsb(uint16_t usage)
{
    for (const HostKey& k : kKeys)
        if (k.usb == usage)
            return &k;
    return nullptr;
}

const HostKey* HostGetKeyTable(size_t* count)
{
    *count = sizeof kKeys / sizeof kKeys[0];
    // The caller gets the static table itself, valid for the whole run and not to be freed.
    return kKeys;
}

// Several keys can share a code, and the first row in table order wins: 16 gives LSHIFT, 13 gives
// RETURN and not NUMPADENTER, 220 gives BACKSLASH and not YEN. Reordering the table changes these
// answers.
const HostKey* HostFindKeyByVk(uint8_t vk)
{
    for (const HostKey& k : kKeys)
        if (k.vk == vk)
            return &k;
    return nullptr;
}

// Builds the value bit by bit. For UP (scan 0x48, extended) a press gives 0x01480001 and the
// release 0xC1480001; with alt, bit 29 adds 0x20000000 to either.
LPARAM HostKeyLParam(const HostKey& key, bool up, bool alt)
{
    uint32_t v = 1u | (uint32_t(key.scan) << 16);
    if (key.extended)
        v |= 1u << 24;
    if (alt)
        v |= 1u << 29;
    // Unsigned constants matter here: bit 31 would not fit a signed int.
    if (up)
        v |= (1u << 30) | (1u << 31);
    return LPARAM(v);
}

bool HostAsyncKeyHeld(uint8_t vk)
{
    // Without a backend there is nothing to pump, and the answer comes from the state already
    // recorded.
    if (HostBackendOps* ops = HostGetBackendOps())
        ops->PumpEvents();
    // The search goes on past a row whose key is up, since a later row may have the same code:
    // with only right Shift held, LSHIFT fails and RSHIFT answers true.
    for (const HostKey& k : kKeys)
        if (k.vk == vk && sKeyDown[HostKeyDeviceCode(k)])
            return true;
    return false;
}

void HostPostKey(HostWindow* window, const HostKey& key, bool up, bool alt)
{
    // The Alt keys themselves (code 18) make the system messages even when alt is false, so
    // pressing or releasing Alt alone is also a WM_SYSKEY message.
    uint32_t message = alt || key.vk == 18 ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
    uint8_t code = HostKeyDeviceCode(key);
    // This test needs the state from before the event, so it must come ahead of HostSetKeyDown;
    // after it, every press would look like a repeat and the keyboard device would get no press at
    // all. A release is passed on whatever the old state.
    if (up || !HostIsKeyDown(code))
        HostInputKey(code, !up);
    HostSetKeyDown(code, !up);
    // A repeat of a held key still posts its message; only the device record above is left out.
    HostPostMessage(window, message, key.vk, HostKeyLParam(key, up, alt));
}

bool HostIsKeyDown(uint8_t deviceCode) { return sKeyDown[deviceCode]; }

// Changes the toggle only on the step from up to down, so auto-repeat and releases leave it alone.
// Calling it twice with down true flips the toggle once.
void HostSetKeyDown(uint8_t deviceCode, bool down)
{
    // The device code is turned back into a virtual-key code through the table; a device code that
    // no row has is still recorded as held but toggles nothing.
    if (down && !sKeyDown[deviceCode])
        for (const HostKey& k : kKeys)
            if (HostKeyDeviceCode(k) == deviceCode)
                sKeyToggled[k.vk] = !sKeyToggled[k.vk];
    sKeyDown[deviceCode] = down;
}

// For Caps Lock from a fresh start, the first press gives 0x8001 (negative), its release 1, the
// second press 0x8000 and its release 0.
int16_t HostGetKeyState(uint8_t vk)
{
    bool held = false;
    // Every row is looked at, so either key of a pair counts as holding the shared code.
    for (const HostKey& k : kKeys)
        held |= k.vk == vk && sKeyDown[HostKeyDeviceCode(k)];
    return int16_t((held ? 0x8000 : 0) | (sKeyToggled[vk] ? 1 : 0));
}

// Masks off the toggle bit, leaving 0x8000 or 0. Unlike HostAsyncKeyHeld it does not pump the
// backend's events, so it answers from the state as last recorded.
int16_t HostGetAsyncKeyState(uint8_t vk) { return int16_t(HostGetKeyState(vk) & 0x8000); }
