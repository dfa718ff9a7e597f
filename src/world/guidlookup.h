// The object a GUID names. STAND-IN: the look-up through the owner slot, until the player
// code is built.
#pragma once
#include <cstdint>

class WorldObject;

// The object of the GUID's owner slot (its low six bits) that holds the GUID; null for
// slots 10..63, a slot without a player and a GUID nobody holds.
WorldObject* FindObjectByGuid(uint32_t guid);
