// STAND-IN until the player code is built.
#include "world/guidlookup.h"

#include "world/player.h"
#include "world/worldobject.h"

WorldObject* FindObjectByGuid(uint32_t guid)
{
    uint32_t slot = guid & 63;
    if (guid == 0 || slot >= uint32_t(kPlayerSlots) || !gPlayers[slot])
        return nullptr;
    return gPlayers[slot]->FindObject(guid);
}
