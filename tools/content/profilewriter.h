// The player profile writer ("fonts\settings.cfg"), little-endian, no header: graphics
// options 0, 2, 3, 4, 5, 6, the surround switch, options 7 to 13 (4 bytes each), three
// strings (name, last level, extra text: a 32-bit length without terminator, then the
// bytes; length 0 for none), then option 14, the detail percent (option 1), the HUD view,
// two reserved values, the mouse flip, the mouse acceleration and sensitivity (floats), the
// input layout, the CD and effects volumes, the difficulty and option 15.
#pragma once
#include "content/kitfile.h"

#include <cstdint>
#include <string>

namespace kit {

struct ProfileFile {
    int32_t options[16] = {0, 100, 1, 90, 20000, 0, 1, 1, 1, 1, 0, 2, 1, 1, 1, 2};   // by number; 1 unused
    int32_t surround = 0;
    std::string name = "PLAYER";
    std::string lastLevel;
    std::string extraText;
    int32_t detailPercent = 100;
    int32_t hudView = 1;
    int32_t reserved1 = 0;
    int32_t reserved2 = 14000;
    int32_t flipMouse = 0;
    float mouseAcceleration = 0.25f;
    float mouseSensitivity = 0.5f;
    int32_t inputLayout = 1;
    int32_t cdVolume = -1;
    int32_t fxVolume = -1;
    int32_t difficulty = 1;

    Bytes Build() const;
    bool Write(const std::string& path) const;
};

// Where the name's length field lies in a built file (after 14 values).
constexpr size_t kProfileNameLengthOffset = 14 * 4;

}  // namespace kit
