// Named objects. STAND-IN: the registry the map reader enters its named objects and
// teleporters in, until the named-object references are built.
#pragma once
#include <cstdint>

class WorldObject;

// Bit of NamedObjectRef::flags: the object that held the GUID left through a teleporter.
constexpr uint8_t kNamedObjectLeftByTeleport = 1;

struct NamedObjectRef {
    // An object is held, it still carries the GUID it was bound with and, in a network game,
    // it has hit points left.
    int IsValid() const;

    char name[32];              // at most 31 characters, compared without regard to case
    WorldObject* object;        // null while unbound
    uint32_t guid;              // the object's GUID when bound, else 0
    NamedObjectRef* next;
    uint8_t flags;
};

// The first record of the registry (after its head), null while it is empty.
NamedObjectRef* FirstNamedObjectRef();
// The record of the name (case-insensitive), made and bound to the object when new; an
// existing record keeps its object. Null for "NULL" in any case, or when out of memory.
// The map reader's RegisterNamedObject.
NamedObjectRef* FindOrAddNamedObjectRef(const char* name, WorldObject* object);
NamedObjectRef* FindNamedObjectRef(const char* name);
// Deletes every record (mission script set-up and teardown).
void FreeNamedObjectRefs();
