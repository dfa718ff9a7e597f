// The members of a player's object lists by GUID.
#include "world/objects/guidindex.h"

#include "world/objects/worldobject.h"

// Files objects in a multimap by GUID and leaves two fields in each object: a pointer back to the
// index and the GUID it was filed under. Removal searches by that stored GUID, so it finds the
// entry even after m_guid has changed.
GuidIndex::~GuidIndex()
{
    for (auto& [guid, object] : m_objects)
        object->m_pGuidIndex = nullptr;
}

void GuidIndex::Add(WorldObject* object)
{
    object->m_pGuidIndex = this;
    object->m_indexedGuid = object->m_guid;
    m_objects.emplace(object->m_guid, object);
}

void GuidIndex::Remove(WorldObject* object)
{
    auto [first, last] = m_objects.equal_range(object->m_indexedGuid);
    for (auto it = first; it != last; ++it) {
        // Several objects may share the key, so the entry is matched by pointer.
        if (it->second == object) {
            m_objects.erase(it);
            break;
        }
    }
    object->m_pGuidIndex = nullptr;
}

GuidIndex::Result GuidIndex::Find(uint32_t guid, WorldObject** found) const
{
    *found = nullptr;
    auto it = m_objects.find(guid);
    if (it == m_objects.end())
        return kNone;
    // Members of one GUID lie side by side.
    auto next = std::next(it);
    if (next != m_objects.end() && next->first == guid)
        return kSeveral;
    *found = it->second;
    return kOne;
}
