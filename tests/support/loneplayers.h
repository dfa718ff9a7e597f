// The ten players of a test world, each side allied to itself alone.
#pragma once
#include "world/sides/player.h"

#include <cstring>

// The ten players made, slot 0's the local one, each side allied to itself alone.
inline void CreateLonePlayers()
{
    CreatePlayers();
    gLocalPlayer = gPlayers[0];
    memset(gAlliances, 0, sizeof gAlliances);
    for (int s = 0; s < kPlayerSlots; ++s)
        gAlliances[s * 10 + s] = 1;
}
