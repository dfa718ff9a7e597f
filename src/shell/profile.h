// The player profile. STAND-IN: the joystick-layout choice the key map resets and the
// surround-sound switch the sound manager reads when it builds surround sounds, until the
// player profile code is built.
#pragma once
#include <cstdint>

struct PlayerProfile {
    int32_t inputLayout = 1;   // 0 joystick, 1 gamepad, 2 the player's own map
    int32_t surround = 0;      // 1: positioned sounds use the surround positioner
};

// The one profile, null while none is loaded.
extern PlayerProfile* gProfile;
