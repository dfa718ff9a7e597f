// STAND-IN until the turreted classes and the racing game are built.
#include "player/playercalls.h"

#include "world/objects/worldobject.h"

int GetTurretHeading(WorldObject* object) { return object ? object->GetHeading() : 0; }

int32_t gRacingGame = 0;
