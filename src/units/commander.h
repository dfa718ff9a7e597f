// Squad commanders. STAND-IN: the commander unit attached to a static object that carries
// flag 0x100000, until the commander code is built.
#pragma once

class Unit;
class WorldObject;

// The commander unit attached to the object, or null; none exist yet.
Unit* GetAttachedCommander(const WorldObject& object);
