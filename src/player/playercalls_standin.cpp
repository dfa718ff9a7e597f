// STAND-IN until the citadel turret, the turreted classes and the racing game are built.
#include "player/playercalls.h"

#include "world/objects/worldobject.h"

void GetCitadelGunAngles(const CitadelTurret*, int16_t* pitch, int16_t* heading)
{
    *pitch = 0;
    *heading = 0;
}

void ClearCitadelGunKick(WorldObject*) {}

int GetTurretHeading(WorldObject* object) { return object ? object->GetHeading() : 0; }

int32_t gRacingGame = 0;
