// STAND-IN until the power-up drops are built: keeps the request.
#include "world/powerupdrop_standin.h"

// Records each drop request together with the current switch, counts it and returns whatever
// gPowerUpDropAnswer holds; a later request overwrites the earlier one.
int32_t gNoRemotePowerUps = 0;
PowerUpDropCall gLastPowerUpDrop = {};
int32_t gPowerUpDropCalls = 0;
WorldObject* gPowerUpDropAnswer = nullptr;

WorldObject* DropPowerUps(Player* player, int32_t falling, int32_t spread, float nearest, float farthest,
                          int32_t kind, int32_t amount)
{
    gLastPowerUpDrop = {player, falling, spread, nearest, farthest, kind, amount, gNoRemotePowerUps};
    ++gPowerUpDropCalls;
    return gPowerUpDropAnswer;
}
