// A citadel of the map. STAND-IN: the fields the pathfinders, the players and units read,
// until the citadel site code is built.
#pragma once
#include "world/util3d.h"

#include <cstdint>

class Player;
class Upgrade;

constexpr int kCitadelPads = 8;   // upgrade slots the stand-in keeps per site

class CitadelSite {
public:
    int32_t m_id = -1;
    Player* m_owner = nullptr;          // null while unclaimed
    float m_claimLowerX = 0.0f;         // the claim rectangle, world units
    float m_claimLowerZ = 0.0f;
    float m_claimUpperX = 0.0f;
    float m_claimUpperZ = 0.0f;
    int16_t m_padCount = 0;
    Vec3* m_padPoints = nullptr;        // one per pad; pad 0 is the tower
    Upgrade* m_pPadUpgrades[kCitadelPads] = {};   // pad 0's structure is the citadel turret
    CitadelSite* m_pNext = nullptr;     // the owner's claimed-citadels list
};
