// The area pathfinder: long routes over 128 x 128 area cells of 1024 world units (2 x 2
// obstacle-map cells each), searched in slices of at most 180 operations. Three searches:
// start to goal, routes of a given length (then picked at random or by direction), and
// escape routes that get away from a point while avoiding enemy citadels and Wraiths.
#pragma once
#include "world/paths/route.h"

#include <cstdint>

class SaveStream;

constexpr int kAreaGrid = 128;
constexpr int kAreaGridBytes = kAreaGrid * kAreaGrid / 8;
constexpr int kPenaltyMapSize = 64;
constexpr int kMaxCandidates = 100;

// The area search: a table of the open route ending at each area cell, entry x x 128 + z.
class AreaRouteSearch : public CellRouteSearch<AreaRouteSearch, kAreaGrid * kAreaGrid> {
public:
    int CellIndex(int x, int z) const
    {
        return x >= 0 && x < kAreaGrid && z >= 0 && z < kAreaGrid ? CellOf(x, z) : -1;
    }
    // The entry of a cell inside the grid.
    static int CellOf(int x, int z) { return x * kAreaGrid + z; }
};

class AreaPathfinder {
public:
    uint8_t m_workingGrid[kAreaGridBytes] = {};    // base grid copy; closed cells
    uint8_t m_penaltyMap[kPenaltyMapSize * kPenaltyMapSize] = {};  // per 2 x 2 area cells
    int32_t m_searchCounter = 1;
    int32_t m_searchId = 0;
    float m_costBound;          // a popped route whose cost reaches it gives the search up
    int32_t m_penaltyBound;     // routes whose penalty reaches it are dropped
    AreaRouteSearch m_search;
    float m_candidateWindow = 4.0f;
    uint8_t m_baseGrid[kAreaGridBytes] = {};       // blocked area cells, built at map load
    int32_t m_lastCandidate = -1;
    int32_t m_candidateThreshold = 15;
    Route* m_candidates[kMaxCandidates] = {};
    int32_t m_sliceOps = 0;     // operations of the last RunSearch call (measurements only)

    AreaPathfinder();
    ~AreaPathfinder();

    void Reset();
    int BuildAreaGrid();
    int FindRoute(uint8_t startX, uint8_t startZ, uint8_t goalX, uint8_t goalZ, Route* out,
                  float maxCost);
    int ExploreFrom(uint8_t startX, uint8_t startZ, float budget, Route* out);
    int FindEscapeRoute(uint8_t startX, uint8_t startZ, uint8_t fromX, uint8_t fromZ,
                        float fleeDistance, Route* out, int side, int skipCitadel, float maxCost,
                        int32_t maxPenalty);
    int RunSearch(int id, Route* out);
    int GetSearchId() const { return m_searchId; }
    Route* PickRandomRoute();
    int PickRouteAwayFrom(Route& reference, Route* out, int minAngle);
    void Save(SaveStream& stream) const;
    // Reads a saved record; 0 when a count, a cell or an index is out of range (the
    // pathfinder is then left reset).
    int Load(SaveStream& stream);

    int CanStep(int x, int z, int dx, int dz) const;
    // CanStep for the eight steps at once: bit i set when step i of kSearchSteps can be taken.
    unsigned OpenSteps(int x, int z) const;
    int IsCandidateEnd(const Route& route) const;
    int IsCandidateEnd(float heuristic, int firstX, int firstZ, int lastX, int lastZ) const;
    int AddCandidate(Route* route);
    void MarkThreats(int side, int skipCitadel);
    int FindCandidateAwayFrom(Route& reference, int minAngle);

    bool IsBaseBlocked(int x, int z) const { return (m_baseGrid[z * 16 + (x >> 3)] >> (x & 7)) & 1; }
    void SetBaseBlocked(int x, int z, bool blocked);
    // The area cell of the 512-unit cell (cellX, cellZ): mode 0 clears it, 2 toggles it, any
    // other value blocks it. 0 for a cell outside 0..255 (nothing changes), else 1.
    int SetCellBlocked(int cellX, int cellZ, int mode);
    int PenaltyAt(int x, int z) const { return m_penaltyMap[(z >> 1) * kPenaltyMapSize + (x >> 1)]; }

private:
    bool IsClosed(int x, int z) const { return (m_workingGrid[z * 16 + (x >> 3)] >> (x & 7)) & 1; }
    void Close(int x, int z) { m_workingGrid[z * 16 + (x >> 3)] |= uint8_t(1 << (x & 7)); }
    void ReleaseCandidates();
    void StartSearch();
    int FailRoute(Route* out);
    void PushStart(uint8_t x, uint8_t z);
    void MarkBlock(float x, float z);
};

extern AreaPathfinder gAreaPathfinder;

inline unsigned AreaPathfinder::OpenSteps(int x, int z) const
{
    const unsigned outside = 7;
    unsigned above = z > 0 ? SearchRowTriple(m_workingGrid + (z - 1) * 16, 16, x) : outside;
    unsigned at = SearchRowTriple(m_workingGrid + z * 16, 16, x);
    unsigned below = z < kAreaGrid - 1 ? SearchRowTriple(m_workingGrid + (z + 1) * 16, 16, x) : outside;
    return ClearSearchSteps(above, at, below);
}
