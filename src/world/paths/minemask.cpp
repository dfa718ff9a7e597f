// The citadel mine masks: rings around each citadel, runs of free ring cells that reach the
// citadel, and the cells of those runs with free surroundings.
#include "world/paths/minemask.h"

#include "mission/level.h"
#include "mission/map.h"
#include "platform/debuglog.h"
#include "platform/newnew.h"
#include "platform/savestream.h"
#include "units/citadel.h"
#include "world/paths/localpath.h"
#include "world/paths/route.h"
#include "world/maths/util3d.h"

#include <cstring>

// Works out where mines may lie around each citadel. Build makes one set of ring cell lists in
// mask coordinates, moves it over every citadel in turn, splits each ring into runs of free cells
// and marks cells of those runs whose first cell has a route to the centre. It reads the obstacle
// map and uses gLocalPathfinder for the route test, so the map must be filled and the citadel
// sites known beforehand, and a search in progress there is replaced. The masks belong to this
// object until Free; the ring lists last just for the build.
CitadelMineMasks gCitadelMineMasks;

namespace {

// BuildRing allocates both arrays and Build frees them once the last citadel is done.
struct Ring {
    uint8_t* xs;    // ring cells in mask coordinates, in walking order
    uint8_t* zs;
    int length;
};

constexpr int kCentre = kMineMaskSize / 2;

bool BitmapBit(const uint8_t* bitmap, int x, int z)
{
    // A mask row is 10 bytes: cell (43, 2) is bit 3 of byte 25. The caller checks the range.
    return (bitmap[z * 10 + (x >> 3)] >> (x & 7)) & 1;
}

void ClearBitmapBit(uint8_t* bitmap, int x, int z)
{
    bitmap[z * 10 + (x >> 3)] &= uint8_t(~(1 << (x & 7)));
}

// Draws the circle of radius r by the midpoint method and walks it into an ordered list.
void BuildRing(Ring* ring, int k)
{
    // Radii run from 16 to 39, so plotted cells lie between 1 and 79 and fit the 80-cell bitmap.
    int r = kFirstRingRadius + k;
    // This size, 96 cells for the first ring and 234 for the last, is repeated in BuildMask's
    // arrays. Changing one means changing the other.
    int capacity = 96 + 6 * k;
    ring->xs = static_cast<uint8_t*>(PoolAlloc(size_t(capacity)));
    ring->zs = static_cast<uint8_t*>(PoolAlloc(size_t(capacity)));
    ring->length = 0;

    uint8_t bitmap[kMineMaskBytes] = {};
    int plotted = 0;
    PlotRingCell(0, r, bitmap, &plotted);
    PlotRingCell(0, -r, bitmap, &plotted);
    PlotRingCell(r, 0, bitmap, &plotted);
    PlotRingCell(-r, 0, bitmap, &plotted);
    int x = 0;
    int y = r;
    // The sign of d tells whether y stays or drops by one. For r = 16 it starts at -15 and goes to
    // -12, -7 and 0 while y stays 16; at x = 4 it is no longer negative, so y becomes 15 and d
    // becomes -21.
    float d = 1.0f - float(r);
    while (x < y) {
        x += 1;
        if (d < 0.0f) {
            d += float(2 * x + 1);
        } else {
            y -= 1;
            d += float(2 * (x - y) + 1);
        }
        PlotRingCell(x, y, bitmap, &plotted);
        PlotRingCell(-x, y, bitmap, &plotted);
        PlotRingCell(x, -y, bitmap, &plotted);
        PlotRingCell(-x, -y, bitmap, &plotted);
        PlotRingCell(y, x, bitmap, &plotted);
        PlotRingCell(-y, x, bitmap, &plotted);
        PlotRingCell(y, -x, bitmap, &plotted);
        PlotRingCell(-y, -x, bitmap, &plotted);
    }

    // The first marked neighbour in this order is taken. From the starting cell at the largest z,
    // both sides are marked and {1, 0} wins, so the walk sets off towards larger x.
    static const int kWalk[8][2] = {{1, 0}, {1, 1}, {1, -1}, {0, 1},
                                    {0, -1}, {-1, 0}, {-1, 1}, {-1, -1}};
    int cx = kCentre;
    int cz = kCentre + r;
    ring->xs[0] = uint8_t(cx);
    ring->zs[0] = uint8_t(cz);
    ring->length = 1;
    while (ring->length < capacity) {
        // Clearing the cell just visited keeps the walk from turning back, and it ends when no
        // marked neighbour is left. The order matters later, because runs are made of consecutive
        // list entries.
        ClearBitmapBit(bitmap, cx, cz);
        bool moved = false;
        for (const auto& w : kWalk) {
            int nx = cx + w[0];
            int nz = cz + w[1];
            if (nx < 0 || nx >= kMineMaskSize || nz < 0 || nz >= kMineMaskSize)
                continue;
            if (BitmapBit(bitmap, nx, nz)) {
                cx = nx;
                cz = nz;
                moved = true;
                break;
            }
        }
        if (!moved)
            break;
        ring->xs[ring->length] = uint8_t(cx);
        ring->zs[ring->length] = uint8_t(cz);
        ++ring->length;
    }
}

bool IsFreeCell(int x, int z)
{
    // The range test protects IsBlocked's index and makes cells off the map count as not free.
    return x >= 0 && x <= 255 && z >= 0 && z <= 255 && !gLocalPathfinder.IsBlocked(x, z);
}

bool NeighboursFree(int x, int z)
{
    static const int kAround[8][2] = {{-1, -1}, {-1, 1}, {-1, 0}, {1, -1},
                                      {1, 0}, {1, 1}, {0, -1}, {0, 1}};
    for (const auto& a : kAround) {
        if (!IsFreeCell(x + a[0], z + a[1]))
            return false;
    }
    return true;
}

// Whether the first cell of a run reaches the citadel's centre within the call limit: the
// start call and at most 8 continuations (a search that needs a 9th does not count).
bool RunReachesCentre(uint8_t x, uint8_t z, uint8_t centreX, uint8_t centreZ)
{
    // The route is borrowed from the pool just to receive the result, and is released whatever the
    // outcome.
    Route* route = NewRoute(nullptr);
    int id = gLocalPathfinder.FindCellPath(x, z, centreX, centreZ, route, -1.0f);
    int calls = 0;
    while (id != 0 && calls < 9) {
        id = gLocalPathfinder.RunSearch(id, route);
        ++calls;
    }
    // An id of 0 also comes back when the search runs out of cells, so the heuristic must confirm
    // that the centre was reached.
    bool reached = id == 0 && calls <= 8 && route->m_heuristic < 1.0f;
    ReleaseRoute(route);
    return reached;
}

void MarkRun(uint8_t* mask, const Ring& ring, const uint8_t* runX, const uint8_t* runZ, int start,
             int length)
{
    int first = 0;
    int last = length - 1;
    // Runs longer than 5 cells lose one cell at each end: a run of 8 marks positions 1 to 6.
    if (length > 5) {
        first = 1;
        last = length - 2;
    }
    for (int j = first; j <= last; ++j) {
        // A run may pass the end of the ring list, so positions wrap: start 90 plus 3 in a ring of
        // 92 is entry 1.
        int i = (start + j) % ring.length;
        // Runs of up to 10 cells take every position in range without a random draw. In longer
        // runs each position is drawn separately against the percentage.
        bool eligible = length <= 10 || double(DrawRandom()) * 100.0 < double(gImperiumMinePercentChance);
        // The neighbour test uses map coordinates, while the bit is set in mask coordinates for
        // the same ring entry.
        if (eligible && NeighboursFree(runX[i], runZ[i]))
            mask[ring.zs[i] * 10 + (ring.xs[i] >> 3)] |= uint8_t(1 << (ring.xs[i] & 7));
    }
}

void BuildMask(uint8_t* mask, const Ring* rings, uint8_t centreX, uint8_t centreZ)
{
    uint8_t runX[96 + 6 * (kMineRings - 1)];
    uint8_t runZ[96 + 6 * (kMineRings - 1)];
    bool blocked[96 + 6 * (kMineRings - 1)];
    for (int k = 0; k < kMineRings; ++k) {
        const Ring& ring = rings[k];
        int n = ring.length;
        for (int i = 0; i < n; ++i) {
            // Mask cell 40 lies on the citadel's centre, so with centreX = 100 a ring x of 56
            // becomes map cell 116.
            int tx = ring.xs[i] - kCentre + centreX;
            int tz = ring.zs[i] - kCentre + centreZ;
            // (0, 0) is the blocked marker, so a free corner cell counts as blocked too; the
            // map border is always blocked anyway.
            if (IsFreeCell(tx, tz)) {
                runX[i] = uint8_t(tx);
                runZ[i] = uint8_t(tz);
            } else {
                runX[i] = 0;
                runZ[i] = 0;
            }
            blocked[i] = runX[i] == 0 && runZ[i] == 0;
        }

        // Starting behind a blocked cell makes the first run begin at its true start instead of
        // being split at the list's end. A ring without any blocked cell has no run ends and gets
        // no marks.
        int b = 0;
        while (b < n && !blocked[b])
            ++b;
        if (b == n)
            continue;
        int s = b + 1;
        while (s < n && blocked[s])
            ++s;
        if (s >= n)
            continue;
        int firstStart = s;
        for (;;) {
            int e = s;
            // The scan wraps round the ring and must end, since at least one blocked cell is known
            // to exist.
            do
                e = (e + 1) % n;
            while (!blocked[e]);
            // The extra n handles a run across the list's end: with s = 88, e = 3 and n = 92, -85
            // becomes 7, the cells 88 to 91 and 0 to 2.
            int length = ((e - s) % n + n) % n;
            // The length limits come first, so single cells and runs of 25 or more cost no path
            // search. Testing the first cell is enough for the whole run, whose ring neighbours
            // are free.
            if (length > 1 && length < 25 && RunReachesCentre(runX[s], runZ[s], centreX, centreZ))
                MarkRun(mask, ring, runX, runZ, s, length);
            int next = e;
            while (blocked[next])
                next = (next + 1) % n;
            // Coming back to the first run's start means the whole ring has been handled.
            if (next == firstStart)
                break;
            s = next;
        }
    }
}

// Averages the claim area's bounds and divides by the 512-unit cell size: bounds 10240 and 15360
// give 12800, which is cell 25.
void CentreCell(const CitadelSite* site, uint8_t* x, uint8_t* z)
{
    *x = uint8_t(int(0.5f * (site->m_claimLowerX + site->m_claimUpperX)) >> 9);
    *z = uint8_t(int(0.5f * (site->m_claimLowerZ + site->m_claimUpperZ)) >> 9);
}

} // namespace

void PlotRingCell(int dx, int dz, uint8_t* bitmap, int* counter)
{
    // Both offsets must stay within -40..39, because the bitmap index is not checked.
    int x = kCentre + dx;
    int z = kCentre + dz;
    bitmap[z * 10 + (x >> 3)] |= uint8_t(1 << (x & 7));
    ++*counter;
}

void CitadelMineMasks::Build()
{
    // Ring lists are relative to the centre, so one set serves all citadels.
    Ring rings[kMineRings];
    for (int k = 0; k < kMineRings; ++k)
        BuildRing(&rings[k], k);

    Free();
    int count = gCitadelSiteCount > 0 ? gCitadelSiteCount : 0;
    if (count > 0) {
        m_masks = static_cast<uint8_t**>(PoolAlloc(sizeof(uint8_t*) * size_t(count)));
        m_count = count;
        for (int c = 0; c < count; ++c) {
            m_masks[c] = static_cast<uint8_t*>(PoolAlloc(kMineMaskBytes));
            // BuildMask just sets bits, so the mask must start out cleared.
            memset(m_masks[c], 0, kMineMaskBytes);
            uint8_t centreX, centreZ;
            CentreCell(gCitadelSites[c], &centreX, &centreZ);
            BuildMask(m_masks[c], rings, centreX, centreZ);
        }
    }

    for (Ring& ring : rings) {
        PoolFree(ring.xs);
        PoolFree(ring.zs);
    }
}

void CitadelMineMasks::Free()
{
    if (m_masks) {
        for (int c = 0; c < m_count; ++c)
            PoolFree(m_masks[c]);
        PoolFree(m_masks);
    }
    // Resetting both members makes a second call harmless, such as the destructor's after an
    // explicit Free.
    m_masks = nullptr;
    m_count = 0;
}

void CitadelMineMasks::Dump(int citadel) const
{
    if (citadel < 0 || citadel >= m_count || citadel >= gCitadelSiteCount)
        return;
    uint8_t centreX, centreZ;
    CentreCell(gCitadelSites[citadel], &centreX, &centreZ);
    char line[kMineMaskSize + 1];
    // Both axes run downwards, so the first line is z = 79 and its leftmost character is x = 79. A
    // mark takes precedence over a blocked cell.
    for (int z = kMineMaskSize - 1; z >= 0; --z) {
        for (int x = kMineMaskSize - 1; x >= 0; --x) {
            int tx = centreX + x - kCentre;
            int tz = centreZ + z - kCentre;
            char c = ' ';
            if (IsMarked(citadel, x, z))
                c = 'M';
            else if (tx >= 0 && tx <= 255 && tz >= 0 && tz <= 255 && gLocalPathfinder.IsBlocked(tx, tz))
                c = 'X';
            line[kMineMaskSize - 1 - x] = c;
        }
        line[kMineMaskSize] = '\0';
        DebugLog("%s\n", line);
    }
}

void CitadelMineMasks::Save(SaveStream& stream) const
{
    stream.WriteInt(m_count);
    for (int c = 0; c < m_count; ++c)
        stream.WriteBytes(m_masks[c], kMineMaskBytes);
}

int CitadelMineMasks::Load(SaveStream& stream)
{
    Free();
    int32_t count = 0;
    stream.ReadInt(&count);
    // One mask per citadel of the map the save was made on, which is the map loaded now.
    if (stream.Failed() || count < 0 || count != gCitadelSiteCount)
        return 0;
    if (count == 0)
        return 1;
    m_masks = static_cast<uint8_t**>(PoolAlloc(sizeof(uint8_t*) * size_t(count)));
    if (!m_masks)
        return 0;
    memset(m_masks, 0, sizeof(uint8_t*) * size_t(count));
    // The count is set before the masks are filled, so that Free releases them all if the stream
    // turns out to have failed.
    m_count = count;
    for (int c = 0; c < count; ++c) {
        m_masks[c] = static_cast<uint8_t*>(PoolAlloc(kMineMaskBytes));
        memset(m_masks[c], 0, kMineMaskBytes);
        stream.ReadBytes(m_masks[c], kMineMaskBytes);
    }
    if (stream.Failed()) {
        Free();
        return 0;
    }
    return 1;
}
