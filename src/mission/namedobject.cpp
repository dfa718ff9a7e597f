// The named-object registry: its sorted chain, validity, teleport marking and saved block.
#include "mission/namedobject.h"

#include "net/session.h"
#include "platform/savestream.h"
#include "platform/textutil.h"
#include "world/objects/worldobject.h"
#include "world/sides/player.h"

#include <cstring>

// Keeps one singly linked list of name records and ties each name to a world object by pointer and
// GUID. Lookups and inserts start behind the head record, while counting, saving, reading and
// applying begin at the head itself, so the saved block matches the list by position. A restore
// takes two steps: ReadNamedObjectRefs checks the block against the rebuilt list and fills the
// caller's array, then ApplyNamedObjectRefs changes the records.
NamedObjectRef* gNamedObjectRefs = nullptr;

namespace {

// Works on the unsigned byte, so characters above 127 sort after the ASCII ones and are not
// folded.
unsigned char Folded(char c)
{
    unsigned char u = (unsigned char)c;
    return u >= 'A' && u <= 'Z' ? (unsigned char)(u - 'A' + 'a') : u;
}

// The name as the records hold it: cut to 31 characters.
struct RecordName {
    // A searched name needs the same cut as a stored one, or a 40-character name would not match
    // its own record.
    explicit RecordName(const char* name) { CopyString(text, name, sizeof text); }
    char text[kNamedObjectNameSize];
};

bool IsNullName(const char* name) { return CompareNamedObjectNames(name, "NULL") == 0; }

}  // namespace

NamedObjectRef::NamedObjectRef(const char* n, WorldObject* o)
    : object(o), guid(o ? o->m_guid : 0), next(nullptr), flags(0)
{
    // Zero-filled so that a saved record's name bytes are always the same.
    memset(name, 0, sizeof name);
    CopyString(name, n, sizeof name);
}

int NamedObjectRef::IsValid() const
{
    // The hit points count only in a network game; in single player a matching GUID is enough,
    // even at 0 hit points.
    return object && object->m_guid == guid && (!gIsMultiplayer || object->m_hitPoints > 0) ? 1 : 0;
}

void NamedObjectRef::Rebind(WorldObject* o)
{
    object = o;
    guid = o ? o->m_guid : 0;
    flags = 0;
}

int CompareNamedObjectNames(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        unsigned char x = Folded(*a), y = Folded(*b);
        // "HTANK1" against "htank10": six characters fold equal, then the terminator meets '0' and
        // the result is -1.
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}

int InsertNamedObjectRef(NamedObjectRef* start, NamedObjectRef* record)
{
    // The start record's own name is not compared; the ascending order lets the walk stop at the
    // first larger name.
    NamedObjectRef* at = start;
    while (at->next) {
        int order = CompareNamedObjectNames(record->name, at->next->name);
        if (order == 0)
            return 0;
        if (order < 0)
            break;
        at = at->next;
    }
    record->next = at->next;
    at->next = record;
    return 1;
}

NamedObjectRef* FindNamedObjectRef(const char* name)
{
    if (!gNamedObjectRefs || !name)
        return nullptr;
    RecordName cut(name);
    for (NamedObjectRef* r = gNamedObjectRefs->next; r; r = r->next)
        if (CompareNamedObjectNames(r->name, cut.text) == 0)
            return r;
    return nullptr;
}

NamedObjectRef* FindOrAddNamedObjectRef(const char* name, WorldObject* object)
{
    if (!gNamedObjectRefs || !name || IsNullName(name))
        return nullptr;
    if (NamedObjectRef* found = FindNamedObjectRef(name))
        return found;
    // The search above cuts the name just as the constructor does, so the insert meets no
    // duplicate and its result can be ignored.
    auto* r = new NamedObjectRef(name, object);
    if (r)
        InsertNamedObjectRef(gNamedObjectRefs, r);
    return r;
}

void DeleteNamedObjectRefChain(NamedObjectRef* record)
{
    // In a loop: a long chain must not recurse once per record.
    while (record) {
        NamedObjectRef* next = record->next;
        delete record;
        record = next;
    }
}

void MarkNamedObjectRefsTeleported(uint32_t guid)
{
    // GUID 0 is no object's: the records never bound keep their flags.
    if (guid == 0)
        return;
    for (NamedObjectRef* r = gNamedObjectRefs; r; r = r->next)
        if (r->guid == guid)
            r->flags |= kNamedObjectLeftByTeleport;
}

int32_t CountNamedObjectRefs()
{
    int32_t n = 0;
    for (const NamedObjectRef* r = gNamedObjectRefs; r; r = r->next)
        ++n;
    return n;
}

void SaveNamedObjectRefs(SaveStream& stream)
{
    stream.WriteInt(CountNamedObjectRefs());
    for (const NamedObjectRef* r = gNamedObjectRefs; r; r = r->next) {
        stream.WriteChars(r->name, sizeof r->name);
        stream.WriteUnsigned(r->guid);
        stream.WriteByte(r->flags);
    }
}

int ReadNamedObjectRefs(SaveStream& stream, SavedNamedObjectRef* out)
{
    int32_t count = -1;
    stream.ReadInt(&count);
    if (stream.Failed() || count != CountNamedObjectRefs())
        return 0;
    for (const NamedObjectRef* r = gNamedObjectRefs; r; r = r->next, ++out) {
        char saved[kNamedObjectNameSize];
        stream.ReadChars(saved, sizeof saved);
        // The terminator is looked for first, because the comparison would otherwise run past the
        // 32 saved bytes.
        if (stream.Failed() || !memchr(saved, '\0', sizeof saved) || CompareNamedObjectNames(saved, r->name) != 0)
            return 0;
        stream.ReadUnsigned(&out->guid);
        stream.ReadByte(&out->flags);
        if (stream.Failed() || (out->flags & ~kNamedObjectLeftByTeleport))
            return 0;
    }
    return 1;
}

void ApplyNamedObjectRefs(const SavedNamedObjectRef* saved)
{
    for (NamedObjectRef* r = gNamedObjectRefs; r; r = r->next, ++saved) {
        r->guid = saved->guid;
        r->flags = saved->flags;
        // The world's objects must be restored before this lookup; a record keeps its GUID even
        // when no object is found.
        r->object = r->guid ? FindObjectByGuid(r->guid) : nullptr;
    }
}
