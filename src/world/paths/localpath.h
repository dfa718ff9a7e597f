// The local pathfinder: short routes over the 256 x 256 terrain cells inside a 64 x 64 window
// between start and goal, searched in slices of at most 180 operations; the reachability
// flood fill; and the game's obstacle map (one bit per terrain cell, built at map load from
// the cell flags and the 55-degree slope rule, changed afterwards only by gates).
#pragma once
#include "world/paths/route.h"

#include <cstdint>

class SaveStream;

// The steepest rise a unit can climb along a cell edge and along a cell diagonal.
extern const float gMaxStraightRise;   // tan(55 degrees) x 512
extern const float gMaxDiagonalRise;   // gMaxStraightRise x 1.41421

constexpr int kLocalWindow = 64;
constexpr int kLocalMapBytes = 256 * 32;

// The slope rule between two terrain vertices: 1 when the height difference is within the
// limit (or a vertex lies outside the map), else 0.
int IsStepClimbable(int x1, int z1, int x2, int z2);

// The local search: a table of the open route ending at each window cell, indexed through
// the search's own copy of the window (the pathfinder's may have been moved by a
// reachability test since the search began).
class LocalRouteSearch : public CellRouteSearch<LocalRouteSearch, kLocalWindow * kLocalWindow> {
public:
    int32_t m_windowX0 = 0;
    int32_t m_windowZ0 = 0;
    int32_t m_windowZ1 = 0;
    int32_t m_windowX1 = 0;

    int CellIndex(int x, int z) const
    {
        if (x < m_windowX0 || x >= m_windowX1 || z < m_windowZ0 || z >= m_windowZ1)
            return -1;
        return (x - m_windowX0) * kLocalWindow + (z - m_windowZ0);
    }
};

class LocalPathfinder {
public:
    uint8_t m_workingMap[kLocalMapBytes] = {};  // window copy of the obstacle map; closed cells
    int32_t m_searchCounter = 1;
    int32_t m_searchId = 0;
    int32_t m_spare = 0;
    int32_t m_windowX0 = 0;
    int32_t m_windowZ0 = 0;
    int32_t m_windowZ1 = 0;
    int32_t m_windowX1 = 0;
    int32_t m_reachGoalX = 0;
    int32_t m_reachGoalZ = 0;
    float m_costBound = 0.0f;
    LocalRouteSearch m_search;
    uint8_t m_obstacleMap[kLocalMapBytes] = {};  // the game's obstacle map: bit set = blocked
    int32_t m_sliceOps = 0;     // operations of the last RunSearch call (measurements only)

    LocalPathfinder() = default;
    ~LocalPathfinder() = default;   // the search releases its open routes

    void Reset();
    void BuildBlockMap();
    void SetWindow(uint8_t x1, uint8_t z1, uint8_t x2, uint8_t z2);
    int FindPath(float x1, float z1, float x2, float z2, Route* out, float maxCost);
    int FindCellPath(uint8_t startX, uint8_t startZ, uint8_t goalX, uint8_t goalZ, Route* out,
                     float maxCost);
    int RunSearch(int id, Route* out);
    int GetSearchId() const { return m_searchId; }
    int IsReachable(uint8_t startX, uint8_t startZ, uint8_t goalX, uint8_t goalZ);
    void Save(SaveStream& stream) const;
    // Reads a saved record; 0 when a window value, a count or a cell is out of range (the
    // pathfinder is then left reset).
    int Load(SaveStream& stream);

    int CanStep(int x, int z, int dx, int dz) const;
    // CanStep for the eight steps at once: bit i set when step i of kSearchSteps can be taken.
    unsigned OpenSteps(int x, int z) const;
    bool IsBlocked(int x, int z) const
    {
        return (m_obstacleMap[z * 32 + (x >> 3)] >> (x & 7)) & 1;
    }
    void SetBlocked(int x, int z, bool blocked);

private:
    bool IsClosed(int x, int z) const { return (m_workingMap[z * 32 + (x >> 3)] >> (x & 7)) & 1; }
    void Close(int x, int z) { m_workingMap[z * 32 + (x >> 3)] |= uint8_t(1 << (x & 7)); }
    void CopyWindow();
    bool WindowValid(int x0, int z0, int z1, int x1) const;
};

extern LocalPathfinder gLocalPathfinder;

// One bit of the obstacle map: nonzero when the cell is blocked; cells outside 0..255 count
// as blocked.
int IsObstacleCell(int x, int z);
