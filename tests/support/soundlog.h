// What the interface sounds played: the ids (and pans) the sound manager was asked to play,
// oldest first, so that tests check sounds without knowing how the manager keeps them.
#pragma once
#include "sound/soundman.h"

#include <cstdint>
#include <vector>

inline std::vector<uint16_t> PannedSoundIds()
{
    std::vector<uint16_t> ids;
    if (gSoundMan)
        for (const PannedSound& s : gSoundMan->m_panned)
            ids.push_back(s.id);
    return ids;
}

inline std::vector<float> PannedSoundPans()
{
    std::vector<float> pans;
    if (gSoundMan)
        for (const PannedSound& s : gSoundMan->m_panned)
            pans.push_back(s.pan);
    return pans;
}

inline void ClearSoundLog()
{
    if (gSoundMan)
        gSoundMan->m_panned.clear();
}
