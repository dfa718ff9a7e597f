// The texts waiting on one line of the HUD message lines, oldest first.
#pragma once
#include "player/hudmessages.h"

#include <string>
#include <vector>

inline std::vector<std::string> QueuedHudTexts(int line)
{
    std::vector<std::string> texts;
    if (!gHudMessages)
        return texts;
    for (int i = 0; i < gHudMessages->m_count[line]; ++i)
        texts.push_back(gHudMessages->m_queued[line][(gHudMessages->m_head[line] + i) % kHudMessageSlots]);
    return texts;
}
