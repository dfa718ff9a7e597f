// Citadel sites. STAND-IN: the fields of a site that the world and the players read, until
// the citadel code is built.
#pragma once
#include <cstdint>

#include "world/util3d.h"

class Player;
class Upgrade;

class CitadelSite {
public:
    int32_t m_id = -1;                  // index in the map's site list
    Player* m_pOwner = nullptr;         // null while unclaimed
    float m_claimRect[4] = {};          // lower x, lower z, upper x, upper z
    Vec3 m_centre = {};
    int32_t m_claimTick = 0;
    int16_t m_padCount = 0;
    Upgrade** m_ppPadUpgrades = nullptr;   // one per pad; pad 0 is the tower
    Vec3* m_pPadPoints = nullptr;          // one per pad
    CitadelSite* m_pNext = nullptr;        // the owner's claimed-citadels list
};
