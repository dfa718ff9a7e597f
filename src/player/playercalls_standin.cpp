// STAND-IN until the player commands, the citadel sites and the player profile are built.
#include "player/playercalls.h"

#include "world/objects/worldobject.h"

int PrecheckCommand(Player*, uint8_t, int32_t, int32_t) { return 1; }

int32_t RequestUpgrade(CitadelSite*, int32_t) { return 0; }

void GetCitadelGunAngles(const CitadelTurret*, int16_t* pitch, int16_t* heading)
{
    *pitch = 0;
    *heading = 0;
}

void ClearCitadelGunKick(WorldObject*) {}

int GetTurretHeading(WorldObject* object) { return object ? object->GetHeading() : 0; }

int32_t gRacingGame = 0;
