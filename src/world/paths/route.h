// Routes: ordered lists of grid cells (byte x, byte z) built from pooled chunks of 32 cells,
// the two free lists behind them, and RouteSearch, the best-first core that both pathfinders
// embed (an open list of whole routes ordered by estimated total cost).
#pragma once
#include "platform/newnew.h"
#include "world/paths/routeopen.h"

#include <cmath>
#include <cstdint>

class SaveStream;

constexpr int kRouteChunkCells = 32;

// A chunk of up to 32 cells. Only the last chunk of a route may be partly filled.
class RouteChunk : public PoolObject {
public:
    RouteChunk* m_next = nullptr;   // next chunk of the route, or next free chunk
    RouteChunk* m_prev = nullptr;   // previous chunk, or the neighbour towards the free top
    uint8_t m_readIndex = 0;        // read position of a walk (0..32)
    uint8_t m_count = 0;            // cells used (0..32)
    uint8_t m_x[kRouteChunkCells] = {};
    uint8_t m_z[kRouteChunkCells] = {};

    // Advances a walk by one cell: the chunk holding the new current cell, or null when the
    // walk has ended. Past the 32nd cell the walk moves on to the next chunk (its read index
    // restarts at 0).
    RouteChunk* NextCell();
};

class Route : public PoolObject {
public:
    Route* m_next = nullptr;        // next route in an open list or on the free list
    Route* m_prev = nullptr;
    RouteChunk* m_first = nullptr;  // always present while the route lives (may hold 0 cells)
    RouteChunk* m_last = nullptr;   // new cells go here
    float m_cost = 0.0f;            // 1.0 per straight step, 1.41421 per diagonal
    float m_heuristic = 0.0f;       // estimate of what remains; also the searches' result code
    float m_estimate = 0.0f;        // heuristic + cost + penalty: the open-list key
    int32_t m_penalty = 0;          // sum of the penalty bytes of the cells entered

    Route();
    ~Route();

    void Clear();
    void AppendCell(uint8_t x, uint8_t z, float stepCost, int32_t penalty);
    void CopyFrom(const Route& source);
    void CopyReversed(Route& source);
    void Simplify(float radius);
    void Save(SaveStream& stream) const;
    // Clears the route and reads a route record; 0 (route left empty) when the record is
    // damaged: a chunk count outside 1..kMaxRouteChunks, a cost or penalty beyond what such
    // a route can have, a cell count or read index above 32, a chunk short of 32 cells
    // that is not the last, or an empty chunk in a route of more than one.
    int Load(SaveStream& stream);

    // Starts a walk: the first chunk's read index becomes 0. Returns the chunk of the first
    // cell, or null for a route without cells.
    RouteChunk* StartWalk();
    int CellCount() const;
    int ChunkCount() const;
    bool IsEmpty() const { return m_first->m_count == 0; }
    // The route's first and last cells; the route must hold at least one cell.
    void FirstCell(uint8_t* x, uint8_t* z) const;
    void LastCell(uint8_t* x, uint8_t* z) const;
    // Whether every cell lies in x0 <= x < x1, z0 <= z < z1.
    bool CellsInside(int x0, int z0, int x1, int z1) const;
};

// The most chunks a saved route may have: every cell of the 256 x 256 grid once; and the
// most such a route can cost (every step diagonal) and gather in penalties (255 a cell).
constexpr int kMaxRouteChunks = 65536 / kRouteChunkCells;
constexpr float kMaxRouteCost = 65536 * 1.41421f;
constexpr int32_t kMaxRoutePenalty = 65536 * 255;

extern Route* gFreeRoutes;
extern RouteChunk* gFreeRouteChunks;
// 1 from program start: released routes and chunks go onto the free lists; once 0 they are
// deleted instead.
extern int gRoutePooling;

void InitRoutePools(int routes, int chunks);
void FreeRoutePools();
Route* NewRoute(const Route* source);
void ReleaseRoute(Route* route);
RouteChunk* AppendRouteCell(RouteChunk* chunk, uint8_t x, uint8_t z);
void ReleaseRouteChunk(RouteChunk* chunk);

// The best-first search core. Derived searches override PushOpen (to record the route in a
// per-cell table first) and Begin (to clear that table after the base work).
// The eight neighbour steps of a grid search (straight first, then diagonal) and the
// most operations one call of a sliced search may take.
struct SearchStep {
    int dx, dz;
    float cost;
};
constexpr SearchStep kSearchSteps[8] = {
    {-1, 0, 1.0f}, {0, -1, 1.0f}, {1, 0, 1.0f}, {0, 1, 1.0f},
    {-1, -1, 1.41421f}, {1, -1, 1.41421f}, {1, 1, 1.41421f}, {-1, 1, 1.41421f},
};
constexpr int kSearchOpsPerSlice = 180;

// Three bits of a row of a grid of bits, one bit a cell: the cells x - 1, x and x + 1 (bit 0
// for x - 1), a cell beyond either end of the row counting as set.
inline unsigned SearchRowTriple(const uint8_t* row, int rowBytes, int x)
{
    if (x == 0)
        return unsigned(row[0] & 3) << 1 | 1;
    int bit = x - 1;
    int byte = bit >> 3;
    unsigned pair = row[byte] | (byte + 1 < rowBytes ? unsigned(row[byte + 1]) : 0xFFu) << 8;
    return (pair >> (bit & 7)) & 7;
}

// The steps of kSearchSteps (bit i for step i) whose cells are clear, from the set cells of
// the rows above, at and below a cell (SearchRowTriple); a diagonal also needs its two side
// cells clear. Looked up by the nine cells.
struct SearchStepTable {
    uint8_t steps[512] = {};
    constexpr SearchStepTable()
    {
        for (unsigned cells = 0; cells < 512; ++cells) {
            unsigned above = cells & 7, at = cells >> 3 & 7, below = cells >> 6;
            unsigned west = ~at & 1, east = ~at >> 2 & 1;
            unsigned north = ~above >> 1 & 1, south = ~below >> 1 & 1;
            unsigned northWest = ~above & 1, northEast = ~above >> 2 & 1;
            unsigned southWest = ~below & 1, southEast = ~below >> 2 & 1;
            steps[cells] = uint8_t(west | north << 1 | east << 2 | south << 3 | (northWest & west & north) << 4 |
                                   (northEast & east & north) << 5 | (southEast & east & south) << 6 |
                                   (southWest & west & south) << 7);
        }
    }
};
inline constexpr SearchStepTable kClearSearchSteps{};

inline unsigned ClearSearchSteps(unsigned above, unsigned at, unsigned below)
{
    return kClearSearchSteps.steps[above | at << 3 | below << 6];
}

// While a search runs its routes are nodes: each expansion adds one node per new route,
// holding the appended cell and a link to the route it extends, so routes share their
// prefixes and a push costs the same however long the route. A node becomes a Route only
// where one is handed out or saved. Routes pushed as whole Routes (start routes of callers,
// routes read from a saved game) stay nodes of their own, owned by the search until Begin.
class RouteSearch {
public:
    uint8_t m_goalX = 0;            // goal cell, the point to get away from, or the start
    uint8_t m_goalZ = 0;
    int32_t m_searchTag = 0;        // cleared by Begin and saved; nothing else reads it
    float m_fleeDistance = 0.0f;    // > 0: escape mode
    float m_budget = -1.0f;         // > 0 (with no flee distance): budget mode
    Route* m_best = nullptr;        // best route so far; made on the first Begin. Brought up
                                    // to date by BestRoute, Save and the end of a search.

    RouteSearch(uint8_t goalX, uint8_t goalZ, float fleeDistance);
    ~RouteSearch();
    RouteSearch(const RouteSearch&) = delete;
    RouteSearch& operator=(const RouteSearch&) = delete;

    // Takes the route into the open list (the search owns it from here on).
    virtual Route* PushOpen(Route* route);
    virtual void Begin(uint8_t goalX, uint8_t goalZ, float value, int mode);

    // The head, out of the list, as a route of the caller's.
    Route* PopHead();
    // The rule against an open route that a new route to the same cell would replace: 1 when
    // the existing one is at least as good (it stays), else 0 (it is dropped and released).
    int RemoveIfWorse(Route* existing, float newTotal, int32_t newPenalty);
    float Heuristic(const Route& route) const;
    void Save(SaveStream& stream) const;
    // Reads a search record; 0 when it is damaged (a route record fails, a flee distance or
    // budget outside -1..kMaxRouteCost, more than maxOpen open routes, or an open route
    // without cells). The caller checks the cells of the routes against its own grid.
    int Load(SaveStream& stream, int maxOpen);
    void FreeScratchRoute();
    // Gives back every block the search holds (its open routes, nodes, estimate groups and
    // the best route), leaving it empty but usable: the teardown calls it before the pool
    // goes, so that the destructor of a static search has nothing left to free.
    void FreeMemory();
    int OpenCount() const { return m_open.Count(); }

    // The node operations of the searches.
    // Pushes the route of a parent node extended by one cell.
    int32_t PushChild(int32_t parent, uint8_t x, uint8_t z, float stepCost, int32_t penalty);
    // Pushes a one-cell route with zero costs.
    int32_t PushStartCell(uint8_t x, uint8_t z);
    // The head node, out of the list; the list must not be empty. The node stays valid
    // until Begin.
    int32_t PopNode() { return m_open.PopHead(m_nodes); }
    // RemoveIfWorse for an open node, or -1 for none.
    int RemoveNodeIfWorse(int32_t node, float newTotal, int32_t newPenalty)
    {
        if (node < 0)
            return 0;
        return RemoveNodeIfWorse(node, NodeTotal(node), newTotal, newPenalty);
    }
    // The same with the open node's total (penalty + cost) given.
    int RemoveNodeIfWorse(int32_t node, float total, float newTotal, int32_t newPenalty)
    {
        if (total - newTotal - float(newPenalty) <= 0.000001f)
            return 1;
        DropOpen(node);
        return 0;
    }
    float NodeTotal(int32_t node) const { return float(m_nodes[node].penalty) + m_nodes[node].cost; }
    const RouteNode& Node(int32_t node) const { return m_nodes[node]; }
    // Makes out a copy of the node's route, as Route::CopyFrom would.
    void CopyNodeTo(int32_t node, Route* out) const;
    // The best route so far, brought up to date.
    Route* BestRoute() const;
    // The open nodes in list order: FirstOpen, then NextOpen until -1.
    int32_t FirstOpen() const { return m_open.Head(); }
    int32_t NextOpen(int32_t node) const { return m_open.Next(m_nodes, node); }
    // Whether every cell of every open route lies in x0 <= x < x1, z0 <= z < z1.
    bool OpenCellsInside(int x0, int z0, int x1, int z1) const;

protected:
    // PushOpen without the derived searches' table: the route's node, or -1.
    int32_t PushRoute(Route* route);
    void ReleaseOpen();

private:
    float HeuristicOf(int firstX, int firstZ, int lastX, int lastZ, float cost) const
    {
        float d = CellDistance(lastX, lastZ, m_goalX, m_goalZ);
        if (m_fleeDistance > 0.0f) {
            float h = m_fleeDistance - d;
            int ex = firstX - lastX;
            int ez = firstZ - lastZ;
            if (ex * ex + ez * ez < 64)
                h += 8.0f - CellDistance(firstX, firstZ, lastX, lastZ);
            return h;
        }
        if (m_budget > 0.0f)
            return m_budget - cost;
        return d;
    }
    static float CellDistance(int x1, int z1, int x2, int z2)
    {
        int dx = x1 - x2;
        int dz = z1 - z2;
        float squared = float(dx * dx + dz * dz);
        // Never negative, so the square root needs no error path.
        if (squared < 0.0f)
            __builtin_unreachable();
        return std::sqrt(squared);
    }
    int32_t NewNode();
    int32_t NoMoreNodes() const;
    int32_t Open(int32_t node);
    // The best route becomes the open node's when that is better: a smaller heuristic, or the
    // same one with a smaller total.
    void KeepIfBest(int32_t node, float heuristic, float total, uint32_t length);
    void DropNode(int32_t node);
    void DropOpen(int32_t node);
    void SyncBest() const;
    void CopyBest(const Route& route);

    RouteOpenList m_open;
    RouteNode* m_nodes = nullptr;
    int32_t m_nodeCount = 0;
    int32_t m_nodeCapacity = 0;
    int32_t m_freeNode = -1;        // nodes dropped before they were expanded
    int32_t m_ownedRoutes = 0;      // nodes that hold a whole route
    // The best route is kept as the node it would copy until someone looks at it; meanwhile
    // these hold its values and the fewest chunks any of the skipped copies had (the chunks
    // beyond would have been released and taken afresh).
    mutable int32_t m_bestNode = -1;
    mutable int32_t m_bestLeastChunks = 0;
    mutable bool m_bestEmpty = true;
    mutable float m_bestHeuristic = 0.0f;
    mutable float m_bestTotal = 0.0f;
};

// ---- the node operations of every push and drop, inline in the searches ----

inline int32_t RouteSearch::NewNode()
{
    if (m_freeNode >= 0) {
        int32_t node = m_freeNode;
        m_freeNode = m_nodes[node].next;
        return node;
    }
    if (m_nodeCount == m_nodeCapacity && !GrowSearchArray(m_nodes, m_nodeCount, &m_nodeCapacity, 2048)) {
        return NoMoreNodes();
    }
    return m_nodeCount++;
}

// A node that was never expanded has no node built on it and can be used again.
inline void RouteSearch::DropNode(int32_t node)
{
    RouteNode& n = m_nodes[node];
    if (node == m_bestNode)
        BestRoute();
    if (n.route) {
        ReleaseRoute(n.route);
        n.route = nullptr;
        --m_ownedRoutes;
    }
    n.next = m_freeNode;
    m_freeNode = node;
}

inline void RouteSearch::DropOpen(int32_t node)
{
    m_open.Remove(m_nodes, node);
    DropNode(node);
}

inline void RouteSearch::KeepIfBest(int32_t node, float heuristic, float total, uint32_t length)
{
    if (!(m_bestEmpty || heuristic < m_bestHeuristic || (heuristic == m_bestHeuristic && total < m_bestTotal)))
        return;
    if (m_nodes[node].route) {
        CopyBest(*m_nodes[node].route);
        return;
    }
    int32_t chunks = int32_t((length + kRouteChunkCells - 1) / kRouteChunkCells);
    if (chunks < m_bestLeastChunks)
        m_bestLeastChunks = chunks;
    m_bestNode = node;
    m_bestEmpty = false;
    m_bestHeuristic = heuristic;
    m_bestTotal = total;
}

__attribute__((always_inline)) inline int32_t RouteSearch::PushChild(int32_t parent, uint8_t x, uint8_t z, float stepCost, int32_t penalty)
{
    int32_t node = NewNode();
    if (node < 0)
        return -1;
    const RouteNode& from = m_nodes[parent];
    // Everything read and worked out before the stores, which the compiler must assume may
    // change what it read.
    const uint32_t length = from.length + 1;
    const float cost = from.cost + stepCost;
    const int32_t sum = from.penalty + penalty;
    const uint8_t firstX = from.firstX, firstZ = from.firstZ;
    const float heuristic = HeuristicOf(firstX, firstZ, x, z, cost);
    const float estimate = heuristic + cost + float(sum);
    RouteNode* nodes = m_nodes;
    RouteNode& n = nodes[node];
    n.parent = parent;
    n.length = length;
    n.cost = cost;
    n.heuristic = heuristic;
    n.estimate = estimate;
    n.penalty = sum;
    n.route = nullptr;
    n.x = x;
    n.z = z;
    n.firstX = firstX;
    n.firstZ = firstZ;
    if (!m_open.Insert(nodes, node)) {
        DropNode(node);
        return -1;
    }
    KeepIfBest(node, heuristic, float(sum) + cost, length);
    return node;
}

// A search with a table of the open node ending at each of its cells, entry
// Derived::CellIndex (x, z), which is -1 for a cell the table does not hold. Every push
// records its node there first, and Begin also empties the table.
template <class Derived, int kCells>
class CellRouteSearch : public RouteSearch {
public:
    CellRouteSearch() : RouteSearch(0, 0, 0.0f) {}
    Route* PushOpen(Route* route) override
    {
        int32_t node = PushRoute(route);
        if (node >= 0)
            SetEntry(Node(node).x, Node(node).z, node);
        return route;
    }
    void Begin(uint8_t goalX, uint8_t goalZ, float value, int mode) override
    {
        RouteSearch::Begin(goalX, goalZ, value, mode);
        m_table.Clear();
    }

    // The open node ending at a cell; -1 for none, or for a cell the table does not hold.
    int32_t Entry(int x, int z) const
    {
        int cell = Cell(x, z);
        return cell < 0 ? -1 : m_table.Get(cell);
    }
    void SetEntry(int x, int z, int32_t node)
    {
        int cell = Cell(x, z);
        if (cell >= 0)
            m_table.Set(cell, node, node >= 0 ? NodeTotal(node) : 0.0f);
    }
    // PushStartCell, recorded in the table.
    int32_t PushStart(uint8_t x, uint8_t z)
    {
        int32_t node = PushStartCell(x, z);
        if (node >= 0)
            SetEntry(x, z, node);
        return node;
    }
    // One step of an expansion: unless the open route ending at the cell is at least as
    // good, that one is dropped and the parent's route extended by the cell pushed. 1 when
    // the push was made (an operation of the slice), else 0.
    int Extend(int32_t parent, int x, int z, float stepCost, int32_t penalty, float newTotal)
    {
        int cell = Cell(x, z);
        if (cell < 0)
            return PushChild(parent, uint8_t(x), uint8_t(z), stepCost, penalty), 1;
        return ExtendCell(parent, cell, x, z, stepCost, penalty, newTotal);
    }
    // Extend for a cell the table holds, by its entry (inline in the expansions).
    __attribute__((always_inline)) int ExtendCell(int32_t parent, int cell, int x, int z, float stepCost, int32_t penalty, float newTotal)
    {
        int32_t existing = m_table.Get(cell);
        if (existing >= 0 && RemoveNodeIfWorse(existing, m_table.Total(cell), newTotal, penalty))
            return 0;
        int32_t node = PushChild(parent, uint8_t(x), uint8_t(z), stepCost, penalty);
        // A push that found no memory leaves the cell without an open route.
        m_table.Set(cell, node, node >= 0 ? NodeTotal(node) : 0.0f);
        return 1;
    }
    // Asks for the table entry of a cell; any index, only those the table holds are asked for.
    void PrefetchCell(int cell) const
    {
        if (unsigned(cell) < unsigned(kCells))
            m_table.Prefetch(cell);
    }
    // Empties the table and records the open nodes in it again.
    void RebuildTable()
    {
        m_table.Clear();
        for (int32_t n = FirstOpen(); n >= 0; n = NextOpen(n))
            SetEntry(Node(n).x, Node(n).z, n);
    }

private:
    int Cell(int x, int z) const { return static_cast<const Derived*>(this)->CellIndex(x, z); }
    RouteCellTable<kCells> m_table;
};
