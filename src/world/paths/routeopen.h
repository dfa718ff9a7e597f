// The search nodes of a running route search and its open list. A node is one route of the
// search: the route of its parent node with one cell appended, or a whole Route of its own
// (a start route, a loaded one). The open list keeps the open nodes in ascending order of
// estimate with ties placed exactly as the ordered list of whole routes places them, and
// finds insertion places through buckets of the estimate instead of walking the list.
#pragma once
#include "platform/newnew.h"

#include <cstdint>
#include <cstring>

class Route;

// Doubles a search's array (its first size: initial entries), keeping the first used ones;
// 0, with the array as it was, when no memory could be had.
template <class T>
int GrowSearchArray(T*& items, int32_t used, int32_t* capacity, int32_t initial)
{
    int32_t grown = *capacity ? *capacity * 2 : initial;
    auto* larger = static_cast<T*>(PoolAlloc(sizeof(T) * size_t(grown)));
    if (!larger)
        return 0;
    if (items)
        memcpy(larger, items, sizeof(T) * size_t(used));
    PoolFree(items);
    items = larger;
    *capacity = grown;
    return 1;
}

struct RouteNode {
    int32_t parent;     // the node this one extends by its last cell; -1 for none
    int32_t prev;       // neighbours among the open nodes of equal estimate; next also
    int32_t next;       //   links the free nodes
    int32_t group;      // its group of equal estimates while open, else -1
    uint32_t length;    // cells
    float cost;
    float heuristic;
    float estimate;
    int32_t penalty;
    uint8_t x, z;           // last cell
    uint8_t firstX, firstZ; // first cell
    Route* route;       // the node's own whole route, or null when it extends its parent
};

class RouteOpenList {
public:
    RouteOpenList() = default;
    ~RouteOpenList();
    RouteOpenList(const RouteOpenList&) = delete;
    RouteOpenList& operator=(const RouteOpenList&) = delete;

    // Inserts an open node where the ordered list of routes would put its estimate:
    // before the head when smaller, after the tail when larger, else in front of the first
    // not smaller when nearer the head than the tail, otherwise after the last not larger,
    // the head and the tail themselves left out of those scans.
    // 0 when no memory could be had for a new estimate (the node then stays out).
    int Insert(RouteNode* nodes, int32_t node);
    void Remove(RouteNode* nodes, int32_t node);
    // The node with the smallest estimate, taken out; the list must not be empty.
    int32_t PopHead(RouteNode* nodes);
    // Empties the list in time proportional to what it holds.
    void Clear(RouteNode* nodes);
    // Gives back the estimate groups of an empty list (Clear first).
    void FreeMemory();

    int32_t Head() const { return m_head < 0 ? -1 : m_groups[m_head].first; }
    // The node after one, in list order; -1 after the tail.
    int32_t Next(const RouteNode* nodes, int32_t node) const;
    int32_t Count() const { return m_count; }

private:
    // A run of open nodes of one estimate, in list order; groups are linked in ascending
    // order of their estimate.
    struct Group {
        float key;
        int32_t first, last;
        int32_t prev, next;     // next also links the free groups
        int32_t bucket;
    };
    static constexpr int kBuckets = 16384;      // the bucket window, a power of two
    static constexpr int kBucketShift = 3;

    // Monotone in the key, so equal keys share a bucket and a larger key never has a smaller
    // one: the bits of the key moved into [4096, 8192), read as an ordered integer and
    // shifted. Buckets are 2^(kBucketShift - 11) wide for keys of -2048 to 2048, wider beyond.
    static int32_t BucketOf(float key)
    {
        float moved = key + 6144.0f;
        int32_t bits;
        memcpy(&bits, &moved, sizeof bits);
        bits ^= (bits >> 31) & 0x7FFFFFFF;
        return bits >> kBucketShift;
    }
    int32_t NewGroup(float key, int32_t bucket);
    // More free groups; 0 when no memory could be had.
    int GrowGroups();
    void LinkGroupBefore(int32_t group, int32_t before);
    void RemoveGroup(int32_t group);
    void IndexGroup(int32_t group);
    // The first group whose key is larger than key, when no group has key itself; -1 when
    // there is none. Sets *equal to the group of that key when there is one.
    int32_t FindPlace(float key, int32_t bucket, int32_t* equal) const;
    int32_t NextBucketFirst(int32_t bucket) const;
    void SlideWindow();
    bool InWindow(int32_t bucket) const { return bucket >= m_low && bucket < m_low + kBuckets; }
    int Slot(int32_t bucket) const { return bucket & (kBuckets - 1); }
    bool SlotUsed(int slot) const { return (m_used[slot >> 6] >> (slot & 63)) & 1; }

    Group* m_groups = nullptr;
    int32_t m_groupCapacity = 0;
    int32_t m_freeGroup = -1;
    int32_t m_head = -1;        // group of the smallest estimate
    int32_t m_tail = -1;        // group of the largest estimate
    int32_t m_highFirst = -1;   // first group above the bucket window
    int32_t m_count = 0;
    // Buckets m_low .. m_low + kBuckets - 1 are indexed: the first group of each one in use.
    // Groups below the window sit at the head of the list, groups above it at the tail.
    int32_t m_low = 0;
    int32_t m_bucketFirst[kBuckets];
    uint64_t m_used[kBuckets / 64] = {};
};

// ---- the operations of every push and pop, inline in the searches (Insert forced: its one
// caller is the push, and the call would cost more than the work) ----

inline int32_t RouteOpenList::NewGroup(float key, int32_t bucket)
{
    if (m_freeGroup < 0 && !GrowGroups())
        return -1;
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

inline int32_t RouteOpenList::NextBucketFirst(int32_t bucket) const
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

__attribute__((always_inline)) inline int RouteOpenList::Insert(RouteNode* nodes, int32_t node)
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

inline void RouteOpenList::Remove(RouteNode* nodes, int32_t node)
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

inline int32_t RouteOpenList::PopHead(RouteNode* nodes)
{
    int32_t node = m_groups[m_head].first;
    Remove(nodes, node);
    return node;
}

// One node per cell, for the open route ending at each cell, with that route's total
// (penalty + cost) so that the test against a new route to the cell reads no node. A new
// stamp empties the table at once: entries written under an older stamp read as empty.
template <int kCells>
class RouteCellTable {
public:
    int32_t Get(int cell) const { return m_entries[cell].stamp == m_stamp ? m_entries[cell].node : -1; }
    // The entry's total; only for a cell whose Get is a node.
    float Total(int cell) const { return m_entries[cell].total; }
    // Asks for the entries of cells first .. first + 2 ahead of their reads.
    void Prefetch(int first) const { __builtin_prefetch(&m_entries[first > 0 ? first : 0]); }
    void Set(int cell, int32_t node, float total) { m_entries[cell] = {m_stamp, node, total}; }
    void Clear()
    {
        if (++m_stamp == 0) {
            memset(m_entries, 0, sizeof m_entries);
            m_stamp = 1;
        }
    }

private:
    struct Entry {
        uint32_t stamp;
        int32_t node;
        float total;
    };
    Entry m_entries[kCells] = {};
    uint32_t m_stamp = 1;
};
