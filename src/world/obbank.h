// The object bank. STAND-IN: the hand-out of a free clone of a type's prototype, until the
// object bank code is built.
#pragma once
#include <cstdint>

#include "platform/nodepool.h"

// The prototypes by type code (variant 0); a prototype's next link heads its free clones.
extern ObjectRoot* gStandInPrototypes[129];

// A free clone, unlinked, or null when the type has no prototype or no free clone.
ObjectRoot* TakeObject(uint8_t type, int16_t variant);
