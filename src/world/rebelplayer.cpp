// STAND-IN until the computer player code is built.
#include "world/rebelplayer.h"

void RebelPlayer::ClearTechLevels()
{
    for (int32_t& level : m_techLevels)
        level = 0;
}
