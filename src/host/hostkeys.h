// The keyboard vocabulary shared by the backends: each key's name, virtual-key code, scan
// code (set 1, with the extended flag) and USB usage, and the messages and keyboard-device
// records one key press makes.
#pragma once
#include <cstddef>
#include <cstdint>
#include "host/hostwindow.h"

struct HostKey {
    const char* name;   // "A", "ESCAPE", "LEFT", "F1", ...
    uint8_t vk;         // virtual-key code of WM_KEYDOWN's wParam
    uint8_t scan;       // set-1 scan code (the keyboard device's code without 0x80)
    bool extended;      // lParam bit 24; the device code is scan | 0x80
    uint8_t character;  // WM_CHAR code of the unshifted key, 0 for none
    uint16_t usb;       // USB keyboard usage (the sdl backend's scan code)
};

const HostKey* HostFindKeyByName(const char* name);
const HostKey* HostFindKeyByVk(uint8_t vk);
const HostKey* HostFindKeyByUsb(uint16_t usage);
// The whole table: *count keys.
const HostKey* HostGetKeyTable(size_t* count);
// The keyboard device's code for a key: the scan code, plus 0x80 for extended keys.
inline uint8_t HostKeyDeviceCode(const HostKey& k) { return uint8_t(k.scan | (k.extended ? 0x80 : 0)); }

// lParam of a key message: repeat count 1, scan code, extended flag, and for key-up the
// previous-state and transition bits.
LPARAM HostKeyLParam(const HostKey& key, bool up, bool alt);

// Posts WM_KEYDOWN (WM_SYSKEYDOWN while Alt is held) or the key-up message to the window,
// and gives the keyboard device a record of each press and release (auto-repeat of a key
// already down makes none).
void HostPostKey(HostWindow* window, const HostKey& key, bool up, bool alt);

// Whether a key with the virtual-key code is held right now, as a wait that runs outside the
// message loop asks: the backend's pending events are taken in first (headless: the input
// script's lines that are due), so the answer follows the keyboard and not the last pass of
// a loop. The messages those events make wait in the queue as usual.
bool HostAsyncKeyHeld(uint8_t vk);

// Keys currently held, by device code; the backends keep it.
bool HostIsKeyDown(uint8_t deviceCode);
void HostSetKeyDown(uint8_t deviceCode, bool down);

// The state of a virtual key (either of its keys for Shift and Control) as the window's
// keyboard state gives it: bit 15 set (the value negative) while held, bit 0 toggled by each
// press (Caps Lock's on state). The asynchronous form answers the same held bit.
int16_t HostGetKeyState(uint8_t vk);
int16_t HostGetAsyncKeyState(uint8_t vk);
