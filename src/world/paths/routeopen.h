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

// The open list keeps the open nodes in ascending order of estimate. A node whose estimate
// no open node has goes where that order puts it. Among nodes of equal estimate a push lands
// by the scans of the ordered list of whole routes, which skip the head and the tail:
//  - nearer the head (estimate - head's < tail's - estimate): first of its equal run, or
//    second when the run starts at the head;
//  - otherwise: last of its run, or last but one when the run ends at the tail (last when
//    the list holds only that one node).
// A pop takes the first node; a removal takes a node out wherever it is.
//
// The runs of equal estimate are groups. Groups are found through 4096 slots over a window of
// the estimate, each slot the groups of its bucket in ascending order; estimates below the
// window share the first slot and those above it the last. A bitmap of the slots in use (with
// a word of its words in use) finds the next and the previous group in a few instructions.
class RouteOpenList {
public:
    RouteOpenList() = default;
    ~RouteOpenList();
    RouteOpenList(const RouteOpenList&) = delete;
    RouteOpenList& operator=(const RouteOpenList&) = delete;

    // Inserts an open node by its estimate, as above.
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
    // A run of open nodes of one estimate, in list order, among the groups of its slot.
    struct Group {
        float key;
        int32_t first, last;
        int32_t prev, next;     // the slot's groups; next also links the free groups
        int32_t slot;
    };
    static constexpr int kSlots = 4096;     // 64 words of the bitmap, one word above them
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
    int SlotOf(float key) const
    {
        int64_t s = int64_t(BucketOf(key)) - m_low;
        return s < 0 ? 0 : s >= kSlots ? kSlots - 1 : int(s);
    }
    bool SlotUsed(int slot) const { return (m_used[slot >> 6] >> (slot & 63)) & 1; }
    void MarkSlot(int slot)
    {
        m_used[slot >> 6] |= uint64_t(1) << (slot & 63);
        m_usedWords |= uint64_t(1) << (slot >> 6);
    }
    void UnmarkSlot(int slot)
    {
        if (!(m_used[slot >> 6] &= ~(uint64_t(1) << (slot & 63))))
            m_usedWords &= ~(uint64_t(1) << (slot >> 6));
    }
    // The first used slot after one, and the last before one; -1 for none.
    int NextSlot(int slot) const;
    int PrevSlot(int slot) const;
    // The group after one and the one before, in list order; -1 for none.
    int32_t NextGroup(int32_t g) const
    {
        if (m_groups[g].next >= 0)
            return m_groups[g].next;
        int s = NextSlot(m_groups[g].slot);
        return s < 0 ? -1 : m_slotFirst[s];
    }
    int32_t PrevGroup(int32_t g) const;
    int32_t NewGroup(float key);
    // More free groups; 0 when no memory could be had.
    int GrowGroups();
    void RemoveGroup(int32_t group);
    // Sets the window round the head's estimate and puts every group in its slot again.
    void PlaceWindow();

    Group* m_groups = nullptr;
    int32_t m_groupCapacity = 0;
    int32_t m_freeGroup = -1;
    int32_t m_head = -1;        // group of the smallest estimate
    int32_t m_tail = -1;        // group of the largest estimate
    float m_headKey = 0.0f;
    float m_tailKey = 0.0f;
    int32_t m_count = 0;
    // Slot i holds bucket m_low + i (the first and the last slot also all below and above).
    int32_t m_low = 0;
    int32_t m_slotFirst[kSlots];
    uint64_t m_used[kSlots / 64] = {};
    uint64_t m_usedWords = 0;
};

// ---- the operations of every push and pop, inline in the searches (Insert forced: its one
// caller is the push, and the call would cost more than the work) ----

inline int RouteOpenList::NextSlot(int slot) const
{
    int word = slot >> 6;
    int bit = slot & 63;
    uint64_t bits = bit == 63 ? 0 : m_used[word] & (~uint64_t(0) << (bit + 1));
    if (bits)
        return (word << 6) | __builtin_ctzll(bits);
    uint64_t words = word == 63 ? 0 : m_usedWords & (~uint64_t(0) << (word + 1));
    if (!words)
        return -1;
    word = __builtin_ctzll(words);
    return (word << 6) | __builtin_ctzll(m_used[word]);
}

inline int RouteOpenList::PrevSlot(int slot) const
{
    int word = slot >> 6;
    int bit = slot & 63;
    uint64_t bits = m_used[word] & ((uint64_t(1) << bit) - 1);
    if (bits)
        return (word << 6) | (63 - __builtin_clzll(bits));
    uint64_t words = m_usedWords & ((uint64_t(1) << word) - 1);
    if (!words)
        return -1;
    word = 63 - __builtin_clzll(words);
    return (word << 6) | (63 - __builtin_clzll(m_used[word]));
}

inline int32_t RouteOpenList::PrevGroup(int32_t g) const
{
    if (m_groups[g].prev >= 0)
        return m_groups[g].prev;
    int s = PrevSlot(m_groups[g].slot);
    if (s < 0)
        return -1;
    int32_t last = m_slotFirst[s];
    while (m_groups[last].next >= 0)
        last = m_groups[last].next;
    return last;
}

inline int32_t RouteOpenList::NewGroup(float key)
{
    if (m_freeGroup < 0 && !GrowGroups())
        return -1;
    int32_t g = m_freeGroup;
    m_freeGroup = m_groups[g].next;
    m_groups[g].key = key;
    return g;
}

inline void RouteOpenList::RemoveGroup(int32_t g)
{
    Group& group = m_groups[g];
    if (group.prev >= 0)
        m_groups[group.prev].next = group.next;
    else if (group.next >= 0)
        m_slotFirst[group.slot] = group.next;
    else
        UnmarkSlot(group.slot);
    if (group.next >= 0)
        m_groups[group.next].prev = group.prev;
    group.next = m_freeGroup;
    m_freeGroup = g;
}

__attribute__((always_inline)) inline int RouteOpenList::Insert(RouteNode* nodes, int32_t node)
{
    RouteNode& n = nodes[node];
    const float e = n.estimate;
    if (m_count == 0)
        m_low = BucketOf(e) - kSlots / 4;
    const int slot = SlotOf(e);
    int32_t before = -1, after = -1;
    if (SlotUsed(slot)) {
        before = m_slotFirst[slot];
        while (before >= 0 && m_groups[before].key < e) {
            after = before;
            before = m_groups[before].next;
        }
        if (before >= 0 && m_groups[before].key == e) {
            // A tie: the head-side scan stops at the first equal estimate after the head, the
            // tail-side scan at the last equal one before the tail.
            const int32_t equal = before;
            Group& group = m_groups[equal];
            int32_t prev;
            if (e - m_headKey < m_tailKey - e)
                prev = equal == m_head ? group.first : -1;
            else if (equal == m_tail && m_count > 1)
                prev = nodes[group.last].prev;
            else
                prev = group.last;
            n.group = equal;
            n.prev = prev;
            n.next = prev >= 0 ? nodes[prev].next : group.first;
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
    }
    const int32_t g = NewGroup(e);
    if (g < 0)
        return 0;
    Group& group = m_groups[g];
    group.first = group.last = node;
    group.slot = slot;
    group.prev = after;
    group.next = before;
    if (after >= 0)
        m_groups[after].next = g;
    else
        m_slotFirst[slot] = g;
    if (before >= 0)
        m_groups[before].prev = g;
    if (after < 0 && before < 0)
        MarkSlot(slot);
    if (m_count == 0) {
        m_head = m_tail = g;
        m_headKey = m_tailKey = e;
    } else if (e < m_headKey) {
        m_head = g;
        m_headKey = e;
    } else if (m_tailKey < e) {
        m_tail = g;
        m_tailKey = e;
    }
    n.prev = n.next = -1;
    n.group = g;
    ++m_count;
    return 1;
}

__attribute__((always_inline)) inline void RouteOpenList::Remove(RouteNode* nodes, int32_t node)
{
    RouteNode& n = nodes[node];
    const int32_t g = n.group;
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
    if (group.first >= 0)
        return;
    if (m_count == 0) {
        RemoveGroup(g);
        m_head = m_tail = -1;
        return;
    }
    if (g == m_tail) {
        m_tail = PrevGroup(g);
        m_tailKey = m_groups[m_tail].key;
    }
    if (g != m_head) {
        RemoveGroup(g);
        return;
    }
    m_head = NextGroup(g);
    m_headKey = m_groups[m_head].key;
    RemoveGroup(g);
    // The window follows the head, a quarter of it kept below for estimates that fall.
    int64_t headBucket = int64_t(BucketOf(m_headKey)) - m_low;
    if (headBucket < 1 || headBucket >= 3 * kSlots / 4)
        PlaceWindow();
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
