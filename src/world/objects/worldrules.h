// The game-rule predicates and queries of the world: the alliance table, whether one object
// may attack another, aiming, and the spoken grid reference. (The nearest target of a unit is
// the unit base's, world/units/unit.h; whether an object is the local Wraith, the human
// player's, world/sides/humanplayer.h.)
#pragma once
#include <cstdint>

#include "world/maths/util3d.h"

class WorldObject;

// The gAlliances entry (util3d.h) of two slots; 0 for a slot outside 0..9.
int IsAllied(int rowSlot, int columnSlot);
// 1 when the attacker (may be null) may attack the target.
int CanTarget(const WorldObject& target, const WorldObject* attacker);
// Heading and pitch from the object to the point.
void AimAngles(uint16_t* heading, uint16_t* pitch, const Vec3& point, const WorldObject& object);
// The speech ids of a map square: letters 72 (west) down to 63, digits 53 up to 62.
void GetGridReferenceSounds(const WorldObject& object, uint16_t* letter, uint16_t* digit);
void GetPointGridReferenceSounds(const Vec3& point, uint16_t* letter, uint16_t* digit);
