// STAND-IN until the object bank code is built.
#include "world/obbank.h"

ObjectRoot* gStandInPrototypes[129];

ObjectRoot* TakeObject(uint8_t type, int16_t variant)
{
    if (type >= 129 || variant != 0 || !gStandInPrototypes[type])
        return nullptr;
    ObjectRoot* prototype = gStandInPrototypes[type];
    ObjectRoot* clone = prototype->next;
    if (!clone)
        return nullptr;
    prototype->next = clone->next;
    if (clone->next)
        clone->next->prev = prototype;
    clone->next = nullptr;
    clone->prev = nullptr;
    return clone;
}
