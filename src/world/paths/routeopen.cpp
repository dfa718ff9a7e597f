// The open list of a route search: groups of equal estimate in the slots of a window of
// buckets over the estimate, found through a bitmap of the slots in use.
#include "world/paths/routeopen.h"

#include "platform/debuglog.h"

#include <cstring>

RouteOpenList::~RouteOpenList()
{
    PoolFree(m_groups);
}

int RouteOpenList::GrowGroups()
{
    int32_t had = m_groupCapacity;
    if (!GrowSearchArray(m_groups, had, &m_groupCapacity, 1024)) {
        DebugLog("RouteOpenList: no memory for more than %d estimate groups\n", had);
        return 0;
    }
    for (int32_t i = m_groupCapacity - 1; i >= had; --i) {
        m_groups[i].next = m_freeGroup;
        m_freeGroup = i;
    }
    return 1;
}

void RouteOpenList::PlaceWindow()
{
    // The groups in list order, taken out of their slots, then put back under the new window;
    // each slot's groups stay in ascending order as they are appended in list order.
    int32_t first = -1, last = -1;
    for (int32_t g = m_head; g >= 0;) {
        int32_t next = NextGroup(g);
        m_groups[g].prev = last;
        if (last >= 0)
            m_groups[last].next = g;
        else
            first = g;
        last = g;
        g = next;
    }
    m_groups[last].next = -1;
    memset(m_used, 0, sizeof m_used);
    m_usedWords = 0;
    m_low = BucketOf(m_headKey) - kSlots / 4;
    int32_t slotLast = -1;
    int slotOfLast = -1;
    for (int32_t g = first; g >= 0;) {
        int32_t next = m_groups[g].next;
        Group& group = m_groups[g];
        group.slot = SlotOf(group.key);
        group.next = -1;
        if (group.slot == slotOfLast) {
            group.prev = slotLast;
            m_groups[slotLast].next = g;
        } else {
            group.prev = -1;
            m_slotFirst[group.slot] = g;
            MarkSlot(group.slot);
        }
        slotLast = g;
        slotOfLast = group.slot;
        g = next;
    }
}

void RouteOpenList::Clear(RouteNode* nodes)
{
    for (int32_t g = m_head; g >= 0;) {
        for (int32_t n = m_groups[g].first; n >= 0; n = nodes[n].next)
            nodes[n].group = -1;
        int32_t next = NextGroup(g);
        m_groups[g].next = m_freeGroup;
        m_freeGroup = g;
        g = next;
    }
    memset(m_used, 0, sizeof m_used);
    m_usedWords = 0;
    m_head = m_tail = -1;
    m_count = 0;
}

void RouteOpenList::FreeMemory()
{
    PoolFree(m_groups);
    m_groups = nullptr;
    m_groupCapacity = 0;
    m_freeGroup = -1;
}

int32_t RouteOpenList::Next(const RouteNode* nodes, int32_t node) const
{
    if (nodes[node].next >= 0)
        return nodes[node].next;
    int32_t g = NextGroup(nodes[node].group);
    return g >= 0 ? m_groups[g].first : -1;
}
