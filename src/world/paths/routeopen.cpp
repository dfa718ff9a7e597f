// The open list of a route search: groups of equal estimate in a sorted list, found through
// a sliding window of buckets over the estimate.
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

void RouteOpenList::SlideWindow()
{
    // The window follows the head up, a quarter of it kept below for estimates that fall.
    // Buckets below the head are empty, so their slots are free for the new top buckets.
    int32_t headBucket = m_groups[m_head].bucket;
    if (headBucket < m_low + 3 * kBuckets / 4)
        return;
    m_low = headBucket - kBuckets / 4;
    int32_t g = m_highFirst;
    m_highFirst = -1;
    for (; g >= 0; g = m_groups[g].next) {
        if (m_groups[g].bucket >= m_low + kBuckets) {
            m_highFirst = g;
            break;
        }
        IndexGroup(g);
    }
}

void RouteOpenList::Clear(RouteNode* nodes)
{
    while (m_head >= 0) {
        int32_t g = m_head;
        for (int32_t n = m_groups[g].first; n >= 0; n = nodes[n].next)
            nodes[n].group = -1;
        m_groups[g].first = -1;
        RemoveGroup(g);
    }
    m_highFirst = -1;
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
    int32_t g = m_groups[nodes[node].group].next;
    return g >= 0 ? m_groups[g].first : -1;
}
