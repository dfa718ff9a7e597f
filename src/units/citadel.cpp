// STAND-IN until the citadel site code is built: a claim only sets the owner.
#include "units/citadel.h"

int CitadelSite::Claim(Player* player, int)
{
    if (m_owner && m_owner != player)
        return 2;
    m_owner = player;
    return 1;
}
