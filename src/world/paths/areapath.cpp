// The area pathfinder: the area grid, its three searches, threats and candidates.
#include "world/paths/areapath.h"

#include "mission/map.h"
#include "platform/savestream.h"
#include "player/wraith.h"
#include "units/citadel.h"
#include "world/paths/localpath.h"
#include "world/sides/humanplayer.h"
#include "world/paths/minemask.h"
#include "world/sides/player.h"
#include "world/maths/util3d.h"

#include <cfloat>
#include <climits>
#include <cstring>

// Finds long routes by growing open routes cell by cell over a bit grid of blocked areas. Each
// search copies the base grid into a working grid, seeds the start cell and enters RunSearch,
// which returns the search id while work is left and must then be called again, or 0 once out is
// filled. Routes that pass the end test become candidates, owned here until the next search or
// reset. Grids and candidates are shared, so starting a search drops the one before it.
AreaPathfinder gAreaPathfinder;

namespace {

bool InsideArea(int x, int z)
{
    return x >= 0 && x < kAreaGrid && z >= 0 && z < kAreaGrid;
}

float RouteTotal(const Route& route)
{
    return float(route.m_penalty) + route.m_cost;
}

} // namespace

// ---- AreaPathfinder ----

AreaPathfinder::AreaPathfinder() : m_costBound(FLT_MAX), m_penaltyBound(INT_MAX) {}

AreaPathfinder::~AreaPathfinder()
{
    // Process end: whatever is released from here on is deleted, not pooled.
    gRoutePooling = 0;
    ReleaseCandidates();
}

void AreaPathfinder::ReleaseCandidates()
{
    for (int i = m_lastCandidate; i >= 0; --i) {
        if (m_candidates[i])
            ReleaseRoute(m_candidates[i]);
        m_candidates[i] = nullptr;
    }
    m_lastCandidate = -1;
}

void AreaPathfinder::Reset()
{
    m_searchCounter = 1;
    m_searchId = 0;
    m_candidateWindow = 4.0f;
    m_costBound = FLT_MAX;
    m_penaltyBound = INT_MAX;
    m_candidateThreshold = 15;
    ReleaseCandidates();
    m_search.Begin(0, 0, 0.0f, 0);
    memset(m_workingGrid, 0, sizeof m_workingGrid);
}

void AreaPathfinder::SetBaseBlocked(int x, int z, bool blocked)
{
    // One bit per cell, 16 bytes to a row of z: cell x = 10, z = 2 is bit 2 of byte 33.
    uint8_t& byte = m_baseGrid[z * 16 + (x >> 3)];
    uint8_t bit = uint8_t(1 << (x & 7));
    byte = blocked ? uint8_t(byte | bit) : uint8_t(byte & ~bit);
}

// Four 512-unit cells share one area cell, so a change to any of them decides for all four. A
// running search keeps its own copy and does not see the change.
int AreaPathfinder::SetCellBlocked(int cellX, int cellZ, int mode)
{
    if (cellX < 0 || cellX > 255 || cellZ < 0 || cellZ > 255)
        return 0;
    int x = cellX / 2, z = cellZ / 2;
    if (mode == 0)
        SetBaseBlocked(x, z, false);
    else if (mode == 2)
        SetBaseBlocked(x, z, !IsBaseBlocked(x, z));
    else
        SetBaseBlocked(x, z, true);
    return 1;
}

int AreaPathfinder::BuildAreaGrid()
{
    Reset();
    gLocalPathfinder.Reset();
    gLocalPathfinder.BuildBlockMap();
    memset(m_baseGrid, 0, sizeof m_baseGrid);
    for (int z = 0; z < kAreaGrid; ++z) {
        for (int x = 0; x < kAreaGrid; ++x) {
            if (IsObstacleCell(2 * x, 2 * z) || IsObstacleCell(2 * x, 2 * z + 1) ||
                IsObstacleCell(2 * x + 1, 2 * z) || IsObstacleCell(2 * x + 1, 2 * z + 1))
                SetBaseBlocked(x, z, true);
        }
    }
    gCitadelMineMasks.Build();
    return 1;
}

int AreaPathfinder::CanStep(int x, int z, int dx, int dz) const
{
    int nx = x + dx;
    int nz = z + dz;
    if (!InsideArea(nx, nz) || IsClosed(nx, nz))
        return 0;
    // A diagonal step must not cut a corner: from (5, 5) to (6, 6), both (6, 5) and (5, 6) have to
    // be open too.
    if (dx != 0 && dz != 0 && (IsClosed(nx, z) || IsClosed(x, nz)))
        return 0;
    return 1;
}

int AreaPathfinder::IsCandidateEnd(const Route& route) const
{
    uint8_t fx, fz, lx, lz;
    route.FirstCell(&fx, &fz);
    route.LastCell(&lx, &lz);
    return IsCandidateEnd(route.m_heuristic, fx, fz, lx, lz);
}

int AreaPathfinder::IsCandidateEnd(float heuristic, int firstX, int firstZ, int lastX, int lastZ) const
{
    if (!(heuristic < 1.0f))
        return 0;
    // Above 8 the route must also end more than 8 cells from its first cell: offsets of 6 and 6
    // give 72 and pass, 8 and 0 give 64 and fail.
    if (m_search.m_fleeDistance <= 8.0f)
        return 1;
    int dx = firstX - lastX;
    int dz = firstZ - lastZ;
    return dx * dx + dz * dz > 64 ? 1 : 0;
}

// Takes over the route: it is stored or, with 100 already held, released at once and 1 returned.
// The caller must not use it after a 1.
int AreaPathfinder::AddCandidate(Route* route)
{
    if (m_lastCandidate + 1 < kMaxCandidates) {
        m_candidates[++m_lastCandidate] = route;
        uint8_t x, z;
        route->LastCell(&x, &z);
        m_search.SetEntry(x, z, -1);
        return 0;
    }
    ReleaseRoute(route);
    return 1;
}

// The failed result: no cells, zero costs, heuristic one above the cost bound.
int AreaPathfinder::FailRoute(Route* out)
{
    out->Clear();
    // The caller sets m_costBound first. With no bound, FLT_MAX + 1 is still FLT_MAX in float, so
    // the heuristic is FLT_MAX itself.
    out->m_heuristic = m_costBound + 1.0f;
    m_searchId = 0;
    return 0;
}

void AreaPathfinder::StartSearch()
{
    memcpy(m_workingGrid, m_baseGrid, sizeof m_workingGrid);
    ++m_searchCounter;
    m_searchId = m_searchCounter;
}

void AreaPathfinder::PushStart(uint8_t x, uint8_t z)
{
    m_search.PushStart(x, z);
}

int AreaPathfinder::FindRoute(uint8_t startX, uint8_t startZ, uint8_t goalX, uint8_t goalZ,
                              Route* out, float maxCost)
{
    memset(m_penaltyMap, 0, sizeof m_penaltyMap);
    // With 0, the window test in RunSearch can stop the search from the second candidate on; with
    // the 15 of the other searches it takes 17.
    m_candidateThreshold = 0;
    m_costBound = maxCost < 0.0f ? FLT_MAX : maxCost;
    m_penaltyBound = INT_MAX;
    // Cells beyond the area grid would be written outside it: they give the failed route.
    if (!InsideArea(startX, startZ) || !InsideArea(goalX, goalZ))
        return FailRoute(out);
    int dx = startX - goalX;
    int dz = startZ - goalZ;
    // The straight distance already exceeds the allowed cost, so no search starts. Without a bound
    // the square overflows to infinity and nothing is rejected here.
    if (float(dx * dx + dz * dz) > m_costBound * m_costBound)
        return FailRoute(out);

    StartSearch();
    m_search.Begin(goalX, goalZ, 0.0f, 0);
    ReleaseCandidates();
    PushStart(startX, startZ);
    if (startX == goalX && startZ == goalZ) {
        m_search.CopyNodeTo(m_search.FirstOpen(), out);
        m_searchId = 0;
        return 0;
    }
    return RunSearch(m_searchId, out);
}

// Runs without cost or penalty limit; a budget below 1 yields the start cell alone. Clearing the
// penalty map drops marks left by an earlier escape search.
int AreaPathfinder::ExploreFrom(uint8_t startX, uint8_t startZ, float budget, Route* out)
{
    memset(m_penaltyMap, 0, sizeof m_penaltyMap);
    if (!InsideArea(startX, startZ)) {
        m_costBound = FLT_MAX;
        return FailRoute(out);
    }
    StartSearch();
    m_search.Begin(startX, startZ, budget, 1);
    ReleaseCandidates();
    m_costBound = FLT_MAX;
    m_penaltyBound = INT_MAX;
    m_candidateThreshold = 15;
    PushStart(startX, startZ);
    if (budget < 1.0f) {
        m_search.CopyNodeTo(m_search.FirstOpen(), out);
        m_searchId = 0;
        return 0;
    }
    return RunSearch(m_searchId, out);
}

// Negative maxCost or maxPenalty means no limit. Threats are marked once, so a search spread over
// several slices avoids the places where Wraiths stood at its start.
int AreaPathfinder::FindEscapeRoute(uint8_t startX, uint8_t startZ, uint8_t fromX, uint8_t fromZ,
                                    float fleeDistance, Route* out, int side, int skipCitadel,
                                    float maxCost, int32_t maxPenalty)
{
    MarkThreats(side, skipCitadel);
    if (!InsideArea(startX, startZ)) {
        m_costBound = maxCost < 0.0f ? FLT_MAX : maxCost;
        return FailRoute(out);
    }
    StartSearch();
    m_search.Begin(fromX, fromZ, fleeDistance, 0);
    ReleaseCandidates();
    m_costBound = maxCost < 0.0f ? FLT_MAX : maxCost;
    m_penaltyBound = maxPenalty < 0 ? INT_MAX : maxPenalty;
    m_candidateThreshold = 15;
    PushStart(startX, startZ);
    if (fleeDistance < 1.0f) {
        m_search.CopyNodeTo(m_search.FirstOpen(), out);
        m_searchId = 0;
        return 0;
    }
    return RunSearch(m_searchId, out);
}

// A popped cost at the bound fails the search, enough candidates finish it, an empty open list
// settles for what was found, and a used-up slice returns the id with out untouched. The count is
// tested only between pops, so no expansion is left half done.
int AreaPathfinder::RunSearch(int id, Route* out)
{
    int count = 0;
    bool finished = false;
    bool givenUp = false;
    while (count < kSearchOpsPerSlice && !finished && !givenUp && m_search.OpenCount() > 0) {
        ++count;
        int32_t r = m_search.PopNode();
        // Pushes may move the nodes: what the expansion needs of r is read first.
        const RouteNode& popped = m_search.Node(r);
        const int x = popped.x;
        const int z = popped.z;
        const float total = float(popped.penalty) + popped.cost;
        // The entries of the cells round the next head, asked for one expansion ahead.
        if (int32_t next = m_search.FirstOpen(); next >= 0) {
            // Entries are laid out x * 128 + z, so neighbours with equal x lie side by side; each
            // request starts at z - 1 for one x.
            int cell = AreaRouteSearch::CellOf(m_search.Node(next).x, m_search.Node(next).z);
            m_search.PrefetchCell(cell - kAreaGrid - 1);
            m_search.PrefetchCell(cell - 1);
            m_search.PrefetchCell(cell + kAreaGrid - 1);
        }
        // This abandons the whole search: out gets the failed route even when candidates were
        // already collected.
        if (popped.cost >= m_costBound) {
            givenUp = true;
            break;
        }
        // Only this route is dropped. Its cell stays unclosed and its entry is cleared, so a route
        // with less penalty can still reach it.
        if (popped.penalty >= m_penaltyBound) {
            m_search.SetEntry(x, z, -1);
            continue;
        }
        // With a first candidate's total of 20 and a window of 4, a popped total of 24 ends the
        // search. The test for at least one candidate protects m_candidates[0], since a loaded
        // threshold may be negative.
        if (m_lastCandidate >= 0 && m_lastCandidate > m_candidateThreshold &&
            total - RouteTotal(*m_candidates[0]) >= m_candidateWindow) {
            m_search.SetEntry(x, z, -1);
            finished = true;
        } else if (IsCandidateEnd(popped.heuristic, popped.firstX, popped.firstZ, x, z)) {
            Route* candidate = NewRoute(nullptr);
            m_search.CopyNodeTo(r, candidate);
            // A stored candidate skips Close, so its end cell stays open to further routes; a full
            // list falls through and ends the search.
            if (AddCandidate(candidate))
                finished = true;
            else
                continue;
        }
        if (finished) {
            Close(x, z);
            break;
        }

        Close(x, z);
        // Each pass takes the lowest set bit, then clears it: a mask of binary 1010 visits steps 1
        // and 3.
        for (unsigned steps = OpenSteps(x, z); steps; steps &= steps - 1) {
            const SearchStep& step = kSearchSteps[__builtin_ctz(steps)];
            int nx = x + step.dx;
            int nz = z + step.dz;
            count += m_search.ExtendCell(r, AreaRouteSearch::CellOf(nx, nz), nx, nz, step.cost, PenaltyAt(nx, nz),
                                         total + step.cost);
        }
        // The cell is closed now; its entry must not outlive the route.
        m_search.SetEntry(x, z, -1);
    }

    m_sliceOps = count;
    if (givenUp)
        return FailRoute(out);
    if (!finished && m_search.OpenCount() > 0)
        return m_searchId;
    m_searchId = 0;
    if (m_lastCandidate < 0) {
        out->CopyFrom(*m_search.BestRoute());
    } else {
        // With m_lastCandidate at 16, a draw of 0.5 picks index 8. Copying leaves the candidate in
        // the list for later picks.
        int k = int(float(m_lastCandidate) * DrawRandom());
        out->CopyFrom(*m_candidates[k]);
    }
    return 0;
}

// The route still belongs to the pathfinder and is released when the next search starts, so copy
// it to keep it.
Route* AreaPathfinder::PickRandomRoute()
{
    if (m_lastCandidate < 0)
        return nullptr;
    return m_candidates[int(float(m_lastCandidate) * DrawRandom())];
}

namespace {

// The direction from a route's first cell to a cell, 2048 units a turn: the arctangent of the
// slope, half a turn further when the cell lies towards smaller x. Straight along z (equal x)
// gives a quarter or three quarters of a turn by the sign of dz, and 0 for the same cell.
int DirectionAngle(int dx, int dz)
{
    if (dx == 0)
        return dz > 0 ? 512 : dz < 0 ? 1536 : 0;
    int a = AtanAngle(float(dz) / float(dx));
    return dx < 0 ? a + 1024 : a;
}

} // namespace

// Starts at a random candidate and wraps round, so repeated calls can give different routes.
// Angles are measured from the reference's first cell; -1 means no match.
int AreaPathfinder::FindCandidateAwayFrom(Route& reference, int minAngle)
{
    RouteChunk* c = reference.StartWalk();
    if (!c)
        return -1;
    int fx = c->m_x[0];
    int fz = c->m_z[0];
    uint8_t lx, lz;
    reference.LastCell(&lx, &lz);
    int a0 = DirectionAngle(lx - fx, lz - fz);
    int i = int(float(m_lastCandidate) * DrawRandom());
    for (int n = 0; n < m_lastCandidate; ++n) {
        ++i;
        if (i > m_lastCandidate)
            i = 0;
        uint8_t cx, cz;
        m_candidates[i]->LastCell(&cx, &cz);
        if (cx == fx && cz == fz)
            continue;
        int a = DirectionAngle(cx - fx, cz - fz);
        int diff = a - a0;
        if ((diff < 0 ? -diff : diff) > minAngle)
            return i;
    }
    return -1;
}

int AreaPathfinder::PickRouteAwayFrom(Route& reference, Route* out, int minAngle)
{
    int i = FindCandidateAwayFrom(reference, minAngle);
    if (i < 0)
        return 0;
    out->CopyFrom(*m_candidates[i]);
    return 1;
}

void AreaPathfinder::MarkBlock(float x, float z)
{
    // Penalty cells are 2048 units wide, hence the shift by 11. The square reaches three cells
    // either way: x = 20480 is cell 10 and marks 7 to 13, clipped at the map edge.
    int bx = (int(x) >> 11) - 3;
    int bz = (int(z) >> 11) - 3;
    for (int b = 0; b < 7; ++b) {
        for (int a = 0; a < 7; ++a) {
            int px = bx + a;
            int pz = bz + b;
            if (px >= 0 && px < kPenaltyMapSize && pz >= 0 && pz < kPenaltyMapSize)
                m_penaltyMap[pz * kPenaltyMapSize + px] = 255;
        }
    }
}

void AreaPathfinder::MarkThreats(int side, int skipCitadel)
{
    memset(m_penaltyMap, 0, sizeof m_penaltyMap);
    for (int i = 0; i < gCitadelSiteCount; ++i) {
        const CitadelSite* site = gCitadelSites[i];
        if (i == skipCitadel || !site || !site->m_owner || site->m_padCount < 1 || !site->m_padPoints)
            continue;
        int owner = site->m_owner->m_slot;
        // The row is the citadel's owner, so the owner's stance towards side decides. A side
        // outside 0..9 has no column, and no alliance spares a citadel.
        if (side >= 0 && side < 10 && gAlliances[owner * 10 + side] != 0)
            continue;
        MarkBlock(site->m_padPoints[0].x, site->m_padPoints[0].z);
    }
    for (int slot = 0; slot < 8; ++slot) {
        // Wraiths are spared by slot alone; the alliance table is not asked, so an ally's Wraith
        // is marked too.
        if (slot == side)
            continue;
        const Player* player = gPlayers[slot];
        if (!player || !player->m_active)
            continue;
        // The cast relies on slots 0 to 7 holding only HumanPlayer objects.
        const WraithUnit* wraith = static_cast<const HumanPlayer*>(player)->m_pWraith;
        if (wraith && wraith->m_hitPoints > 0)
            MarkBlock(wraith->m_position.x, wraith->m_position.z);
    }
}

// ---- saved games ----

void AreaPathfinder::Save(SaveStream& stream) const
{
    stream.WriteInt(m_searchCounter).WriteInt(m_searchId).WriteFloat(m_costBound);
    stream.WriteInt(m_penaltyBound).WriteFloat(m_candidateWindow);
    // With no search running the record ends here, and Load stops at the same point; candidates of
    // a finished search are not kept.
    if (m_searchId == 0)
        return;
    m_search.Save(stream);
    stream.WriteBytes(m_workingGrid, sizeof m_workingGrid);
    stream.WriteBytes(m_penaltyMap, sizeof m_penaltyMap);
    stream.WriteInt(m_lastCandidate).WriteInt(m_candidateThreshold);
    for (int i = 0; i <= m_lastCandidate; ++i)
        m_candidates[i]->Save(stream);
}

int AreaPathfinder::Load(SaveStream& stream)
{
    Reset();
    // A counter of INT_MAX is refused too, because the next StartSearch would overflow it.
    stream.ReadInt(&m_searchCounter).ReadInt(&m_searchId).ReadFloat(&m_costBound);
    stream.ReadInt(&m_penaltyBound).ReadFloat(&m_candidateWindow);
    // The counter only grows, one a search, and a running search's id is the counter.
    if (stream.Failed() || m_searchCounter < 1 || m_searchCounter == INT_MAX || m_searchId < 0 ||
        m_searchId > m_searchCounter) {
        Reset();
        return 0;
    }
    if (m_searchId == 0)
        return 1;

    // Routes of this pathfinder hold area cells only.
    bool ok = m_search.Load(stream, kAreaGrid * kAreaGrid) &&
              m_search.m_best->CellsInside(0, 0, kAreaGrid, kAreaGrid) &&
              m_search.OpenCellsInside(0, 0, kAreaGrid, kAreaGrid);
    int32_t last = -1;
    if (ok) {
        stream.ReadBytes(m_workingGrid, sizeof m_workingGrid);
        stream.ReadBytes(m_penaltyMap, sizeof m_penaltyMap);
        stream.ReadInt(&last).ReadInt(&m_candidateThreshold);
        ok = !stream.Failed() && last >= -1 && last < kMaxCandidates;
    }
    for (int i = 0; ok && i <= last; ++i) {
        Route* route = NewRoute(nullptr);
        m_candidates[i] = route;
        // Advanced before the route is read, so that on failure Reset releases every route made so
        // far, this one included.
        m_lastCandidate = i;
        ok = route->Load(stream) && !route->IsEmpty() && route->CellsInside(0, 0, kAreaGrid, kAreaGrid);
    }
    if (!ok) {
        Reset();
        return 0;
    }
    return 1;
}
