// What the key commands and the cameras ask of other parts of the game. STAND-IN: the
// player's check of a request before it is sent (always passes, as in single player), the
// citadel site's upgrade request (refused without a message), the citadel turret's gun
// angles (level and forward) and its gun kick (none), a turreted object's turret heading
// (its own heading) and whether the network game is a race (never), until the player
// commands, the citadel sites, the turreted classes and the racing game are built.
#pragma once
#include <cstdint>

class CitadelSite;
class CitadelTurret;
class Player;
class WorldObject;

// Player::PrecheckCommand (kind, a, b): nonzero when the request may be sent.
int PrecheckCommand(Player* player, uint8_t kind, int32_t a, int32_t b);
// CitadelSite::RequestUpgrade (site, kind): the check result of the request.
int32_t RequestUpgrade(CitadelSite* site, int32_t kind);
// The citadel turret's gun pitch and gun heading (relative to its drawn heading).
void GetCitadelGunAngles(const CitadelTurret* turret, int16_t* pitch, int16_t* heading);
// The citadel turret's gun-kick value set to 0 (the citadel gun camera becomes current).
void ClearCitadelGunKick(WorldObject* turret);
// The heading the turret of a turreted object points in.
int GetTurretHeading(WorldObject* object);

// A racing network game: every player in it is marked on the radar and the map.
extern int32_t gRacingGame;
