// The local pathfinder, the obstacle map and the slope rule.
#include "world/paths/localpath.h"

#include "platform/debuglog.h"
#include "platform/savestream.h"
#include "render/terrain.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Finds routes between nearby terrain cells and decides which cells can be entered at all.
// BuildBlockMap fills the obstacle map; FindCellPath then centres a window on start and goal,
// copies that part of the obstacle map into the working map, seeds the search and runs its first
// slice. A nonzero result means the search is unfinished and RunSearch has to be called again
// until it returns 0. Expanded cells are marked closed in the working map, so the obstacle map
// stays unchanged by searching. IsReachable uses the same window and working map for its flood
// fill.
const float gMaxStraightRise = float(std::tan(0.9599310885969444) * 512.0);
const float gMaxDiagonalRise = gMaxStraightRise * 1.41421f;

LocalPathfinder gLocalPathfinder;

namespace {

// The pending cells of the reachability flood fill, shared by every call.
constexpr int kFloodStackSize = 4096;
uint8_t sFloodStack[kFloodStackSize][2];

// Without loaded terrain each vertex reads as height 0, so the slope rule then passes everywhere.
int VertexHeight(int x, int z)
{
    return gTerrainCells ? gTerrainCells[z * kTerrainSize + x].height : 0;
}

} // namespace

int IsStepClimbable(int x1, int z1, int x2, int z2)
{
    // Cells in column or row 255 have corners at 256. Passing those steps keeps the slope rule
    // from deciding about the map edge, which BuildBlockMap blocks by itself.
    if (x1 < 0 || x1 > 255 || z1 < 0 || z1 > 255 || x2 < 0 || x2 > 255 || z2 < 0 || z2 > 255)
        return 1;
    int d = abs(VertexHeight(x1, z1) - VertexHeight(x2, z2));
    // Equal x or equal z means a step along a cell edge. The limits come to about 731 and 1034
    // height units, so a difference of 800 is too steep along an edge but passes across a
    // diagonal.
    float limit = (x1 == x2 || z1 == z2) ? gMaxStraightRise : gMaxDiagonalRise;
    return float(d) <= limit ? 1 : 0;
}

int IsObstacleCell(int x, int z)
{
    // IsBlocked does not check its indices, so the range test has to come first.
    if (x < 0 || x > 255 || z < 0 || z > 255)
        return 1;
    return gLocalPathfinder.IsBlocked(x, z) ? 1 : 0;
}

// ---- LocalPathfinder ----

void LocalPathfinder::Reset()
{
    // The obstacle map is left alone, so a reset, including the one at the start of Load, drops
    // the running search but keeps the map's blocked cells.
    m_searchCounter = 1;
    m_searchId = 0;
    m_spare = 0;
    m_windowX0 = m_windowZ0 = m_windowZ1 = m_windowX1 = 0;
    m_reachGoalX = m_reachGoalZ = 0;
    m_costBound = 0.0f;
    memset(m_workingMap, 0, sizeof m_workingMap);
    m_search.Begin(0, 0, 0.0f, 0);
}

void LocalPathfinder::SetBlocked(int x, int z, bool blocked)
{
    // A row takes 32 bytes with the lowest x in the lowest bit: cell (13, 2) is bit 5 of byte 65.
    // The caller must keep x and z within 0..255.
    uint8_t& byte = m_obstacleMap[z * 32 + (x >> 3)];
    uint8_t bit = uint8_t(1 << (x & 7));
    byte = blocked ? uint8_t(byte | bit) : uint8_t(byte & ~bit);
}

void LocalPathfinder::BuildBlockMap()
{
    memset(m_obstacleMap, 0, sizeof m_obstacleMap);
    for (int z = 0; z < 256; ++z) {
        for (int x = 0; x < 256; ++x) {
            bool blocked;
            // An impassable cell is blocked without looking at its slopes. Any other cell is
            // tested on its four edges and both diagonals, and one steep pair of corners is enough
            // to block it.
            if (gTerrainCells && (gTerrainCells[z * kTerrainSize + x].flags & kTerrainImpassable))
                blocked = true;
            else
                blocked = !IsStepClimbable(x, z, x + 1, z) || !IsStepClimbable(x, z, x, z + 1) ||
                          !IsStepClimbable(x, z, x + 1, z + 1) ||
                          !IsStepClimbable(x, z + 1, x + 1, z) ||
                          !IsStepClimbable(x, z + 1, x + 1, z + 1) ||
                          !IsStepClimbable(x + 1, z + 1, x + 1, z);
            if (blocked)
                SetBlocked(x, z, true);
        }
    }
    // The outermost cells are blocked whatever their terrain, which also covers the corner pairs
    // the slope rule let through at 256.
    for (int i = 0; i < 256; ++i) {
        SetBlocked(i, 0, true);
        SetBlocked(i, 255, true);
        SetBlocked(0, i, true);
        SetBlocked(255, i, true);
    }
}

void LocalPathfinder::SetWindow(uint8_t x1, uint8_t z1, uint8_t x2, uint8_t z2)
{
    auto place = [](int sum) {
        // The odd bit rounds the window start up, which keeps both ends inside at the largest
        // distance of 63. Cells 100 and 163 give 131 - 32 + 1 = 100, so the window covers 100 to
        // 163; starting at 99 it would lose 163.
        int v = (sum >> 1) - 32 + (sum & 1);
        if (v < 0)
            v = 0;
        // The last window starts at 192 and ends at 256, which is exclusive, so a window keeps its
        // full 64 cells at the map edge.
        if (v + kLocalWindow > 255)
            v = 192;
        return v;
    };
    m_windowX0 = place(x1 + x2);
    m_windowZ0 = place(z1 + z2);
    m_windowZ1 = m_windowZ0 + kLocalWindow;
    m_windowX1 = m_windowX0 + kLocalWindow;
}

void LocalPathfinder::CopyWindow()
{
    // Whole bytes are copied, with the start rounded down and the end rounded up: a window from 69
    // to 133 copies bytes 8 to 16, cells 64 to 135. The rest of the working map keeps older bits,
    // so nothing outside the window may be taken as current.
    int b0 = (m_windowX0 & ~7) / 8;
    int b1 = ((m_windowX1 + 7) & ~7) / 8;
    for (int z = m_windowZ0; z < m_windowZ1; ++z)
        memcpy(m_workingMap + z * 32 + b0, m_obstacleMap + z * 32 + b0, size_t(b1 - b0));
}

int LocalPathfinder::CanStep(int x, int z, int dx, int dz) const
{
    int nx = x + dx;
    int nz = z + dz;
    if (nx < m_windowX0 || nx >= m_windowX1 || nz < m_windowZ0 || nz >= m_windowZ1)
        return 0;
    if (IsClosed(nx, nz))
        return 0;
    // A diagonal step needs both side cells open, so a route does not cut a blocked corner: going
    // from (10, 10) to (11, 11) requires (11, 10) and (10, 11). Cells the search has already
    // closed count here too.
    if (dx != 0 && dz != 0 && (IsClosed(nx, z) || IsClosed(x, nz)))
        return 0;
    return 1;
}

unsigned LocalPathfinder::OpenSteps(int x, int z) const
{
    // Three set bits make a row beyond the map edge look like three closed cells.
    const unsigned outside = 7;
    unsigned above = z > 0 ? SearchRowTriple(m_workingMap + (z - 1) * 32, 32, x) : outside;
    unsigned at = SearchRowTriple(m_workingMap + z * 32, 32, x);
    unsigned below = z < 255 ? SearchRowTriple(m_workingMap + (z + 1) * 32, 32, x) : outside;
    unsigned steps = ClearSearchSteps(above, at, below);
    // All eight neighbours of an inner cell lie in the window, so the mask below is needed just
    // for the edge columns and rows.
    if (x > m_windowX0 && x + 1 < m_windowX1 && z > m_windowZ0 && z + 1 < m_windowZ1)
        return steps;
    // Near the window's edge, or outside it: the cell stepped to must lie inside; the side
    // cells of a diagonal need not.
    auto inX = [&](int v) { return unsigned(v >= m_windowX0 && v < m_windowX1); };
    auto inZ = [&](int v) { return unsigned(v >= m_windowZ0 && v < m_windowZ1); };
    unsigned west = inX(x - 1), column = inX(x), east = inX(x + 1);
    unsigned north = inZ(z - 1), row = inZ(z), south = inZ(z + 1);
    // The bit order has to match kSearchSteps: west, north, east, south, then north-west,
    // north-east, south-east, south-west. In the window's first column west is 0, which drops bits
    // 0, 4 and 7.
    unsigned inside = (west & row) | (column & north) << 1 | (east & row) << 2 | (column & south) << 3 |
                      (west & north) << 4 | (east & north) << 5 | (east & south) << 6 | (west & south) << 7;
    return steps & inside;
}

int LocalPathfinder::FindPath(float x1, float z1, float x2, float z2, Route* out, float maxCost)
{
    // A cell is 512 units wide, so x = 5000 falls in cell 9. The cast to a byte wraps coordinates
    // beyond the map.
    return FindCellPath(uint8_t(int(x1) >> 9), uint8_t(int(z1) >> 9), uint8_t(int(x2) >> 9),
                        uint8_t(int(z2) >> 9), out, maxCost);
}

int LocalPathfinder::FindCellPath(uint8_t startX, uint8_t startZ, uint8_t goalX, uint8_t goalZ,
                                  Route* out, float maxCost)
{
    // Ends 64 or more cells apart cannot share a window. The route comes back empty with heuristic
    // 65, which a caller testing for a value below 1 reads as not reached.
    if (abs(startX - goalX) >= kLocalWindow || abs(startZ - goalZ) >= kLocalWindow) {
        out->Clear();
        out->m_heuristic = 65.0f;
        m_searchId = 0;
        return 0;
    }
    SetWindow(startX, startZ, goalX, goalZ);
    CopyWindow();
    ++m_searchCounter;
    m_searchId = m_searchCounter;
    // Begin drops what an earlier search left open. The search's own window must be set before the
    // start is pushed, because CellIndex works through it.
    m_search.Begin(goalX, goalZ, 0.0f, 0);
    m_search.m_windowX0 = m_windowX0;
    m_search.m_windowZ0 = m_windowZ0;
    m_search.m_windowZ1 = m_windowZ1;
    m_search.m_windowX1 = m_windowX1;
    // A negative limit means that cost does not end the search.
    m_costBound = maxCost < 0.0f ? FLT_MAX : maxCost;

    int32_t start = m_search.PushStart(startX, startZ);
    // With start and goal in the same cell the route is that one cell, and no slice is run.
    if (startX == goalX && startZ == goalZ) {
        m_search.CopyNodeTo(start, out);
        m_searchId = 0;
        return 0;
    }
    return RunSearch(m_searchId, out);
}

int LocalPathfinder::RunSearch(int id, Route* out)
{
    // Pops and the values returned by Extend share one budget. It is tested between pops, so
    // expanding the last cell may carry the count past the limit.
    int count = 0;
    bool reached = false;
    bool givenUp = false;
    int32_t r = -1;
    while (count < kSearchOpsPerSlice && !reached && !givenUp && m_search.OpenCount() > 0) {
        ++count;
        r = m_search.PopNode();
        // Pushes may move the nodes: what the expansion needs of r is read first.
        const RouteNode& popped = m_search.Node(r);
        // Reaching the cost bound ends the whole search, not just this branch. The penalty is left
        // out of the comparison.
        if (popped.cost >= m_costBound) {
            givenUp = true;
        } else if (popped.heuristic < 1.0f) {
            reached = true;
        } else {
            const int x = popped.x;
            const int z = popped.z;
            const float total = float(popped.penalty) + popped.cost;
            // Closing the cell before its steps are tried keeps the search from entering it again.
            Close(x, z);
            // Clearing the lowest set bit after each pass visits just the steps that are possible:
            // a mask of binary 1010 handles step 1 and then step 3.
            for (unsigned steps = OpenSteps(x, z); steps; steps &= steps - 1) {
                const SearchStep& step = kSearchSteps[__builtin_ctz(steps)];
                count += m_search.Extend(r, x + step.dx, z + step.dz, step.cost, 0, total + step.cost);
            }
            // The cell is closed now; its entry must not outlive the route.
            m_search.SetEntry(x, z, -1);
        }
    }
    m_sliceOps = count;
    if (givenUp) {
        m_searchId = 0;
        out->Clear();
        out->m_heuristic = 65.0f;
        return 0;
    }
    // The budget ran out with nodes still open. The route in out has not been touched, and the
    // nonzero id asks for another call.
    if (!reached && m_search.OpenCount() > 0)
        return m_searchId;
    m_searchId = 0;
    if (reached) {
        m_search.CopyNodeTo(r, out);
        m_search.SetEntry(m_search.Node(r).x, m_search.Node(r).z, -1);
    } else {
        // Every open node was used up without arriving, so the caller gets the best route kept so
        // far; its heuristic tells it apart from a complete one.
        out->CopyFrom(*m_search.BestRoute());
    }
    return 0;
}

int LocalPathfinder::IsReachable(uint8_t startX, uint8_t startZ, uint8_t goalX, uint8_t goalZ)
{
    // Moves the pathfinder's window and refills the working map, state that FindCellPath sets up
    // for its own search as well. Four directions are enough for the fill, since a diagonal step
    // needs both side cells open and can be replaced by two straight ones.
    SetWindow(startX, startZ, goalX, goalZ);
    CopyWindow();
    m_reachGoalX = goalX;
    m_reachGoalZ = goalZ;

    int top = 0;
    sFloodStack[top][0] = startX;
    sFloodStack[top][1] = startZ;
    ++top;
    static const int kNeighbours[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (top > 0) {
        --top;
        int x = sFloodStack[top][0];
        int z = sFloodStack[top][1];
        // A cell can be pushed by several neighbours before it is popped, and the later copies are
        // dropped here. A blocked start also stops here, giving 0.
        if (IsClosed(x, z))
            continue;
        Close(x, z);
        for (const auto& n : kNeighbours) {
            int nx = x + n[0];
            int nz = z + n[1];
            if (nx < m_windowX0 || nx >= m_windowX1 || nz < m_windowZ0 || nz >= m_windowZ1)
                continue;
            // The goal is tested before its closed bit, so a blocked goal counts as reached from
            // an open neighbour.
            if (nx == goalX && nz == goalZ)
                return 1;
            if (IsClosed(nx, nz))
                continue;
            // The stack has as many places as the window has cells, but repeated entries can need
            // more, so the limit must be checked before each push.
            if (top >= kFloodStackSize) {
                DebugLog("IsReachable: pending-cell stack full, answering not reachable\n");
                return 0;
            }
            sFloodStack[top][0] = uint8_t(nx);
            sFloodStack[top][1] = uint8_t(nz);
            ++top;
        }
    }
    return 0;
}

// ---- saved games ----

bool LocalPathfinder::WindowValid(int x0, int z0, int z1, int x1) const
{
    return x0 >= 0 && x0 <= 256 - kLocalWindow && z0 >= 0 && z0 <= 256 - kLocalWindow &&
           x1 == x0 + kLocalWindow && z1 == z0 + kLocalWindow;
}

void LocalPathfinder::Save(SaveStream& stream) const
{
    stream.WriteInt(m_searchCounter).WriteInt(m_searchId).WriteInt(m_spare);
    stream.WriteInt(m_windowX0).WriteInt(m_windowZ0).WriteInt(m_windowZ1).WriteInt(m_windowX1);
    stream.WriteFloat(m_costBound);
    // An idle pathfinder's record ends here. Load stops at the same place, so both must keep this
    // test and the field order in step.
    if (m_searchId == 0)
        return;
    stream.WriteBytes(m_workingMap, sizeof m_workingMap);
    m_search.Save(stream);
    stream.WriteInt(m_search.m_windowX0).WriteInt(m_search.m_windowZ0);
    stream.WriteInt(m_search.m_windowZ1).WriteInt(m_search.m_windowX1);
}

int LocalPathfinder::Load(SaveStream& stream)
{
    Reset();
    stream.ReadInt(&m_searchCounter).ReadInt(&m_searchId).ReadInt(&m_spare);
    stream.ReadInt(&m_windowX0).ReadInt(&m_windowZ0).ReadInt(&m_windowZ1).ReadInt(&m_windowX1);
    stream.ReadFloat(&m_costBound);
    // Reset leaves an all-zero window, which is accepted just for a record without a running
    // search. An upper limit below INT_MAX on the counter leaves room for the next search to
    // increment it.
    bool windowZero = m_windowX0 == 0 && m_windowZ0 == 0 && m_windowZ1 == 0 && m_windowX1 == 0;
    bool windowOk = WindowValid(m_windowX0, m_windowZ0, m_windowZ1, m_windowX1);
    // The counter only grows, one a search, and a running search's id is the counter.
    bool countersOk = m_searchCounter >= 1 && m_searchCounter < INT_MAX && m_searchId >= 0 &&
                      m_searchId <= m_searchCounter;
    if (stream.Failed() || !countersOk || !(windowOk || (windowZero && m_searchId == 0))) {
        Reset();
        return 0;
    }
    if (m_searchId == 0)
        return 1;

    stream.ReadBytes(m_workingMap, sizeof m_workingMap);
    // The search's own window follows its routes in the record, so the pathfinder's is used while
    // they are read. At most 4096 open routes are accepted, one for each window cell.
    m_search.m_windowX0 = m_windowX0;
    m_search.m_windowZ0 = m_windowZ0;
    m_search.m_windowZ1 = m_windowZ1;
    m_search.m_windowX1 = m_windowX1;
    int32_t w[4] = {};
    bool ok = !stream.Failed() && m_search.Load(stream, kLocalWindow * kLocalWindow);
    stream.ReadInt(&w[0]).ReadInt(&w[1]).ReadInt(&w[2]).ReadInt(&w[3]);
    ok = ok && !stream.Failed() && WindowValid(w[0], w[1], w[2], w[3]);
    // A search never leaves its window.
    ok = ok && m_search.OpenCellsInside(m_windowX0, m_windowZ0, m_windowX1, m_windowZ1);
    if (!ok) {
        Reset();
        return 0;
    }
    m_search.m_windowX0 = w[0];
    m_search.m_windowZ0 = w[1];
    m_search.m_windowZ1 = w[2];
    m_search.m_windowX1 = w[3];
    // A reachability test may have moved the pathfinder's window while the search ran: index
    // the table through the search's own window, as the running search did.
    if (w[0] != m_windowX0 || w[1] != m_windowZ0)
        m_search.RebuildTable();
    return 1;
}
