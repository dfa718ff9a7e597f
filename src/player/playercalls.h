// What the key commands and the cameras ask of other parts of the game. STAND-IN: a
// turreted object's turret heading (its own heading) and whether the network game is a race
// (never), until the turreted classes and the racing game are built.
#pragma once
#include <cstdint>

class WorldObject;

// The heading the turret of a turreted object points in.
int GetTurretHeading(WorldObject* object);

// A racing network game: every player in it is marked on the radar and the map.
extern int32_t gRacingGame;
