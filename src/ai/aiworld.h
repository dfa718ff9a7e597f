// What the Imperium AI's operations read of the world again and again: the Imperium, the
// side whose objects run now, its building counts, the level's sites and their towers.
#pragma once
#include <cstdint>

#include "mission/map.h"
#include "units/citadel.h"
#include "world/sides/imperiumplayer.h"

inline ImperiumPlayer* ImperiumSide() { return static_cast<ImperiumPlayer*>(gPlayers[kImperiumSlot]); }

// The player whose objects run now: the Imperium while its AI thinks.
inline Player* TickingSide() { return gTickingPlayer ? gTickingPlayer : gPlayers[kImperiumSlot]; }

// The Imperium's count of buildings of an upgrade kind (those on their way included).
inline int32_t ImperiumBuildings(int kind)
{
    ImperiumPlayer* imperium = ImperiumSide();
    return imperium && kind >= 0 && kind < kBuildingKinds ? imperium->m_buildingCounts[kind] : 0;
}

// The level's site with the id, null when the table has none there.
inline CitadelSite* LevelSite(int32_t id)
{
    return gCitadelSites && id >= 0 && id < gCitadelSiteCount ? gCitadelSites[id] : nullptr;
}

// A controller on the site's tower pad.
inline bool HasTower(const CitadelSite& site) { return site.PadsInUse() > 0 && site.m_pPadUpgrades[0]; }
