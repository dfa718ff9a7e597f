// The members of a player's object lists by GUID, kept by the lists' own link and unlink (and
// by WorldObject::SetGuid for a listed object), so that a lookup by GUID need not walk the
// lists. It answers where no member or one member holds the GUID; where several hold it, the
// order of the lists decides and the caller walks them.
#pragma once
#include <cstdint>
#include <unordered_map>

class WorldObject;

class GuidIndex {
public:
    enum Result { kNone, kOne, kSeveral };

    GuidIndex() = default;
    GuidIndex(const GuidIndex&) = delete;
    GuidIndex& operator=(const GuidIndex&) = delete;
    // Every member still held forgets the index, so that its own unlink later touches nothing.
    ~GuidIndex();

    // The object under its GUID as it is now; the object keeps that GUID and this index.
    void Add(WorldObject* object);
    // The object out of the index, under the GUID it was added with.
    void Remove(WorldObject* object);
    // How many members hold the GUID: kOne sets *found to it, kNone sets it to null.
    Result Find(uint32_t guid, WorldObject** found) const;

private:
    std::unordered_multimap<uint32_t, WorldObject*> m_objects;
};
