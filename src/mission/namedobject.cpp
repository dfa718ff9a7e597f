// STAND-IN until the named-object references are built.
#include "mission/namedobject.h"

#include "net/session.h"
#include "platform/newnew.h"
#include "platform/textutil.h"
#include "world/objects/worldobject.h"

namespace {

NamedObjectRef* sFirst = nullptr;

}  // namespace

int NamedObjectRef::IsValid() const
{
    return object && object->m_guid == guid && (!gIsMultiplayer || object->m_hitPoints > 0) ? 1 : 0;
}

NamedObjectRef* FirstNamedObjectRef() { return sFirst; }

NamedObjectRef* FindNamedObjectRef(const char* name)
{
    for (NamedObjectRef* r = sFirst; r; r = r->next)
        if (EqualsNoCase(r->name, name))
            return r;
    return nullptr;
}

NamedObjectRef* FindOrAddNamedObjectRef(const char* name, WorldObject* object)
{
    if (!name || EqualsNoCase(name, "NULL"))
        return nullptr;
    if (NamedObjectRef* found = FindNamedObjectRef(name))
        return found;
    auto* r = static_cast<NamedObjectRef*>(PoolAlloc(sizeof(NamedObjectRef)));
    if (!r)
        return nullptr;
    CopyString(r->name, name, sizeof r->name);
    r->object = object;
    r->guid = object ? object->m_guid : 0;
    r->next = nullptr;
    r->flags = 0;
    NamedObjectRef** tail = &sFirst;
    while (*tail)
        tail = &(*tail)->next;
    *tail = r;
    return r;
}

void FreeNamedObjectRefs()
{
    while (sFirst) {
        NamedObjectRef* next = sFirst->next;
        PoolFree(sFirst);
        sFirst = next;
    }
}
