// What others read of the turret of a turreted object (flagged kObjectAimHeight: every tank
// and turret of the tank family, and the missile launcher).
#pragma once

class WorldObject;

// The world heading the object's turret points in, 0..2047: the tank family keeps it, the
// launcher's turret turns on its hull.
int TurretHeadingOf(const WorldObject& object);
