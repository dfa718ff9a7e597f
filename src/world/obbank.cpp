// STAND-IN until the object bank code is built.
#include "world/obbank.h"

ObjectRoot* gStandInPrototypes[129];
std::vector<BankRequest> gStandInBankRequests;

ObjectRoot* TakeObject(uint8_t type, int16_t variant)
{
    // A uint8_t reaches 255 but the table ends at 128, so the range test has to come before the
    // lookup.
    if (type >= 129 || variant != 0 || !gStandInPrototypes[type])
        return nullptr;
    ObjectRoot* prototype = gStandInPrototypes[type];
    ObjectRoot* clone = prototype->m_next;
    if (!clone)
        return nullptr;
    // The head clone leaves: the prototype's next link and the second clone's back link now name
    // each other.
    prototype->m_next = clone->m_next;
    if (clone->m_next)
        clone->m_next->m_prev = prototype;
    clone->m_next = nullptr;
    clone->m_prev = nullptr;
    return clone;
}

WorldObject* MakePrototype(int type, int variant)
{
    gStandInBankRequests.push_back({type, variant, 0});
    return nullptr;
}

void AddPoolInstances(int type, int variant, int count) { gStandInBankRequests.push_back({type, variant, count}); }
