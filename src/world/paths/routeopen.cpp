// The open list of a route search: groups of equal estimate in a sorted list, found through
// a sliding window of buckets over the estimate.
#include "world/paths/routeopen.h"

#include "platform/debuglog.h"

#include <cstring>

RouteOpenList::~RouteOpenList()
{
    PoolFree(m_groups);
}

inline int32_t RouteOpenList::NewGroup(float key, int32_t bucket)
{
    if (m_freeGroup < 0) {
        int32_t had = m_groupCapacity;
        if (!GrowSearchArray(m_groups, had, &m_groupCapacity, 1024)) {
            DebugLog("RouteOpenList: no memory for more than %d estimate groups\n", had);
            return -1;
        }
        for (int32_t i = m_groupCapacity - 1; i >= had; --i) {
            m_groups[i].next = m_freeGroup;
            m_freeGroup = i;
        }
    }
    int32_t g = m_freeGroup;
    m_freeGroup = m_groups[g].next;
    Group& group = m_groups[g];
    group.key = key;
    group.first = group.last = -1;
    group.prev = group.next = -1;
    group.bucket = bucket;
    return g;
}

inline void RouteOpenList::LinkGroupBefore(int32_t g, int32_t before)
{
    Group& group = m_groups[g];
    group.next = before;
    group.prev = before >= 0 ? m_groups[before].prev : m_tail;
    if (group.prev >= 0)
        m_groups[group.prev].next = g;
    else
        m_head = g;
    if (before >= 0)
        m_groups[before].prev = g;
    else
        m_tail = g;
}

inline void RouteOpenList::IndexGroup(int32_t g)
{
    const Group& group = m_groups[g];
    if (InWindow(group.bucket)) {
        int slot = Slot(group.bucket);
        if (!SlotUsed(slot)) {
            m_bucketFirst[slot] = g;
            m_used[slot >> 6] |= uint64_t(1) << (slot & 63);
        } else if (m_groups[m_bucketFirst[slot]].key > group.key) {
            m_bucketFirst[slot] = g;
        }
    } else if (group.bucket >= m_low + kBuckets) {
        if (m_highFirst < 0 || group.key < m_groups[m_highFirst].key)
            m_highFirst = g;
    }
}

inline void RouteOpenList::RemoveGroup(int32_t g)
{
    Group& group = m_groups[g];
    if (InWindow(group.bucket)) {
        int slot = Slot(group.bucket);
        if (m_bucketFirst[slot] == g) {
            int32_t next = group.next;
            if (next >= 0 && m_groups[next].bucket == group.bucket)
                m_bucketFirst[slot] = next;
            else
                m_used[slot >> 6] &= ~(uint64_t(1) << (slot & 63));
        }
    } else if (m_highFirst == g) {
        m_highFirst = group.next;
    }
    if (group.prev >= 0)
        m_groups[group.prev].next = group.next;
    else
        m_head = group.next;
    if (group.next >= 0)
        m_groups[group.next].prev = group.prev;
    else
        m_tail = group.prev;
    group.next = m_freeGroup;
    m_freeGroup = g;
}

int32_t RouteOpenList::NextBucketFirst(int32_t bucket) const
{
    int32_t from = bucket + 1;
    int32_t end = m_low + kBuckets;
    while (from < end) {
        int slot = Slot(from);
        int bit = slot & 63;
        int32_t span = 64 - bit < end - from ? 64 - bit : end - from;
        uint64_t bits = m_used[slot >> 6] >> bit;
        if (span < 64)
            bits &= (uint64_t(1) << span) - 1;
        if (bits)
            return m_bucketFirst[slot + __builtin_ctzll(bits)];
        from += span;
    }
    return -1;
}

inline int32_t RouteOpenList::FindPlace(float key, int32_t bucket, int32_t* equal) const
{
    int32_t g;
    if (InWindow(bucket)) {
        int slot = Slot(bucket);
        if (!SlotUsed(slot)) {
            g = NextBucketFirst(bucket);
            return g >= 0 ? g : m_highFirst;
        }
        g = m_bucketFirst[slot];
        while (g >= 0 && m_groups[g].bucket == bucket && m_groups[g].key < key)
            g = m_groups[g].next;
    } else if (bucket < m_low) {
        // Below the window: only the few groups at the head of the list lie there.
        g = m_head;
        while (g >= 0 && m_groups[g].key < key)
            g = m_groups[g].next;
    } else {
        g = m_tail;
        while (g >= 0 && m_groups[g].key > key)
            g = m_groups[g].prev;
        if (g >= 0 && m_groups[g].key == key) {
            *equal = g;
            return m_groups[g].next;
        }
        return g >= 0 ? m_groups[g].next : m_head;
    }
    if (g >= 0 && m_groups[g].key == key)
        *equal = g;
    return g;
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

int RouteOpenList::Insert(RouteNode* nodes, int32_t node)
{
    RouteNode& n = nodes[node];
    const float e = n.estimate;
    const int32_t bucket = BucketOf(e);
    int32_t equal = -1;
    int32_t before = -1;
    bool nearHead = false;
    if (m_count == 0) {
        m_low = bucket - kBuckets / 4;
        m_highFirst = -1;
    } else {
        const float headKey = m_groups[m_head].key;
        const float tailKey = m_groups[m_tail].key;
        if (e < headKey) {
            before = m_head;
        } else if (!(tailKey < e)) {
            nearHead = e - headKey < tailKey - e;
            before = FindPlace(e, bucket, &equal);
        }
    }

    if (equal < 0) {
        int32_t g = NewGroup(e, bucket);
        if (g < 0)
            return 0;
        LinkGroupBefore(g, before);
        IndexGroup(g);
        m_groups[g].first = m_groups[g].last = node;
        n.prev = n.next = -1;
        n.group = g;
        ++m_count;
        return 1;
    }

    // A tie: the head-side scan stops at the first equal estimate after the head, the
    // tail-side scan at the last equal one before the tail.
    Group& group = m_groups[equal];
    int32_t after;
    if (nearHead)
        after = equal == m_head ? group.first : -1;
    else if (equal == m_tail && m_count > 1)
        after = nodes[group.last].prev;
    else
        after = group.last;
    n.group = equal;
    n.prev = after;
    n.next = after >= 0 ? nodes[after].next : group.first;
    if (n.prev >= 0)
        nodes[n.prev].next = node;
    else
        group.first = node;
    if (n.next >= 0)
        nodes[n.next].prev = node;
    else
        group.last = node;
    ++m_count;
    return 1;
}

void RouteOpenList::Remove(RouteNode* nodes, int32_t node)
{
    RouteNode& n = nodes[node];
    int32_t g = n.group;
    Group& group = m_groups[g];
    if (n.prev >= 0)
        nodes[n.prev].next = n.next;
    else
        group.first = n.next;
    if (n.next >= 0)
        nodes[n.next].prev = n.prev;
    else
        group.last = n.prev;
    n.prev = n.next = -1;
    n.group = -1;
    --m_count;
    if (group.first < 0) {
        bool wasHead = g == m_head;
        RemoveGroup(g);
        if (wasHead && m_head >= 0)
            SlideWindow();
    }
}

int32_t RouteOpenList::PopHead(RouteNode* nodes)
{
    int32_t node = m_groups[m_head].first;
    Remove(nodes, node);
    return node;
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
