// The game-rule predicates and queries of the world: the alliance table, whether one object
// may attack another, the nearest target of a unit, aiming, and the spoken grid reference.
#pragma once
#include <cstdint>

#include "world/maths/util3d.h"

class Unit;
class WorldObject;

// The gAlliances entry (util3d.h) of two slots; 0 for a slot outside 0..9.
int IsAllied(int rowSlot, int columnSlot);
// 1 when the attacker (may be null) may attack the target.
int CanTarget(const WorldObject& target, const WorldObject* attacker);
// The nearest object within the unit's scan range that it may attack, or null.
WorldObject* FindNearestTarget(const Unit& unit);
// 0 for the local player's Wraith, else whether the object counts as a unit.
int IsUnitButNotLocalWraith(const WorldObject& object);
// Heading and pitch from the object to the point.
void AimAngles(uint16_t* heading, uint16_t* pitch, const Vec3& point, const WorldObject& object);
// The speech ids of a map square: letters 72 (west) down to 63, digits 53 up to 62.
void GetGridReferenceSounds(const WorldObject& object, uint16_t* letter, uint16_t* digit);
void GetPointGridReferenceSounds(const Vec3& point, uint16_t* letter, uint16_t* digit);
