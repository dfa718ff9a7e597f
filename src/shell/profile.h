// The player profile. STAND-IN: the surround-sound switch the sound manager reads when it
// builds surround sounds, until the profile code is built.
#pragma once
#include <cstdint>

struct PlayerProfile {
    int32_t m_nSurround = 0;   // 1: positioned sounds use the surround positioner
};

// Null until a profile is read.
extern PlayerProfile* gProfile;
