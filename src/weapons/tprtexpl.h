// The teleport explosion. STAND-IN: the mode the players read, until the teleport code is built.
#pragma once

class WorldObject;

// 1 when the object is a teleport explosion (type 60) bringing an object in (mode 0);
// no teleport explosions exist yet.
int IsTeleportingObjectIn(const WorldObject& object);
