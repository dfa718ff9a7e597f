// Routes: ordered lists of grid cells (byte x, byte z) built from pooled chunks of 32 cells,
// the two free lists behind them, and RouteSearch, the best-first core that both pathfinders
// embed (an open list of whole routes ordered by estimated total cost).
#pragma once
#include "platform/newnew.h"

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

class RouteSearch {
public:
    Route* m_openHead = nullptr;    // smallest estimate
    Route* m_openTail = nullptr;    // largest estimate
    uint8_t m_goalX = 0;            // goal cell, the point to get away from, or the start
    uint8_t m_goalZ = 0;
    int32_t m_searchTag = 0;        // cleared by Begin and saved; nothing else reads it
    float m_fleeDistance = 0.0f;    // > 0: escape mode
    float m_budget = -1.0f;         // > 0 (with no flee distance): budget mode
    Route* m_best = nullptr;        // best route so far; made on the first Begin

    RouteSearch(uint8_t goalX, uint8_t goalZ, float fleeDistance);
    ~RouteSearch();

    virtual Route* PushOpen(Route* route);
    virtual void Begin(uint8_t goalX, uint8_t goalZ, float value, int mode);

    Route* PopHead();
    int RemoveIfWorse(Route* existing, float newTotal, int32_t newPenalty);
    float Heuristic(const Route& route) const;
    void Save(SaveStream& stream) const;
    // Reads a search record; 0 when it is damaged (a route record fails, a flee distance or
    // budget outside -1..kMaxRouteCost, or more than maxOpen open routes). The caller checks the cells of the routes against its own grid.
    int Load(SaveStream& stream, int maxOpen);
    void FreeScratchRoute();
    int OpenCount() const;

protected:
    void ReleaseOpen();
    void Unlink(Route* route);
};
