// What the key commands and the cameras ask of other parts of the game. STAND-IN: the
// citadel turret's gun angles (level and forward) and its gun kick (none), a turreted
// object's turret heading (its own heading) and whether the network game is a race (never),
// until the citadel turret, the turreted classes and the racing game are built.
#pragma once
#include <cstdint>

class CitadelTurret;
class WorldObject;

// The citadel turret's gun pitch and gun heading (relative to its drawn heading).
void GetCitadelGunAngles(const CitadelTurret* turret, int16_t* pitch, int16_t* heading);
// The citadel turret's gun-kick value set to 0 (the citadel gun camera becomes current).
void ClearCitadelGunKick(WorldObject* turret);
// The heading the turret of a turreted object points in.
int GetTurretHeading(WorldObject* object);

// A racing network game: every player in it is marked on the radar and the map.
extern int32_t gRacingGame;
