// Named objects: the one registry through which mission scripts reach world objects by
// name (the map's named objects and teleporters, the Wraiths HTANK0-7, the objects script
// actions create). A record keeps the object it was bound to and that object's GUID at the
// time; since the object bank reuses object memory under new GUIDs, the two together tell
// whether the very same object still exists.
//
// The registry is a head record "dummy" (gNamedObjectRefs, made by the script set-up of
// every mission) followed by one chain sorted by name without regard to case; no two
// records share a name, and "NULL" in any case names none. Records live until the script
// teardown.
#pragma once
#include <cstdint>

#include "platform/newnew.h"

class SaveStream;
class WorldObject;

// Bit of NamedObjectRef::flags: the object that held the GUID left through a teleporter.
constexpr uint8_t kNamedObjectLeftByTeleport = 1;
constexpr int kNamedObjectNameSize = 32;   // a name of at most 31 characters

struct NamedObjectRef : PoolObject {
    // The name cut to 31 characters; bound to the object and its GUID, or unbound (GUID 0).
    NamedObjectRef(const char* name, WorldObject* object);

    // The object is held, still carries the GUID it was bound with and, in a network game,
    // has hit points left.
    int IsValid() const;
    // A new object under the name (an action made it): object, GUID, flags cleared; the
    // record keeps its place in the chain.
    void Rebind(WorldObject* object);

    char name[kNamedObjectNameSize];
    WorldObject* object;        // not owned; null while unbound
    uint32_t guid;              // the object's GUID when bound; 0 when never bound
    NamedObjectRef* next;
    uint8_t flags;
};

// The head of the registry; null outside a mission's script life.
extern NamedObjectRef* gNamedObjectRefs;

// The order of the chain: bytes compared unsigned with A-Z read as a-z, a prefix first.
// Negative, 0 or positive.
int CompareNamedObjectNames(const char* a, const char* b);
// Links the record into the sorted chain after start: 1, or 0 when its name is already
// there (the record stays unlinked and the caller still owns it).
int InsertNamedObjectRef(NamedObjectRef* start, NamedObjectRef* record);
// The record of the name (any case, cut to 31 characters), or null.
NamedObjectRef* FindNamedObjectRef(const char* name);
// The record of the name, made (bound to the object, or unbound when it is null) and
// linked when new; an existing record is returned unchanged. Null for "NULL" in any case,
// without a registry, or when memory runs out. (The map reader's RegisterNamedObject.)
NamedObjectRef* FindOrAddNamedObjectRef(const char* name, WorldObject* object);
// Deletes the records after the given one, then the given one.
void DeleteNamedObjectRefChain(NamedObjectRef* record);
// An object with that GUID left through a teleporter: every record bound to the GUID, the
// head included, is marked. (The teleport explosion calls it when it takes an object out.)
void MarkNamedObjectRefsTeleported(uint32_t guid);

// Records of the registry, the head included.
int32_t CountNamedObjectRefs();
// The registry in a saved game: the record count (head included), then per record from the
// head its 32 name bytes, GUID and flags.
void SaveNamedObjectRefs(SaveStream& stream);

// A restored registry, read before anything is applied: the saved GUID and flags per record
// of the registry this mission has just rebuilt.
struct SavedNamedObjectRef {
    uint32_t guid;
    uint8_t flags;
};
// Reads the block into out (CountNamedObjectRefs() entries): 1, or 0 when the stream fails or
// the saved count or a saved name (any case) differs from the registry's; nothing is read
// past the first difference.
int ReadNamedObjectRefs(SaveStream& stream, SavedNamedObjectRef* out);
// Gives each record its saved GUID and flags and the object that now carries the GUID
// (none for GUID 0).
void ApplyNamedObjectRefs(const SavedNamedObjectRef* saved);
