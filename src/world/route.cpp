// Routes, route chunks, their free lists and the best-first search core.
#include "world/route.h"

#include "platform/savestream.h"

#include <cmath>
#include <cstring>

// Stores a route's cells in a chain of fixed-size chunks and recycles routes and chunks through
// two free lists. A search starts with Begin, which also makes the m_best route that PushOpen
// needs. PushOpen computes a route's estimate, links it into a list sorted by that estimate and
// copies it to m_best when it is the best so far; PopHead hands the route of smallest estimate
// back to the caller. Walks keep their position inside the chunks, so a route supports one walk at
// a time.
Route* gFreeRoutes = nullptr;
RouteChunk* gFreeRouteChunks = nullptr;
// Zero makes releases delete instead of filling the free lists; NewRoute and TakeChunk still use
// up what the lists hold.
int gRoutePooling = 1;

// ---- pools ----

namespace {

// A reused chunk has only its links reset. Its cells, count and read index are left from earlier
// use, so the caller must set them.
RouteChunk* TakeChunk()
{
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
    route->m_prev = nullptr;
    route->m_next = gFreeRoutes;
    if (gFreeRoutes)
        gFreeRoutes->m_prev = route;
    gFreeRoutes = route;
}

// Releases every chunk after the given one; it becomes the last.
void ReleaseChunksAfter(RouteChunk* chunk)
{
    RouteChunk* c = chunk->m_next;
    chunk->m_next = nullptr;
    while (c) {
        // The link is read first because ReleaseRouteChunk either reuses m_next for the free list
        // or deletes the chunk.
        RouteChunk* next = c->m_next;
        ReleaseRouteChunk(c);
        c = next;
    }
}

// Copies cells and count only; the read index and links of the target stay as they are.
void CopyCells(RouteChunk* to, const RouteChunk* from)
{
    memcpy(to->m_x, from->m_x, kRouteChunkCells);
    memcpy(to->m_z, from->m_z, kRouteChunkCells);
    to->m_count = from->m_count;
}

float CellDistance(int x1, int z1, int x2, int z2)
{
    int dx = x1 - x2;
    int dz = z1 - z2;
    return sqrtf(float(dx * dx + dz * dz));
}

} // namespace

void InitRoutePools(int routes, int chunks)
{
    // Chunks come first because each new Route takes one for itself: with pooling on and empty
    // lists, 100 chunks and 10 routes leave 90 free chunks.
    for (int i = 0; i < chunks; ++i)
        ReleaseRouteChunk(new RouteChunk);
    for (int i = 0; i < routes; ++i)
        PushFreeRoute(new Route);
}

void FreeRoutePools()
{
    // Routes go before chunks, since deleting a route can add its chunks to the list that the
    // second loop empties.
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
    // A pooled route was cleared by ReleaseRoute, so without a source the result is empty
    // whichever way it was obtained.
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

// Takes over the route, which must already be out of any open list because its links are reused
// here. A pooled route keeps its first chunk.
void ReleaseRoute(Route* route)
{
    if (!gRoutePooling) {
        delete route;
        return;
    }
    route->Clear();
    route->m_next = nullptr;
    PushFreeRoute(route);
}

// Returns the given chunk while it has room, otherwise a new chunk that the caller must link in.
// Passing null always gives a new chunk, which is how the copying and loading code gets one before
// overwriting its dummy cell.
RouteChunk* AppendRouteCell(RouteChunk* chunk, uint8_t x, uint8_t z)
{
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
    chunk->m_prev = nullptr;
    chunk->m_next = gFreeRouteChunks;
    if (gFreeRouteChunks)
        gFreeRouteChunks->m_prev = chunk;
    gFreeRouteChunks = chunk;
}

// ---- walking ----

RouteChunk* RouteChunk::NextCell()
{
    // Steps to the next cell and returns the chunk holding it, or null at the end; the caller goes
    // on from the returned chunk.
    ++m_readIndex;
    // The test is against capacity, not m_count, so a walk crosses to the next chunk only from a
    // full one. A partly filled chunk ends the walk, which is why only the last may be partly
    // filled.
    if (m_readIndex >= kRouteChunkCells) {
        // The next chunk may still hold the index of an earlier walk.
        if (m_next)
            m_next->m_readIndex = 0;
        return m_next && m_next->m_count > 0 ? m_next : nullptr;
    }
    return m_readIndex < m_count ? this : nullptr;
}

RouteChunk* Route::StartWalk()
{
    m_first->m_readIndex = 0;
    return m_first->m_count > 0 ? m_first : nullptr;
}

// ---- Route ----

Route::Route()
{
    // The dummy cell is only a way to get a chunk; the count then goes back to zero. Every route
    // thus has a first chunk, which StartWalk, Clear and CopyFrom use without a null test.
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
    ReleaseChunksAfter(m_first);
    m_last = m_first;
    m_first->m_readIndex = 0;
    m_first->m_count = 0;
}

// Adds to cost and penalty but leaves heuristic and estimate stale until PushOpen computes them.
void Route::AppendCell(uint8_t x, uint8_t z, float stepCost, int32_t penalty)
{
    RouteChunk* chunk = AppendRouteCell(m_last, x, z);
    // A different chunk means the last one was full, and the new one is not linked yet.
    if (chunk != m_last) {
        m_last->m_next = chunk;
        chunk->m_prev = m_last;
        m_last = chunk;
    }
    m_penalty += penalty;
    m_cost += stepCost;
}

// Reuses the chunks this route has, then releases the surplus or appends the shortfall: copying
// three chunks over one fills that one and adds two. Open-list links are not copied.
void Route::CopyFrom(const Route& source)
{
    if (&source == this)
        return;
    RouteChunk* to = m_first;
    const RouteChunk* from = source.m_first;
    RouteChunk* lastCopied = m_first;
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
    // Holds all x values, then all z values. The source is read completely before any chunk here
    // is written, so a route can be reversed onto itself.
    auto* buffer = static_cast<uint8_t*>(PoolAlloc(size_t(capacity) * 2));
    uint8_t* xs = buffer;
    uint8_t* zs = buffer + capacity;
    int total = source.CellCount();
    // Filled from the back: cells A, B, C go to indexes 2, 1, 0. The walk moves the source's read
    // indexes, so the source cannot be const.
    int at = total - 1;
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
        // Full chunks come first and the rest goes in the last. The copies below take whole
        // chunks, which fits because the buffer's capacity is a multiple of the chunk size.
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

// Reduces the route to its start, its turns and its end. With radius 0, (0,0) (1,0) (2,0) (2,1)
// (2,2) becomes (0,0) (2,0) (2,2). Cost, heuristic, estimate and penalty all end up zero, because
// the temporary route copied back has none.
void Route::Simplify(float radius)
{
    RouteChunk* c = StartWalk();
    if (!c)
        return;
    Route temp;
    int x0 = c->m_x[c->m_readIndex];
    int z0 = c->m_z[c->m_readIndex];
    temp.AppendCell(uint8_t(x0), uint8_t(z0), 0.0f, 0);
    int prevX = x0, prevZ = z0;
    int dxPrev = 0, dzPrev = 0;
    bool passed = radius == 0.0f;
    float r2 = radius * radius;
    c = c->NextCell();
    if (c) {
        // The first step sets the starting direction, so it does not count as a turn.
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
            // Turns inside the radius are dropped. On leaving it, the cell before the crossing is
            // kept: with radius 3 on a straight line from x = 0, the cell at 3 gives 9 < 9, which
            // is false, and cell 2 is added.
            if (!(float(d2) < r2)) {
                passed = true;
                temp.AppendCell(uint8_t(prevX), uint8_t(prevZ), 0.0f, 0);
                appended = true;
            }
        }
        // The appended flag stops the same cell being added twice when the crossing is also a
        // turn.
        if (passed && !appended && (dx != dxPrev || dz != dzPrev))
            temp.AppendCell(uint8_t(prevX), uint8_t(prevZ), 0.0f, 0);
        prevX = x;
        prevZ = z;
        dxPrev = dx;
        dzPrev = dz;
    }
    // The loop only adds the cell before the current one, so the end must be added here.
    uint8_t lx, lz;
    LastCell(&lx, &lz);
    temp.AppendCell(lx, lz, 0.0f, 0);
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
    // The route must hold a cell; an empty one would give index -1.
    int i = m_last->m_count - 1;
    *x = m_last->m_x[i];
    *z = m_last->m_z[i];
}

// The upper bounds are exclusive, and an empty route counts as inside.
bool Route::CellsInside(int x0, int z0, int x1, int z1) const
{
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
    ReleaseOpen();
}

void RouteSearch::ReleaseOpen()
{
    while (m_openHead) {
        Route* route = m_openHead;
        m_openHead = route->m_next;
        route->m_next = nullptr;
        route->m_prev = nullptr;
        ReleaseRoute(route);
    }
    m_openTail = nullptr;
}

// The route must be in this search's list: one without a previous link is taken for the head and
// would replace m_openHead.
void RouteSearch::Unlink(Route* route)
{
    if (route->m_prev)
        route->m_prev->m_next = route->m_next;
    else
        m_openHead = route->m_next;
    if (route->m_next)
        route->m_next->m_prev = route->m_prev;
    else
        m_openTail = route->m_prev;
    route->m_next = nullptr;
    route->m_prev = nullptr;
}

void RouteSearch::Begin(uint8_t goalX, uint8_t goalZ, float value, int mode)
{
    m_goalX = goalX;
    m_goalZ = goalZ;
    m_searchTag = 0;
    // Mode 0 reads value as a flee distance, other modes as a budget. The unused one is -1, and a
    // value of zero or less leaves plain distance to the goal as the heuristic.
    if (mode == 0) {
        m_fleeDistance = value;
        m_budget = -1.0f;
    } else {
        m_fleeDistance = -1.0f;
        m_budget = value;
    }
    ReleaseOpen();
    if (!m_best)
        m_best = NewRoute(nullptr);
    m_best->Clear();
}

float RouteSearch::Heuristic(const Route& route) const
{
    uint8_t lx, lz;
    route.LastCell(&lx, &lz);
    float d = CellDistance(lx, lz, m_goalX, m_goalZ);
    // Fleeing rates a route by how far its end still is from the wanted distance. With a flee
    // distance of 20, an end 12 cells from the goal and 5 from the start gives 8, plus 3 from the
    // term below, so 11.
    if (m_fleeDistance > 0.0f) {
        float h = m_fleeDistance - d;
        uint8_t fx, fz;
        route.FirstCell(&fx, &fz);
        int ex = fx - lx;
        int ez = fz - lz;
        // Ends within 8 cells of the start get an addition that falls to zero at 8, so the
        // heuristic does not jump there.
        if (ex * ex + ez * ez < 64)
            h += 8.0f - CellDistance(fx, fz, lx, lz);
        return h;
    }
    // Adding the cost back in PushOpen cancels it, so the estimate is about budget plus penalty
    // and penalty decides the order: budget 50 and cost 12 give 38 + 12 + penalty.
    if (m_budget > 0.0f)
        return m_budget - route.m_cost;
    return d;
}

// The list owns the route from here on. RouteOpenList is described as placing ties exactly as this
// list does, so a change to the scans below must be matched there.
Route* RouteSearch::PushOpen(Route* route)
{
    route->m_heuristic = Heuristic(*route);
    route->m_estimate = route->m_heuristic + route->m_cost + float(route->m_penalty);
    float e = route->m_estimate;
    if (!m_openHead) {
        route->m_next = nullptr;
        route->m_prev = nullptr;
        m_openHead = route;
        m_openTail = route;
    } else if (e < m_openHead->m_estimate) {
        route->m_prev = nullptr;
        route->m_next = m_openHead;
        m_openHead->m_prev = route;
        m_openHead = route;
    } else if (m_openTail->m_estimate < e) {
        route->m_next = nullptr;
        route->m_prev = m_openTail;
        m_openTail->m_next = route;
        m_openTail = route;
    } else if (e - m_openHead->m_estimate < m_openTail->m_estimate - e) {
        // Nearer the head: insert before the first route whose estimate is >= e.
        Route* at = m_openHead->m_next;
        // The scan starts behind the head, so a tie with the head lands second: a new 10 in 10,
        // 20, 30 goes between 10 and 20.
        while (at && at->m_estimate < e)
            at = at->m_next;
        if (at) {
            route->m_next = at;
            route->m_prev = at->m_prev;
            at->m_prev->m_next = route;
            at->m_prev = route;
        } else {
            route->m_next = nullptr;
            route->m_prev = m_openTail;
            m_openTail->m_next = route;
            m_openTail = route;
        }
    } else {
        // Nearer the tail: insert after the first route whose estimate is <= e.
        Route* at = m_openTail->m_prev;
        // The scan starts before the tail, so a tie with the tail lands in front of it: a new 30
        // in 10, 20, 30 goes between 20 and 30.
        while (at && at->m_estimate > e)
            at = at->m_prev;
        // Reached when the list holds a single route of equal estimate; the new one goes behind
        // it.
        if (!at)
            at = m_openTail;
        route->m_prev = at;
        route->m_next = at->m_next;
        if (at->m_next)
            at->m_next->m_prev = route;
        else
            m_openTail = route;
        at->m_next = route;
    }

    // The smallest heuristic wins, then the smaller penalty plus cost. A copy is kept because the
    // route itself may be extended or released later.
    if (m_best->IsEmpty() || route->m_heuristic < m_best->m_heuristic ||
        (route->m_heuristic == m_best->m_heuristic &&
         float(route->m_penalty) + route->m_cost < float(m_best->m_penalty) + m_best->m_cost))
        m_best->CopyFrom(*route);
    return route;
}

// The list must not be empty. The caller owns the returned route.
Route* RouteSearch::PopHead()
{
    Route* route = m_openHead;
    m_openHead = route->m_next;
    if (m_openHead)
        m_openHead->m_prev = nullptr;
    else
        m_openTail = nullptr;
    route->m_next = nullptr;
    route->m_prev = nullptr;
    return route;
}

// Returns 1 when the existing route stays and the new one is not better, 0 when there was none or
// it was removed. An existing total of 12 against 11 with no new penalty is removed; against 12 it
// stays. After a removal the caller's pointer must not be used.
int RouteSearch::RemoveIfWorse(Route* existing, float newTotal, int32_t newPenalty)
{
    if (!existing)
        return 0;
    if (float(existing->m_penalty) + existing->m_cost - newTotal - float(newPenalty) <= 0.000001f)
        return 1;
    Unlink(existing);
    ReleaseRoute(existing);
    return 0;
}

// After this, Begin must run again before PushOpen, which reads m_best without a null test.
void RouteSearch::FreeScratchRoute()
{
    delete m_best;
    m_best = nullptr;
}

int RouteSearch::OpenCount() const
{
    int n = 0;
    for (const Route* r = m_openHead; r; r = r->m_next)
        ++n;
    return n;
}

// ---- saved games ----

void Route::Save(SaveStream& stream) const
{
    stream.WriteFloat(m_cost).WriteFloat(m_heuristic).WriteFloat(m_estimate).WriteInt(m_penalty);
    stream.WriteInt(ChunkCount());
    for (const RouteChunk* c = m_first; c; c = c->m_next) {
        stream.WriteByte(c->m_count).WriteByte(c->m_readIndex);
        uint8_t cells[2 * kRouteChunkCells];
        // Both arrays are written whole, whatever the count, so every chunk record has the same
        // size and Load can read it in one block.
        memcpy(cells, c->m_x, kRouteChunkCells);
        memcpy(cells + kRouteChunkCells, c->m_z, kRouteChunkCells);
        stream.WriteBytes(cells, sizeof cells);
    }
}

// Reads the fields in the order Save writes them. Returns 1, or 0 with the route emptied.
int Route::Load(SaveStream& stream)
{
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
        // A read index equal to the capacity is accepted because NextCell leaves that value in a
        // full chunk it has walked past.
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
    if (m_best) {
        m_best->Save(stream);
    } else {
        // An empty route stands in for a missing m_best, since Load always reads one at this
        // place.
        Route empty;
        empty.Save(stream);
    }
    stream.WriteInt(OpenCount());
    for (const Route* r = m_openHead; r; r = r->m_next)
        r->Save(stream);
}

int RouteSearch::Load(SaveStream& stream, int maxOpen)
{
    // Empties the open list and makes sure m_best exists before it is loaded into.
    Begin(0, 0, 0.0f, 0);
    stream.ReadByte(&m_goalX).ReadByte(&m_goalZ).ReadInt(&m_searchTag);
    // Both are -1 when not in use.
    stream.ReadFloat(&m_fleeDistance, -1.0f, kMaxRouteCost).ReadFloat(&m_budget, -1.0f, kMaxRouteCost);
    int32_t open = 0;
    if (!m_best->Load(stream) || stream.ReadInt(&open).Failed() || open < 0 || open > maxOpen) {
        Begin(0, 0, 0.0f, 0);
        return 0;
    }
    for (int i = 0; i < open; ++i) {
        Route* route = NewRoute(nullptr);
        // An open route always holds its start cell.
        if (!route->Load(stream) || route->IsEmpty()) {
            // This route is not in the open list yet, so Begin would not release it.
            ReleaseRoute(route);
            Begin(0, 0, 0.0f, 0);
            return 0;
        }
        // PushOpen replaces the saved heuristic and estimate with values computed from the goal,
        // flee distance and budget, so those must be loaded first.
        PushOpen(route);
    }
    return 1;
}
