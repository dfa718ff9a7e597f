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

// One node per cell, for the open route ending at each cell. A new stamp empties the table at
// once: entries written under an older stamp read as empty.
template <int kCells>
class RouteCellTable {
public:
    int32_t Get(int cell) const { return m_entries[cell].stamp == m_stamp ? m_entries[cell].node : -1; }
    // Asks for the entries of cells first .. first + 2 ahead of their reads.
    void Prefetch(int first) const { __builtin_prefetch(&m_entries[first > 0 ? first : 0]); }
    void Set(int cell, int32_t node) { m_entries[cell] = {m_stamp, node}; }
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
    };
    Entry m_entries[kCells] = {};
    uint32_t m_stamp = 1;
};
