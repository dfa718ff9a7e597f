// Tests that stand prototypes of their own in the object bank put them in the slot the bank
// reads: the type table's prototype array entry of the type and variant.
#pragma once
#include "world/objects/obbank.h"
#include "world/objects/objtype.h"

inline ObjectRoot*& BankSlot(uint8_t type, int16_t variant = 0)
{
    if (!gObjectTypes[type].prototypes)
        BuildObjectTypeTable();
    return gObjectTypes[type].prototypes[PrototypeSlot(type, variant)];
}
