// The key map writer: "fonts\keymap.cfg" is 255 action ids, one for each scan code 0 to
// 254 (0 unbound), then 32 joystick button numbers, one for each joystick command 0 to 31
// (255 none); every value 32-bit little-endian, 1148 bytes, no header.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

class KeyMapWriter {
public:
    static constexpr int kCodes = 255;
    static constexpr int kButtons = 32;
    static constexpr uint32_t kNoButton = 255;

    // Nothing bound.
    KeyMapWriter();
    // The game's default bindings, with the joystick commands of the first built-in layout.
    static KeyMapWriter Defaults();

    // Codes outside 0..254 are refused (false).
    bool Bind(int scanCode, uint32_t action);
    bool SetButton(int command, uint32_t button);

    std::vector<uint8_t> Build() const;
    bool Write(const std::string& path) const;

private:
    uint32_t m_actions[kCodes];
    uint32_t m_buttons[kButtons];
};

}  // namespace kit
