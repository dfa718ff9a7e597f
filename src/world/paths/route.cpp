// Routes, route chunks, their free lists and the best-first search core.
#include "world/paths/route.h"

#include "platform/debuglog.h"
#include "platform/savestream.h"

#include <climits>
#include <cmath>
#include <cstring>

// Stores routes as linked chunks of cells, recycles both through free lists, and holds the common
// part of the searches. While searching, a route is normally just a node that names its parent;
// CopyNodeTo writes the cells out when a real Route is wanted. A node can instead carry a whole
// route, as after loading, and then serves as the prefix of the nodes grown from it. The search
// owns such routes until PopHead hands one over or ReleaseOpen returns them. The best route may
// likewise be held as a node number until BestRoute writes it into m_best.
Route* gFreeRoutes = nullptr;
RouteChunk* gFreeRouteChunks = nullptr;
// At 0, released routes and chunks are deleted instead of going to the free lists.
int gRoutePooling = 1;

// ---- pools ----

namespace {

RouteChunk* TakeChunk()
{
    // Just the links are reset. Count, read index and cells still hold what the last user left, so
    // the caller must set them, as AppendRouteCell does.
    RouteChunk* chunk = gFreeRouteChunks;
    if (!chunk)
        return new RouteChunk;
    gFreeRouteChunks = chunk->m_next;
    if (gFreeRouteChunks)
        gFreeRouteChunks->m_prev = nullptr;
    chunk->m_next = nullptr;
    chunk->m_prev = nullptr;
    return chunk;
}

void PushFreeRoute(Route* route)
{
    // The route goes in as it is, so it must already be empty; NewRoute hands it out again without
    // clearing it.
    route->m_prev = nullptr;
    route->m_next = gFreeRoutes;
    if (gFreeRoutes)
        gFreeRoutes->m_prev = route;
    gFreeRoutes = route;
}

// Releases every chunk after the given one; it becomes the last.
void ReleaseChunksAfter(RouteChunk* chunk)
{
    // The tail is cut off first, and each next link is read before the release, because
    // ReleaseRouteChunk overwrites it. The caller must set m_last itself.
    RouteChunk* c = chunk->m_next;
    chunk->m_next = nullptr;
    while (c) {
        RouteChunk* next = c->m_next;
        ReleaseRouteChunk(c);
        c = next;
    }
}

void CopyCells(RouteChunk* to, const RouteChunk* from)
{
    // The full arrays are copied whatever the count. The read index stays the target's own, so a
    // walk's position is not copied.
    memcpy(to->m_x, from->m_x, kRouteChunkCells);
    memcpy(to->m_z, from->m_z, kRouteChunkCells);
    to->m_count = from->m_count;
}

} // namespace

void InitRoutePools(int routes, int chunks)
{
    // Chunks come first because each Route built afterwards takes its first chunk from this list.
    // With pooling on, 10 routes and 100 chunks leave 90 chunks free.
    for (int i = 0; i < chunks; ++i)
        ReleaseRouteChunk(new RouteChunk);
    for (int i = 0; i < routes; ++i)
        PushFreeRoute(new Route);
}

void FreeRoutePools()
{
    // Routes must go before chunks: deleting them adds their chunks to the list that the second
    // loop empties.
    while (gFreeRoutes) {
        Route* route = gFreeRoutes;
        gFreeRoutes = route->m_next;
        if (gFreeRoutes)
            gFreeRoutes->m_prev = nullptr;
        delete route;   // its chunks go to the chunk list while pooling is on
    }
    while (gFreeRouteChunks) {
        RouteChunk* chunk = gFreeRouteChunks;
        gFreeRouteChunks = chunk->m_next;
        delete chunk;
    }
}

Route* NewRoute(const Route* source)
{
    // A route from the pool was cleared by ReleaseRoute and still has its first chunk. The caller
    // owns the result and gives it back through ReleaseRoute.
    Route* route = gFreeRoutes;
    if (route) {
        gFreeRoutes = route->m_next;
        if (gFreeRoutes)
            gFreeRoutes->m_prev = nullptr;
        route->m_next = nullptr;
        route->m_prev = nullptr;
    } else {
        route = new Route;
    }
    if (source)
        route->CopyFrom(*source);
    return route;
}

void ReleaseRoute(Route* route)
{
    if (!gRoutePooling) {
        delete route;
        return;
    }
    // Clear returns all chunks but the first, so a pooled route holds exactly one.
    route->Clear();
    route->m_next = nullptr;
    PushFreeRoute(route);
}

RouteChunk* AppendRouteCell(RouteChunk* chunk, uint8_t x, uint8_t z)
{
    // The same chunk comes back while it has room. Otherwise the cell goes into a fresh, unlinked
    // chunk, and joining it to the route is the caller's job. A null chunk is a way to ask for a
    // new one.
    if (chunk && chunk->m_count < kRouteChunkCells) {
        chunk->m_x[chunk->m_count] = x;
        chunk->m_z[chunk->m_count] = z;
        ++chunk->m_count;
        return chunk;
    }
    RouteChunk* fresh = TakeChunk();
    fresh->m_readIndex = 0;
    fresh->m_x[0] = x;
    fresh->m_z[0] = z;
    fresh->m_count = 1;
    return fresh;
}

void ReleaseRouteChunk(RouteChunk* chunk)
{
    if (!gRoutePooling) {
        delete chunk;
        return;
    }
    // Both links are overwritten here, so a caller walking a chain has to read m_next before
    // releasing.
    chunk->m_prev = nullptr;
    chunk->m_next = gFreeRouteChunks;
    if (gFreeRouteChunks)
        gFreeRouteChunks->m_prev = chunk;
    gFreeRouteChunks = chunk;
}

// ---- walking ----

RouteChunk* RouteChunk::NextCell()
{
    // The walk's position is kept in the chunks themselves, so a route can serve one walk at a
    // time. After the last slot of a full chunk the walk goes on at cell 0 of the next one, and
    // null marks the end.
    ++m_readIndex;
    if (m_readIndex >= kRouteChunkCells) {
        if (m_next)
            m_next->m_readIndex = 0;
        return m_next && m_next->m_count > 0 ? m_next : nullptr;
    }
    return m_readIndex < m_count ? this : nullptr;
}

RouteChunk* Route::StartWalk()
{
    m_first->m_readIndex = 0;
    // An empty route still has a first chunk, so the count decides whether there is anything to
    // walk.
    return m_first->m_count > 0 ? m_first : nullptr;
}

// ---- Route ----

Route::Route()
{
    // The dummy cell is a way to get a chunk, and setting the count back to 0 drops it. Other
    // methods rely on m_first being set even in an empty route.
    m_first = AppendRouteCell(nullptr, 0, 0);
    m_first->m_readIndex = 0;
    m_first->m_count = 0;
    m_last = m_first;
}

Route::~Route()
{
    RouteChunk* c = m_first;
    while (c) {
        RouteChunk* next = c->m_next;
        c->m_next = nullptr;
        ReleaseRouteChunk(c);
        c = next;
    }
    m_first = nullptr;
    m_last = nullptr;
}

void Route::Clear()
{
    m_cost = 0.0f;
    m_heuristic = 0.0f;
    m_estimate = 0.0f;
    m_penalty = 0;
    // The first chunk is kept for reuse, which preserves the rule that a route has at least one.
    ReleaseChunksAfter(m_first);
    m_last = m_first;
    m_first->m_readIndex = 0;
    m_first->m_count = 0;
}

void Route::AppendCell(uint8_t x, uint8_t z, float stepCost, int32_t penalty)
{
    RouteChunk* chunk = AppendRouteCell(m_last, x, z);
    // A different chunk means the last one was full, so the new one is linked behind it.
    if (chunk != m_last) {
        m_last->m_next = chunk;
        chunk->m_prev = m_last;
        m_last = chunk;
    }
    m_penalty += penalty;
    m_cost += stepCost;
}

void Route::CopyFrom(const Route& source)
{
    if (&source == this)
        return;
    RouteChunk* to = m_first;
    const RouteChunk* from = source.m_first;
    RouteChunk* lastCopied = m_first;
    // Existing chunks are reused before any are taken or released. Copying three chunks into a
    // route of one reuses one and appends two; copying one into three releases two.
    while (to && from) {
        CopyCells(to, from);
        lastCopied = to;
        to = to->m_next;
        from = from->m_next;
    }
    // Both routes have a first chunk, so at least one pair was copied.
    ReleaseChunksAfter(lastCopied);
    m_last = lastCopied;
    for (; from; from = from->m_next) {
        // The dummy cell and its count are replaced by CopyCells just below.
        RouteChunk* chunk = AppendRouteCell(nullptr, 0, 0);
        m_last->m_next = chunk;
        chunk->m_prev = m_last;
        m_last = chunk;
        CopyCells(chunk, from);
    }
    m_cost = source.m_cost;
    m_heuristic = source.m_heuristic;
    m_estimate = source.m_estimate;
    m_penalty = source.m_penalty;
}

void Route::CopyReversed(Route& source)
{
    int chunks = source.ChunkCount();
    int capacity = chunks * kRouteChunkCells;
    // The size is counted in whole chunks, not cells, because the copies below move full chunks
    // even when the last is partly filled. Since all cells are read before any is written, source
    // may be this same route.
    auto* buffer = static_cast<uint8_t*>(PoolAlloc(size_t(capacity) * 2));
    uint8_t* xs = buffer;
    uint8_t* zs = buffer + capacity;
    int total = source.CellCount();
    int at = total - 1;
    // The walk moves the read indices of source, which is why it is not const.
    for (RouteChunk* c = source.StartWalk(); c; c = c->NextCell()) {
        xs[at] = c->m_x[c->m_readIndex];
        zs[at] = c->m_z[c->m_readIndex];
        --at;
    }

    RouteChunk* to = m_first;
    for (int i = 0; i < chunks; ++i) {
        if (!to) {
            to = AppendRouteCell(nullptr, 0, 0);
            m_last->m_next = to;
            to->m_prev = m_last;
        }
        int start = i * kRouteChunkCells;
        // All chunks are full except possibly the last, which takes the remainder.
        int count = total - start < kRouteChunkCells ? total - start : kRouteChunkCells;
        memcpy(to->m_x, xs + start, kRouteChunkCells);
        memcpy(to->m_z, zs + start, kRouteChunkCells);
        to->m_count = uint8_t(count);
        m_last = to;
        to = to->m_next;
    }
    ReleaseChunksAfter(m_last);
    m_cost = source.m_cost;
    m_heuristic = source.m_heuristic;
    m_estimate = source.m_estimate;
    m_penalty = source.m_penalty;
    PoolFree(buffer);
}

void Route::Simplify(float radius)
{
    RouteChunk* c = StartWalk();
    if (!c)
        return;
    // Keeps the first cell, the cells where the direction changes and the last cell. With radius
    // 0, (0,0) (1,0) (2,0) (3,1) (4,2) becomes (0,0) (2,0) (4,2).
    Route temp;
    int x0 = c->m_x[c->m_readIndex];
    int z0 = c->m_z[c->m_readIndex];
    temp.AppendCell(uint8_t(x0), uint8_t(z0), 0.0f, 0);
    int prevX = x0, prevZ = z0;
    int dxPrev = 0, dzPrev = 0;
    bool passed = radius == 0.0f;
    float r2 = radius * radius;
    c = c->NextCell();
    // The loop starts on this same second cell, so presetting its direction keeps the first step
    // from looking like a turn.
    if (c) {
        dxPrev = c->m_x[c->m_readIndex] - x0;
        dzPrev = c->m_z[c->m_readIndex] - z0;
    }
    for (; c; c = c->NextCell()) {
        int x = c->m_x[c->m_readIndex];
        int z = c->m_z[c->m_readIndex];
        int dx = x - prevX;
        int dz = z - prevZ;
        bool appended = false;
        if (!passed) {
            int d2 = (x - x0) * (x - x0) + (z - z0) * (z - z0);
            // Turns near the start are ignored until a cell lies at least radius away; the cell
            // before it is then kept. With radius 3, the step from (2,0) to (3,1) has a squared
            // distance of 10 against 9, so (2,0) is added.
            if (!(float(d2) < r2)) {
                passed = true;
                temp.AppendCell(uint8_t(prevX), uint8_t(prevZ), 0.0f, 0);
                appended = true;
            }
        }
        // The appended flag keeps the same previous cell from being added twice when the radius is
        // passed on a turn.
        if (passed && !appended && (dx != dxPrev || dz != dzPrev))
            temp.AppendCell(uint8_t(prevX), uint8_t(prevZ), 0.0f, 0);
        prevX = x;
        prevZ = z;
        dxPrev = dx;
        dzPrev = dz;
    }
    uint8_t lx, lz;
    LastCell(&lx, &lz);
    temp.AppendCell(lx, lz, 0.0f, 0);
    // CopyFrom also takes over temp's cost fields, so this route's former cost and penalty are not
    // kept.
    CopyFrom(temp);
}

int Route::CellCount() const
{
    int n = 0;
    for (const RouteChunk* c = m_first; c; c = c->m_next)
        n += c->m_count;
    return n;
}

int Route::ChunkCount() const
{
    int n = 0;
    for (const RouteChunk* c = m_first; c; c = c->m_next)
        ++n;
    return n;
}

void Route::FirstCell(uint8_t* x, uint8_t* z) const
{
    *x = m_first->m_x[0];
    *z = m_first->m_z[0];
}

void Route::LastCell(uint8_t* x, uint8_t* z) const
{
    // The route must hold at least one cell, as an empty one would give index -1.
    int i = m_last->m_count - 1;
    *x = m_last->m_x[i];
    *z = m_last->m_z[i];
}

bool Route::CellsInside(int x0, int z0, int x1, int z1) const
{
    // The upper limits are exclusive, like those of the search windows. An empty route passes.
    for (const RouteChunk* c = m_first; c; c = c->m_next) {
        for (int i = 0; i < c->m_count; ++i) {
            if (c->m_x[i] < x0 || c->m_x[i] >= x1 || c->m_z[i] < z0 || c->m_z[i] >= z1)
                return false;
        }
    }
    return true;
}

// ---- RouteSearch ----

RouteSearch::RouteSearch(uint8_t goalX, uint8_t goalZ, float fleeDistance)
    : m_goalX(goalX), m_goalZ(goalZ), m_fleeDistance(fleeDistance)
{
}

RouteSearch::~RouteSearch()
{
    // The nodes are read while the owned routes are released, so the array is freed afterwards.
    ReleaseOpen();
    PoolFree(m_nodes);
}

void RouteSearch::ReleaseOpen()
{
    // The loop below covers popped nodes as well as open ones and stops early once no owned route
    // is left.
    m_open.Clear(m_nodes);
    // Whole routes stay the search's after their nodes leave the list: their nodes may
    // still be the prefix of others.
    for (int32_t i = 0; m_ownedRoutes > 0 && i < m_nodeCount; ++i) {
        if (m_nodes[i].route) {
            ReleaseRoute(m_nodes[i].route);
            m_nodes[i].route = nullptr;
            --m_ownedRoutes;
        }
    }
    m_nodeCount = 0;
    m_freeNode = -1;
    // Node numbers mean nothing once the array is emptied, so a pending best node must be
    // forgotten too.
    m_bestNode = -1;
}

void RouteSearch::Begin(uint8_t goalX, uint8_t goalZ, float value, int mode)
{
    m_goalX = goalX;
    m_goalZ = goalZ;
    m_searchTag = 0;
    // The one value is a flee distance in mode 0 and a budget in any other mode. The member not in
    // use is set to -1, which Load also accepts.
    if (mode == 0) {
        m_fleeDistance = value;
        m_budget = -1.0f;
    } else {
        m_fleeDistance = -1.0f;
        m_budget = value;
    }
    // The old nodes go before m_best is cleared. m_best itself is made once and reused by later
    // searches, until FreeScratchRoute deletes it.
    ReleaseOpen();
    if (!m_best)
        m_best = NewRoute(nullptr);
    m_best->Clear();
    SyncBest();
}

float RouteSearch::Heuristic(const Route& route) const
{
    uint8_t fx, fz, lx, lz;
    route.FirstCell(&fx, &fz);
    route.LastCell(&lx, &lz);
    return HeuristicOf(fx, fz, lx, lz, route.m_cost);
}

// ---- nodes ----

int32_t RouteSearch::NoMoreNodes() const
{
    DebugLog("RouteSearch: no memory for more than %d route nodes\n", m_nodeCount);
    return -1;
}



void RouteSearch::SyncBest() const
{
    // Makes m_best the current best instead of a node, and caches its figures so that they can be
    // read without going through the route. It must follow each direct change to m_best.
    m_bestNode = -1;
    m_bestLeastChunks = INT32_MAX;
    m_bestEmpty = !m_best || m_best->IsEmpty();
    if (m_best) {
        m_bestHeuristic = m_best->m_heuristic;
        m_bestTotal = float(m_best->m_penalty) + m_best->m_cost;
    }
}

void RouteSearch::CopyBest(const Route& route)
{
    BestRoute();
    m_best->CopyFrom(route);
    SyncBest();
}

Route* RouteSearch::BestRoute() const
{
    // A negative node number means m_best is already up to date. The returned route stays the
    // search's own, and a later call may overwrite it.
    if (m_bestNode < 0)
        return m_best;
    CopyNodeTo(m_bestNode, m_best);
    int i = 0;
    for (RouteChunk* c = m_best->m_first; c; c = c->m_next, ++i) {
        // Chunks from this position on get read index 0, the value AppendRouteCell gives a fresh
        // chunk.
        if (i >= m_bestLeastChunks)
            c->m_readIndex = 0;
    }
    SyncBest();
    return m_best;
}

// Heuristic, estimate, the open list and the best route, for a filled-in node.
inline int32_t RouteSearch::Open(int32_t node)
{
    RouteNode& n = m_nodes[node];
    n.heuristic = HeuristicOf(n.firstX, n.firstZ, n.x, n.z, n.cost);
    // The estimate is the distance still expected plus what was spent: heuristic 5, cost 12 and
    // penalty 3 give 20.
    n.estimate = n.heuristic + n.cost + float(n.penalty);
    // A node that cannot be listed is dropped before it is considered as best, so the best does
    // not refer to it.
    if (!m_open.Insert(m_nodes, node)) {
        DropNode(node);
        return -1;
    }
    KeepIfBest(node, n.heuristic, float(n.penalty) + n.cost, n.length);
    return node;
}



int32_t RouteSearch::PushStartCell(uint8_t x, uint8_t z)
{
    int32_t node = NewNode();
    if (node < 0)
        return -1;
    RouteNode& n = m_nodes[node];
    // A parent of -1 marks the start, where CopyNodeTo stops walking back.
    n.parent = -1;
    n.length = 1;
    n.cost = 0.0f;
    n.penalty = 0;
    n.route = nullptr;
    n.x = n.firstX = x;
    n.z = n.firstZ = z;
    return Open(node);
}

int32_t RouteSearch::PushRoute(Route* route)
{
    // The search takes over the route in either case: without a free node it is released at once,
    // so the caller must not use it after a result of -1. The route needs at least one cell for
    // the heuristic.
    int32_t node = NewNode();
    if (node < 0) {
        ReleaseRoute(route);
        return -1;
    }
    route->m_heuristic = Heuristic(*route);
    route->m_estimate = route->m_heuristic + route->m_cost + float(route->m_penalty);
    RouteNode& n = m_nodes[node];
    n.parent = -1;
    // The length counts the cells of the whole route, so that nodes grown from it know how many
    // places the prefix takes.
    n.length = uint32_t(route->CellCount());
    n.cost = route->m_cost;
    n.penalty = route->m_penalty;
    route->FirstCell(&n.firstX, &n.firstZ);
    route->LastCell(&n.x, &n.z);
    n.route = route;
    ++m_ownedRoutes;
    return Open(node);
}

Route* RouteSearch::PushOpen(Route* route)
{
    PushRoute(route);
    return route;
}

Route* RouteSearch::PopHead()
{
    int32_t node = PopNode();
    Route* route = m_nodes[node].route;
    // The caller becomes the owner. A whole route is handed over and leaves the owned count, while
    // a plain node is written into a new route.
    if (route) {
        m_nodes[node].route = nullptr;
        --m_ownedRoutes;
    } else {
        route = NewRoute(nullptr);
        CopyNodeTo(node, route);
    }
    return route;
}


int RouteSearch::RemoveIfWorse(Route* existing, float newTotal, int32_t newPenalty)
{
    if (!existing)
        return 0;
    for (int32_t n = FirstOpen(); n >= 0; n = NextOpen(n)) {
        if (m_nodes[n].route == existing)
            return RemoveNodeIfWorse(n, newTotal, newPenalty);
    }
    // The route is not in the open list, so nothing is removed and just the totals are compared.
    // Penalty 2 and cost 10 against total 11 and penalty 1 give 0, which is within the tolerance,
    // so the answer is 1.
    return float(existing->m_penalty) + existing->m_cost - newTotal - float(newPenalty) <= 0.000001f ? 1 : 0;
}

void RouteSearch::CopyNodeTo(int32_t node, Route* out) const
{
    const RouteNode& n = m_nodes[node];
    if (n.route) {
        out->CopyFrom(*n.route);
        return;
    }
    // Every chunk full but the last, as appending cell by cell leaves them; the chunks out
    // has are used first, as a copy would use them.
    uint32_t length = n.length;
    // Rounds up, so one cell more than a full chunk needs a second chunk.
    uint32_t chunks = (length + kRouteChunkCells - 1) / kRouteChunkCells;
    RouteChunk* c = out->m_first;
    // Stops at the last chunk needed, or at the end of the chain when out has fewer; the loop
    // after the release adds those.
    for (uint32_t i = 1; i < chunks && c->m_next; ++i)
        c = c->m_next;
    ReleaseChunksAfter(c);
    out->m_last = c;
    for (uint32_t have = uint32_t(out->ChunkCount()); have < chunks; ++have) {
        RouteChunk* fresh = AppendRouteCell(nullptr, 0, 0);
        out->m_last->m_next = fresh;
        fresh->m_prev = out->m_last;
        out->m_last = fresh;
    }
    for (c = out->m_first; c != out->m_last; c = c->m_next)
        c->m_count = kRouteChunkCells;
    out->m_last->m_count = uint8_t(length - (chunks - 1) * kRouteChunkCells);

    // The cells from the last back along the parents, then the prefix of a whole route.
    c = out->m_last;
    // The slot of the last cell in its chunk. When length is an exact multiple of the chunk size
    // this is the chunk's final slot, not slot 0.
    int slot = int((length - 1) % kRouteChunkCells);
    for (int32_t i = node;;) {
        const RouteNode& at = m_nodes[i];
        if (at.route) {
            // The whole route fills the first places of out. Copying chunk by chunk works because
            // both sides have full chunks up to the last.
            uint32_t left = at.length;
            RouteChunk* to = out->m_first;
            for (const RouteChunk* from = at.route->m_first; from && left > 0; from = from->m_next) {
                uint32_t cells = left < uint32_t(kRouteChunkCells) ? left : uint32_t(kRouteChunkCells);
                memcpy(to->m_x, from->m_x, cells);
                memcpy(to->m_z, from->m_z, cells);
                left -= cells;
                to = to->m_next;
            }
            break;
        }
        c->m_x[slot] = at.x;
        c->m_z[slot] = at.z;
        if (at.parent < 0)
            break;
        // Before slot 0 the walk moves to the end of the previous chunk, so the m_prev links set
        // above must be right.
        if (--slot < 0) {
            c = c->m_prev;
            slot = kRouteChunkCells - 1;
        }
        i = at.parent;
    }
    out->m_cost = n.cost;
    out->m_heuristic = n.heuristic;
    out->m_estimate = n.estimate;
    out->m_penalty = n.penalty;
}

bool RouteSearch::OpenCellsInside(int x0, int z0, int x1, int z1) const
{
    for (int32_t n = FirstOpen(); n >= 0; n = NextOpen(n)) {
        // Follows each open node back to its start. A whole route contains all the earlier cells,
        // so the walk ends after checking it.
        for (int32_t i = n; i >= 0; i = m_nodes[i].parent) {
            const RouteNode& at = m_nodes[i];
            if (at.route) {
                if (!at.route->CellsInside(x0, z0, x1, z1))
                    return false;
                break;
            }
            if (at.x < x0 || at.x >= x1 || at.z < z0 || at.z >= z1)
                return false;
        }
    }
    return true;
}

void RouteSearch::FreeScratchRoute()
{
    // Also drops a pending best node, since there is no longer a route to write it into. Begin
    // makes a new m_best when needed.
    m_bestNode = -1;
    delete m_best;
    m_best = nullptr;
    SyncBest();
}

void RouteSearch::FreeMemory()
{
    // ReleaseOpen reads the node array, so it has to run before the array is freed.
    ReleaseOpen();
    PoolFree(m_nodes);
    m_nodes = nullptr;
    m_nodeCapacity = 0;
    m_open.FreeMemory();
    FreeScratchRoute();
}

// ---- saved games ----

void Route::Save(SaveStream& stream) const
{
    stream.WriteFloat(m_cost).WriteFloat(m_heuristic).WriteFloat(m_estimate).WriteInt(m_penalty);
    stream.WriteInt(ChunkCount());
    for (const RouteChunk* c = m_first; c; c = c->m_next) {
        // Each chunk takes the same number of bytes whatever its count, and Load depends on that
        // and on this field order.
        stream.WriteByte(c->m_count).WriteByte(c->m_readIndex);
        uint8_t cells[2 * kRouteChunkCells];
        // Cells past the count are written as 0, not as whatever an earlier route left.
        memset(cells, 0, sizeof cells);
        memcpy(cells, c->m_x, c->m_count);
        memcpy(cells + kRouteChunkCells, c->m_z, c->m_count);
        stream.WriteBytes(cells, sizeof cells);
    }
}

int Route::Load(SaveStream& stream)
{
    // Clearing leaves exactly one chunk, which receives the first saved one; the others are
    // appended. A failed load leaves the route empty.
    Clear();
    int32_t chunks = 0;
    stream.ReadFloat(&m_cost, 0.0f, kMaxRouteCost).ReadFloat(&m_heuristic).ReadFloat(&m_estimate);
    stream.ReadInt(&m_penalty);
    stream.ReadInt(&chunks);
    // A route's penalty is the sum of the penalty bytes of the cells it entered.
    if (stream.Failed() || chunks < 1 || chunks > kMaxRouteChunks || m_penalty < 0 ||
        m_penalty > kMaxRoutePenalty) {
        Clear();
        return 0;
    }
    for (int i = 0; i < chunks; ++i) {
        RouteChunk* c = m_first;
        if (i > 0) {
            c = AppendRouteCell(nullptr, 0, 0);
            m_last->m_next = c;
            c->m_prev = m_last;
            m_last = c;
        }
        uint8_t count = 0, readIndex = 0;
        uint8_t cells[2 * kRouteChunkCells];
        stream.ReadByte(&count).ReadByte(&readIndex);
        stream.ReadBytes(cells, sizeof cells);
        // Only the last chunk of a route may be partly filled, and only an empty route (one
        // chunk) has a chunk without cells: a chunk is made for its first cell.
        bool last = i == chunks - 1;
        // A read index equal to the chunk size is valid, because NextCell leaves it there after
        // walking off a full chunk.
        bool fits = count <= kRouteChunkCells && readIndex <= kRouteChunkCells &&
                    (last ? count > 0 || chunks == 1 : count == kRouteChunkCells);
        if (stream.Failed() || !fits) {
            Clear();
            return 0;
        }
        c->m_count = count;
        c->m_readIndex = readIndex;
        memcpy(c->m_x, cells, kRouteChunkCells);
        memcpy(c->m_z, cells + kRouteChunkCells, kRouteChunkCells);
    }
    return 1;
}

void RouteSearch::Save(SaveStream& stream) const
{
    stream.WriteByte(m_goalX).WriteByte(m_goalZ).WriteInt(m_searchTag);
    stream.WriteFloat(m_fleeDistance).WriteFloat(m_budget);
    // An empty route is written when there is no best route, so the record keeps the same layout.
    // The same scratch route then serves the open nodes.
    Route scratch;
    if (m_best)
        BestRoute()->Save(stream);
    else
        scratch.Save(stream);
    stream.WriteInt(OpenCount());
    for (int32_t n = FirstOpen(); n >= 0; n = NextOpen(n)) {
        if (m_nodes[n].route) {
            m_nodes[n].route->Save(stream);
        } else {
            // Nodes are saved as complete routes without their parents, so after loading each open
            // node carries its own route.
            CopyNodeTo(n, &scratch);
            scratch.Save(stream);
        }
    }
}

int RouteSearch::Load(SaveStream& stream, int maxOpen)
{
    // Ensures that m_best exists before it is read into. The failure paths call it again, which
    // leaves an empty search and returns the routes pushed so far.
    Begin(0, 0, 0.0f, 0);
    stream.ReadByte(&m_goalX).ReadByte(&m_goalZ).ReadInt(&m_searchTag);
    // Both are -1 when not in use.
    stream.ReadFloat(&m_fleeDistance, -1.0f, kMaxRouteCost).ReadFloat(&m_budget, -1.0f, kMaxRouteCost);
    int32_t open = 0;
    bool bestRead = m_best->Load(stream);
    SyncBest();
    if (!bestRead || stream.ReadInt(&open).Failed() || open < 0 || open > maxOpen) {
        Begin(0, 0, 0.0f, 0);
        return 0;
    }
    for (int i = 0; i < open; ++i) {
        Route* route = NewRoute(nullptr);
        // An open route always holds its start cell.
        if (!route->Load(stream) || route->IsEmpty()) {
            // This route has not been pushed yet, so Begin would not release it.
            ReleaseRoute(route);
            Begin(0, 0, 0.0f, 0);
            return 0;
        }
        // From here on the route belongs to the search.
        PushOpen(route);
    }
    return 1;
}
