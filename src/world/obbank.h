// The object bank. STAND-IN: the hand-out of a free clone of a type's prototype and the
// prototype and pool requests the players make, until the object bank code is built.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/nodepool.h"

class WorldObject;

// The prototypes by type code (variant 0); a prototype's next link heads its free clones.
extern ObjectRoot* gStandInPrototypes[129];

// A free clone, unlinked, or null when the type has no prototype or no free clone.
ObjectRoot* TakeObject(uint8_t type, int16_t variant);

// What the players asked of the bank, in order: a prototype (count 0) or a pool of count
// instances. The stand-in makes nothing.
struct BankRequest {
    int type;
    int variant;
    int count;
};
extern std::vector<BankRequest> gStandInBankRequests;

// The prototype of a type and variant; null here.
WorldObject* MakePrototype(int type, int variant);
// Adds count free clones to the prototype's pool; none here.
void AddPoolInstances(int type, int variant, int count);
