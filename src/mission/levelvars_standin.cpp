// STAND-IN until the front end's reset of the live game values is built: only the network
// game's tech credits are set; the other values keep what the last level file gave them.
#include "mission/level.h"

#include "net/session.h"

void ResetLevelVariables()
{
    if (gIsMultiplayer)
        gTechCredits = gTechCreditsLeft = 1200;
}
