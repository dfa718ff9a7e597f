// What the Imperium AI's operations read of the world again and again, beside what the task
// steps share (imperiumtasks.h): the side whose objects run now and the Imperium's building
// counts.
#pragma once
#include <cstdint>

#include "ai/imperiumtasks.h"
#include "mission/map.h"
#include "units/citadel.h"
#include "world/sides/imperiumplayer.h"

// The player whose objects run now: the Imperium while its AI thinks.
inline Player* TickingSide() { return gTickingPlayer ? gTickingPlayer : gPlayers[kImperiumSlot]; }

// The Imperium's count of buildings of an upgrade kind (those on their way included).
inline int32_t ImperiumBuildings(int kind)
{
    ImperiumPlayer* imperium = ImperiumSide();
    return imperium && kind >= 0 && kind < kBuildingKinds ? imperium->m_buildingCounts[kind] : 0;
}
