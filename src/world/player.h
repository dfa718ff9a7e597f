// The ten players. STAND-IN: what the area pathfinder reads of a player (its slot, whether it
// takes part in the mission, where its Wraith is and whether it lives), until the player code
// is built.
#pragma once
#include <cstdint>

class Player {
public:
    uint16_t m_slot = 0;
    int32_t m_active = 0;
    bool m_hasWraith = false;
    float m_wraithX = 0.0f;
    float m_wraithZ = 0.0f;
    int32_t m_wraithHitPoints = 0;
};

extern Player* gPlayers[10];
