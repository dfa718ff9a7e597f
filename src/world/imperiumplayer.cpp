// STAND-IN until the computer player code is built.
#include "world/imperiumplayer.h"

void ImperiumPlayer::ClearTechLevels()
{
    for (int32_t& level : m_techLevels)
        level = 0;
}
