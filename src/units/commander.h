// Squad commanders. STAND-IN: the commander unit attached to a static object that carries
// flag 0x100000, and the rebels' commanders of mission start (none), until the commander
// code is built.
#pragma once

class Unit;
class WorldObject;

// The commander unit attached to the object, or null; none exist yet.
Unit* GetAttachedCommander(const WorldObject& object);

// Mission start, after the map: each of the rebels' unit buildings gets its commander
// (SetUpRebelCommanders).
void AssignRebelCommanders();
